// What a screen reader sees of the real player on a private X display, through AT-SPI on a
// private session bus: each control's role, name, description and label, and the changes the
// window announces when its buttons are pressed through their accessible actions.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include "tests/desktop/private_bus.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/x_display.h"

namespace {

constexpr int kAppearTimeoutMs = 15000;
constexpr int kScriptTimeoutMs = 10000;
// What screen_reader.py exits with while the window is not on the accessibility bus yet.
constexpr int kNotThereYet = 2;

class ScreenReaderE2ETest : public PlayerE2ETest {
 protected:
  void SetUp() override {
    PlayerE2ETest::SetUp();
    ASSERT_TRUE(display.Ok()) << display.Error().toStdString();
    ASSERT_FALSE(bus.Address().isEmpty()) << "no session bus";
    // The accessibility bus, with its registry started at once, as a desktop session has it.
    accessibilityBus.setProcessEnvironment(Environment());
    accessibilityBus.setStandardOutputFile(QProcess::nullDevice());
    accessibilityBus.setStandardErrorFile(QProcess::nullDevice());
    accessibilityBus.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                           {QStringLiteral("--launch-immediately")});
    ASSERT_TRUE(accessibilityBus.waitForStarted()) << "at-spi-bus-launcher did not start";
  }

  void TearDown() override {
    player.Stop();
    EndChildProcess(accessibilityBus);
  }

  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    environment.insert(QStringLiteral("DISPLAY"), display.Name());
    return environment;
  }

  // Starts the player on the display with its accessibility on, playing a 5.5-second tone in
  // Next mode (the first of `files` such tones), and waits until a screen reader sees it
  // playing.
  void StartPlaying(int files = 1) {
    for (int file = 0; file < files; ++file) {
      WriteMedia(QStringLiteral("tone%1.wav").arg(file), {440, 5500});
    }
    player.SetEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    player.SetEnvironment(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(StartPlayer(
        {QStringLiteral("Mode=2"), QStringLiteral("Min=0"), StartFolder()}, display.Name()));
    const QDeadlineTimer deadline(kAppearTimeoutMs);
    const QString playing = QStringLiteral("animation\t1 / %1\tTime=0m.5s.\t").arg(files);
    while (!View().contains(playing)) {
      ASSERT_FALSE(deadline.hasExpired())
          << "the screen reader sees no playing window; " << player.ErrorOutput().toStdString();
      QThread::msleep(200);
    }
  }

  // screen_reader.py's lines; none while the window is not there yet.
  QStringList ScreenReader(const QStringList& arguments) {
    QProcess script;
    script.setProcessEnvironment(Environment());
    script.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(SCREEN_READER_SCRIPT)} + arguments);
    if (!script.waitForFinished(kScriptTimeoutMs)) {
      EndChildProcess(script);
      ADD_FAILURE() << "screen_reader.py " << arguments.join(u' ').toStdString() << " hangs";
      return {};
    }
    if (script.exitCode() == kNotThereYet) return {};
    EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    return QString::fromUtf8(script.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }

  QStringList View() { return ScreenReader({QStringLiteral("view")}); }
  QStringList Press(const QString& name) { return ScreenReader({QStringLiteral("press"), name}); }

  TXDisplay display;
  PrivateBus bus;
  QProcess accessibilityBus;
};

TEST_F(ScreenReaderE2ETest, EveryControlHasItsRoleNameAndDescription) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  const QStringList view = View();
  // role, name, description, labelled by
  for (const char* line : {
           "push button\tMode 2 - Next\tMode 2 - Next\t",
           "push button\tPAUSE\tPAUSE\t",
           "push button\tExit\t\t",
           "animation\t1 / 1\tTime=0m.5s.\t",
           "label\t 1 / 1 \t\t",
           "list\tFolders\t\t",
           "list\tFiles\t\t",
       }) {
    EXPECT_TRUE(view.contains(QString::fromUtf8(line))) << line << "\n"
                                                        << view.join(u'\n').toStdString();
  }
  // The drive selector is named by the drive it shows, and labelled by what it holds.
  EXPECT_EQ(view.filter(QRegularExpression(QStringLiteral("^combo box\t[^\t]+\t\tDrives$"))).size(),
            1)
      << view.join(u'\n').toStdString();
}

TEST_F(ScreenReaderE2ETest, PressedButtonsAnnounceTheirNewNames) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  EXPECT_TRUE(Press(QStringLiteral("Mode 2 - Next"))
                  .contains(QStringLiteral("accessible-name\tpush button\tMode 3 - Repeat")));
  const QStringList paused = Press(QStringLiteral("PAUSE"));
  EXPECT_TRUE(paused.contains(QStringLiteral("accessible-name\tpush button\tPLAY")))
      << paused.join(u'\n').toStdString();
  EXPECT_TRUE(paused.contains(QStringLiteral("accessible-description\tpush button\tPLAY")))
      << paused.join(u'\n').toStdString();
  EXPECT_TRUE(Press(QStringLiteral("PLAY"))
                  .contains(QStringLiteral("accessible-name\tpush button\tPAUSE")));
}

// The banner tells the position: a screen reader hears it change when the next file starts.
TEST_F(ScreenReaderE2ETest, TheNextFileAnnouncesTheNewPosition) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying(2));
  const QStringList changes = ScreenReader({QStringLiteral("next")});
  EXPECT_TRUE(changes.contains(QStringLiteral("accessible-name\tanimation\t2 / 2")))
      << changes.join(u'\n').toStdString();
}

TEST_F(ScreenReaderE2ETest, PressingExitEndsThePlayer) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  ScreenReader({QStringLiteral("press"), QStringLiteral("Exit")});
  ASSERT_TRUE(player.WaitForExit(5000)) << "the player still runs";
  EXPECT_EQ(player.ExitStatus(), QProcess::NormalExit);
  EXPECT_EQ(player.ExitCode(), 0);
}

}  // namespace
