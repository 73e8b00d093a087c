// The real player on a private sound server and session bus, worked by playerctl as a
// desktop's media controls work it: what it shows of its files, where it stands, its volume
// on the server, its mode, and the files it is told to open.
#include <gtest/gtest.h>

#include <QDBusPendingCall>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QUrl>

#include "platform/desktop/track_metadata.h"
#include "tests/desktop/mpris_client.h"
#include "tests/desktop/private_bus.h"
#include "tests/desktop/tagged_tone.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/pulse_inspector.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_environment.h"

namespace {

constexpr int kWaitMs = 15000;
const QString kApplication = QStringLiteral("Velmora");

struct TCtlResult {
  int exitCode = -1;
  QString output;  // standard output, trimmed
};

class DesktopMediaE2ETest : public PlayerE2ETest {
 protected:
  void SetUp() override {
    PlayerE2ETest::SetUp();
    ASSERT_FALSE(bus_.Address().isEmpty()) << "dbus-daemon did not start";
    environment_.Set("DBUS_SESSION_BUS_ADDRESS", bus_.Address().toLocal8Bit());
    ASSERT_TRUE(QDir(runtime_.path()).mkpath(QStringLiteral(".")));
    player.SetEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
  }

  static TCtlResult Ctl(const QStringList& arguments) {
    const TProgramRun ctl = RunProgram(
        {QStringLiteral("playerctl"), QStringList{QStringLiteral("--player=velmora")} + arguments},
        5000);
    return {ctl.ExitCode, QString::fromUtf8(ctl.Output).trimmed()};
  }
  static QString Read(const QStringList& arguments) { return Ctl(arguments).output; }
  // Asks until `arguments` give `expected` (a property that changes after a command).
  static bool Shows(const QStringList& arguments, const QString& expected) {
    return QTest::qWaitFor([&] { return Read(arguments) == expected; }, kWaitMs);
  }
  static double Number(const QStringList& arguments) { return Read(arguments).toDouble(); }

  PrivateBus bus_;
  QTemporaryDir runtime_;
  TPulseInspector server_;
  TScopedEnvironment environment_;  // the player and playerctl find the test's bus
};

TEST_F(DesktopMediaE2ETest, PlayerctlWorksEveryPropertyAndMethod) {
  const QList<TTagField> tags = {{"title", "Tagged Song"},
                                 {"artist", "Ann Artist"},
                                 {"album", "First Album"},
                                 {"track", "7"},
                                 {"genre", "Jazz"}};
  const QByteArray cover = SmallPng(0x3060c0);
  ASSERT_EQ(WriteTaggedTone(media.filePath("a.flac"), tags, cover, 20), QString());
  WriteMedia(QStringLiteral("b.wav"), {660, 20000});
  ASSERT_NO_FATAL_FAILURE(StartPlayer({"Ext=*.flac;*.wav", "Mode=2", "Min=0", StartFolder()}));
  ASSERT_TRUE(Shows({"status"}, "Playing")) << player.ErrorOutput().toStdString();

  // What the desktop shows of the file: its tags and its cover.
  ASSERT_TRUE(Shows({"metadata", "title"}, "Tagged Song"));
  EXPECT_EQ(
      Read({"metadata", "--format", "{{artist}}|{{album}}|{{xesam:trackNumber}}|{{xesam:genre}}"}),
      "Ann Artist|First Album|7|Jazz");
  const QString artUrl = Read({"metadata", "mpris:artUrl"});
  ASSERT_TRUE(artUrl.startsWith("file://" + runtime_.path())) << artUrl.toStdString();
  QFile art(QUrl(artUrl).toLocalFile());
  ASSERT_TRUE(art.open(QIODevice::ReadOnly));
  EXPECT_EQ(art.readAll(), cover);

  // The position runs while playing and stands still while paused.
  const double first = Number({"position"});
  QElapsedTimer clock;
  clock.start();
  QTest::qWait(400);
  const double later = Number({"position"});
  const double elapsed = clock.elapsed() / 1000.0;  // about the time between the readings
  EXPECT_GT(first, 0);
  EXPECT_GT(later - first, 0.3) << first << " " << later;
  EXPECT_LT(later - first, elapsed + 0.15) << first << " " << later;
  EXPECT_EQ(Ctl({"pause"}).exitCode, 0);
  ASSERT_TRUE(Shows({"status"}, "Paused"));
  EXPECT_EQ(server_.Corked(kApplication), true);
  const double paused = Number({"position"});
  QTest::qWait(300);
  EXPECT_EQ(Number({"position"}), paused);
  EXPECT_EQ(Ctl({"play"}).exitCode, 0);
  ASSERT_TRUE(Shows({"status"}, "Playing"));

  // The volume is the stream's own on the server, both ways.
  EXPECT_EQ(Ctl({"volume", "0.5"}).exitCode, 0);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return qAbs(server_.Volume(kApplication).value_or(0) - 0.5) < 0.01; }, kWaitMs));
  EXPECT_NEAR(Number({"volume"}), 0.5, 0.01);
  // As the desktop's mixer changes it: the player hears of it from the server and tells.
  const MprisClient desktop(bus_.Connect(QStringLiteral("desktop")),
                            QStringLiteral("org.mpris.MediaPlayer2.velmora"));
  ASSERT_TRUE(server_.SetVolume(kApplication, 0.3));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return !desktop.Changes().isEmpty() &&
               qAbs(desktop.Changes().last().value("Volume", 0).toDouble() - 0.3) < 0.01;
      },
      kWaitMs));
  EXPECT_NEAR(Number({"volume"}), 0.3, 0.01);  // the first reading after the change

  // The mode, both ways.
  EXPECT_EQ(Read({"shuffle"}), "Off");
  EXPECT_EQ(Read({"loop"}), "Playlist");
  EXPECT_EQ(Ctl({"shuffle", "On"}).exitCode, 0);
  EXPECT_TRUE(Shows({"shuffle"}, "On"));
  EXPECT_EQ(Ctl({"loop", "Track"}).exitCode, 0);
  EXPECT_TRUE(Shows({"loop"}, "Track"));
  EXPECT_EQ(Read({"shuffle"}), "Off");
  EXPECT_EQ(Ctl({"loop", "Playlist"}).exitCode, 0);
  EXPECT_TRUE(Shows({"loop"}, "Playlist"));

  // Next goes on by the mode; a file handed over opens and plays; what is not one is refused.
  EXPECT_EQ(Ctl({"next"}).exitCode, 0);
  ASSERT_TRUE(Shows({"metadata", "title"}, "b.wav"));
  EXPECT_NEAR(server_.Volume(kApplication).value_or(0), 0.3, 0.01) << "the volume did not stay";
  EXPECT_EQ(Ctl({"open", FileUrl(media.filePath("a.flac"))}).exitCode, 0);
  ASSERT_TRUE(Shows({"metadata", "title"}, "Tagged Song"));
  EXPECT_NE(Ctl({"open", FileUrl(media.filePath("missing.wav"))}).exitCode, 0);
  EXPECT_NE(Ctl({"open", "http://example.org/a.flac"}).exitCode, 0);
  EXPECT_EQ(Read({"metadata", "title"}), "Tagged Song");
  EXPECT_EQ(Read({"status"}), "Playing");
  EXPECT_TRUE(player.Running()) << player.ErrorOutput().toStdString();

  // Quit ends the player, and its cover with it.
  const QString lastCover = QUrl(Read({"metadata", "mpris:artUrl"})).toLocalFile();
  ASSERT_TRUE(QFile::exists(lastCover));
  const QDBusPendingCall quit =
      desktop.Send(QString::fromLatin1(MprisClient::kRoot), QStringLiteral("Quit"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return quit.isFinished(); }, 5000));
  ASSERT_TRUE(player.WaitForExit(kWaitMs));
  EXPECT_EQ(player.ExitCode(), 0);
  EXPECT_FALSE(QFile::exists(lastCover));
}

