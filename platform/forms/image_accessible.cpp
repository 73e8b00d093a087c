#include "platform/forms/image_accessible.h"

#include "platform/forms/image.h"

namespace {

QAccessibleInterface* ImageInterface(const QString& className, QObject* object) {
  if (className != QLatin1String(TImage::staticMetaObject.className())) return nullptr;
  return new TImageAccessible(static_cast<TImage*>(object));
}

}  // namespace

TImageAccessible::TImageAccessible(TImage* image) : QAccessibleWidget(image) {}

void TImageAccessible::Install() {
  [[maybe_unused]] static const bool installed =
      (QAccessible::installFactory(&ImageInterface), true);
}

TImage* TImageAccessible::Image() const {
  return static_cast<TImage*>(widget());
}

bool TImageAccessible::Clickable() const {
  return static_cast<bool>(Image()->OnClick);
}

QAccessible::Role TImageAccessible::role() const {
  return Clickable() ? QAccessible::Button : QAccessible::Graphic;
}

QStringList TImageAccessible::actionNames() const {
  QStringList names = QAccessibleWidget::actionNames();
  if (Clickable()) names.prepend(pressAction());
  return names;
}

void TImageAccessible::doAction(const QString& actionName) {
  if (actionName == pressAction() && Clickable()) {
    Image()->Click();
    return;
  }
  QAccessibleWidget::doAction(actionName);
}
