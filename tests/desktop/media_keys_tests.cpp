#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include "app/media_keys.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/image.h"
#include "platform/forms/timer.h"
#include "platform/media/media_player.h"
#include "tests/app/velmora_fixture.h"
#include "tests/desktop/mpris_client.h"
#include "tests/desktop/private_bus.h"
#include "tests/support/recorded_errors.h"

namespace {

const QString kPlayer = QString::fromLatin1(MprisClient::kPlayer);
const QStringList kFiles = {QStringLiteral("a.wav"), QStringLiteral("b.wav"),
                            QStringLiteral("c.wav")};
constexpr std::int64_t kToneMs = 1000;

// A window playing the first of three tones in Next mode, worked from the bus as a desktop
// would.
class MediaKeysTest : public VelmoraFixture {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.Address().isEmpty()) << "dbus-daemon did not start";
    music_ = MakeTones(QStringLiteral("music"), kFiles, kToneMs);
  }

  TVelmora& StartWithKeys() {
    WriteSettings(QStringLiteral("Mode=2\nMin=0\nDir=%1").arg(music_));
    TVelmora& form = Start();
    keys_ = new TMediaKeys(form, bus_.Connect(QStringLiteral("player")));
    client_ = std::make_unique<MprisClient>(bus_.Connect(QStringLiteral("desktop")),
                                            QStringLiteral("org.mpris.MediaPlayer2.velmora"));
    return form;
  }

  QString Status() const { return client_->Property(kPlayer, "PlaybackStatus").toString(); }
  QVariantMap Metadata() const { return client_->Property(kPlayer, "Metadata").toMap(); }
  QString Title() const { return Metadata().value("xesam:title").toString(); }
  QString Playing() const { return form_->MediaPlayer1->FileName().section(u'/', -1); }
  // The call is answered first; what it asked for runs next from the message loop.
  void Call(const char* method) const {
    EXPECT_EQ(client_->Call(kPlayer, QString::fromLatin1(method)), QString()) << method;
    Application->ProcessMessages();
  }
  // The status announced by the newest PropertiesChanged, once `count` have come.
  QString AnnouncedStatus(qsizetype count) const {
    if (!client_->WaitForChanges(count)) return QStringLiteral("(no change announced)");
    return client_->Changes().last().value("PlaybackStatus").toString();
  }

  PrivateBus bus_;
  QString music_;
  TMediaKeys* keys_ = nullptr;  // owned by the window
  std::unique_ptr<MprisClient> client_;
};

TEST_F(MediaKeysTest, TheDesktopSeesTheFileThatPlays) {
  StartWithKeys();
  ASSERT_EQ(Playing(), QStringLiteral("a.wav"));
  EXPECT_EQ(keys_->Service().BusName(), QStringLiteral("org.mpris.MediaPlayer2.velmora"));
  EXPECT_EQ(Status(), QStringLiteral("Playing"));
  const QVariantMap metadata = Metadata();
  EXPECT_EQ(metadata.value("xesam:title"), QStringLiteral("a.wav"));
  EXPECT_EQ(metadata.value("xesam:url"),
            QUrl::fromLocalFile(music_ + QStringLiteral("/a.wav")).toString(QUrl::FullyEncoded));
  EXPECT_EQ(metadata.value("mpris:length").toLongLong(), kToneMs * 1000);
  EXPECT_EQ(client_->Property(QString::fromLatin1(MprisClient::kRoot), "DesktopEntry"),
            QStringLiteral("velmora"));
}

TEST_F(MediaKeysTest, PlayPauseTogglesAsThePausePictureDoes) {
  TVelmora& form = StartWithKeys();
  Call("PlayPause");
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPaused);
  EXPECT_TRUE(sink_.Output()->Paused());
  EXPECT_EQ(form.Image1->Hint(), QStringLiteral("PLAY"));
  EXPECT_EQ(Status(), QStringLiteral("Paused"));
  EXPECT_EQ(AnnouncedStatus(1), QStringLiteral("Paused"));
  Call("PlayPause");
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_TRUE(sink_.Output()->Playing());
  EXPECT_EQ(form.Image1->Hint(), QStringLiteral("PAUSE"));
  EXPECT_EQ(AnnouncedStatus(2), QStringLiteral("Playing"));
  EXPECT_EQ(Playing(), QStringLiteral("a.wav"));  // resumed, not restarted
  EXPECT_EQ(sink_.OpenedCount(), 1);
}

TEST_F(MediaKeysTest, PlayOnlyResumesAndPauseOnlyPauses) {
  TVelmora& form = StartWithKeys();
  struct {
    bool startPaused;
    const char* method;
    TMPModes after;
  } const cases[] = {
      {false, "Play", mpPlaying},
      {false, "Pause", mpPaused},
      {true, "Pause", mpPaused},
      {true, "Play", mpPlaying},
  };
  for (const auto& c : cases) {
    if ((form.MediaPlayer1->Mode() == mpPaused) != c.startPaused) form.Image1Click();
    Call(c.method);
    EXPECT_EQ(form.MediaPlayer1->Mode(), c.after) << c.method << " from paused " << c.startPaused;
    EXPECT_EQ(form.Image1->Hint(), c.after == mpPaused ? "PLAY" : "PAUSE") << c.method;
    EXPECT_EQ(Status(), c.after == mpPaused ? "Paused" : "Playing") << c.method;
  }
  EXPECT_TRUE(RecordedErrors::Take().isEmpty());
}

