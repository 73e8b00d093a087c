// The real player goes on by itself past what goes wrong: damaged files at start-up and in the
// middle of a folder (one error box, the next file after the gap), a sound server that stops
// and comes back, and the desktop's Next onto a damaged file.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include "tests/desktop/private_bus.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/x_display.h"
#include "tests/support/scoped_environment.h"

namespace {

constexpr double kToleranceMs = 10;
// The sink starts and ends streams on the edges of its 10 ms blocks.
constexpr double kSinkBlockMs = 10;
constexpr int kWindowTimeoutMs = 15000;
// What the error box's caption is: the executable's name.
const QString kErrorBox = QStringLiteral("^velmora$");

class PlayOnE2ETest : public PlayerE2ETest {
 protected:
  void SetUp() override {
    PlayerE2ETest::SetUp();
    ASSERT_TRUE(display.Ok()) << display.Error().toStdString();
  }

  void WriteNoise(const QString& name) const {
    QFile file(media.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < 4096; ++i) file.putChar(static_cast<char>((i * 7919) ^ (i >> 3)));
  }

  void StartOnDisplay() {
    ASSERT_NO_FATAL_FAILURE(StartPlayer({QStringLiteral("Mode=2"), QStringLiteral("Pause=1"),
                                         QStringLiteral("Min=0"), StartFolder()},
                                        display.Name()));
  }

  QStringList ErrorBoxes() const { return display.Windows(kErrorBox); }

  TXDisplay display;
};

TEST_F(PlayOnE2ETest, AStartFolderWhoseFirstFileIsNoiseShowsOneBoxAndPlaysTheNextAfterTheGap) {
  WriteNoise(QStringLiteral("a.wav"));
  WriteMedia(QStringLiteral("b.wav"), {440, 300});
  WriteMedia(QStringLiteral("c.wav"), {660, 300});
  ASSERT_NO_FATAL_FAILURE(StartOnDisplay());
  EXPECT_FALSE(display.WaitForWindow(kErrorBox, kWindowTimeoutMs).isEmpty())
      << player.ErrorOutput().toStdString();

  // The box stays open; the folder plays on under it.
  const THeard heard = ListenUntilEnded(2, 300, 20000);
  ASSERT_EQ(heard.spans.size(), 2u) << player.ErrorOutput().toStdString();
  EXPECT_NEAR(DominantFrequency(heard.recording, heard.spans[0].begin, heard.spans[0].end), 440,
              440 * 0.01);
  EXPECT_NEAR(DominantFrequency(heard.recording, heard.spans[1].begin, heard.spans[1].end), 660,
              660 * 0.01);
  EXPECT_EQ(ErrorBoxes().size(), 1);
}

TEST_F(PlayOnE2ETest, ADamagedFileInTheMiddleIsReportedAndTheNextIsHeardAfterTheGap) {
  constexpr double kGapMs = 1000;
  WriteMedia(QStringLiteral("a.wav"), {440, 300});
  WriteNoise(QStringLiteral("b.wav"));
  WriteMedia(QStringLiteral("c.wav"), {880, 300});
  ASSERT_NO_FATAL_FAILURE(StartOnDisplay());

  const THeard heard = ListenUntilEnded(2, 300, 20000);
  ASSERT_EQ(heard.spans.size(), 2u) << player.ErrorOutput().toStdString();
  EXPECT_NEAR(DominantFrequency(heard.recording, heard.spans[1].begin, heard.spans[1].end), 880,
              880 * 0.01);
  EXPECT_NEAR(heard.Ms(heard.spans[1].Frames()), 300, kToleranceMs);
  // The damaged file takes its turn and its gap, as if it had played.
  EXPECT_NEAR(heard.Ms(heard.spans[1].begin - heard.spans[0].end), 2 * kGapMs,
              2 * (kToleranceMs + kSinkBlockMs));
  EXPECT_EQ(ErrorBoxes().size(), 1);
}

TEST_F(PlayOnE2ETest, AfterTheServerStopsAndStartsAgainTheCutFilePlaysWholeUnasked) {
  constexpr std::int64_t kLengthMs = 1500;
  WriteMedia(QStringLiteral("a.wav"), {440, kLengthMs});
  ASSERT_NO_FATAL_FAILURE(StartOnDisplay());
  ASSERT_FALSE(ListenUntilSoundFor(400).spans.empty()) << player.ErrorOutput().toStdString();

  daemon.Kill();
  QTest::qWait(500);
  ASSERT_TRUE(daemon.Restart()) << daemon.Error().toStdString();
  // A new recording: what the new server played.
  const THeard heard = ListenUntilEnded(1, 300, 15000);
  ASSERT_EQ(heard.spans.size(), 1u) << player.ErrorOutput().toStdString();
  EXPECT_NEAR(heard.Ms(heard.spans[0].Frames()), double(kLengthMs), kToleranceMs);
  EXPECT_NEAR(DominantFrequency(heard.recording, heard.spans[0].begin, heard.spans[0].end), 440,
              440 * 0.01);
  EXPECT_EQ(ErrorBoxes().size(), 1);  // the loss, said once
}

class MediaKeysE2ETest : public PlayOnE2ETest {
 protected:
  void SetUp() override {
    PlayOnE2ETest::SetUp();
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    environment_.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address().toLocal8Bit());
  }

