#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include "app/media_keys.h"
#include "platform/desktop/track_metadata.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/drive_combo_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/image.h"
#include "platform/forms/timer.h"
#include "platform/media/player/media_player.h"
#include "tests/app/velmora_fixture.h"
#include "tests/desktop/mpris_client.h"
#include "tests/desktop/private_bus.h"
#include "tests/desktop/tagged_tone.h"
#include "tests/support/mp3_writer.h"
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

  TVelmora& StartWithKeys(int mode = 2, const QString& moreSettings = QString()) {
    WriteSettings(QStringLiteral("Mode=%1\nMin=0\nDir=%2\n%3").arg(mode).arg(music_, moreSettings));
    TVelmora& form = Start();
    keys_ = new TMediaKeys(form, bus_.Connect(QStringLiteral("player")));
    client_ = std::make_unique<MprisClient>(bus_.Connect(QStringLiteral("desktop")),
                                            QStringLiteral("org.mpris.MediaPlayer2.velmora"));
    return form;
  }

  QString Mode() const { return form_->SpeedButton1->Hint(); }
  QVariant Property(const char* name) const { return client_->Property(kPlayer, name); }
  QString Status() const { return client_->Property(kPlayer, "PlaybackStatus").toString(); }
  QVariantMap Metadata() const { return client_->Property(kPlayer, "Metadata").toMap(); }
  QString Title() const { return Metadata().value("xesam:title").toString(); }
  QString Playing() const { return form_->MediaPlayer1->FileName().section(u'/', -1); }
  // The call is answered first; what it asked for runs next from the message loop.
  void Call(const char* method) const {
    EXPECT_EQ(client_->Call(kPlayer, QString::fromLatin1(method)), QString()) << method;
    Application->ProcessMessages();
  }
  // The desktop hands over `path` to open; the error name, empty when accepted.
  QString OpenUri(const QString& path) const {
    const QString error = client_->Call(kPlayer, QStringLiteral("OpenUri"), {FileUrl(path)});
    Application->ProcessMessages();
    return error;
  }
  // The newest PropertiesChanged says the play has ended.
  bool EndAnnounced() const {
    return !client_->Changes().isEmpty() &&
           client_->Changes().last().value("PlaybackStatus") == QStringLiteral("Stopped");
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

// The tag is read beside the play: one that is damaged shows what could be read of it, and
// the sound plays from its first frame to its last as if there were none.
TEST_F(MediaKeysTest, AFileWithADamagedTagPlaysAndShowsWhatCouldBeRead) {
  const QString folder = MakeFolder(QStringLiteral("damaged"), {});
  const TTone tone{.LengthMs = 300};
  QFile file(WriteMp3(folder + QStringLiteral("/song.mp3"), tone, true));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const QByteArray audio = file.readAll();
  file.seek(0);
  file.write(
      Id3v2Tag(Id3v2TextFrame("TIT2", "Intact") + Id3v2TextFrame("TPE1", "Lost", 0x7ffffff0)) +
      audio);
  file.close();
  WriteSettings(QStringLiteral("Ext=*.mp3\nMode=2\nMin=0\nDir=%1").arg(folder));
  TVelmora& form = Start();
  keys_ = new TMediaKeys(form, bus_.Connect(QStringLiteral("player")));
  ASSERT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  const TTestAudioOutput& output = *sink_.Output();
  EXPECT_TRUE(WaitFor([this] {
    return keys_->Service().Metadata().value("xesam:title") == QStringLiteral("Intact");
  }));
  EXPECT_FALSE(keys_->Service().Metadata().contains("xesam:artist"));
  PlayToEnd();
  EXPECT_EQ(output.HeardFrames(), tone.Frames());
  EXPECT_EQ(form.MediaPlayer1->NotifyValue(), nvSuccessful);
  EXPECT_TRUE(RecordedErrors::Take().isEmpty());
}

TEST_F(MediaKeysTest, ThePositionIsWhereThePlayStands) {
  TVelmora& form = StartWithKeys();
  EXPECT_EQ(Property("Position"), QVariant::fromValue<qlonglong>(0));
  sink_.Advance(250);
  EXPECT_EQ(Property("Position"), QVariant::fromValue<qlonglong>(250000));
  form.Image1Click();
  sink_.Advance(300);  // nothing is heard while paused
  EXPECT_EQ(Property("Position"), QVariant::fromValue<qlonglong>(250000));
  form.Image1Click();
  sink_.Advance(300);
  EXPECT_EQ(Property("Position"), QVariant::fromValue<qlonglong>(550000));
  PlayToEnd();  // in the gap the file stands at its end
  EXPECT_EQ(Property("Position"), QVariant::fromValue<qlonglong>(kToneMs * 1000));
  Tick();
  EXPECT_EQ(Property("Position"), QVariant::fromValue<qlonglong>(0));
}

// Repeat plays the same track again: the desktop hears of the jump back to its start.
TEST_F(MediaKeysTest, ATrackRepeatedIsAnnouncedAsSeekedBackToItsStart) {
  TVelmora& form = StartWithKeys();
  form.SetMode(3);
  form.FileListBox1->SetItemIndex(0);  // Repeat plays the selected file again
  PlayToEnd();
  ASSERT_TRUE(QTest::qWaitFor([this] { return EndAnnounced(); }, 2000));
  form.Timer1->OnTimer();  // the end of the gap
  ASSERT_EQ(Playing(), QStringLiteral("a.wav"));
  ASSERT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !client_->Seeks().isEmpty(); }, 2000));
  EXPECT_EQ(client_->Seeks(), QList<qlonglong>{0});
  // The next file is a new track, not a jump.
  form.SetMode(2);
  PlayToEnd();
  form.Timer1->OnTimer();  // the end of the gap
  ASSERT_EQ(Playing(), QStringLiteral("b.wav"));
  EXPECT_EQ(Title(), QStringLiteral("b.wav"));  // a call's answer comes after any signal
  EXPECT_EQ(client_->Seeks().size(), 1);
}

