#include "platform/forms/form.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QScreen>

#include "platform/forms/popup_menu.h"

namespace {

constexpr Qt::WindowFlags kFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint;

}  // namespace

TForm::TForm(int clientWidth, int clientHeight) : QWidget(nullptr, kFlags) {
  setFixedSize(clientWidth, clientHeight);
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

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (centred_) return;
  centred_ = true;
  if (const QScreen* shown = screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(shown->availableGeometry().center());
    move(frame.topLeft());
  }
}
