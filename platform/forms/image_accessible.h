#pragma once

#include <QAccessibleWidget>

class TImage;

// What screen readers see of a TImage: a button while it has a click handler (its press
// action clicks it), a graphic otherwise; named by its accessible name.
class TImageAccessible : public QAccessibleWidget {
 public:
  explicit TImageAccessible(TImage* image);

  // Makes Qt give every TImage this interface.
  static void Install();

  QAccessible::Role role() const override;
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;

 private:
  TImage* Image() const;
  bool Clickable() const;
};
