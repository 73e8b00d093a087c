#include <QSet>
#include <QTest>
#include <functional>
#include <map>

#include "platform/banner/shadow_label.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/drive_combo_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/timer.h"
#include "platform/media/player/media_player.h"
#include "tests/app/velmora_fixture.h"
#include "tests/filectrl/folder_fixture.h"
#include "tests/support/recorded_errors.h"

namespace {

const QStringList kFiles = {QStringLiteral("a.wav"), QStringLiteral("b.wav"),
                            QStringLiteral("c.wav")};

class SequenceTest : public VelmoraFixture {
 protected:
  // Starts on a folder of three tones in the given mode; the gap timer is driven by hand.
  TVelmora& StartPlaying(int mode, const QString& extraSettings = QString()) {
    music_ = MakeTones(QStringLiteral("music"), kFiles);
    WriteSettings(
        QStringLiteral("Mode=%1\nMin=0\nDir=%2\n%3").arg(mode).arg(music_, extraSettings));
    return Start();
  }

  // Highlights the folder list's entry `name` and opens it with Return.
  static void OpenByReturn(QListWidget& folders, const QString& name) {
    for (int row = 0; row < folders.count(); ++row) {
      if (folders.item(row)->text().trimmed() == name) folders.setCurrentRow(row);
    }
    QTest::keyClick(&folders, Qt::Key_Return);
  }

  // The name of the file playing now ("" when nothing is open).
  QString Playing() const {
    return form_->MediaPlayer1->Mode() == mpNotReady ? QString() : PlayerFileName();
  }

  QString music_;
};

TEST_F(SequenceTest, NextPlaysTheFolderInOrderAndWrapsRound) {
  TVelmora& form = StartPlaying(2);
  EXPECT_EQ(form.LastIndex, 2);
  EXPECT_EQ(Playing(), QStringLiteral("a.wav"));
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 1 / 3 "));
  EXPECT_EQ(form.FileListBox1->ItemIndex(), -1);  // start-up leaves no highlight
  QStringList order;
  for (int i = 0; i < 4; ++i) order << NextAfterGap();
  // Without a highlight Next goes on from the file that played.
  EXPECT_EQ(order, QStringList({QStringLiteral("b.wav"), QStringLiteral("c.wav"),
                                QStringLiteral("a.wav"), QStringLiteral("b.wav")}));
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 2 / 3 "));
}

// Ends reported from the output's own thread, as the sound thread reports them, and pauses
// that meet an end: the window goes on all the same.
TEST_F(SequenceTest, EndsFromTheOutputsThreadKeepTheSequenceGoing) {
  sink_.SetReportsOnOwnThread(true);
  TVelmora& form = StartPlaying(2);
  ASSERT_EQ(Playing(), QStringLiteral("a.wav"));
  sink_.RunToEnd();
  ASSERT_TRUE(WaitFor([&] { return form.Timer1->Enabled(); }));
  Tick();
  ASSERT_EQ(Playing(), QStringLiteral("b.wav"));
  sink_.Output()->EndAtNextPause();
  form.Image1Click();  // meets the end: nothing is left to pause
  ASSERT_TRUE(WaitFor([&] { return form.Timer1->Enabled(); }));
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpStopped);
  Tick();
  EXPECT_EQ(Playing(), QStringLiteral("c.wav"));
  EXPECT_TRUE(RecordedErrors::Take().isEmpty());
}

TEST_F(SequenceTest, NextGoesOnFromThePlayingFileWhenAFontChangeClearsTheSelection) {
  TVelmora& form = StartPlaying(2);
  EXPECT_EQ(NextAfterGap(), QStringLiteral("b.wav"));
  // A font of another text height reads the list anew, with nothing selected.
  form.FileListBox1->SetListFont({QStringLiteral("Liberation Sans"), -20});
  ASSERT_EQ(form.FileListBox1->ItemIndex(), -1);
  EXPECT_EQ(NextAfterGap(), QStringLiteral("c.wav"));
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 3 / 3 "));
}

TEST_F(SequenceTest, ANewFolderStartsNextAtItsFirstFileEvenWhenItHoldsThePlayingFile) {
  const QString sub = MakeTones(QStringLiteral("music/sub"), {QStringLiteral("x.wav")});
  TVelmora& form = StartPlaying(2);
  EXPECT_EQ(NextAfterGap(), QStringLiteral("b.wav"));
  form.DirectoryListBox1->SetDirectory(sub);
  form.DirectoryListBox1->SetDirectory(music_);
  EXPECT_EQ(Playing(), QStringLiteral("a.wav"));
}

