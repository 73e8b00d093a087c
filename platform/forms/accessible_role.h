#pragma once

#include <QAccessible>
#include <QMetaObject>
#include <QString>

class QWidget;

// Screen readers see every widget of class `type` (and of its subclasses) in `role`, named and
// described by the widget's accessible name and description. Call it before such a widget is
// first shown to them: from its constructor.
void SetAccessibleRole(const QMetaObject& type, QAccessible::Role role);

// A control's hint as its tooltip and as what screen readers say of it: set as its accessible
// name and description, not left to the tip, so that they are told when it changes.
void SetSpokenHint(QWidget& control, const QString& hint);
