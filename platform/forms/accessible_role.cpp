#include "platform/forms/accessible_role.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace {

// By class name, as Qt asks for each class of a widget from the most derived one up.
QHash<QString, QAccessible::Role>& Roles() {
  static QHash<QString, QAccessible::Role> roles;
  return roles;
}

QAccessibleInterface* Interface(const QString& className, QObject* object) {
  const auto role = Roles().constFind(className);
  if (role == Roles().cend() || !object->isWidgetType()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), *role);
}

}  // namespace

void SetAccessibleRole(const QMetaObject& type, QAccessible::Role role) {
  [[maybe_unused]] static const bool installed = (QAccessible::installFactory(&Interface), true);
  Roles().insert(QString::fromLatin1(type.className()), role);
}

void SetSpokenHint(QWidget& control, const QString& hint) {
  control.setToolTip(hint);
  control.setAccessibleName(hint);
  control.setAccessibleDescription(hint);
}
