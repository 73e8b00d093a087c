// The real program started where no window can appear: it says so in one line and fails,
// rather than aborting after Qt's lines about plugins.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "tests/support/run_program.h"

namespace {

constexpr int kRunTimeoutMs = 20000;
const QByteArray kSaid = "velmora: no display could be opened: ";

TEST(NoDisplayE2ETest, SaysInOneLineThatNoDisplayCouldBeOpenedAndFails) {
  const struct {
    const char* scene;
    QStringList environment;
    QByteArray why;
  } cases[] = {
      {"no display named",
       {QStringLiteral("DISPLAY="), QStringLiteral("WAYLAND_DISPLAY="),
        QStringLiteral("QT_QPA_PLATFORM=")},
       "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"an X display nobody serves",
       {QStringLiteral("DISPLAY=:8765"), QStringLiteral("WAYLAND_DISPLAY="),
        QStringLiteral("QT_QPA_PLATFORM=")},
       "could not connect to display :8765"},
      {"a platform whose plugin is missing",
       {QStringLiteral("DISPLAY="), QStringLiteral("WAYLAND_DISPLAY="),
        QStringLiteral("QT_QPA_PLATFORM=nosuchplatform")},
       "\"nosuchplatform\""},
  };
  for (const auto& c : cases) {
    const TProgramRun run =
        RunProgram({QStringLiteral(VELMORA_EXECUTABLE), {}, c.environment}, kRunTimeoutMs);
    ASSERT_TRUE(run.Started) << c.scene;
    EXPECT_EQ(run.ExitCode, 1) << c.scene << ": " << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.startsWith(kSaid)) << c.scene << ": " << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains(c.why)) << c.scene << ": " << run.Errors.toStdString();
    EXPECT_EQ(run.Errors.count('\n'), 1) << c.scene << ": " << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.endsWith('\n')) << c.scene;
  }
}

}  // namespace
