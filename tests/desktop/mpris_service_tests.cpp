#include <gtest/gtest.h>

#include <cstdio>

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "platform/desktop/mpris_service.h"
#include "platform/errors.h"
#include "platform/native_path.h"
#include "tests/desktop/mpris_client.h"
#include "tests/desktop/private_bus.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recorded_errors.h"

namespace {

const TMprisIdentity kIdentity{QStringLiteral("testplayer"), QStringLiteral("Test Player"),
                               QStringLiteral("test-player")};
const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.testplayer");
const QString kPlayer = QString::fromLatin1(MprisClient::kPlayer);

class MprisServiceTest : public ::testing::Test {
 protected:
  MprisServiceTest() {
    RecordedErrors::Take();
    service_ = std::make_unique<TMprisService>(kIdentity);
    started_ = service_->Start(bus_.Connect(QStringLiteral("service")));
    client_ =
        std::make_unique<MprisClient>(bus_.Connect(QStringLiteral("client")), service_->BusName());
  }

  void SetUp() override {
    ASSERT_FALSE(bus_.Address().isEmpty()) << "dbus-daemon did not start";
    ASSERT_TRUE(started_);
  }

  QVariantMap Metadata() const {
    return client_->Property(QString::fromLatin1(MprisClient::kPlayer), QStringLiteral("Metadata"))
        .toMap();
  }

