#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/banner/gif_animator.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/drive_combo_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/image.h"
#include "platform/forms/timer.h"
#include "platform/media/player/media_player.h"
#include "tests/app/velmora_fixture.h"
#include "tests/support/list_input.h"
#include "tests/support/recorded_errors.h"
#include "tests/support/tone_writer.h"

namespace {

class CommandsTest : public VelmoraFixture {
 protected:
  // A shown, expanded window playing the first of three tones in Next mode.
  TVelmora& StartPlaying(const QString& extraSettings = QStringLiteral("Min=0")) {
    music_ = MakeTones(QStringLiteral("music"),
                       {QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("c.wav")},
                       1000);
    WriteSettings(QStringLiteral("Mode=2\nDir=%1\n%2").arg(music_, extraSettings));
    TVelmora& form = StartShown();
    return form;
  }

  void ClickPicture() { QTest::mouseClick(form_->Image1, Qt::LeftButton); }

  void MoveOverBanner(const QPoint& at) {
    QMouseEvent move(QEvent::MouseMove, at, form_->GIF1->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form_->GIF1, &move);
  }

  // The pause display: the picture's hint, the menu caption, whether the banner moves.
  QString PauseDisplay() const {
    return QStringLiteral("%1 %2 %3")
        .arg(form_->Image1->Hint(), form_->fPause->Caption(),
             form_->GIF1->Animate() ? QStringLiteral("moving") : QStringLiteral("frozen"));
  }

  // Answers the next modal dialog with OK or Cancel once it is up.
  static void AnswerDialog(QDialogButtonBox::StandardButton answer) {
    QTimer::singleShot(0, [answer] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QDialogButtonBox*>()->button(answer)->click();
    });
  }

  QString music_;
};

TEST_F(CommandsTest, PauseThenResumeTogglesTheDisplayAndLosesNoFrame) {
  TVelmora& form = StartPlaying();
  EXPECT_EQ(PauseDisplay(), QStringLiteral("PAUSE Pause moving"));
  sink_.Advance(300);
  ClickPicture();
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPaused);
  EXPECT_EQ(PauseDisplay(), QStringLiteral("PLAY Play frozen"));
  const std::int64_t heard = sink_.Output()->HeardFrames();
  sink_.Advance(500);
  EXPECT_EQ(sink_.Output()->HeardFrames(), heard);  // silent while paused

  form.fPause->Action()->trigger();  // the menu item does the same
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(PauseDisplay(), QStringLiteral("PAUSE Pause moving"));
  PlayToEnd();
  EXPECT_EQ(sink_.Output()->HeardFrames(), 44100);  // the whole second, once
  EXPECT_TRUE(form.Timer1->Enabled());              // the resumed file still starts the gap
}

TEST_F(CommandsTest, APauseClickDuringTheGapDoesNothing) {
  TVelmora& form = StartPlaying();
  PlayToEnd();
  ASSERT_EQ(form.MediaPlayer1->Mode(), mpStopped);
  ClickPicture();
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpStopped);
  EXPECT_EQ(PauseDisplay(), QStringLiteral("PAUSE Pause moving"));
  EXPECT_TRUE(form.Timer1->Enabled());
  EXPECT_TRUE(RecordedErrors::Take().isEmpty());
}

TEST_F(CommandsTest, ANewFileWhilePausedPlaysButLeavesTheDisplay) {
  TVelmora& form = StartPlaying();
  ClickPicture();
  form.FileListBox1->SetItemIndex(2);
  form.myplay();
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(PauseDisplay(), QStringLiteral("PLAY Play frozen"));
  ClickPicture();
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPaused);
  EXPECT_EQ(PauseDisplay(), QStringLiteral("PLAY Play frozen"));
}

TEST_F(CommandsTest, BannerTooltipGivesTheLengthInMinutesAndSeconds) {
  TVelmora& form = StartPlaying();
  TTone tone;
  tone.LengthMs = 3 * 60000 + 25700;
  tone.SampleRate = 8000;
  tone.Channels = 1;
  tone.Format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  WriteTone(music_ + QStringLiteral("/b.wav"), tone);
  form.FileListBox1->SetItemIndex(1);
  form.myplay();
  MoveOverBanner(QPoint(60, 5));
  EXPECT_EQ(form.GIF1->Hint(), QStringLiteral("Time=3m.25s."));
}

