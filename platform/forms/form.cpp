#include "platform/forms/form.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include "platform/forms/accessible_role.h"
#include "platform/forms/application.h"
#include "platform/forms/focus_frame.h"
#include "platform/forms/popup_menu.h"

namespace {

constexpr Qt::WindowFlags kFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint;

}  // namespace

TForm::TForm(int clientWidth, int clientHeight) : QWidget(nullptr, kFlags) {
  setFixedSize(clientWidth, clientHeight);
  SetAccessibleRole(staticMetaObject, QAccessible::Window);
  new TFocusFrame(this);
  // A window that stays on top is mostly not the active one: its hints must show all the same.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  if (Application && !Application->MainForm()) Application->SetMainForm(this);
}

void TForm::SetClientHeight(int height) {
  setFixedHeight(std::max(0, height));
  FocusOnlyShownControls();
}

bool TForm::Shows(const QWidget& control) const {
  return control.isVisible() && !cutOff_.contains(&control);
}

void TForm::FocusOnlyShownControls() {
  const QWidget* focused = focusWidget();
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const bool cut = control->geometry().top() >= height();
    if (cut && !cutOff_.contains(control) && control->focusPolicy() != Qt::NoFocus) {
      cutOff_.insert(control, control->focusPolicy());
      control->setFocusPolicy(Qt::NoFocus);
      if (focused == control || control->isAncestorOf(focused)) setFocus(Qt::OtherFocusReason);
    } else if (!cut && cutOff_.contains(control)) {
      control->setFocusPolicy(cutOff_.take(control));
    }
  }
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
  Application->Terminate();
}

void TForm::contextMenuEvent(QContextMenuEvent* event) {
  if (popupMenu_ == nullptr) return;
  popupMenu_->Popup(event->globalPos());
}

void TForm::keyPressEvent(QKeyEvent* event) {
  const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
  const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if (!menuKey && !shiftF10) {
    QWidget::keyPressEvent(event);
    return;
  }
  OpenMenuFromKeyboard(event->modifiers());
}

// As X11 does for the Menu key: a keyboard menu event to the control with the focus, at the
// middle of its text cursor or current item; a control without a menu of its own passes it on
// to the window.
void TForm::OpenMenuFromKeyboard(Qt::KeyboardModifiers modifiers) {
  QWidget* target = focusWidget() != nullptr ? focusWidget() : this;
  const QPoint at = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  QContextMenuEvent event(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at), modifiers);
  QApplication::sendEvent(target, &event);
}

// Centred when first shown. A window manager frames the window only after that, and says so
// in a window property, not by an event of the widget's: so the window is centred again when
// it is exposed or moved with another frame than it was centred with. Without a window manager
// the first place stays.
void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (centred_) return;
  centred_ = true;
  if (QWindow* window = windowHandle()) window->installEventFilter(this);
  Centre();
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
  QWindow* window = windowHandle();
  if (watched == window && (event->type() == QEvent::Expose || event->type() == QEvent::Move) &&
      window->frameMargins() != centredFrame_) {
    Centre();
  }
  return QWidget::eventFilter(watched, event);
}

// The frame's place is set, not the client area's: the widget's idea of its frame lags behind
// the window manager's.
void TForm::Centre() {
  QWindow* window = windowHandle();
  const QScreen* shown = screen();
  if (window == nullptr || shown == nullptr) return;
  centredFrame_ = window->frameMargins();
  QRect frame(QPoint(), size().grownBy(centredFrame_));
  frame.moveCenter(shown->availableGeometry().center());
  window->setFramePosition(frame.topLeft());
}