// Previous goes back to the file played before, the position moves within it, Stop silences
// the sound on the server and Play starts the stopped file again.
TEST_F(DesktopMediaE2ETest, PlayerctlGoesBackMovesStopsAndPlaysAgain) {
  WriteMedia(QStringLiteral("a.wav"), {440, 20000});
  WriteMedia(QStringLiteral("b.wav"), {660, 20000});
  ASSERT_NO_FATAL_FAILURE(StartPlayer({"Mode=2", "Min=0", StartFolder()}));
  ASSERT_TRUE(Shows({"metadata", "title"}, "a.wav")) << player.ErrorOutput().toStdString();
  EXPECT_EQ(Ctl({"next"}).exitCode, 0);
  ASSERT_TRUE(Shows({"metadata", "title"}, "b.wav"));
  EXPECT_EQ(Ctl({"previous"}).exitCode, 0);
  ASSERT_TRUE(Shows({"metadata", "title"}, "a.wav"));
  ListenUntilSoundFor(300);

  // The place within the file, set and moved by; the sound goes on from there.
  EXPECT_EQ(Ctl({"position", "12"}).exitCode, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Number({"position"}) >= 12.0; }, kWaitMs));
  EXPECT_LT(Number({"position"}), 13.5);
  EXPECT_EQ(Ctl({"position", "4-"}).exitCode, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Number({"position"}) < 10.0; }, kWaitMs));
  EXPECT_GE(Number({"position"}), 8.0);
  EXPECT_EQ(Read({"metadata", "mpris:length"}), "20000000");
  EXPECT_EQ(Read({"status"}), "Playing");
  EXPECT_GT(ListenUntilSoundFor(300).SoundMs(), 0);

  EXPECT_EQ(Ctl({"stop"}).exitCode, 0);
  ASSERT_TRUE(Shows({"status"}, "Stopped"));
  const THeard stopped = ListenUntil(
      daemon, [](const THeard& heard) { return heard.TrailingSilenceMs() >= 1000; }, kWaitMs);
  EXPECT_GE(stopped.TrailingSilenceMs(), 1000) << "the sound goes on after Stop";
  EXPECT_FALSE(server_.Corked(kApplication).has_value()) << "a stream is left on the server";

  EXPECT_EQ(Ctl({"play"}).exitCode, 0);
  ASSERT_TRUE(Shows({"status"}, "Playing"));
  EXPECT_EQ(Read({"metadata", "title"}), "a.wav");
  EXPECT_LT(Number({"position"}), 5.0);  // from its start again
  EXPECT_GT(ListenUntilSoundFor(300).SoundMs(), 0);
  EXPECT_TRUE(player.Running()) << player.ErrorOutput().toStdString();
}

}  // namespace
