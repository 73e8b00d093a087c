#include "platform/forms/display_guard.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

namespace {

QStringList said;

void Record(QtMsgType, const QMessageLogContext& context, const QString& text) {
  said << QString::fromLatin1(context.category) + QStringLiteral(": ") + text;
}

// What Qt says while the display opens is not lost: it reaches the handler in force before,
// in order and with its category, once the display is open.
TEST(DisplayGuardTest, PassesOnWhatWasSaidOnceTheDisplayIsOpen) {
  said.clear();
  const QtMessageHandler previous = qInstallMessageHandler(Record);
  {
    const TDisplayGuard guard("program");
    qWarning("first");
    qInfo("second");
    EXPECT_TRUE(said.isEmpty());
  }
  qWarning("after");
  qInstallMessageHandler(previous);
  EXPECT_EQ(said, QStringList({QStringLiteral("default: first"), QStringLiteral("default: second"),
                               QStringLiteral("default: after")}));
}

}  // namespace