TEST_F(CommandsTest, BannerTooltipReportsEveryMoveWhenNothingIsOpen) {
  TVelmora& form = StartPlaying();
  QFile broken(music_ + QStringLiteral("/b.wav"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
  broken.close();
  form.FileListBox1->SetItemIndex(1);
  Application->Dispatch([&] { form.myplay(); });
  RecordedErrors::Take();
  MoveOverBanner(QPoint(60, 5));
  MoveOverBanner(QPoint(61, 6));
  EXPECT_EQ(RecordedErrors::Take(), QStringList(2, QStringLiteral("No MCI device open.")));
}

TEST_F(CommandsTest, CollapseAndExpand) {
  TVelmora& form = StartPlaying();
  form.fmax->Action()->trigger();  // not collapsed: no change
  EXPECT_EQ(form.ClientHeight(), 304);
  form.fmin->Action()->trigger();
  EXPECT_EQ(form.ClientHeight(), 15);
  EXPECT_TRUE(form.GIF1->isVisible());
  form.fmax->Action()->trigger();
  EXPECT_EQ(form.ClientHeight(), 304);
}

TEST_F(CommandsTest, AWindowStartedCollapsedExpandsToFullHeight) {
  TVelmora& form = StartPlaying(QStringLiteral("Min=1"));
  EXPECT_EQ(form.ClientHeight(), 15);
  form.fmaxClick();
  EXPECT_EQ(form.ClientHeight(), 304);
}

TEST_F(CommandsTest, FontsCancelledOnFirstUseGiveTheListsTheDialogsFont) {
  TVelmora& form = StartPlaying();
  form.FileListBox1->SetItemIndex(1);
  AnswerDialog(QDialogButtonBox::Cancel);
  form.fonts1Click();
  for (QWidget* list :
       {static_cast<QWidget*>(form.DirectoryListBox1), static_cast<QWidget*>(form.FileListBox1),
        static_cast<QWidget*>(form.DriveComboBox1)}) {
    EXPECT_EQ(list->font().family(), QStringLiteral("System"));
    EXPECT_EQ(list->font().pixelSize(), 13);
    EXPECT_FALSE(list->font().bold());
  }
  // Another text height re-reads the file list: no selection, the file plays on.
  EXPECT_EQ(form.FileListBox1->ItemIndex(), -1);
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(form.WindowState(), wsNormal);
  EXPECT_TRUE(RecordedErrors::Take().isEmpty());
}

TEST_F(CommandsTest, FontsConfirmedGoToTheListsAndStayInTheDialog) {
  TVelmora& form = StartPlaying();
  TFont chosen{QStringLiteral("Liberation Serif"), -15, false, true, false, false, Qt::darkBlue};
  form.FontDialog1.SetFont(chosen);
  AnswerDialog(QDialogButtonBox::Ok);
  form.fonts1Click();
  EXPECT_EQ(form.FontDialog1.Font().Name, QStringLiteral("Liberation Serif"));
  EXPECT_TRUE(form.FontDialog1.Font().Italic);
  EXPECT_EQ(form.FontDialog1.Font().Color, QColor(Qt::darkBlue));
  EXPECT_EQ(form.FileListBox1->font().family(), QStringLiteral("Liberation Serif"));
  EXPECT_TRUE(form.FileListBox1->font().italic());
  EXPECT_EQ(form.FileListBox1->palette().color(QPalette::Text), QColor(Qt::darkBlue));
}

TEST_F(CommandsTest, ExitEndsTheMessageLoopWithCodeZero) {
  TVelmora& form = StartPlaying();
  QEventLoop loop;
  QTimer::singleShot(0, [&] { QTest::mouseClick(form.BitBtn1, Qt::LeftButton); });
  QTimer::singleShot(2000, [&] { loop.exit(1); });
  EXPECT_EQ(loop.exec(), 0);
  form_.reset();  // the program ends: the window goes, and with it the sound
  EXPECT_EQ(sink_.Output(), nullptr);
}

TEST_F(CommandsTest, TheMenuOpensOverTheWindowAndTheControlsWithItsFiveItems) {
  TVelmora& form = StartPlaying();
  QStringList captions;
  for (const QAction* action : form.PopupMenu1.Menu().actions()) captions << action->text();
  EXPECT_EQ(captions, QStringList({QStringLiteral("Minimize"), QStringLiteral("Maximize"),
                                   QStringLiteral("Pause"), QStringLiteral("Fonts"),
                                   QStringLiteral("Exit")}));
  QWidget* targets[] = {&form,
                        form.FileListBox1->viewport(),
                        form.DirectoryListBox1->viewport(),
                        form.DriveComboBox1,
                        form.SpeedButton1,
                        form.GIF1,
                        form.Image1};
  for (QWidget* target : targets) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            target->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(target, &event);
    EXPECT_TRUE(form.PopupMenu1.Menu().isVisible()) << target->metaObject()->className();
    form.PopupMenu1.Menu().hide();
  }
}

// Over a list, the right button opens the menu and changes nothing: no other file plays, and
// no folder is highlighted, so the menu's Pause pauses the file that plays.
TEST_F(CommandsTest, TheRightButtonOverAListOnlyOpensTheMenu) {
  TVelmora& form = StartPlaying();
  const int opened = sink_.OpenedCount();
  for (QListWidget* list : {static_cast<QListWidget*>(form.FileListBox1),
                            static_cast<QListWidget*>(form.DirectoryListBox1)}) {
    const int current = list->currentRow();
    const auto selected = list->selectedItems();
    RightClickRow(*list, 1);
    EXPECT_TRUE(form.PopupMenu1.Menu().isVisible()) << list->metaObject()->className();
    form.PopupMenu1.Menu().hide();
    EXPECT_EQ(list->currentRow(), current) << list->metaObject()->className();
    EXPECT_EQ(list->selectedItems(), selected) << list->metaObject()->className();
  }
  EXPECT_EQ(PlayerFileName(), QStringLiteral("a.wav"));
  EXPECT_EQ(sink_.OpenedCount(), opened);
  form.fPauseClick();
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPaused);
}

}  // namespace