TEST_F(MediaKeysTest, TheVolumeIsTheSoundsOwnAndStaysForTheNextFiles) {
  StartWithKeys();
  EXPECT_EQ(Property("Volume"), 1.0);
  EXPECT_EQ(client_->Set(kPlayer, QStringLiteral("Volume"), 0.4), QString());
  Application->ProcessMessages();
  EXPECT_EQ(sink_.Output()->Volume(), 0.4);
  EXPECT_EQ(Property("Volume"), 0.4);
  ASSERT_TRUE(client_->WaitForChanges(1));
  EXPECT_EQ(client_->Changes().last().value("Volume"), 0.4);
  Call("Next");
  ASSERT_EQ(Playing(), QStringLiteral("b.wav"));
  EXPECT_EQ(sink_.OpenedCount(), 2);
  EXPECT_EQ(sink_.Output()->Volume(), 0.4);  // the new file's own output
  // The desktop's mixer changes it: the desktop hears of it, and the next file keeps it.
  sink_.Output()->ChangeVolume(0.7);
  EXPECT_TRUE(QTest::qWaitFor(
      [this] {
        return client_->Changes().last() == QVariantMap{{"Volume", 0.7}};
      },
      2000));
  EXPECT_EQ(Property("Volume"), 0.7);
  Call("Next");
  ASSERT_EQ(Playing(), QStringLiteral("c.wav"));
  EXPECT_EQ(sink_.Output()->Volume(), 0.7);
}

