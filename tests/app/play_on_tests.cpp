// Continuous play past what goes wrong: files that will not open, a sound out that is missing
// or lost, and errors that come while a report is still open.
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>

#include "platform/banner/shadow_label.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/image.h"
#include "platform/forms/timer.h"
#include "platform/media/player/media_player.h"
#include "tests/app/velmora_fixture.h"
#include "tests/support/list_input.h"
#include "tests/support/real_error_boxes.h"
#include "tests/support/recorded_errors.h"

namespace {

constexpr std::int64_t kToneMs = 100;

class PlayOnTest : public VelmoraFixture {
 protected:
  // A folder of tones named `files`, where those in `damaged` hold bytes of no audio type.
  QString MakeMusic(const QStringList& files, const QStringList& damaged = {}) {
    const QString folder = MakeTones(QStringLiteral("music"), files, kToneMs);
    for (const QString& name : damaged) {
      QFile file(folder + u'/' + name);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(QByteArray(4096, '\x5a'));
    }
    return folder;
  }

  TVelmora& StartOn(const QString& folder, int mode = 2) {
    WriteSettings(QStringLiteral("Mode=%1\nMin=0\nDir=%2").arg(mode).arg(folder));
    return Start();
  }

  // Ticks the gap while the timer runs, at most `limit` times; the files the ticks gave.
  QStringList TickWhileEnabled(int limit) {
    QStringList given;
    for (int i = 0; i < limit && form_->Timer1->Enabled(); ++i) {
      Tick();
      given << PlayerFileName();
    }
    return given;
  }
};

const QStringList kThree = {QStringLiteral("a.wav"), QStringLiteral("b.wav"),
                            QStringLiteral("c.wav")};

TEST_F(PlayOnTest, AStartFolderWhoseFirstFileWillNotOpenStaysAndPlaysOnAfterTheGap) {
  const QString music = MakeMusic(kThree, {QStringLiteral("a.wav")});
  TVelmora& form = StartOn(music);
  const QStringList errors = RecordedErrors::Take();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("\"a.wav\""))) << errors[0].toStdString();
  EXPECT_EQ(form.DirectoryListBox1->Directory(), music);
  EXPECT_EQ(form.LastIndex, 2);
  ASSERT_TRUE(form.Timer1->Enabled());
  Tick();
  EXPECT_EQ(PlayerFileName(), QStringLiteral("b.wav"));
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 2 / 3 "));
}

TEST_F(PlayOnTest, DamagedFilesInTheMiddleAreReportedAndPassedOver) {
  const QStringList files = {QStringLiteral("1.wav"), QStringLiteral("2.wav"),
                             QStringLiteral("3.wav"), QStringLiteral("4.wav"),
                             QStringLiteral("5.wav"), QStringLiteral("6.wav")};
  TVelmora& form = StartOn(MakeMusic(files, {QStringLiteral("3.wav"), QStringLiteral("6.wav")}));
  QStringList played{PlayerFileName()};
  for (int i = 0; i < 7; ++i) played << NextAfterGap();
  EXPECT_EQ(played,
            QStringList({"1.wav", "2.wav", "3.wav", "4.wav", "5.wav", "6.wav", "1.wav", "2.wav"}));
  EXPECT_EQ(RecordedErrors::Take().size(), 2);
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
}

// A folder of nothing but damaged files ends after one round, in every mode that moves on.
class RoundOfFailuresTest : public PlayOnTest, public testing::WithParamInterface<int> {};

TEST_P(RoundOfFailuresTest, EndsOnceEveryFileHasFailed) {
  TVelmora& form = StartOn(MakeMusic(kThree, kThree), GetParam());
  form.TimeOfDay = EveryHundredth();
  const QStringList given = TickWhileEnabled(200);
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpNotReady);
  const QStringList errors = RecordedErrors::Take();
  EXPECT_EQ(errors.size(), given.size() + 1);  // and the one start-up gave
  for (const QString& name : kThree) {
    EXPECT_TRUE(errors.join(u'|').contains(name)) << name.toStdString();
  }
  if (GetParam() == 2) {
    EXPECT_EQ(given, QStringList({"b.wav", "c.wav"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RoundOfFailuresTest, testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Random" : "Next"; });

TEST_F(PlayOnTest, RepeatEndsWhenItsOneFileFails) {
  const QString music = MakeMusic(kThree);
  TVelmora& form = StartOn(music, 3);
  form.FileListBox1->SetItemIndex(1);
  form.myplay();
  MakeMusic(kThree, {QStringLiteral("b.wav")});
  PlayToEnd();
  Tick();
  EXPECT_EQ(RecordedErrors::Take().size(), 1);
  EXPECT_FALSE(form.Timer1->Enabled());
}

// A real report is a modal box: the message loop runs under it, so the gap goes on ticking.
TEST_F(PlayOnTest, ErrorsWhileAReportIsOpenDoNotStackAnotherOnIt) {
  TVelmora& form = StartOn(MakeMusic(kThree, {QStringLiteral("b.wav"), QStringLiteral("c.wav")}));
  form.Timer1->SetInterval(5);
  int shown = 0;
  Application->SetErrorReport([&](const QString&, const QString&) {
    ++shown;
    QTest::qWait(300);  // while the box is open, the gap after it ends and c fails too
  });
  PlayToEnd();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown > 0; }, 1000));
  RecordedErrors::Install(*Application);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.MediaPlayer1->Mode() == mpPlaying; }, 1000));
  EXPECT_EQ(PlayerFileName(), QStringLiteral("a.wav"));  // round again past both
  EXPECT_EQ(RecordedErrors::Take(), QStringList());      // c failed under the open box
}

