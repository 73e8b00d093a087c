#pragma once

#include <QAccessible>
#include <QMetaObject>

// Screen readers see every widget of class `type` (and of its subclasses) in `role`, named and
// described by the widget's accessible name and description. Call it before such a widget is
// first shown to them: from its constructor.
void SetAccessibleRole(const QMetaObject& type, QAccessible::Role role);