TEST_F(MediaKeysTest, OpenUriOpensTheFolderAndPlaysTheFileAsStartUpDoes) {
  TVelmora& form = StartWithKeys();
  const QString other = MakeTones(QStringLiteral("other"), {"x.wav", "y.wav"}, kToneMs);
  EXPECT_EQ(OpenUri(other + "/y.wav"), QString());
  EXPECT_EQ(form.DirectoryListBox1->Directory(), other);
  EXPECT_EQ(form.FileListBox1->FileName(), other + "/y.wav");
  EXPECT_EQ(form.MediaPlayer1->FileName(), other + "/y.wav");
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(Title(), QStringLiteral("y.wav"));
  // A folder opens and plays by the mode, as a folder chosen in the list does.
  EXPECT_EQ(client_->Call(kPlayer, QStringLiteral("OpenUri"), {FileUrl(music_)}), QString());
  Application->ProcessMessages();
  EXPECT_EQ(form.DirectoryListBox1->Directory(), music_);
  EXPECT_EQ(Playing(), QStringLiteral("a.wav"));
  // What is refused changes nothing.
  const int opened = sink_.OpenedCount();
  for (const QString& uri : {FileUrl(other + "/missing.wav"), QString("http://x.org/y.wav")}) {
    EXPECT_EQ(client_->Call(kPlayer, QStringLiteral("OpenUri"), {uri}),
              "org.freedesktop.DBus.Error.InvalidArgs")
        << uri.toStdString();
  }
  Application->ProcessMessages();
  EXPECT_EQ(sink_.OpenedCount(), opened);
  EXPECT_EQ(Playing(), QStringLiteral("a.wav"));
  EXPECT_TRUE(RecordedErrors::Take().isEmpty());
}