TEST_F(PlayOnTest, NoSoundOutputAtStartUpIsReportedOnceAndTheFolderPlaysWhenOneComes) {
  sink_.SetUnreachable(QStringLiteral("Connection refused"));
  const QString music = MakeMusic(kThree);
  TVelmora& form = StartOn(music);
  EXPECT_EQ(RecordedErrors::Take(),
            QStringList{QStringLiteral("No sound output is reachable: Connection refused.")});
  EXPECT_EQ(form.DirectoryListBox1->Directory(), music);
  EXPECT_EQ(form.FileListBox1->Count(), 3);
  EXPECT_FALSE(form.Timer1->Enabled());  // no fault of a file: nothing to skip to
  Application->ProcessMessages();
  clock_->Advance(3 * TMediaPlayer::kOutputCheckMs);  // three looks find none
  EXPECT_EQ(RecordedErrors::Take(), QStringList());
  EXPECT_EQ(sink_.OpenedCount(), 0);

  sink_.SetUnreachable(QString());
  clock_->Advance(TMediaPlayer::kOutputCheckMs - 1);
  EXPECT_EQ(sink_.OpenedCount(), 0);  // not looked for yet
  clock_->Advance(1);
  ASSERT_TRUE(WaitFor([&] { return form.MediaPlayer1->Mode() == mpPlaying; }));
  EXPECT_EQ(PlayerFileName(), QStringLiteral("a.wav"));
  EXPECT_EQ(NextAfterGap(), QStringLiteral("b.wav"));
  EXPECT_EQ(RecordedErrors::Take(), QStringList());
}

TEST_F(PlayOnTest, ASoundOutputLostMidPlayIsReportedOnceAndTheFilePlaysAgainFromItsStart) {
  TVelmora& form = StartOn(MakeMusic(kThree));
  sink_.Advance(kToneMs / 2);
  LoseSoundOut(QStringLiteral("Connection terminated"));
  Application->ProcessMessages();
  EXPECT_EQ(RecordedErrors::Take(),
            QStringList{QStringLiteral("No sound output is reachable: Connection terminated.")});
  EXPECT_FALSE(form.Timer1->Enabled());

  const int opened = sink_.OpenedCount();
  ASSERT_TRUE(OutputReturns());
  EXPECT_EQ(PlayerFileName(), QStringLiteral("a.wav"));
  EXPECT_EQ(sink_.OpenedCount(), opened + 1);
  TTestAudioOutput& again = *sink_.Output();
  PlayToEnd();
  EXPECT_EQ(again.HeardFrames(), again.Format().SampleRate * kToneMs / 1000);  // whole
  ASSERT_TRUE(form.Timer1->Enabled());
  Tick();
  EXPECT_EQ(PlayerFileName(), QStringLiteral("b.wav"));
  EXPECT_EQ(RecordedErrors::Take(), QStringList());
}

// A missing sound out is no fault of the files: it does not use up the round.
TEST_F(PlayOnTest, ALossDuringTheGapDoesNotCountAgainstTheFiles) {
  TVelmora& form = StartOn(MakeMusic(kThree));
  PlayToEnd();
  sink_.SetUnreachable(QStringLiteral("Connection refused"));
  Tick();
  EXPECT_EQ(RecordedErrors::Take().size(), 1);
  EXPECT_EQ(PlayerFileName(), QStringLiteral("b.wav"));
  ASSERT_TRUE(OutputReturns());
  EXPECT_EQ(PlayerFileName(), QStringLiteral("b.wav"));
  EXPECT_EQ(form.FileListBox1->ItemIndex(), 1);
}

// A file the user picks that will not open plays on as one the sequence reaches: reported,
// and after the gap the next file follows.
TEST_F(PlayOnTest, AClickedFileThatWillNotOpenIsReportedAndTheNextFollows) {
  TVelmora& form = StartOn(MakeMusic(kThree, {QStringLiteral("b.wav")}));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ClickRow(*form.FileListBox1, 1);
  EXPECT_EQ(RecordedErrors::Take().size(), 1);
  ASSERT_TRUE(form.Timer1->Enabled());
  Tick();
  EXPECT_EQ(PlayerFileName(), QStringLiteral("c.wav"));
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
}