TEST_F(SequenceTest, TheGapIsTheTimerItselfAsAOneShot) {
  TVelmora& form = StartPlaying(2, QStringLiteral("Pause=1"));
  form.Timer1->SetInterval(20);
  const int opened = sink_.OpenedCount();
  PlayToEnd();
  ASSERT_TRUE(WaitFor([&] { return sink_.OpenedCount() > opened; }));
  EXPECT_EQ(Playing(), QStringLiteral("b.wav"));
  EXPECT_FALSE(form.Timer1->Enabled());
}

TEST_F(SequenceTest, RepeatFromStartUpPlaysTheFirstFileThenRepeatsTheClickedFile) {
  TVelmora& form = StartPlaying(3);
  EXPECT_EQ(Playing(), QStringLiteral("a.wav"));
  EXPECT_EQ(NextAfterGap(), QStringLiteral("a.wav"));
  form.FileListBox1->SetItemIndex(1);
  form.myplay();
  EXPECT_EQ(NextAfterGap(), QStringLiteral("b.wav"));
  EXPECT_EQ(NextAfterGap(), QStringLiteral("b.wav"));
}

// Repeat chosen while nothing is highlighted (start-up and a font change clear the highlight)
// repeats the file playing, or the one whose gap is running.
struct TRepeatMoment {
  const char* Name;
  // Brings the window to the moment; whether the file has ended and its gap runs.
  std::function<bool(TVelmora&, TTestAudioSink&)> Reach;
};

class RepeatChosenTest : public SequenceTest, public testing::WithParamInterface<TRepeatMoment> {};

TEST_P(RepeatChosenTest, RepeatsTheFileThatPlayed) {
  TVelmora& form = StartPlaying(2);
  ASSERT_EQ(Playing(), QStringLiteral("a.wav"));
  const bool inGap = GetParam().Reach(form, sink_);
  ASSERT_EQ(form.FileListBox1->ItemIndex(), -1);
  form.SpeedButton1Click();  // Next to Repeat
  ASSERT_EQ(form.ModeNumber(), 3);
  if (!inGap) PlayToEnd();
  ASSERT_TRUE(form.Timer1->Enabled());
  Tick();
  EXPECT_EQ(Playing(), QStringLiteral("a.wav"));
  EXPECT_EQ(NextAfterGap(), QStringLiteral("a.wav"));
}

const TRepeatMoment kRepeatMoments[] = {
    {"DuringTheStartUpFile", [](TVelmora&, TTestAudioSink&) { return false; }},
    {"InItsGap",
     [](TVelmora&, TTestAudioSink& sink) {
       sink.RunToEnd();
       Application->ProcessMessages();
       return true;
     }},
    {"AfterAFontChange",
     [](TVelmora& form, TTestAudioSink&) {
       form.FileListBox1->SetListFont({QStringLiteral("Liberation Sans"), -20});
       return false;
     }},
};

INSTANTIATE_TEST_SUITE_P(Moments, RepeatChosenTest, testing::ValuesIn(kRepeatMoments),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SequenceTest, RandomStaysInRange) {
  TVelmora& form = StartPlaying(1);
  EXPECT_TRUE(kFiles.contains(Playing()));
  form.TimeOfDay = EveryHundredth();
  for (int i = 0; i < 20; ++i) {
    form.mytimer();
    EXPECT_GE(form.FileListBox1->ItemIndex(), 0);
    EXPECT_LE(form.FileListBox1->ItemIndex(), 2);
  }
}

TEST_F(SequenceTest, RandomChangesWithTheTimeOfDay) {
  QStringList names;
  for (int i = 0; i < 50; ++i) names << QStringLiteral("%1.wav").arg(i, 2, 10, QChar(u'0'));
  const QString many = MakeTones(QStringLiteral("many"), names, 10);
  WriteSettings(QStringLiteral("Mode=1\nMin=0\nDir=%1").arg(many));
  TVelmora& form = Start();
  ASSERT_EQ(form.LastIndex, 49);
  form.TimeOfDay = EveryHundredth();
  QSet<int> drawn;
  for (int i = 0; i < 30; ++i) {
    form.mytimer();
    drawn.insert(form.FileListBox1->ItemIndex());
  }
  EXPECT_GT(drawn.size(), 5);
}

