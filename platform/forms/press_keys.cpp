#include "platform/forms/press_keys.h"

#include <QKeyEvent>

bool IsEnterKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
         modifiers == Qt::NoModifier;
}

bool IsPressKey(const QKeyEvent& event) {
  return IsEnterKey(event) || (event.key() == Qt::Key_Space && event.modifiers() == Qt::NoModifier);
}