TEST_F(PlayOnTest, AStartFileThatWillNotOpenIsReportedAndTheNextFollows) {
  const QString music = MakeMusic(kThree, {QStringLiteral("b.wav")});
  WriteSettings(QStringLiteral("Mode=2\nMin=0\nDir=%1/b.wav").arg(music));
  TVelmora& form = Start();
  const QStringList errors = RecordedErrors::Take();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("\"b.wav\""))) << errors[0].toStdString();
  ASSERT_TRUE(form.Timer1->Enabled());
  Tick();
  EXPECT_EQ(PlayerFileName(), QStringLiteral("c.wav"));
}

// The stream of a paused file goes with the sound out; the pause stays the user's until they
// resume, which plays the file again from its start.
TEST_F(PlayOnTest, AFilePausedWhenTheOutputIsLostStaysPausedWhenItReturns) {
  TVelmora& form = StartOn(MakeMusic(kThree));
  sink_.Advance(kToneMs / 2);
  form.Image1Click();
  ASSERT_EQ(form.MediaPlayer1->Mode(), mpPaused);
  LoseSoundOut(QStringLiteral("Connection terminated"));
  Application->ProcessMessages();
  EXPECT_EQ(RecordedErrors::Take().size(), 1);
  const int opened = sink_.OpenedCount();
  sink_.SetUnreachable(QString());
  clock_->Advance(TMediaPlayer::kOutputCheckMs);
  EXPECT_TRUE(form.MediaPlayer1->OutputLost().isEmpty());
  Application->ProcessMessages();
  EXPECT_NE(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(sink_.OpenedCount(), opened);
  EXPECT_EQ(form.Image1->Hint(), QStringLiteral("PLAY"));

  form.Image1Click();
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(PlayerFileName(), QStringLiteral("a.wav"));
  EXPECT_EQ(form.Image1->Hint(), QStringLiteral("PAUSE"));
  TTestAudioOutput& again = *sink_.Output();
  PlayToEnd();
  EXPECT_EQ(again.HeardFrames(), again.Format().SampleRate * kToneMs / 1000);  // from its start
  EXPECT_EQ(RecordedErrors::Take(), QStringList());
}

// While the sound out is missing, each file the gap or the desktop's Next gives fails on it:
// the user hears of it once, and not again once it is back.
TEST_F(PlayOnTest, AMissingOutputIsReportedOnceHoweverManyFilesTryIt) {
  sink_.SetUnreachable(QStringLiteral("Connection refused"));
  TVelmora& form = StartOn(MakeMusic(kThree));
  for (int i = 0; i < 4; ++i) form.Timer1Timer();  // what the desktop's Next calls
  EXPECT_EQ(RecordedErrors::Take().size(), 1);
  ASSERT_TRUE(OutputReturns());
  NextAfterGap();
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(RecordedErrors::Take(), QStringList());
  sink_.Advance(kToneMs / 2);
  LoseSoundOut(QStringLiteral("Connection terminated"));
  Application->ProcessMessages();
  for (int i = 0; i < 4; ++i) form.Timer1Timer();
  EXPECT_EQ(RecordedErrors::Take(),
            QStringList{QStringLiteral("No sound output is reachable: Connection terminated.")});
}

// Nobody at the screen: the box about the lost sound out closes by itself once it is back, and
// a later error gets a box of its own.
TEST_F(PlayOnTest, TheLostOutputsBoxClosesWhenTheOutputReturns) {
  const QString music = MakeMusic(kThree);
  TVelmora& form = StartOn(music);
  bool boxOpened = false;
  QTimer back;
  back.setSingleShot(true);
  QObject::connect(&back, &QTimer::timeout, [&] {
    boxOpened = QApplication::activeModalWidget() != nullptr;
    sink_.SetUnreachable(QString());
    clock_->Advance(TMediaPlayer::kOutputCheckMs);
  });
  back.start(100);
  {
    const TRealErrorBoxes boxes(5000);
    LoseSoundOut(QStringLiteral("Connection terminated"));
    Application->ProcessMessages();  // returns once the box is closed
    EXPECT_FALSE(boxes.ClosedByTheLimit());
  }
  EXPECT_TRUE(boxOpened);
  ASSERT_TRUE(WaitFor([&] { return form.MediaPlayer1->Mode() == mpPlaying; }));

  MakeMusic(kThree, {QStringLiteral("b.wav")});
  PlayToEnd();
  Tick();
  EXPECT_EQ(RecordedErrors::Take().size(), 1);
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpNotReady);
}

}  // namespace
