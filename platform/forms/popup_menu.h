#pragma once

#include <QMenu>
#include <QString>

#include "platform/forms/application.h"

class QAction;

// One command of a pop-up menu.
class TMenuItem {
 public:
  explicit TMenuItem(QAction* action);
  QString Caption() const;
  void SetCaption(const QString& caption);
  QAction* Action() const { return action_; }

  TNotifyEvent OnClick;

 private:
  QAction* action_;
};

// A pop-up menu shown centred under the mouse.
class TPopupMenu {
 public:
  TPopupMenu() = default;
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;

  TMenuItem* Add(const QString& caption);
  void Popup(const QPoint& globalPosition);
  QMenu& Menu() { return menu_; }

 private:
  QMenu menu_;
  std::vector<std::unique_ptr<TMenuItem>> items_;
};
