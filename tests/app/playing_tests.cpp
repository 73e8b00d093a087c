#include <QFile>
#include <QTest>

#include "platform/banner/shadow_label.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/timer.h"
#include "platform/media/player/media_player.h"
#include "tests/app/velmora_fixture.h"
#include "tests/support/list_input.h"
#include "tests/support/recorded_errors.h"
#include "tests/support/tone_writer.h"

namespace {

class PlayingTest : public VelmoraFixture {
 protected:
  // A shown window on a folder of three tones, in Repeat mode: the first plays, and nothing
  // else starts by itself.
  TVelmora& StartOnTones(const QString& extraSettings = QString()) {
    music_ = MakeTones(QStringLiteral("music"),
                       {QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("c.wav")});
    WriteSettings(QStringLiteral("Mode=3\nMin=0\nDir=%1\n%2").arg(music_, extraSettings));
    TVelmora& form = StartShown();
    return form;
  }

  QString music_;
};

TEST_F(PlayingTest, ClickingAnEntryPlaysThatFileAndShowsItsPosition) {
  TVelmora& form = StartOnTones();
  EXPECT_EQ(form.MediaPlayer1->FileName(), music_ + QStringLiteral("/a.wav"));
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 1 / 3 "));

  ClickRow(*form.FileListBox1, 1);
  EXPECT_EQ(form.MediaPlayer1->FileName(), music_ + QStringLiteral("/b.wav"));
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 2 / 3 "));
  ASSERT_NE(sink_.Output(), nullptr);
  EXPECT_TRUE(sink_.Output()->Playing());

  // Another entry cuts the first short at once: no gap is started.
  ClickRow(*form.FileListBox1, 2);
  EXPECT_EQ(form.MediaPlayer1->FileName(), music_ + QStringLiteral("/c.wav"));
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 3 / 3 "));
  Application->ProcessMessages();
  EXPECT_EQ(form.MediaPlayer1->NotifyValue(), nvAborted);
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_TRUE(RecordedErrors::Take().isEmpty());
}

TEST_F(PlayingTest, TheEndOfAFileStartsTheGap) {
  TVelmora& form = StartOnTones();
  ClickRow(*form.FileListBox1, 0);
  EXPECT_FALSE(form.Timer1->Enabled());
  PlayToEnd();
  EXPECT_EQ(form.MediaPlayer1->NotifyValue(), nvSuccessful);
  EXPECT_TRUE(form.Timer1->Enabled());
}

TEST_F(PlayingTest, ClickingTheEntryLastReportedAgainStartsNothing) {
  TVelmora& form = StartOnTones();
  ClickRow(*form.FileListBox1, 0);
  form.FileListBox1->SetItemIndex(1);  // the program moves on by itself
  const int opened = sink_.OpenedCount();
  ClickRow(*form.FileListBox1, 0);
  EXPECT_EQ(sink_.OpenedCount(), opened);
  ClickRow(*form.FileListBox1, 2);
  EXPECT_EQ(sink_.OpenedCount(), opened + 1);
}

TEST_F(PlayingTest, AFileThatCannotBeOpenedIsReportedAndChangesNothing) {
  TVelmora& form = StartOnTones();
  ClickRow(*form.FileListBox1, 0);
  const QString caption = form.Lab1->Caption();
  QFile broken(music_ + QStringLiteral("/b.wav"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
  broken.write("this is no sound");
  broken.close();

  ClickRow(*form.FileListBox1, 1);
  const QStringList errors = RecordedErrors::Take();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("b.wav"))) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].endsWith(u'.'));
  EXPECT_EQ(form.Lab1->Caption(), caption);
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpNotReady);  // silence: the old file was closed
  EXPECT_FALSE(form.Timer1->Enabled());
}

TEST_F(PlayingTest, NoSoundOutputIsReportedClearly) {
  TVelmora& form = StartOnTones();
  sink_.SetUnreachable(QStringLiteral("connection refused"));
  ClickRow(*form.FileListBox1, 1);
  EXPECT_EQ(RecordedErrors::Take(),
            QStringList{QStringLiteral("No sound output is reachable: connection refused.")});
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 1 / 3 "));  // b.wav never started
}

TEST_F(PlayingTest, AnEmptyFileThatOpensMovesOnAfterTheGap) {
  TVelmora& form = StartOnTones();
  TTone silence;
  silence.LengthMs = 0;
  WriteTone(music_ + QStringLiteral("/b.wav"), silence);
  ClickRow(*form.FileListBox1, 1);
  EXPECT_TRUE(RecordedErrors::Take().isEmpty());
  EXPECT_TRUE(WaitFor([&] { return form.Timer1->Enabled(); }));
}

TEST_F(PlayingTest, FocusOptionGivesTheListTheFocusOnEveryStart) {
  TVelmora& form = StartOnTones(QStringLiteral("Focus=1"));
  EXPECT_TRUE(form.FocusOnPlay);
  form.BitBtn1->setFocus();
  form.FileListBox1->SetItemIndex(0);
  form.myplay();
  EXPECT_TRUE(WaitFor([&] { return form.FileListBox1->hasFocus(); }));
}

}  // namespace
