// The window meets a damaged file in its sequence: it shows the open error, or plays what
// there is; either way the next file follows after the gap.
#include <QFileInfo>
#include <QTest>

#include "platform/banner/shadow_label.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/timer.h"
#include "platform/media/player/media_player.h"
#include "tests/app/velmora_fixture.h"
#include "tests/robust/damaged_files.h"
#include "tests/support/list_input.h"
#include "tests/support/recorded_errors.h"

namespace {

// The intact tones' type and the damaged file's.
QString MaskFor(const TDamagedFile& damaged) {
  return QStringLiteral("Ext=*.wav;*.") + QFileInfo(damaged.FileName).suffix();
}

class DamagedWindowTest : public VelmoraFixture,
                          public testing::WithParamInterface<TDamagedFile> {};

TEST_P(DamagedWindowTest, ReportsOrPlaysThenAnswersTheNextChoice) {
  const TDamagedFile& damaged = GetParam();
  // Intact tones before and after it, so Next comes to the damaged file after the first.
  const QString folder =
      MakeTones(QStringLiteral("music"), {QStringLiteral("a.wav"), QStringLiteral("zz.wav")});
  WriteDamagedFile(QDir(folder), damaged);
  WriteSettings(QStringLiteral("Mode=2\nMin=0\n%1\nDir=%2").arg(MaskFor(damaged), folder));
  TVelmora& form = Start();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_EQ(form.FileListBox1->Count(), 3);
  ClickRow(*form.FileListBox1, 0);
  ASSERT_EQ(PlayerFileName(), QStringLiteral("a.wav"));

  PlayToEnd();
  ASSERT_TRUE(form.Timer1->Enabled());
  Tick();

  if (!damaged.Error.isEmpty()) {
    EXPECT_EQ(RecordedErrors::Take(), QStringList{damaged.Error + u'.'});
    EXPECT_EQ(form.MediaPlayer1->Mode(), mpNotReady);
    EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 1 / 3 "));
    // The sequence goes on after the gap, as if the damaged file had played.
    ASSERT_TRUE(form.Timer1->Enabled());
    Tick();
    EXPECT_EQ(PlayerFileName(), QStringLiteral("zz.wav"));
    EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
    return;
  }
  EXPECT_EQ(RecordedErrors::Take(), QStringList());
  EXPECT_EQ(PlayerFileName(), damaged.FileName);
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 2 / 3 "));
  TTestAudioOutput* output = sink_.Output();
  ASSERT_NE(output, nullptr);
  PlayToEnd();
  const std::int64_t heardMs = output->HeardFrames() * 1000 / output->Format().SampleRate;
  EXPECT_GE(heardMs, damaged.HeardAtLeastMs);
  EXPECT_LE(heardMs, damaged.HeardAtMostMs);
  ASSERT_TRUE(form.Timer1->Enabled());  // played to its end: the gap follows
  Application->Dispatch([&form] { form.Timer1Timer(); });
  EXPECT_EQ(PlayerFileName(), QStringLiteral("zz.wav"));
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedWindowTest, testing::ValuesIn(DamagedFiles()),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