// Play with nothing playing starts a file; what it starts depends on where the window stands.
TEST_F(MediaKeysTest, PlayWhileStoppedPlaysTheSelectedFileOrOneByTheMode) {
  enum class TStand { InTheGap, GapOverNothingSelected, FileSelected, NothingEverPlayed };
  struct {
    const char* name;
    int mode;  // as the settings give it
    TStand stand;
    const char* plays;
  } const cases[] = {
      {"the gap ends at once", 2, TStand::InTheGap, "b.wav"},
      {"next after the last played", 2, TStand::GapOverNothingSelected, "b.wav"},
      {"repeat the last played", 3, TStand::GapOverNothingSelected, "a.wav"},
      {"the selected file", 2, TStand::FileSelected, "c.wav"},
      {"a mode that chooses none: the first", 6, TStand::NothingEverPlayed, "a.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TVelmora& form = StartWithKeys(c.stand == TStand::NothingEverPlayed ? c.mode : 2);
    if (c.stand != TStand::NothingEverPlayed) {
      ASSERT_EQ(Playing(), QStringLiteral("a.wav"));
      PlayToEnd();
      form.SetMode(c.mode);
    }
    if (c.stand == TStand::GapOverNothingSelected || c.stand == TStand::FileSelected) {
      form.Timer1->SetEnabled(false);
      form.FileListBox1->SetItemIndex(c.stand == TStand::FileSelected ? 2 : -1);
    }
    ASSERT_NE(form.MediaPlayer1->Mode(), mpPlaying);
    Call("Play");
    EXPECT_EQ(Playing(), QString::fromLatin1(c.plays));
    EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
    EXPECT_FALSE(form.Timer1->Enabled());
    EXPECT_EQ(Status(), QStringLiteral("Playing"));
    EXPECT_TRUE(RecordedErrors::Take().isEmpty());
  }
}

TEST_F(MediaKeysTest, TheModeButtonShowsAsShuffleAndLoopStatus) {
  TVelmora& form = StartWithKeys();
  struct {
    const char* mode;
    bool shuffle;
    const char* loop;
    QVariantMap announced;  // what changed
  } const clicks[] = {
      {"Mode 3 - Repeat", false, "Track", {{"LoopStatus", "Track"}}},
      {"Mode 1 - Random", true, "Playlist", {{"Shuffle", true}, {"LoopStatus", "Playlist"}}},
      {"Mode 2 - Next", false, "Playlist", {{"Shuffle", false}}},
  };
  EXPECT_EQ(Property("Shuffle"), false);
  EXPECT_EQ(Property("LoopStatus"), QStringLiteral("Playlist"));
  qsizetype announced = 0;
  for (const auto& click : clicks) {
    form.SpeedButton1->OnClick();
    ASSERT_EQ(Mode(), QString::fromLatin1(click.mode));
    EXPECT_EQ(Property("Shuffle"), click.shuffle) << click.mode;
    EXPECT_EQ(Property("LoopStatus"), QString::fromLatin1(click.loop)) << click.mode;
    ASSERT_TRUE(client_->WaitForChanges(++announced)) << click.mode;
    EXPECT_EQ(client_->Changes().last(), click.announced) << click.mode;
  }
}

TEST_F(MediaKeysTest, ShuffleAndLoopStatusFromTheDesktopSetTheMode) {
  struct {
    int mode;  // as the settings give it
    const char* property;
    QVariant value;
    const char* after;  // the mode button's hint
  } const cases[] = {
      {2, "Shuffle", true, "Mode 1 - Random"},
      {1, "Shuffle", false, "Mode 2 - Next"},
      {3, "Shuffle", false, "Mode 3 - Repeat"},
      {2, "LoopStatus", QStringLiteral("Track"), "Mode 3 - Repeat"},
      {3, "LoopStatus", QStringLiteral("Playlist"), "Mode 2 - Next"},
      {1, "LoopStatus", QStringLiteral("Playlist"), "Mode 1 - Random"},
      {3, "LoopStatus", QStringLiteral("None"), "Mode 2 - Next"},
      {1, "LoopStatus", QStringLiteral("None"), "Mode 1 - Random"},
      {2, "LoopStatus", QStringLiteral("None"), "Mode 2 - Next"},
      {6, "LoopStatus", QStringLiteral("None"), "Mode 5"},
      {6, "Shuffle", false, "Mode 5"},
      {6, "LoopStatus", QStringLiteral("Track"), "Mode 3 - Repeat"},
  };
  for (const auto& c : cases) {
    const std::string name =
        std::to_string(c.mode) + " " + c.property + " " + c.value.toString().toStdString();
    StartWithKeys(c.mode);
    EXPECT_EQ(client_->Set(kPlayer, QString::fromLatin1(c.property), c.value), QString()) << name;
    Application->ProcessMessages();
    EXPECT_EQ(Mode(), QString::fromLatin1(c.after)) << name;
    const bool shuffle = Mode().startsWith("Mode 1");
    EXPECT_EQ(Property("Shuffle"), shuffle) << name;
  }
  EXPECT_TRUE(RecordedErrors::Take().isEmpty());
}

// The desktop hears the player, not the handlers: a handler set again after the media keys
// were made leaves it hearing every start, pause, resume and end.
TEST_F(MediaKeysTest, TheStatusFollowsHandlersSetAgainAfterTheKeys) {
  TVelmora& form = StartWithKeys();
  form.Image1->OnClick = [&form] { form.Image1Click(); };
  form.fPause->OnClick = [&form] { form.fPauseClick(); };
  form.Timer1->OnTimer = [&form] { form.Timer1Timer(); };
  form.FileListBox1->OnChange = [&form] { form.FileListBox1Change(); };
  form.MediaPlayer1->OnNotify = [&form] { form.MediaPlayer1Notify(); };
  form.Image1->OnClick();
  EXPECT_EQ(AnnouncedStatus(1), QStringLiteral("Paused"));
  EXPECT_EQ(keys_->Service().Status(), TPlaybackStatus::Paused);
  form.fPause->OnClick();
  EXPECT_EQ(AnnouncedStatus(2), QStringLiteral("Playing"));
  PlayToEnd();
  EXPECT_EQ(AnnouncedStatus(3), QStringLiteral("Stopped"));
  form.Timer1->OnTimer();
  EXPECT_EQ(AnnouncedStatus(4), QStringLiteral("Playing"));
  EXPECT_EQ(Title(), QStringLiteral("b.wav"));
  form.FileListBox1->SetItemIndex(2);
  form.FileListBox1->OnChange();
  ASSERT_TRUE(client_->WaitForChanges(5));
  EXPECT_EQ(client_->Changes()[4].value("Metadata").toMap().value("xesam:title"),
            QStringLiteral("c.wav"));
}

// The steps of one command (close, open, play) reach the desktop as one change.
TEST_F(MediaKeysTest, OneCommandIsOneChangeOnTheBus) {
  TVelmora& form = StartWithKeys();
  form.Timer1->OnTimer();
  Application->ProcessMessages();
  form.Image1->OnClick();  // signals keep their order: a second change of the first would be here
  ASSERT_TRUE(client_->WaitForChanges(2));
  const QList<QVariantMap>& changes = client_->Changes();
  // b.wav is the first with a file to go back to.
  EXPECT_EQ(changes[0].keys(), (QStringList{"CanGoPrevious", "Metadata"}));
  EXPECT_EQ(changes[0].value("Metadata").toMap().value("xesam:title"), QStringLiteral("b.wav"));
  EXPECT_EQ(changes[1].keys(), QStringList{QStringLiteral("PlaybackStatus")});
  EXPECT_EQ(changes[1].value("PlaybackStatus"), QStringLiteral("Paused"));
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

// Each command from the desktop in each state the window can stand in, judged by what the
// sound out hears next as well as by what the desktop reads. The window has played a.wav and
// stands on b.wav, in Next mode.
TEST_F(MediaKeysTest, EveryCommandInEveryState) {
  enum class TState { Playing, Paused, InTheGap, StoppedForGood };
  struct {
    const char* name;
    TState state;
    const char* method;  // a call, or "LoopStatus=..." for a property set
    const char* plays;   // the player's file after it; "" when none is open
    TMPModes mode;
    bool gapRuns;
    const char* hint;         // the pause picture's: a new file started while paused leaves "PLAY"
    std::int64_t positionMs;  // as the desktop reads it
  } const cases[] = {
      {"play/pause pauses", TState::Playing, "PlayPause", "b.wav", mpPaused, false, "PLAY", 0},
      {"play/pause resumes", TState::Paused, "PlayPause", "b.wav", mpPlaying, false, "PAUSE", 0},
      {"play/pause in the gap", TState::InTheGap, "PlayPause", "c.wav", mpPlaying, false, "PAUSE",
       0},
      {"play/pause stopped", TState::StoppedForGood, "PlayPause", "c.wav", mpPlaying, false,
       "PAUSE", 0},
      {"play goes on", TState::Playing, "Play", "b.wav", mpPlaying, false, "PAUSE", 0},
      {"play resumes", TState::Paused, "Play", "b.wav", mpPlaying, false, "PAUSE", 0},
      {"play in the gap", TState::InTheGap, "Play", "c.wav", mpPlaying, false, "PAUSE", 0},
      {"play stopped", TState::StoppedForGood, "Play", "c.wav", mpPlaying, false, "PAUSE", 0},
      {"stop playing", TState::Playing, "Stop", "", mpNotReady, false, "PAUSE", 0},
      {"stop paused", TState::Paused, "Stop", "", mpNotReady, false, "PAUSE", 0},
      {"stop in the gap", TState::InTheGap, "Stop", "", mpNotReady, false, "PAUSE", 0},
      {"stop stopped", TState::StoppedForGood, "Stop", "", mpNotReady, false, "PAUSE", 0},
      {"next playing", TState::Playing, "Next", "c.wav", mpPlaying, false, "PAUSE", 0},
      {"next paused", TState::Paused, "Next", "c.wav", mpPlaying, false, "PLAY", 0},
      {"next in the gap", TState::InTheGap, "Next", "c.wav", mpPlaying, false, "PAUSE", 0},
      {"next stopped", TState::StoppedForGood, "Next", "c.wav", mpPlaying, false, "PAUSE", 0},
      {"previous playing", TState::Playing, "Previous", "a.wav", mpPlaying, false, "PAUSE", 0},
      {"previous paused", TState::Paused, "Previous", "a.wav", mpPlaying, false, "PLAY", 0},
      {"previous in the gap", TState::InTheGap, "Previous", "a.wav", mpPlaying, false, "PAUSE", 0},
      {"previous stopped", TState::StoppedForGood, "Previous", "a.wav", mpPlaying, false, "PAUSE",
       0},
      {"no loop playing", TState::Playing, "LoopStatus=None", "b.wav", mpPlaying, false, "PAUSE",
       0},
      {"no loop paused", TState::Paused, "LoopStatus=None", "b.wav", mpPaused, false, "PLAY", 0},
      {"no loop in the gap", TState::InTheGap, "LoopStatus=None", "b.wav", mpStopped, true, "PAUSE",
       1000},
      {"no loop stopped", TState::StoppedForGood, "LoopStatus=None", "b.wav", mpStopped, true,
       "PAUSE", 1000},
      {"seek playing", TState::Playing, "Seek", "b.wav", mpPlaying, false, "PAUSE", 500},
      {"set position playing", TState::Playing, "SetPosition", "b.wav", mpPlaying, false, "PAUSE",
       300},
      {"seek paused", TState::Paused, "Seek", "b.wav", mpPaused, false, "PLAY", 500},
      {"set position paused", TState::Paused, "SetPosition", "b.wav", mpPaused, false, "PLAY", 300},
      {"seek in the gap", TState::InTheGap, "Seek", "b.wav", mpStopped, true, "PAUSE", 1000},
      {"set position in the gap", TState::InTheGap, "SetPosition", "b.wav", mpStopped, true,
       "PAUSE", 1000},
      {"seek stopped", TState::StoppedForGood, "Seek", "b.wav", mpStopped, true, "PAUSE", 1000},
      {"set position stopped", TState::StoppedForGood, "SetPosition", "b.wav", mpStopped, true,
       "PAUSE", 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TVelmora& form =
        StartWithKeys(2, c.state == TState::StoppedForGood ? QStringLiteral("Pause=0") : QString());
    Call("Next");
    ASSERT_EQ(Playing(), QStringLiteral("b.wav"));
    if (c.state == TState::Paused) form.Image1Click();
    if (c.state == TState::InTheGap || c.state == TState::StoppedForGood) PlayToEnd();
    const QString method = QString::fromLatin1(c.method);
    if (method.startsWith("LoopStatus=")) {
      EXPECT_EQ(client_->Set(kPlayer, "LoopStatus", method.section(u'=', 1)), QString());
      Application->ProcessMessages();
    } else if (method == "Seek") {
      EXPECT_EQ(client_->Call(kPlayer, method, {qlonglong{500000}}), QString());
      Application->ProcessMessages();
    } else if (method == "SetPosition") {
      const QVariant track = Metadata().value("mpris:trackid");
      EXPECT_EQ(client_->Call(kPlayer, method, {track, qlonglong{300000}}), QString());
      Application->ProcessMessages();
    } else {
      Call(c.method);
    }
    EXPECT_EQ(Property("Position"), QVariant::fromValue<qlonglong>(c.positionMs * 1000));
    // A move the desktop hears of, and only a move.
    const bool moved = (method == "Seek" || method == "SetPosition") &&
                       (c.state == TState::Playing || c.state == TState::Paused);
    EXPECT_EQ(client_->Seeks(), moved ? QList<qlonglong>{c.positionMs * 1000} : QList<qlonglong>{});
    // The banner's length is the file's, wherever it stands.
    if (c.mode != mpNotReady) {
      EXPECT_EQ(form.LengthHint(), QStringLiteral("Time=0m.1s."));
    }
    EXPECT_EQ(form.MediaPlayer1->Mode(), c.mode);
    EXPECT_EQ(c.mode == mpNotReady ? QString() : Playing(), QString::fromLatin1(c.plays));
    EXPECT_EQ(form.Timer1->Enabled(), c.gapRuns);
    EXPECT_EQ(Mode(), QStringLiteral("Mode 2 - Next"));
    // What the sound out hears of the next 200 ms.
    const TTestAudioOutput* output = sink_.Output();
    const std::int64_t before = output ? output->HeardFrames() : 0;
    sink_.Advance(200);
    const std::int64_t heard = output ? output->HeardFrames() - before : 0;
    EXPECT_EQ(heard > 0, c.mode == mpPlaying) << heard << " frames heard";
    const char* status = c.mode == mpPlaying  ? "Playing"
                         : c.mode == mpPaused ? "Paused"
                                              : "Stopped";
    EXPECT_EQ(Status(), QString::fromLatin1(status));
    EXPECT_EQ(form.Image1->Hint(), QString::fromLatin1(c.hint));
    EXPECT_TRUE(RecordedErrors::Take().isEmpty());
  }
}

// Stop ends the gap too: nothing plays until the next command, which starts from the file
// that stood selected.
TEST_F(MediaKeysTest, AfterStopPlayStartsTheSelectedFileFromItsStart) {
  TVelmora& form = StartWithKeys();
  sink_.Advance(300);
  Call("Stop");
  EXPECT_EQ(AnnouncedStatus(1), QStringLiteral("Stopped"));
  EXPECT_TRUE(Metadata().isEmpty());
  EXPECT_EQ(Property("Position"), QVariant::fromValue<qlonglong>(0));
  QTest::qWait(50);
  EXPECT_FALSE(form.Timer1->Enabled());
  Call("Play");
  EXPECT_EQ(Playing(), QStringLiteral("a.wav"));
  EXPECT_EQ(form.MediaPlayer1->Position(), 0);
  sink_.Advance(100);
  EXPECT_EQ(Property("Position"), QVariant::fromValue<qlonglong>(100000));
}

// Previous walks back through the files played in this run, whatever the mode chose, and the
// desktop's back button is there only while there is a file to go back to.
TEST_F(MediaKeysTest, PreviousGoesBackThroughTheFilesPlayedInThisRun) {
  TVelmora& form = StartWithKeys(1);  // Random
  EXPECT_EQ(Property("CanGoPrevious"), false);
  QStringList played = {Playing()};
  for (const int index : {2, 0, 2, 1}) {
    form.FileListBox1->SetItemIndex(index);
    form.FileListBox1->OnChange();
    played << Playing();
  }
  form.SetMode(3);  // a file repeated is one step back, not two
  PlayToEnd();
  Tick();
  ASSERT_EQ(Playing(), played.last());
  EXPECT_EQ(Property("CanGoPrevious"), true);
  while (played.size() > 1) {
    played.removeLast();
    Call("Previous");
    EXPECT_EQ(Playing(), played.last());
    EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  }
  EXPECT_EQ(Property("CanGoPrevious"), false);
  ASSERT_TRUE(client_->WaitForChanges(1));
  EXPECT_EQ(client_->Changes().last().value("CanGoPrevious"), false);
  Call("Previous");  // nothing to go back to
  EXPECT_EQ(Playing(), played.last());
  EXPECT_EQ(sink_.Output()->StartCount(), 1);
}

// The way back crosses folders: the folder opens and only the file played before plays on.
TEST_F(MediaKeysTest, PreviousOpensTheFolderOfTheFilePlayedBefore) {
  TVelmora& form = StartWithKeys();
  const QString other = MakeTones(QStringLiteral("other"), {"x.wav", "y.wav"}, kToneMs);
  EXPECT_EQ(OpenUri(other + "/y.wav"), QString());
  ASSERT_EQ(form.MediaPlayer1->FileName(), other + "/y.wav");
  Call("Previous");
  EXPECT_EQ(form.DirectoryListBox1->Directory(), music_);
  EXPECT_EQ(form.MediaPlayer1->FileName(), music_ + "/a.wav");
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(Property("CanGoPrevious"), false);  // the folder's own first pick is no step
}

// The keyboard's media keys, pressed in the window, are the desktop's commands.
TEST_F(MediaKeysTest, MediaKeysInTheWindowWorkItWhereverTheFocusIs) {
  TVelmora& form = StartWithKeys();
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  struct {
    Qt::Key key;
    QWidget* focus;
    TMPModes mode;
    const char* plays;
  } const presses[] = {
      {Qt::Key_MediaPlay, form.FileListBox1, mpPaused, "a.wav"},
      {Qt::Key_MediaPlay, form.SpeedButton1, mpPlaying, "a.wav"},
      {Qt::Key_MediaTogglePlayPause, form.DirectoryListBox1, mpPaused, "a.wav"},
      {Qt::Key_MediaNext, form.BitBtn1, mpPlaying, "b.wav"},
      {Qt::Key_MediaPause, form.FileListBox1, mpPaused, "b.wav"},
      {Qt::Key_MediaPrevious, form.DriveComboBox1, mpPlaying, "a.wav"},
      {Qt::Key_MediaStop, form.FileListBox1, mpNotReady, ""},
      {Qt::Key_MediaPlay, form.FileListBox1, mpPlaying, "a.wav"},
  };
  for (const auto& press : presses) {
    const std::string name = QKeySequence(press.key).toString().toStdString();
    press.focus->setFocus(Qt::TabFocusReason);
    // A media key has no text, which QTest::keyClick would look for.
    QTest::sendKeyEvent(QTest::Click, press.focus, press.key, QString(), Qt::NoModifier);
    Application->ProcessMessages();
    EXPECT_EQ(form.MediaPlayer1->Mode(), press.mode) << name;
    EXPECT_EQ(press.mode == mpNotReady ? QString() : Playing(), QString::fromLatin1(press.plays))
        << name;
  }
  EXPECT_TRUE(RecordedErrors::Take().isEmpty());
}

// A pause the sound out's loss cut short is still the user's: the desktop's Play and PlayPause
// resume it as the picture does, from the file's start, and the picture says so.
TEST_F(MediaKeysTest, PlayResumesAPauseThatOutlastedTheSoundOut) {
  for (const char* resume : {"Play", "PlayPause"}) {
    TVelmora& form = StartWithKeys();
    Call("Pause");
    ASSERT_EQ(form.MediaPlayer1->Mode(), mpPaused);
    LoseSoundOut(QStringLiteral("Connection terminated"));
    Application->ProcessMessages();  // the look for the sound out starts from the message loop
    sink_.SetUnreachable(QString());
    clock_->Advance(TMediaPlayer::kOutputCheckMs);
    ASSERT_TRUE(form.MediaPlayer1->OutputLost().isEmpty()) << resume;
    Application->ProcessMessages();
    ASSERT_NE(form.MediaPlayer1->Mode(), mpPlaying) << resume;
    Call(resume);
    EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying) << resume;
    EXPECT_EQ(form.Image1->Hint(), QStringLiteral("PAUSE")) << resume;
    EXPECT_EQ(sink_.Output()->HeardFrames(), 0) << resume;
    RecordedErrors::Take();
  }
}

// Stop ends what a pause kept: the picture then resumes nothing.
TEST_F(MediaKeysTest, AfterStopThePictureResumesNothing) {
  TVelmora& form = StartWithKeys();
  Call("Pause");
  Call("Stop");
  const int opened = sink_.OpenedCount();
  form.Image1Click();
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpNotReady);
  EXPECT_EQ(sink_.OpenedCount(), opened);
}

}  // namespace
