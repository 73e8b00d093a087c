#pragma once

#include <QStringList>
#include <Qt>

class QListWidget;

// The user's hand on a shown list: clicks land on the row's visible rectangle.
void ClickRow(QListWidget& list, int row, Qt::KeyboardModifiers modifiers = {});
// The right button over the row: its press, the menu event, its release.
void RightClickRow(QListWidget& list, int row);
// A press first, then the double-click, as a real mouse sends them.
void DoubleClickRow(QListWidget& list, int row);
void PressKey(QListWidget& list, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
// The texts the list shows, top to bottom.
QStringList ShownTexts(const QListWidget& list);