TEST_F(SequenceTest, RandomDrawsEveryFileAndTheSameTimeOfDayGivesTheSameFile) {
  TVelmora& form = StartPlaying(1);
  const QTime midnight(0, 0);
  QTime now = midnight;
  form.TimeOfDay = [&now] { return now; };
  QSet<int> drawn;
  std::map<int, int> byHundredth;
  for (int hundredth = 0; hundredth < 300; ++hundredth) {
    now = midnight.addMSecs(hundredth * 10);
    form.mytimer();
    drawn.insert(form.FileListBox1->ItemIndex());
    byHundredth[hundredth] = form.FileListBox1->ItemIndex();
  }
  EXPECT_EQ(drawn, QSet<int>({0, 1, 2}));  // the last file too
  for (const auto& [hundredth, index] : byHundredth) {
    now = midnight.addMSecs(hundredth * 10 + 9);  // the same hundredth of a second
    form.mytimer();
    EXPECT_EQ(form.FileListBox1->ItemIndex(), index) << "at hundredth " << hundredth;
  }
}

TEST_F(SequenceTest, ModesFourToNineKeepTheSelection) {
  TVelmora& form = StartPlaying(5);
  EXPECT_EQ(form.SpeedButton1->Hint(), QStringLiteral("Mode 4"));
  EXPECT_EQ(Playing(), QString());  // a folder change plays nothing
  form.FileListBox1->SetItemIndex(2);
  form.myplay();
  EXPECT_EQ(NextAfterGap(), QStringLiteral("c.wav"));
}

TEST_F(SequenceTest, AStartFolderThatIsTheWorkingFolderPlaysAsFromElsewhere) {
  music_ = MakeTones(QStringLiteral("music"), kFiles);
  WriteSettings(QStringLiteral("Mode=2\nMin=0\nDir=%1").arg(music_));
  TVelmora& form = Start(music_);
  EXPECT_EQ(Playing(), QStringLiteral("a.wav"));
  EXPECT_EQ(form.LastIndex, 2);
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 1 / 3 "));
  EXPECT_EQ(NextAfterGap(), QStringLiteral("b.wav"));
}

// Without "Dir" the start folder is the music folder, the working directory here.
TEST_F(SequenceTest, TheMusicFolderAsWorkingFolderPlaysToo) {
  MakeTones(QStringLiteral("home/Music"), kFiles);
  WriteSettings(QStringLiteral("Mode=2\nMin=0"));
  Start(Home() + QStringLiteral("/Music"));
  EXPECT_EQ(Playing(), QStringLiteral("a.wav"));
}

// A start folder naming a file in the working directory plays that file, once.
TEST_F(SequenceTest, AStartFileInTheWorkingFolderPlaysThatFile) {
  music_ = MakeTones(QStringLiteral("music"), kFiles);
  WriteSettings(QStringLiteral("Mode=2\nMin=0\nDir=%1/b.wav").arg(music_));
  Start(music_);
  EXPECT_EQ(Playing(), QStringLiteral("b.wav"));
  EXPECT_EQ(mediaCalls_.filter(QStringLiteral("open ")), QStringList{QStringLiteral("open b.wav")});
}

TEST_F(SequenceTest, AStartFolderWithATrailingSlashAlwaysPlays) {
  music_ = MakeTones(QStringLiteral("music"), kFiles);
  WriteSettings(QStringLiteral("Mode=2\nMin=0\nDir=%1/").arg(music_));
  Start(music_);
  EXPECT_EQ(Playing(), QStringLiteral("a.wav"));
}

TEST_F(SequenceTest, AnEmptyFolderPlaysNothingAndTheCurrentFileGoesOn) {
  TVelmora& form = StartPlaying(2);
  const QString empty = MakeFolder(QStringLiteral("music/empty"), {});
  form.DirectoryListBox1->SetDirectory(empty);
  EXPECT_EQ(form.LastIndex, -1);
  EXPECT_EQ(Playing(), QStringLiteral("a.wav"));
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 1 / 3 "));
}