  PrivateBus bus_;
  std::unique_ptr<TMprisService> service_;
  bool started_ = false;
  std::unique_ptr<MprisClient> client_;
};

struct PropertyCase {
  const char* interface;
  const char* name;
  QVariant value;
};

TEST_F(MprisServiceTest, PropertiesNameThePlayerAndWhatItCanDo) {
  const PropertyCase cases[] = {
      {MprisClient::kRoot, "Identity", kIdentity.Identity},
      {MprisClient::kRoot, "DesktopEntry", kIdentity.DesktopEntry},
      {MprisClient::kRoot, "CanQuit", true},
      {MprisClient::kRoot, "CanRaise", false},
      {MprisClient::kRoot, "HasTrackList", false},
      {MprisClient::kRoot, "SupportedUriSchemes", QStringList{"file"}},
      {MprisClient::kPlayer, "CanGoNext", true},
      {MprisClient::kPlayer, "CanGoPrevious", false},
      {MprisClient::kPlayer, "CanPlay", true},
      {MprisClient::kPlayer, "CanPause", true},
      {MprisClient::kPlayer, "CanSeek", false},
      {MprisClient::kPlayer, "CanControl", true},
      {MprisClient::kPlayer, "PlaybackStatus", QStringLiteral("Stopped")},
      {MprisClient::kPlayer, "Rate", 1.0},
      {MprisClient::kPlayer, "MinimumRate", 1.0},
      {MprisClient::kPlayer, "MaximumRate", 1.0},
      {MprisClient::kPlayer, "Shuffle", false},
      {MprisClient::kPlayer, "LoopStatus", QStringLiteral("None")},
      {MprisClient::kPlayer, "Volume", 1.0},
      {MprisClient::kPlayer, "Position", QVariant::fromValue<qlonglong>(0)},
  };
  for (const PropertyCase& c : cases) {
    const QVariant value =
        client_->Property(QString::fromLatin1(c.interface), QString::fromLatin1(c.name));
    EXPECT_EQ(value, c.value) << c.interface << " " << c.name;
  }
  EXPECT_EQ(service_->BusName(), kBusName);
  EXPECT_TRUE(Metadata().isEmpty());
}

TEST_F(MprisServiceTest, CommandsRunTheirHandlersThroughTheDispatchPoint) {
  QStringList ran;
  struct {
    const char* method;
    TNotifyEvent TMprisService::*handler;
  } const commands[] = {
      {"PlayPause", &TMprisService::OnPlayPause}, {"Play", &TMprisService::OnPlay},
      {"Pause", &TMprisService::OnPause},         {"Next", &TMprisService::OnNext},
      {"Previous", &TMprisService::OnPrevious},   {"Stop", &TMprisService::OnStop},
  };
  for (const auto& command : commands) {
    const QString method = QString::fromLatin1(command.method);
    (*service_).*command.handler = [&ran, method] {
      ran << method;
      throw Exception(method + QStringLiteral(" failed"));
    };
  }
  for (const auto& command : commands) {
    const QString method = QString::fromLatin1(command.method);
    ran.clear();
    // The failure goes to the standard report; the caller still gets its reply.
    EXPECT_EQ(client_->Call(QString::fromLatin1(MprisClient::kPlayer), method), QString());
    EXPECT_EQ(ran, QStringList{method});
    EXPECT_EQ(RecordedErrors::Take(), QStringList{method + QStringLiteral(" failed.")});
  }
}

TEST_F(MprisServiceTest, RaiseAnswersButDoesNothing) {
  int handled = 0;
  for (TNotifyEvent* handler :
       {&service_->OnPlayPause, &service_->OnPlay, &service_->OnPause, &service_->OnNext,
        &service_->OnPrevious, &service_->OnStop, &service_->OnQuit}) {
    *handler = [&handled] { ++handled; };
  }
  EXPECT_EQ(client_->Call(QString::fromLatin1(MprisClient::kRoot), QStringLiteral("Raise")),
            QString());
  QCoreApplication::processEvents();
  EXPECT_EQ(handled, 0);
}

// The desktop enables its back button by what it hears, not only by what it reads: once for
// what one event changed, with the track it changed with.
TEST_F(MprisServiceTest, AWayBackIsAnnouncedWithTheTrackItCameWith) {
  service_->SetCanGoPrevious(true);
  service_->UpdateAfterEvent(TPlaybackStatus::Playing, {QStringLiteral("/music/b.wav"), 1000});
  EXPECT_EQ(client_->Property(kPlayer, "CanGoPrevious"), true);
  ASSERT_TRUE(client_->WaitForChanges(1));
  EXPECT_EQ(client_->Changes()[0].keys(),
            (QStringList{"CanGoPrevious", "CanSeek", "Metadata", "PlaybackStatus"}));
  EXPECT_EQ(client_->Changes()[0].value("CanGoPrevious"), true);
  // Set back and forth within one event: nothing changed for the desktop.
  service_->SetCanGoPrevious(false);
  service_->SetCanGoPrevious(true);
  service_->SetCanGoPrevious(false);
  ASSERT_TRUE(client_->WaitForChanges(2));
  EXPECT_EQ(client_->Changes()[1], (QVariantMap{{"CanGoPrevious", false}}));
  service_->SetCanGoPrevious(true);
  service_->SetCanGoPrevious(false);
  QTest::qWait(50);
  EXPECT_EQ(client_->Changes().size(), 2);
}

// A desktop's loop button that cycles None, Track, Playlist shows what the player does.
TEST_F(MprisServiceTest, ALoopStatusThePlayerCannotTakeIsToldBack) {
  service_->UpdateOrder({false, TLoopStatus::Playlist});
  ASSERT_TRUE(client_->WaitForChanges(1));
  const qsizetype before = 1;
  service_->OnSetLoopStatus = [this](TLoopStatus loop) {
    if (loop == TLoopStatus::Track) service_->UpdateOrder({false, TLoopStatus::Track});
  };
  EXPECT_EQ(client_->Set(kPlayer, QStringLiteral("LoopStatus"), QStringLiteral("None")), QString());
  QCoreApplication::processEvents();
  ASSERT_TRUE(client_->WaitForChanges(before + 1));
  EXPECT_EQ(client_->Changes().last(), (QVariantMap{{"LoopStatus", "Playlist"}}));
  // One the player takes is announced once, as it changes.
  EXPECT_EQ(client_->Set(kPlayer, QStringLiteral("LoopStatus"), QStringLiteral("Track")),
            QString());
  QCoreApplication::processEvents();
  ASSERT_TRUE(client_->WaitForChanges(before + 2));
  QTest::qWait(50);
  EXPECT_EQ(client_->Changes().size(), before + 2);
  EXPECT_EQ(client_->Changes().last(), (QVariantMap{{"LoopStatus", "Track"}}));
}

TEST_F(MprisServiceTest, QuitRunsItsHandlerFromTheMessageLoop) {
  bool quit = false;
  service_->OnQuit = [&quit] {
    quit = true;
    throw Exception(QStringLiteral("cannot close"));
  };
  EXPECT_EQ(client_->Call(QString::fromLatin1(MprisClient::kRoot), QStringLiteral("Quit")),
            QString());
  EXPECT_TRUE(QTest::qWaitFor([&] { return quit; }, 2000));
  EXPECT_EQ(RecordedErrors::Take(), QStringList{QStringLiteral("cannot close.")});
}

TEST_F(MprisServiceTest, UpdatesAnnounceWhatChangedAndNothingElse) {
  const TMprisTrack first{QStringLiteral("/music/first.wav"), 1500};
  const TMprisTrack second{QStringLiteral("/music/second.wav"), 2500};
  struct Step {
    TPlaybackStatus status;
    TMprisTrack track;
    QStringList announced;  // the properties PropertiesChanged names; none when empty
  } const steps[] = {
      // A track playing or paused is one whose place the desktop can move.
      {TPlaybackStatus::Playing, first, {"CanSeek", "Metadata", "PlaybackStatus"}},
      {TPlaybackStatus::Playing, first, {}},
      {TPlaybackStatus::Paused, first, {"PlaybackStatus"}},
      {TPlaybackStatus::Paused, second, {"Metadata"}},
      {TPlaybackStatus::Paused, second, {}},
      {TPlaybackStatus::Stopped, {}, {"CanSeek", "Metadata", "PlaybackStatus"}},
  };
  QList<QStringList> expected;
  for (const Step& step : steps) {
    service_->Update(step.status, step.track);
    if (!step.announced.isEmpty()) expected << step.announced;
  }
  // Signals keep their order on the bus, so a repeated update would show up among these.
  ASSERT_TRUE(client_->WaitForChanges(expected.size()));
  QCoreApplication::processEvents();
  QList<QStringList> announced;
  for (const QVariantMap& change : client_->Changes()) announced << change.keys();
  EXPECT_EQ(announced, expected);
  const QList<QVariantMap>& changes = client_->Changes();
  EXPECT_EQ(changes[0].value(QStringLiteral("PlaybackStatus")), QStringLiteral("Playing"));
  EXPECT_EQ(changes[1].value(QStringLiteral("PlaybackStatus")), QStringLiteral("Paused"));
  EXPECT_EQ(changes[2].value(QStringLiteral("Metadata")).toMap().value("xesam:title"),
            QStringLiteral("second.wav"));
  EXPECT_TRUE(changes[3].value(QStringLiteral("Metadata")).toMap().isEmpty());
  EXPECT_EQ(changes[3].value(QStringLiteral("PlaybackStatus")), QStringLiteral("Stopped"));
}

TEST_F(MprisServiceTest, MetadataDescribesTheOpenFileUnderItsOwnTrackId) {
  service_->Update(TPlaybackStatus::Playing, {QStringLiteral("/music/Long Song.flac"), 205700});
  const QVariantMap first = Metadata();
  EXPECT_EQ(first.value("xesam:title"), QStringLiteral("Long Song.flac"));
  EXPECT_EQ(first.value("xesam:url"), QStringLiteral("file:///music/Long%20Song.flac"));
  EXPECT_EQ(first.value("mpris:length"), QVariant::fromValue<qlonglong>(205700000));
  ASSERT_EQ(first.value("mpris:trackid").metaType(), QMetaType::fromType<QDBusObjectPath>());
  service_->Update(TPlaybackStatus::Playing, {QStringLiteral("/music/Other.wav"), 1000});
  const QVariantMap second = Metadata();
  EXPECT_EQ(second.value("xesam:title"), QStringLiteral("Other.wav"));
  EXPECT_NE(second.value("mpris:trackid").value<QDBusObjectPath>().path(),
            first.value("mpris:trackid").value<QDBusObjectPath>().path());
}

TEST(FileUrlTest, CarriesTheNamesExactBytes) {
  const QByteArray paths[] = {
      "/music/a.wav",
      "/music/with blank.wav",
      "/music/#1 at 100%.wav",
      "/music/caf\xc3\xa9/\xe2\x99\xab.mid",
      "/music/not utf-8 \xff\xfe.wav",
  };
  for (const QByteArray& bytes : paths) {
    const QString url = FileUrl(DecodeFileName(bytes));
    ASSERT_TRUE(url.startsWith(QStringLiteral("file:///"))) << url.toStdString();
    EXPECT_EQ(QByteArray::fromPercentEncoding(url.mid(7).toLatin1()), bytes) << url.toStdString();
    const QUrl parsed(url, QUrl::StrictMode);
    EXPECT_TRUE(parsed.isValid()) << url.toStdString();
    EXPECT_EQ(parsed.path(QUrl::FullyEncoded), url.mid(7)) << "not in its plainest form";
  }
}

TEST(TrackMetadataTest, TitleIsTheNameAsShownToPeople) {
  const QString path = DecodeFileName("/music/bad\xff name.wav");
  EXPECT_EQ(TrackMetadata({path, 1}, QStringLiteral("/t/1")).value("xesam:title"),
            QString::fromUtf8("bad\xef\xbf\xbd name.wav"));
  EXPECT_TRUE(TrackMetadata({}, QStringLiteral("/t/1")).isEmpty());
}

TEST_F(MprisServiceTest, PositionAndVolumeAreAskedForWhenTheDesktopReadsThem) {
  std::int64_t positionMs = 1234;
  double volume = 0.25;
  service_->ReadPositionMs = [&positionMs] { return positionMs; };
  service_->ReadVolume = [&volume] { return volume; };
  EXPECT_EQ(client_->Property(kPlayer, "Position"), QVariant::fromValue<qlonglong>(1234000));
  EXPECT_EQ(client_->Property(kPlayer, "Volume"), 0.25);
  positionMs = 5;
  volume = 0.75;
  EXPECT_EQ(client_->Property(kPlayer, "Position"), QVariant::fromValue<qlonglong>(5000));
  EXPECT_EQ(client_->Property(kPlayer, "Volume"), 0.75);
  // Neither is announced: the desktop reads the position when it needs it.
  QCoreApplication::processEvents();
  EXPECT_TRUE(client_->Changes().isEmpty());
}

TEST_F(MprisServiceTest, SettingsFromTheDesktopRunTheirHandlersAfterTheReply) {
  QStringList ran;
  double volume = 1.0;
  service_->OnSetShuffle = [&ran](bool shuffle) {
    ran << QStringLiteral("shuffle %1").arg(shuffle);
  };
  service_->OnSetLoopStatus = [&ran](TLoopStatus loop) { ran << "loop " + LoopStatusName(loop); };
  service_->OnSetVolume = [&ran, &volume](double value) {
    ran << QStringLiteral("volume %1").arg(value);
    volume = value;
  };
  service_->ReadVolume = [&volume] { return volume; };
  struct {
    const char* name;
    QVariant value;
    const char* ran;  // what the handler was given; nothing when empty
    const char* error;
  } const cases[] = {
      {"Shuffle", true, "shuffle 1", ""},
      {"Shuffle", false, "shuffle 0", ""},
      {"LoopStatus", QStringLiteral("Track"), "loop Track", ""},
      {"LoopStatus", QStringLiteral("Playlist"), "loop Playlist", ""},
      {"LoopStatus", QStringLiteral("None"), "loop None", ""},
      {"LoopStatus", QStringLiteral("track"), "", ""},  // no name the bus knows
      {"LoopStatus", QStringLiteral("Forever"), "", ""},
      {"Volume", 0.5, "volume 0.5", ""},
      {"Volume", 1.5, "volume 1", ""},  // a sensible maximum
      {"Volume", -0.5, "volume 0", ""},
  };
  for (const auto& c : cases) {
    ran.clear();
    EXPECT_EQ(client_->Set(kPlayer, QString::fromLatin1(c.name), c.value),
              QString::fromLatin1(c.error))
        << c.name << " " << c.value.toString().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.join(u','), QString::fromLatin1(c.ran))
        << c.name << " " << c.value.toString().toStdString();
  }
  // Each volume set is announced as it came out, after the two loop statuses told back.
  ASSERT_TRUE(client_->WaitForChanges(5));
  QList<double> announced;
  for (const QVariantMap& change : client_->Changes()) {
    if (change.contains("Volume")) announced << change.value("Volume").toDouble();
  }
  EXPECT_EQ(announced, (QList<double>{0.5, 1.0, 0.0}));
}

