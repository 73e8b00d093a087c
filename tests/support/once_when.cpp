#include "tests/support/once_when.h"

#include <QTimer>
#include <utility>

void OnceWhen(QObject& context, std::function<bool()> condition, std::function<void()> then) {
  auto* poll = new QTimer(&context);
  QObject::connect(poll, &QTimer::timeout, poll,
                   [poll, condition = std::move(condition), then = std::move(then)] {
                     if (!condition()) return;
                     poll->stop();
                     poll->deleteLater();
                     then();
                   });
  poll->start(5);
}
