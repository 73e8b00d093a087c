#include "platform/forms/form.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QScreen>
#include <QWindow>

#include "platform/forms/popup_menu.h"

namespace {

constexpr Qt::WindowFlags kFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint;

}  // namespace

TForm::TForm(int clientWidth, int clientHeight) : QWidget(nullptr, kFlags) {
  setFixedSize(clientWidth, clientHeight);
  // A window that stays on top is mostly not the active one: its hints must show all the same.
  setAttribute(Qt::WA_AlwaysShowToolTips);
}

void TForm::SetClientHeight(int height) {
  setFixedHeight(std::max(0, height));
}

TWindowState TForm::WindowState() const {
  return isMinimized() ? wsMinimized : wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
  if (state == wsMinimized) {
    showMinimized();
    return;
  }
  showNormal();
  raise();
  activateWindow();
}

void TForm::Close() {
  QCoreApplication::exit(0);
}

void TForm::contextMenuEvent(QContextMenuEvent* event) {
  if (popupMenu_ == nullptr) return;
  popupMenu_->Popup(event->globalPos());
}

// Centred when first shown. A window manager frames the window only after that, so the window
// is centred again once its frame is known; without a window manager the first place stays.
void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (centred_) return;
  centred_ = true;
  Centre();
}

void TForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (centred_ && FrameMargins() != centredFrame_) Centre();
}

QMargins TForm::FrameMargins() const {
  const QWindow* window = windowHandle();
  return window ? window->frameMargins() : QMargins();
}

void TForm::Centre() {
  const QScreen* shown = screen();
  if (shown == nullptr) return;
  centredFrame_ = FrameMargins();
  QRect frame(QPoint(), size().grownBy(centredFrame_));
  frame.moveCenter(shown->availableGeometry().center());
  move(frame.topLeft());
}
