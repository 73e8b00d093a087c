// A read that hangs for two seconds mid-play (a stalled disk or network share): the window
// goes on answering, the sound out runs dry into plain silence, and once the read returns the
// file plays on from where it was, whole, to its end.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "app/velmora.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/timer.h"
#include "platform/media/player/media_player.h"
#include "tests/media/player/synthetic_sources.h"
#include "tests/support/pulse_daemon.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recorded_errors.h"
#include "tests/support/tone_writer.h"

namespace {

constexpr TMediaSource::TFormat kFormat{TPulseDaemon::kRate, TPulseDaemon::kChannels};
constexpr std::int64_t kToneMs = 1500;
constexpr int kStallMs = 2000;
constexpr std::int64_t kStallAtMs = 300;
constexpr float kThreshold = 0.02f;

std::int64_t Frames(double milliseconds) {
  return static_cast<std::int64_t>(milliseconds * TPulseDaemon::kRate / 1000);
}

// Every file opens as a 440 Hz tone whose read at 300 ms hangs for two seconds, once.
class StalledReadTest : public testing::Test {
 protected:
  // The real sound out, every file opening as the stalling tone.
  TMediaBackend Media() const {
    return {[stall = stall_](const QString&) {
              return StallingTone(kFormat, kToneMs, kStallAtMs, kStallMs, stall);
            },
            TVelmora::SystemMedia().NewOutput};
  }

  void SetUp() override {
    ASSERT_TRUE(daemon_.Ok()) << daemon_.Error().toStdString();
    RecordedErrors::Take();
  }

  // A window playing the one file of its folder, in Next mode.
  std::unique_ptr<TVelmora> StartWindow() {
    const QString music = dir_.filePath(QStringLiteral("music"));
    QDir().mkpath(music);
    WriteTone(music + QStringLiteral("/a.wav"), TTone{});
    QFile settings(dir_.filePath(QStringLiteral("velmora.ini")));
    EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("[Options]\nMode=2\nMin=0\nDir=%1\n").arg(music).toUtf8());
    settings.close();
    auto form =
        std::make_unique<TVelmora>(settings.fileName(), std::make_shared<TDriveSource>(), Media());
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return form;
  }

  bool WaitForTheStall() {
    return QTest::qWaitFor([this] { return stall_->started.load(); }, 2000);
  }

  TPulseDaemon daemon_;
  QTemporaryDir dir_;
  std::shared_ptr<TStallingSource::TStall> stall_ = std::make_shared<TStallingSource::TStall>();
};

TEST_F(StalledReadTest, TheWindowAnswersAndTheSoundResumesWhole) {
  const std::unique_ptr<TVelmora> form = StartWindow();
  ASSERT_EQ(form->MediaPlayer1->Mode(), mpPlaying);
  ASSERT_TRUE(WaitForTheStall());

  // An event posted while the read hangs is handled before the read returns.
  bool handled = false;
  bool duringTheStall = false;
  QMetaObject::invokeMethod(
      form.get(),
      [&] {
        Application->Dispatch([&] { form->SpeedButton1Click(); });
        duringTheStall = stall_->Underway();
        handled = true;
      },
      Qt::QueuedConnection);
  ASSERT_TRUE(QTest::qWaitFor([&] { return handled; }, 1000));
  EXPECT_TRUE(duringTheStall) << "the window waited for the read";
  EXPECT_EQ(form->SpeedButton1->Hint(), QStringLiteral("Mode 3 - Repeat"));

  ASSERT_TRUE(QTest::qWaitFor([&] { return form->Timer1->Enabled(); }, kStallMs + 4000));
  EXPECT_EQ(form->MediaPlayer1->NotifyValue(), nvSuccessful);
  EXPECT_TRUE(stall_->over);

  QTest::qWait(200);
  const TRecording heard = daemon_.Recording();
  const std::vector<TSoundSpan> spans = SoundSpans(heard, kThreshold, Frames(100));
  ASSERT_EQ(spans.size(), 2u) << "the sound did not run dry and come back once";
  // Nothing lost or played twice across the stall.
  EXPECT_NEAR(heard.Milliseconds(spans[0].Frames() + spans[1].Frames()), double(kToneMs), 10);
  // The ring and the server's buffer carry the sound on for a while into the stall.
  const double silentMs = heard.Milliseconds(spans[1].begin - spans[0].end);
  EXPECT_GT(silentMs, kStallMs - 700);
  EXPECT_LT(silentMs, kStallMs + 200);
  // Plain silence while dry: not a sample of anything else.
  float loudest = 0;
  for (std::int64_t frame = spans[0].end + Frames(2); frame < spans[1].begin - Frames(2); ++frame)
    loudest = std::max(loudest, heard.Peak(frame));
  EXPECT_EQ(loudest, 0.0f);
  for (const TSoundSpan& span : spans)
    EXPECT_NEAR(DominantFrequency(heard, span.begin, span.end), 440, 5);
  EXPECT_EQ(RecordedErrors::Take(), QStringList());
}

// Pause waits for the sound to stop, never for the decoder; Close lets go of the hanging read.
TEST_F(StalledReadTest, PauseResumeAndCloseDoNotWaitForTheRead) {
  TMediaPlayer player(Media());
  player.SetFileName(QStringLiteral("/music/a.wav"));
  player.Open();
  player.Play();
  ASSERT_TRUE(WaitForTheStall());
  player.Pause();
  EXPECT_EQ(player.Mode(), mpPaused);
  player.Play();
  EXPECT_EQ(player.Mode(), mpPlaying);
  player.Close();
  EXPECT_EQ(player.Mode(), mpNotReady);
  EXPECT_TRUE(stall_->Underway()) << "a command waited for the read";
}

}  // namespace