TEST_F(MprisServiceTest, OpenUriTakesLocalFilesAndFoldersOnly) {
  QTemporaryDir dir;
  const QByteArray folder = QFile::encodeName(dir.path());
  const QByteArray names[] = {"/song.wav", "/with blank #1.wav", "/not utf-8 \xff.wav"};
  for (const QByteArray& name : names) {
    // By its bytes: Qt would write a name that is not UTF-8 as another.
    std::FILE* file = std::fopen((folder + name).constData(), "w");
    ASSERT_NE(file, nullptr) << name.constData();
    std::fclose(file);
  }
  QStringList opened;
  service_->OnOpenFile = [&opened](const QString& path) { opened << path; };
  const QString invalid = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
  struct {
    QString uri;
    QString opens;  // the path handed on; none when empty
    QString error;
  } const cases[] = {
      {FileUrl(DecodeFileName(folder + names[0])), DecodeFileName(folder + names[0]), {}},
      {FileUrl(DecodeFileName(folder + names[1])), DecodeFileName(folder + names[1]), {}},
      {FileUrl(DecodeFileName(folder + names[2])), DecodeFileName(folder + names[2]), {}},
      {QUrl::fromLocalFile(dir.path()).toString(), dir.path(), {}},
      {"file://localhost" + QString::fromLatin1(folder + names[0]),
       DecodeFileName(folder + names[0]),
       {}},
      {FileUrl(dir.filePath("missing.wav")), {}, invalid},
      {"file://elsewhere" + QString::fromLatin1(folder + names[0]), {}, invalid},
      {"http://example.org/song.wav", {}, invalid},
      {"song.wav", {}, invalid},
      {"", {}, invalid},
  };
  for (const auto& c : cases) {
    opened.clear();
    EXPECT_EQ(client_->Call(kPlayer, QStringLiteral("OpenUri"), {c.uri}), c.error)
        << c.uri.toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, c.opens.isEmpty() ? QStringList() : QStringList{c.opens})
        << c.uri.toStdString();
  }
}

