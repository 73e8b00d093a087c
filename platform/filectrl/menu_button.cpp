#include "platform/filectrl/menu_button.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>

namespace {

// Eats the right button's presses, releases and drags on a list's rows; the menu comes from
// the context menu event the window system raises besides them, which passes on to the window.
class TMenuButtonFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
      case QEvent::MouseMove:
        return static_cast<QMouseEvent*>(event)->buttons().testFlag(Qt::RightButton);
      default:
        return QObject::eventFilter(watched, event);
    }
  }
};

}  // namespace

void LeaveMenuButtonToTheWindow(QAbstractItemView& list) {
  list.viewport()->installEventFilter(new TMenuButtonFilter(&list));
}