  // Calls the player's Next and waits for its answer; the milliseconds it took, or -1 when no
  // answer came.
  qint64 Next(QDBusConnection& desktop) const {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        kService, QStringLiteral("/org/mpris/MediaPlayer2"),
        QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Next"));
    QElapsedTimer clock;
    clock.start();
    const QDBusMessage reply = desktop.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage ? clock.elapsed() : -1;
  }

  static constexpr const char* kServiceName = "org.mpris.MediaPlayer2.velmora";
  const QString kService = QString::fromLatin1(kServiceName);
  PrivateBus bus;

 private:
  TScopedEnvironment environment_;  // the player finds the test's bus
};

TEST_F(MediaKeysE2ETest, NextOntoDamagedFilesIsAnsweredAtOnceAndStacksNoSecondBox) {
  constexpr qint64 kAnsweredWithinMs = 1000;  // a call held by the box waited for ever
  WriteMedia(QStringLiteral("a.wav"), {440, 5000});
  WriteNoise(QStringLiteral("b.wav"));
  WriteNoise(QStringLiteral("c.wav"));
  ASSERT_NO_FATAL_FAILURE(StartOnDisplay());
  ASSERT_FALSE(ListenUntilSoundFor(300).spans.empty()) << player.ErrorOutput().toStdString();
  QDBusConnection desktop = bus.Connect(QStringLiteral("desktop"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return desktop.interface()->isServiceRegistered(kService).value(); }, 10000));

  const qint64 first = Next(desktop);  // onto b, which fails: the box opens
  ASSERT_FALSE(display.WaitForWindow(kErrorBox, kWindowTimeoutMs).isEmpty());
  const qint64 second = Next(desktop);  // onto c, which fails under the open box
  RecordProperty("first_next_ms", static_cast<int>(first));
  RecordProperty("second_next_ms", static_cast<int>(second));
  EXPECT_GE(first, 0);
  EXPECT_LT(first, kAnsweredWithinMs);
  EXPECT_GE(second, 0);
  EXPECT_LT(second, kAnsweredWithinMs);

  // After the gap the sequence comes round to the first file, under the one box.
  const THeard heard = ListenUntilEnded(2, 300, 15000);
  ASSERT_GE(heard.spans.size(), 2u) << player.ErrorOutput().toStdString();
  EXPECT_NEAR(DominantFrequency(heard.recording, heard.spans[1].begin, heard.spans[1].end), 440,
              440 * 0.01);
  EXPECT_EQ(ErrorBoxes().size(), 1);
}

}  // namespace
