#include <gtest/gtest.h>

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
      {MprisClient::kPlayer, "CanGoNext", true},
      {MprisClient::kPlayer, "CanGoPrevious", false},
      {MprisClient::kPlayer, "CanPlay", true},
      {MprisClient::kPlayer, "CanPause", true},
      {MprisClient::kPlayer, "CanSeek", false},
      {MprisClient::kPlayer, "CanControl", true},
      {MprisClient::kPlayer, "PlaybackStatus", QStringLiteral("Stopped")},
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
      {"PlayPause", &TMprisService::OnPlayPause},
      {"Play", &TMprisService::OnPlay},
      {"Pause", &TMprisService::OnPause},
      {"Next", &TMprisService::OnNext},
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

TEST_F(MprisServiceTest, PreviousStopAndRaiseAnswerButDoNothing) {
  int handled = 0;
  for (TNotifyEvent* handler : {&service_->OnPlayPause, &service_->OnPlay, &service_->OnPause,
                                &service_->OnNext, &service_->OnQuit}) {
    *handler = [&handled] { ++handled; };
  }
  EXPECT_EQ(client_->Call(QString::fromLatin1(MprisClient::kPlayer), QStringLiteral("Previous")),
            QString());
  EXPECT_EQ(client_->Call(QString::fromLatin1(MprisClient::kPlayer), QStringLiteral("Stop")),
            QString());
  EXPECT_EQ(client_->Call(QString::fromLatin1(MprisClient::kRoot), QStringLiteral("Raise")),
            QString());
  QCoreApplication::processEvents();
  EXPECT_EQ(handled, 0);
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
      {TPlaybackStatus::Playing, first, {"Metadata", "PlaybackStatus"}},
      {TPlaybackStatus::Playing, first, {}},
      {TPlaybackStatus::Paused, first, {"PlaybackStatus"}},
      {TPlaybackStatus::Paused, second, {"Metadata"}},
      {TPlaybackStatus::Paused, second, {}},
      {TPlaybackStatus::Stopped, {}, {"Metadata", "PlaybackStatus"}},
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

}  // namespace
