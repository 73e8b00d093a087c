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

#include <functional>
#include <vector>

#include "tests/desktop/private_bus.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/player_layout.h"
#include "tests/e2e/x_display.h"
#include "tests/support/encoded_writer.h"
#include "tests/support/hollow_file.h"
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

// Two files of different pitch: what plays once the server is back is the cut file again, not
// the next one.
TEST_F(PlayOnE2ETest, AfterTheServerStopsAndStartsAgainTheCutFilePlaysWholeUnasked) {
  constexpr std::int64_t kLengthMs = 1500;
  WriteMedia(QStringLiteral("a.wav"), {440, kLengthMs});
  WriteMedia(QStringLiteral("b.wav"), {660, 300});
  ASSERT_NO_FATAL_FAILURE(StartOnDisplay());
  ASSERT_FALSE(ListenUntilSoundFor(400).spans.empty()) << player.ErrorOutput().toStdString();

  daemon.Kill();
  EXPECT_FALSE(display.WaitForWindow(kErrorBox, kWindowTimeoutMs).isEmpty());
  ASSERT_TRUE(daemon.Restart()) << daemon.Error().toStdString();
  // A new recording: what the new server played.
  const THeard heard = ListenUntilEnded(1, 300, 15000);
  ASSERT_GE(heard.spans.size(), 1u) << player.ErrorOutput().toStdString();
  EXPECT_NEAR(heard.Ms(heard.spans[0].Frames()), double(kLengthMs), kToleranceMs);
  EXPECT_NEAR(DominantFrequency(heard.recording, heard.spans[0].begin, heard.spans[0].end), 440,
              440 * 0.01);
  EXPECT_TRUE(ErrorBoxes().isEmpty());  // the loss was said once, and is over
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

// What goes wrong at start-up and on the way, each a scene on the real player with a private
// server and bus: the window is there and on the bus before any box, damaged files of every
// kind are reported and passed over, a pause outlasts a server restart, and the start folder
// plays wherever the player was started from.
class PlayOnSceneE2ETest : public MediaKeysE2ETest {
 public:
  using PlayerE2ETest::daemon;
  using PlayerE2ETest::ListenUntilEnded;
  using PlayerE2ETest::ListenUntilSoundFor;
  using PlayerE2ETest::media;
  using PlayerE2ETest::player;
  using PlayerE2ETest::WriteMedia;
  using PlayOnE2ETest::display;
  using PlayOnE2ETest::ErrorBoxes;
  using PlayOnE2ETest::WriteNoise;

  // Writes `name` encoded for its type with a real header over noise: it opens, and no frame
  // decodes.
  void WriteHollow(const QString& name) const {
    const QString path = media.filePath(name);
    const QString type = name.section(u'.', -1);
    if (type == QStringLiteral("mp3") || type == QStringLiteral("m4a")) {
      const char* codec = type == QStringLiteral("mp3") ? "libmp3lame" : "aac";
      WriteEncoded(path, TTone{}, {QStringLiteral("-c:a"), QLatin1String(codec)});
    } else {
      TTone tone;
      tone.Format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
      WriteTone(path, tone);
    }
    HollowOut(path);
  }

  // Starts on the media folder, or on `dir` when one is given.
  void Start(const QStringList& extra = {}, const QString& dir = QString()) {
    const QString startFolder = dir.isEmpty() ? StartFolder() : QStringLiteral("Dir=") + dir;
    ASSERT_NO_FATAL_FAILURE(
        StartPlayer(QStringList{QStringLiteral("Mode=2"), QStringLiteral("Pause=1"),
                                QStringLiteral("Min=0"), startFolder} +
                        extra,
                    display.Name()));
    desktop_ = bus.Connect(QStringLiteral("desktop"));
  }

  // Waits for the error box; the player's window is shown and its media interface on the bus
  // while it is open.
  void ExpectTheBoxOverTheShownPlayer() {
    ASSERT_FALSE(display.WaitForWindow(kErrorBox, kWindowTimeoutMs).isEmpty())
        << player.ErrorOutput().toStdString();
    const QString window = display.WaitForWindow(TPlayerProcess::kWindowTitle, kWindowTimeoutMs);
    EXPECT_FALSE(window.isEmpty());
    EXPECT_TRUE(display.Viewable(window));
    EXPECT_TRUE(desktop_.interface()->isServiceRegistered(kService).value());
  }

  // The tones heard next: `spans` of them, each's pitch.
  std::vector<double> Pitches(std::size_t spans, int timeoutMs = 20000) {
    const THeard heard = ListenUntilEnded(spans, 300, timeoutMs);
    std::vector<double> pitches;
    for (const TSoundSpan& span : heard.spans) {
      pitches.push_back(DominantFrequency(heard.recording, span.begin, span.end));
    }
    return pitches;
  }

  void ExpectPitches(std::size_t spans, const std::vector<double>& expected) {
    const std::vector<double> heard = Pitches(spans);
    ASSERT_EQ(heard.size(), expected.size()) << player.ErrorOutput().toStdString();
    for (std::size_t i = 0; i < heard.size(); ++i) {
      EXPECT_NEAR(heard[i], expected[i], expected[i] * 0.01) << "tone " << i;
    }
  }

  void Call(const char* method) {
    const QDBusMessage reply = desktop_.call(QDBusMessage::createMethodCall(
        kService, QStringLiteral("/org/mpris/MediaPlayer2"),
        QStringLiteral("org.mpris.MediaPlayer2.Player"), QLatin1String(method)));
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method;
  }

  QDBusConnection desktop_{QString()};
};

struct TPlayOnScene {
  const char* Name;
  std::function<void(PlayOnSceneE2ETest&)> Play;
};

const TPlayOnScene kPlayOnScenes[] = {
    {"DamagedFirstFile",
     [](PlayOnSceneE2ETest& t) {
       t.WriteNoise(QStringLiteral("a.wav"));
       t.WriteMedia(QStringLiteral("b.wav"), {440, 300});
       ASSERT_NO_FATAL_FAILURE(t.Start());
       t.ExpectTheBoxOverTheShownPlayer();
       t.ExpectPitches(1, {440});
     }},
    {"NoSoundServerYet",
     [](PlayOnSceneE2ETest& t) {
       t.WriteMedia(QStringLiteral("a.wav"), {440, 300});
       t.daemon.Kill();
       ASSERT_NO_FATAL_FAILURE(t.Start());
       t.ExpectTheBoxOverTheShownPlayer();
       ASSERT_TRUE(t.daemon.Restart()) << t.daemon.Error().toStdString();
       t.ExpectPitches(1, {440});
       EXPECT_TRUE(t.ErrorBoxes().isEmpty());  // closed once the sound was back
     }},
    // Each hollow file is reported by its kind and takes its turn: the next is heard after it.
    {"HollowFlacMp3AndM4a",
     [](PlayOnSceneE2ETest& t) {
       t.WriteMedia(QStringLiteral("a.wav"), {440, 300});
       t.WriteHollow(QStringLiteral("b.flac"));
       t.WriteMedia(QStringLiteral("c.wav"), {550, 300});
       t.WriteHollow(QStringLiteral("d.mp3"));
       t.WriteMedia(QStringLiteral("e.wav"), {660, 300});
       t.WriteHollow(QStringLiteral("f.m4a"));
       t.WriteMedia(QStringLiteral("g.wav"), {880, 300});
       ASSERT_NO_FATAL_FAILURE(t.Start({QStringLiteral("Ext=*.wav;*.flac;*.mp3;*.m4a")}));
       t.ExpectPitches(4, {440, 550, 660, 880});
       EXPECT_EQ(t.ErrorBoxes().size(), 1);  // one at a time
     }},
    {"PauseOutlastsAServerRestart",
     [](PlayOnSceneE2ETest& t) {
       constexpr std::int64_t kLengthMs = 1500;
       t.WriteMedia(QStringLiteral("a.wav"), {440, kLengthMs});
       t.WriteMedia(QStringLiteral("b.wav"), {660, 300});
       ASSERT_NO_FATAL_FAILURE(t.Start());
       ASSERT_FALSE(t.ListenUntilSoundFor(300).spans.empty());
       t.Call("Pause");
       t.daemon.Kill();
       ASSERT_TRUE(t.daemon.Restart()) << t.daemon.Error().toStdString();
       QTest::qWait(3 * 1000);  // the player finds the server within a second
       EXPECT_EQ(Listen(t.daemon).SoundMs(), 0) << "played again by itself";
       t.Call("Play");
       const THeard heard = t.ListenUntilEnded(1, 300, 10000);
       ASSERT_GE(heard.spans.size(), 1u);
       EXPECT_NEAR(DominantFrequency(heard.recording, heard.spans[0].begin, heard.spans[0].end),
                   440, 440 * 0.01);
       EXPECT_NEAR(heard.Ms(heard.spans[0].Frames()), double(kLengthMs), kToleranceMs);
     }},
    {"StartFolderIsTheWorkingDirectory",
     [](PlayOnSceneE2ETest& t) {
       WriteTone(t.player.Folder() + QStringLiteral("/a.wav"), {440, 300});
       ASSERT_NO_FATAL_FAILURE(t.Start({}, t.player.Folder()));
       t.ExpectPitches(1, {440});
     }},
    {"ClickedDamagedFile",
     [](PlayOnSceneE2ETest& t) {
       t.WriteMedia(QStringLiteral("a.wav"), {440, 5000});
       t.WriteNoise(QStringLiteral("b.wav"));
       t.WriteMedia(QStringLiteral("c.wav"), {880, 300});
       ASSERT_NO_FATAL_FAILURE(t.Start());
       ASSERT_FALSE(t.ListenUntilSoundFor(300).spans.empty());
       const QString window =
           t.display.WaitForWindow(TPlayerProcess::kWindowTitle, kWindowTimeoutMs);
       ASSERT_TRUE(t.display.Click(window, PlayerLayout::FileRow(1)));
       ASSERT_FALSE(t.display.WaitForWindow(kErrorBox, kWindowTimeoutMs).isEmpty());
       t.ExpectPitches(2, {440, 880});  // a cut short by the click, then c after the gap
     }},
    {"StartFileIsDamaged",
     [](PlayOnSceneE2ETest& t) {
       TTone silence{440, 300};
       silence.Amplitude = 0;
       t.WriteMedia(QStringLiteral("a.wav"), silence);
       t.WriteNoise(QStringLiteral("b.wav"));
       t.WriteMedia(QStringLiteral("c.wav"), {880, 300});
       ASSERT_NO_FATAL_FAILURE(t.Start({}, t.media.filePath(QStringLiteral("b.wav"))));
       t.ExpectTheBoxOverTheShownPlayer();
       t.ExpectPitches(1, {880});
     }},
};

class PlayOnScenesTest : public PlayOnSceneE2ETest,
                         public testing::WithParamInterface<TPlayOnScene> {};

TEST_P(PlayOnScenesTest, PlaysOnWithTheWindowShown) {
  GetParam().Play(*this);
  EXPECT_TRUE(player.Running()) << player.ErrorOutput().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scenes, PlayOnScenesTest, testing::ValuesIn(kPlayOnScenes),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