TEST_F(MprisServiceTest, OrderUpdatesAnnounceShuffleAndLoopStatus) {
  struct Step {
    TPlayOrder order;
    QVariantMap announced;  // none when empty
  } const steps[] = {
      {{true, TLoopStatus::Playlist}, {{"Shuffle", true}, {"LoopStatus", "Playlist"}}},
      {{true, TLoopStatus::Playlist}, {}},
      {{false, TLoopStatus::Playlist}, {{"Shuffle", false}}},
      {{false, TLoopStatus::Track}, {{"LoopStatus", "Track"}}},
      {{false, TLoopStatus::None}, {{"LoopStatus", "None"}}},
  };
  QList<QVariantMap> expected;
  for (const Step& step : steps) {
    service_->UpdateOrder(step.order);
    if (!step.announced.isEmpty()) expected << step.announced;
  }
  ASSERT_TRUE(client_->WaitForChanges(expected.size()));
  QCoreApplication::processEvents();
  EXPECT_EQ(client_->Changes(), expected);
  EXPECT_EQ(client_->Property(kPlayer, "LoopStatus"), QStringLiteral("None"));
  EXPECT_EQ(client_->Property(kPlayer, "Shuffle"), false);
}

// A track played again from its start jumps back: the desktop's position bar follows.
TEST_F(MprisServiceTest, ATrackThatStartsAgainIsAnnouncedAsSeeked) {
  std::int64_t positionMs = 0;
  service_->ReadPositionMs = [&positionMs] { return positionMs; };
  const TMprisTrack track{QStringLiteral("/music/a.wav"), 1000};
  const TMprisTrack other{QStringLiteral("/music/b.wav"), 1000};
  struct Step {
    TPlaybackStatus status;
    TMprisTrack track;
    std::int64_t positionMs;
  } const steps[] = {
      {TPlaybackStatus::Playing, track, 1},  // a new track: no jump
      {TPlaybackStatus::Paused, track, 2},
      {TPlaybackStatus::Playing, track, 3},  // resumed: no jump
      {TPlaybackStatus::Stopped, track, 4},  // played to its end
      {TPlaybackStatus::Playing, track, 5},  // again from its start
      {TPlaybackStatus::Stopped, track, 6},
      {TPlaybackStatus::Playing, other, 7},  // the next track: no jump
      {TPlaybackStatus::Stopped, {}, 8},
  };
  for (const Step& step : steps) {
    positionMs = step.positionMs;
    service_->Update(step.status, step.track);
  }
  ASSERT_TRUE(client_->WaitForChanges(std::size(steps)));
  QCoreApplication::processEvents();
  EXPECT_EQ(client_->Seeks(), QList<qlonglong>{5000});
}

