#include "platform/forms/popup_menu.h"

#include <QAction>

TMenuItem::TMenuItem(QAction* action) : action_(action) {
  QObject::connect(action_, &QAction::triggered, [this] { Application->Dispatch(OnClick); });
}

QString TMenuItem::Caption() const {
  return action_->text();
}

void TMenuItem::SetCaption(const QString& caption) {
  action_->setText(caption);
}

TMenuItem* TPopupMenu::Add(const QString& caption) {
  items_.push_back(std::make_unique<TMenuItem>(menu_.addAction(caption)));
  return items_.back().get();
}

void TPopupMenu::Popup(const QPoint& globalPosition) {
  const int halfWidth = menu_.sizeHint().width() / 2;
  menu_.popup(globalPosition - QPoint(halfWidth, 0));
}
