#include "tests/support/list_input.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QTest>

namespace {

QPoint CentreOf(QListWidget& list, int row) {
  QListWidgetItem* item = list.item(row);
  list.scrollToItem(item);
  return list.visualItemRect(item).center();
}

}  // namespace

void ClickRow(QListWidget& list, int row, Qt::KeyboardModifiers modifiers) {
  QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, CentreOf(list, row));
}

// Qt raises the context menu event on the press, as on X; the test's own events do not.
void RightClickRow(QListWidget& list, int row) {
  const QPoint at = CentreOf(list, row);
  QWidget* viewport = list.viewport();
  QTest::mousePress(viewport, Qt::RightButton, {}, at);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
  QApplication::sendEvent(viewport, &menu);
  QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
}

void DoubleClickRow(QListWidget& list, int row) {
  const QPoint at = CentreOf(list, row);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
  QTest::mousePress(list.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

void PressKey(QListWidget& list, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(&list, key, modifiers);
}

QStringList ShownTexts(const QListWidget& list) {
  QStringList texts;
  for (int row = 0; row < list.count(); ++row) texts.append(list.item(row)->text());
  return texts;
}