TEST_F(SequenceTest, AChoiceDuringTheGapIsCutShortByTheTick) {
  TVelmora& form = StartPlaying(2);
  PlayToEnd();
  ASSERT_TRUE(form.Timer1->Enabled());
  form.FileListBox1->SetItemIndex(2);
  form.myplay();
  EXPECT_EQ(Playing(), QStringLiteral("c.wav"));
  form.Timer1Timer();
  EXPECT_EQ(Playing(), QStringLiteral("a.wav"));  // moved on from the user's choice
}

TEST_F(SequenceTest, AQueuedSuccessfulNoticeStillStartsTheGap) {
  TVelmora& form = StartPlaying(2);
  sink_.RunToEnd();  // the notice is posted, not yet handled
  form.FileListBox1->SetItemIndex(1);
  form.myplay();
  Application->ProcessMessages();
  EXPECT_TRUE(form.Timer1->Enabled());
  form.Timer1Timer();
  EXPECT_EQ(Playing(), QStringLiteral("c.wav"));
}

TEST_F(SequenceTest, PauseZeroStopsAfterTheFirstFile) {
  TVelmora& form = StartPlaying(2, QStringLiteral("Pause=0"));
  PlayToEnd();
  EXPECT_TRUE(form.Timer1->Enabled());
  QTest::qWait(50);
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpStopped);
  EXPECT_EQ(Playing(), QStringLiteral("a.wav"));
}

TEST_F(SequenceTest, ABadModeStopsTheSequenceAfterTheCurrentFile) {
  TVelmora& form = StartPlaying(2);
  form.SpeedButton1->SetHint(QStringLiteral("Mode -1"));
  PlayToEnd();
  Application->Dispatch([&] { form.Timer1Timer(); });
  EXPECT_EQ(RecordedErrors::Take(),
            QStringList{QStringLiteral("'-' is not a valid integer value.")});
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpStopped);
}

TEST_F(SequenceTest, ATickInsideTheCountPlaysWithTheHalfFinishedCount) {
  TVelmora& form = StartPlaying(2);
  QStringList names;
  for (int i = 0; i < 40; ++i) names << QStringLiteral("%1.wav").arg(i, 2, 10, QChar(u'0'));
  const QString big = MakeTones(QStringLiteral("music/big"), names, 20);
  PlayToEnd();
  form.Timer1->SetInterval(1);
  QTest::qWait(5);  // the tick is due; it comes inside the count
  form.DirectoryListBox1->SetDirectory(big);
  EXPECT_LE(form.LastIndex, 39);
  EXPECT_TRUE(form.FileListBox1->isVisible() || !form.isVisible());
  EXPECT_FALSE(Playing().isEmpty());
}

// A hung network mount stalls every reading of the mount table: a folder opened or a drive
// picked reads it once, with everything the window does for it.
TEST_F(SequenceTest, OpeningAFolderByReturnPlaysIt) {
  const QString sub = MakeTones(QStringLiteral("music/sub"), {QStringLiteral("x.wav")});
  const TMountTableFixture table("/dev/sda1 / ext4 rw 0 0\n");
  drives_ = table.Drives();
  TVelmora& form = StartPlaying(2);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const int reads = table.Reads();
  OpenByReturn(*form.DirectoryListBox1, QStringLiteral("sub"));
  EXPECT_EQ(form.DirectoryListBox1->Directory(), sub);
  EXPECT_EQ(Playing(), QStringLiteral("x.wav"));
  EXPECT_EQ(form.LastIndex, 0);
  EXPECT_EQ(table.Reads(), reads + 1);
}

TEST_F(SequenceTest, PickingADrivePlaysItsFolder) {
  const QString usb =
      MakeTones(QStringLiteral("usb"), {QStringLiteral("u1.wav"), QStringLiteral("u2.wav")});
  const TMountTableFixture table("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + usb.toUtf8() +
                                 " vfat rw 0 0\n");
  drives_ = table.Drives();
  TVelmora& form = StartPlaying(2);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(Playing(), QStringLiteral("a.wav"));
  const int reads = table.Reads();
  QTest::keyClick(form.DriveComboBox1, Qt::Key_Down);
  EXPECT_EQ(table.Reads(), reads + 1);
  EXPECT_EQ(form.DriveComboBox1->Drive(), usb);
  EXPECT_EQ(form.DirectoryListBox1->Directory(), usb);
  EXPECT_EQ(Playing(), QStringLiteral("u1.wav"));
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 1 / 2 "));
  EXPECT_TRUE(RecordedErrors::Take().isEmpty());
}

}  // namespace