TEST_F(MprisServiceTest, ASecondPlayerTakesTheInstanceName) {
  TMprisService second(kIdentity);
  ASSERT_TRUE(second.Start(bus_.Connect(QStringLiteral("second"))));
  EXPECT_EQ(second.BusName(), kBusName + QStringLiteral(".instance") +
                                  QString::number(QCoreApplication::applicationPid()));
  second.Update(TPlaybackStatus::Paused, {});
  MprisClient client(bus_.Connect(QStringLiteral("second client")), second.BusName());
  EXPECT_EQ(
      client.Property(QString::fromLatin1(MprisClient::kPlayer), QStringLiteral("PlaybackStatus")),
      QStringLiteral("Paused"));
  // The first keeps its name.
  EXPECT_EQ(client_->Property(QString::fromLatin1(MprisClient::kPlayer),
                              QStringLiteral("PlaybackStatus")),
            QStringLiteral("Stopped"));
}

TEST_F(MprisServiceTest, AServiceGoneReleasesItsName) {
  service_.reset();
  TMprisService next(kIdentity);
  ASSERT_TRUE(next.Start(bus_.Connect(QStringLiteral("next"))));
  EXPECT_EQ(next.BusName(), kBusName);
}

TEST(MprisServiceOffBusTest, WithoutABusTheServiceStaysQuiet) {
  RecordedErrors::Take();
  QTemporaryDir dir;
  const QDBusConnection nowhere = QDBusConnection::connectToBus(
      QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")),
      QStringLiteral("nowhere"));
  ASSERT_FALSE(nowhere.isConnected());
  TMprisService service(kIdentity);
  EXPECT_FALSE(service.Start(nowhere));
  EXPECT_TRUE(service.BusName().isEmpty());
  service.Update(TPlaybackStatus::Playing, {QStringLiteral("/music/a.wav"), 10});
  EXPECT_EQ(service.StatusText(), QStringLiteral("Playing"));
  EXPECT_TRUE(RecordedErrors::Take().isEmpty());
  QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

// Seek moves by an offset and SetPosition to a place of the track shown; what falls outside
// the track goes on to the next (Seek) or is ignored (SetPosition), and only a move is
// announced as Seeked, with where the track then stands.
TEST_F(MprisServiceTest, SeekAndSetPositionMoveWithinTheTrackShown) {
  std::int64_t at = 4000;
  QStringList ran;
  service_->ReadPositionMs = [&at] { return at; };
  service_->OnSeekTo = [&](std::int64_t ms) {
    ran << QStringLiteral("to %1").arg(ms);
    at = ms;
    return true;
  };
  service_->OnNext = [&ran] { ran << QStringLiteral("next"); };
  service_->Update(TPlaybackStatus::Playing, {QStringLiteral("/music/a.wav"), 10000});
  ASSERT_TRUE(client_->WaitForChanges(1));
  const QVariant track = Metadata().value("mpris:trackid");
  const QVariant otherTrack = QVariant::fromValue(QDBusObjectPath("/testplayer/track/99"));
  struct {
    const char* method;
    QVariantList arguments;
    const char* ran;  // what the player was asked
  } const cases[] = {
      {"Seek", {qlonglong{2500000}}, "to 6500"},
      {"Seek", {qlonglong{-1000000}}, "to 5500"},
      {"Seek", {qlonglong{-9000000}}, "to 0"},  // back to the start at most
      {"Seek", {qlonglong{10000000}}, "next"},  // past the end
      {"SetPosition", {track, qlonglong{1234000}}, "to 1234"},
      {"SetPosition", {track, qlonglong{10000000}}, "to 10000"},
      {"SetPosition", {track, qlonglong{10000001}}, ""},  // outside the track
      {"SetPosition", {track, qlonglong{-1}}, ""},
      {"SetPosition", {otherTrack, qlonglong{1000}}, ""},  // no longer the track shown
  };
  QList<qlonglong> seeked;
  for (const auto& c : cases) {
    ran.clear();
    EXPECT_EQ(client_->Call(kPlayer, QString::fromLatin1(c.method), c.arguments), QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.join(u','), QString::fromLatin1(c.ran)) << c.method;
    if (ran.join(u',').startsWith("to")) seeked << at * 1000;
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return client_->Seeks().size() >= seeked.size(); }, 2000));
  EXPECT_EQ(client_->Seeks(), seeked);
  // A stopped player has no place to move.
  service_->Update(TPlaybackStatus::Stopped, {QStringLiteral("/music/a.wav"), 10000});
  EXPECT_EQ(client_->Property(kPlayer, "CanSeek"), false);
  ran.clear();
  EXPECT_EQ(client_->Call(kPlayer, QStringLiteral("Seek"), {qlonglong{1000}}), QString());
  QCoreApplication::processEvents();
  EXPECT_TRUE(ran.isEmpty());
}

}  // namespace