TEST_F(MediaKeysTest, NextPlaysTheNextFileByTheMode) {
  TVelmora& form = StartWithKeys();
  // Next goes on from the file that plays, as the end of a gap does.
  Call("Next");
  ASSERT_EQ(Playing(), QStringLiteral("b.wav"));
  EXPECT_EQ(Title(), QStringLiteral("b.wav"));
  ASSERT_TRUE(client_->WaitForChanges(1));
  EXPECT_EQ(client_->Changes()[0].value("Metadata").toMap().value("xesam:title"),
            QStringLiteral("b.wav"));
  const QVariant firstId = Metadata().value("mpris:trackid");
  Call("Next");
  EXPECT_EQ(Playing(), QStringLiteral("c.wav"));
  EXPECT_NE(Metadata().value("mpris:trackid"), firstId);
  // In the gap after a file, next starts the following one at once and the gap ends.
  PlayToEnd();
  ASSERT_TRUE(form.Timer1->Enabled());
  EXPECT_EQ(AnnouncedStatus(3), QStringLiteral("Stopped"));
  Call("Next");
  EXPECT_EQ(Playing(), QStringLiteral("a.wav"));  // and round
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_EQ(AnnouncedStatus(4), QStringLiteral("Playing"));
}

TEST_F(MediaKeysTest, TheWindowsOwnStartsPausesAndEndsAreAnnounced) {
  TVelmora& form = StartWithKeys();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.FileListBox1->SetItemIndex(0);
  QTest::mouseClick(form.Image1, Qt::LeftButton);
  EXPECT_EQ(AnnouncedStatus(1), QStringLiteral("Paused"));
  form.fPause->OnClick();  // the menu's Pause, as the menu raises it
  EXPECT_EQ(AnnouncedStatus(2), QStringLiteral("Playing"));
  PlayToEnd();
  EXPECT_EQ(AnnouncedStatus(3), QStringLiteral("Stopped"));
  form.Timer1->OnTimer();  // the end of the gap
  EXPECT_EQ(AnnouncedStatus(4), QStringLiteral("Playing"));
  EXPECT_EQ(Title(), QStringLiteral("b.wav"));
  form.FileListBox1->SetItemIndex(2);
  form.FileListBox1->OnChange();  // the user picks a file
  ASSERT_TRUE(client_->WaitForChanges(5));
  EXPECT_EQ(client_->Changes()[4].value("Metadata").toMap().value("xesam:title"),
            QStringLiteral("c.wav"));
}

TEST_F(MediaKeysTest, AFileThatCannotOpenIsReportedAndNothingIsShownPlaying) {
  QFile(music_ + QStringLiteral("/b.wav")).open(QIODevice::WriteOnly | QIODevice::Truncate);
  StartWithKeys();
  ASSERT_EQ(Playing(), QStringLiteral("a.wav"));
  Call("Next");
  EXPECT_EQ(RecordedErrors::Take().size(), 1);
  EXPECT_EQ(Status(), QStringLiteral("Stopped"));
  EXPECT_TRUE(Metadata().isEmpty());
}

// A real error report is a modal box that runs the message loop until it is closed: the
// desktop's call must have had its answer by then, not wait on the box.
TEST_F(MediaKeysTest, ACallIsAnsweredBeforeItsWorkCanOpenAnErrorBox) {
  QFile(music_ + QStringLiteral("/b.wav")).open(QIODevice::WriteOnly | QIODevice::Truncate);
  StartWithKeys();
  std::optional<QDBusPendingCall> next;
  int shown = 0;
  bool answeredFirst = false;
  Application->SetErrorReport([&](const QString&, const QString&) {
    ++shown;
    answeredFirst = QTest::qWaitFor([&] { return next && next->isFinished(); }, 1000);
  });
  next = client_->Send(kPlayer, QStringLiteral("Next"));
  const bool reported = QTest::qWaitFor([&] { return shown > 0; }, 2000);
  RecordedErrors::Install(*Application);
  ASSERT_TRUE(reported);
  EXPECT_TRUE(answeredFirst);
  EXPECT_FALSE(next->isError()) << next->error().name().toStdString();
}

TEST_F(MediaKeysTest, QuitEndsTheMessageLoopAsTheExitButtonDoes) {
  StartWithKeys();
  std::optional<QDBusPendingCall> quit;
  QTimer::singleShot(0, [&] {
    quit = client_->Send(QString::fromLatin1(MprisClient::kRoot), QStringLiteral("Quit"));
  });
  QTimer giveUp;  // gone with the test, so it cannot end a later test's loop
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  giveUp.start(2000);
  // The message loop of the program itself, so that its end leaves later tests a working one.
  EXPECT_EQ(QApplication::exec(), 0);
  ASSERT_TRUE(quit);
  quit->waitForFinished();
  EXPECT_FALSE(quit->isError()) << quit->error().name().toStdString();
}

TEST_F(MediaKeysTest, WithoutABusThePlayerGoesOnAsBefore) {
  WriteSettings(QStringLiteral("Mode=2\nMin=0\nDir=%1").arg(music_));
  TVelmora& form = Start();
  const QDBusConnection nowhere = QDBusConnection::connectToBus(
      QStringLiteral("unix:path=") + Path(QStringLiteral("no-bus")), QStringLiteral("nowhere"));
  const TMediaKeys* keys = new TMediaKeys(form, nowhere);
  EXPECT_TRUE(keys->Service().BusName().isEmpty());
  form.Image1->OnClick();
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPaused);
  EXPECT_EQ(keys->Service().Status(), TPlaybackStatus::Paused);
  form.Image1->OnClick();
  PlayToEnd();
  form.Timer1->OnTimer();
  EXPECT_EQ(Playing(), QStringLiteral("b.wav"));
  EXPECT_EQ(keys->Service().Status(), TPlaybackStatus::Playing);
  EXPECT_TRUE(RecordedErrors::Take().isEmpty());
  QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

}  // namespace
