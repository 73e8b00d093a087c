// The window while a file's open waits on a share that stops answering: it goes on taking
// commands, the handler's later steps (the position, the play) come once the answer does, a
// newer click or tick of the gap wins over the open still waiting, a late failure is reported
// as one at once, Exit ends every wait, and a start-up that waits shows the window meanwhile.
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

namespace {

class WaitingTest : public VelmoraFixture {
 protected:
  // A shown window on a folder of three tones and an empty file, in Next mode: the first tone
  // plays.
  TVelmora& StartOnTones() {
    music_ = MakeTones(QStringLiteral("music"),
                       {QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("c.wav")});
    QFile(File(QStringLiteral("z_bad.wav"))).open(QIODevice::WriteOnly);
    WriteSettings(QStringLiteral("Mode=2\nMin=0\nDir=%1").arg(music_));
    return StartShown();
  }
  QString File(const QString& name) const { return music_ + u'/' + name; }

  // Clicks the row of `name`, whose open waits at the gate until `meanwhile` has run.
  void ClickWhileItWaits(TVelmora& form, const QString& name, std::function<void()> meanwhile) {
    gate_->Hold(File(name));
    bool ran = false;
    gate_->OnceWaiting(File(name), form, [&] {
      ran = true;
      meanwhile();
      gate_->Release(File(name));
    });
    ClickRow(*form.FileListBox1, form.FileListBox1->IndexOf(File(name)));
    EXPECT_TRUE(ran) << "the click did not wait for the open";
  }

  QString music_;
};

TEST_F(WaitingTest, TheWindowTakesCommandsWhileAClickedFileOpensAndPlaysItOnceItAnswers) {
  TVelmora& form = StartOnTones();
  ClickWhileItWaits(form, QStringLiteral("b.wav"), [&] {
    // The position and the play follow the open.
    EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 1 / 4 "));
    EXPECT_EQ(form.MediaPlayer1->Mode(), mpNotReady);
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(form.ModeNumber(), 3) << "the mode button did not answer";
  });
  EXPECT_EQ(PlayerFileName(), QStringLiteral("b.wav"));
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 2 / 4 "));
  EXPECT_EQ(RecordedErrors::Take(), QStringList{});
}

TEST_F(WaitingTest, AClickOrATickOfTheGapWinsOverAnOpenStillWaiting) {
  const std::pair<const char*, std::function<void(TVelmora&)>> cases[] = {
      {"click",
       [this](TVelmora& form) {
         ClickRow(*form.FileListBox1, form.FileListBox1->IndexOf(File(QStringLiteral("c.wav"))));
       }},
      {"tick", [this](TVelmora&) { Tick(); }},
  };
  for (const auto& [name, newer] : cases) {
    SCOPED_TRACE(name);
    TVelmora& form = StartOnTones();
    mediaCalls_.clear();
    gate_->Hold(File(QStringLiteral("b.wav")));
    gate_->OnceWaiting(File(QStringLiteral("b.wav")), form, [&] { newer(form); });
    ClickRow(*form.FileListBox1, form.FileListBox1->IndexOf(File(QStringLiteral("b.wav"))));
    EXPECT_EQ(PlayerFileName(), QStringLiteral("c.wav"));
    EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 3 / 4 "));
    // The late answer changes nothing.
    gate_->ReleaseAll();
    EXPECT_TRUE(WaitFor([this] { return sink_.LiveOutputs() == 1; }));
    QTest::qWait(20);
    EXPECT_EQ(PlayerFileName(), QStringLiteral("c.wav"));
    EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
    EXPECT_EQ(mediaCalls_, (QStringList{"open b.wav", "open c.wav"}));
    EXPECT_EQ(RecordedErrors::Take(), QStringList{});
    form_.reset();
  }
}

TEST_F(WaitingTest, AnOpenThatFailsLateIsReportedAsOneThatFailsAtOnceAndPlayGoesOn) {
  TVelmora& form = StartOnTones();
  ClickRow(*form.FileListBox1, form.FileListBox1->IndexOf(File(QStringLiteral("z_bad.wav"))));
  const QStringList atOnce = RecordedErrors::Take();
  ASSERT_EQ(atOnce.size(), 1);
  ClickRow(*form.FileListBox1, form.FileListBox1->IndexOf(File(QStringLiteral("a.wav"))));
  ClickWhileItWaits(form, QStringLiteral("z_bad.wav"), [] {});
  EXPECT_EQ(RecordedErrors::Take(), atOnce);
  // In the sequence the gap follows a late failure too, and the next file plays.
  ClickRow(*form.FileListBox1, form.FileListBox1->IndexOf(File(QStringLiteral("c.wav"))));
  gate_->Hold(File(QStringLiteral("z_bad.wav")));
  gate_->OnceWaiting(File(QStringLiteral("z_bad.wav")), form, [this] { gate_->ReleaseAll(); });
  Tick();  // Next after c is the damaged file
  EXPECT_EQ(RecordedErrors::Take(), atOnce);
  EXPECT_TRUE(form.Timer1->Enabled()) << "continuous play stopped";
  Tick();
  EXPECT_EQ(PlayerFileName(), QStringLiteral("a.wav"));
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
}

TEST_F(WaitingTest, ExitWhileAnOpenWaitsEndsTheWaitAndTheProgram) {
  TVelmora& form = StartOnTones();
  const int opened = sink_.OpenedCount();
  ClickWhileItWaits(form, QStringLiteral("b.wav"), [&] {
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    // The answer comes in before the wait is back: it is given up all the same.
    gate_->Release(File(QStringLiteral("b.wav")));
    EXPECT_TRUE(WaitFor([&] { return sink_.OpenedCount() > opened; }));
  });
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpNotReady);
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 1 / 4 "));
  EXPECT_EQ(RecordedErrors::Take(), QStringList{});
  // Ended during a wait, the program's message loop does not start again.
  EXPECT_EQ(Application->Run(), 0);
}

TEST_F(WaitingTest, AStartUpWhoseFirstFileWaitsShowsTheWindowMeanwhile) {
  music_ = MakeTones(QStringLiteral("music"), {QStringLiteral("a.wav")});
  WriteSettings(QStringLiteral("Mode=2\nMin=0\nDir=%1").arg(music_));
  gate_->Hold(File(QStringLiteral("a.wav")));
  QObject context;
  bool shown = false;
  gate_->OnceWaiting(File(QStringLiteral("a.wav")), context, [&] {
    shown = MainFormShows();
    gate_->ReleaseAll();
  });
  TVelmora& form = Start();
  EXPECT_TRUE(shown) << "no window while the start-up waited";
  EXPECT_EQ(PlayerFileName(), QStringLiteral("a.wav"));
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 1 / 1 "));
}

}  // namespace
