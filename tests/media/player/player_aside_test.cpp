// Opens that wait on a share that stops answering: the message loop runs meanwhile, a newer
// open or a close supersedes one still waiting and its late answer is dropped, a late failure
// is the open's own, and a read stalled on one file never holds the next file's decoding.
#include <gtest/gtest.h>

#include <functional>

#include "platform/forms/application.h"
#include "tests/media/player/ramp_player_fixture.h"
#include "tests/support/qt_printers.h"

namespace {

const QString kStalls = QStringLiteral("/music/stalls.wav");  // its read at 100 ms hangs 3 s
constexpr int kStallMs = 3000;

class PlayerAsideTest : public testing::Test {
 protected:
  ~PlayerAsideTest() override {
    // An open given up on ends aside: its output must be gone before the sink goes.
    gate_->ReleaseAll();
    const int open = player_.Mode() == mpNotReady ? 0 : 1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return sink_.LiveOutputs() <= open; }, 5000));
  }

  static std::unique_ptr<TMediaSource> Open(const QString& path,
                                            const std::shared_ptr<TStallingSource::TStall>& stall) {
    if (path != kStalls) return RampPlayerFixture::OpenRamp(path);
    return StallingTone({44100, 2}, 2000, 100, kStallMs, stall);
  }

  void OpenFile(const QString& path) {
    player_.SetFileName(path);
    player_.Open();
  }

  // Runs `meanwhile` while an open of `path` waits at the gate.
  void WhileWaiting(const QString& path, std::function<void()> meanwhile) {
    gate_->OnceWaiting(path, player_, [this, meanwhile] {
      ran_ = true;
      meanwhile();
    });
  }

  // Lets the open given up on end, then says what the player plays.
  void LetTheLateAnswerCome() {
    gate_->ReleaseAll();
    EXPECT_TRUE(QTest::qWaitFor([this] { return sink_.LiveOutputs() <= 1; }, 5000));
    QTest::qWait(20);  // an answer posted meanwhile would arrive now
  }

  std::shared_ptr<TOpenGate> gate_ = std::make_shared<TOpenGate>();
  std::shared_ptr<TStallingSource::TStall> stall_ = std::make_shared<TStallingSource::TStall>();
  TTestAudioSink sink_;
  TMediaPlayer player_{sink_.Backend(
      GatedOpener(gate_, [stall = stall_](const QString& path) { return Open(path, stall); }))};
  PlayerSignalLog log_{player_};
  bool ran_ = false;
};

TEST_F(PlayerAsideTest, AnOpenThatWaitsLetsTheMessageLoopRunAndOpensOnceAnswered) {
  gate_->Hold(kSong);
  WhileWaiting(kSong, [this] {
    EXPECT_EQ(player_.Mode(), mpNotReady);
    gate_->Release(kSong);
  });
  OpenFile(kSong);
  EXPECT_TRUE(ran_) << "the message loop did not run during the open";
  EXPECT_EQ(player_.Mode(), mpStopped);
  EXPECT_EQ(player_.Length(), 2000);
  player_.Play();
  sink_.RunToEnd();
  EXPECT_EQ(sink_.Output()->HeardFrames(), 2 * 44100);
}

TEST_F(PlayerAsideTest, ANewerOpenWinsAndTheLateAnswerIsDropped) {
  gate_->Hold(kSong);
  WhileWaiting(kSong, [this] {
    OpenFile(kOther);
    player_.Play();
  });
  EXPECT_THROW(OpenFile(kSong), EAbort);
  ASSERT_TRUE(ran_);
  LetTheLateAnswerCome();
  EXPECT_EQ(player_.FileName(), kOther);
  EXPECT_EQ(player_.Mode(), mpPlaying);
  EXPECT_EQ(log_.Take(), (QStringList{"Mode Stopped", "MediumChanged", "Started", "Mode Playing"}));
  sink_.RunToEnd();
  EXPECT_EQ(sink_.Output()->HeardFrames(), 2 * 44100);
}

TEST_F(PlayerAsideTest, ACloseGivesUpAnOpenStillWaiting) {
  gate_->Hold(kSong);
  WhileWaiting(kSong, [this] { player_.Close(); });
  EXPECT_THROW(OpenFile(kSong), EAbort);
  ASSERT_TRUE(ran_);
  LetTheLateAnswerCome();
  EXPECT_EQ(player_.Mode(), mpNotReady);
  EXPECT_THROW(player_.Play(), EMCIDeviceError);
  EXPECT_EQ(log_.Take(), QStringList{});
}

TEST_F(PlayerAsideTest, AnOpenThatFailsAfterWaitingThrowsAsOneThatFailsAtOnce) {
  struct TCase {
    QString path;
    QString unreachable;
    QString message;
  };
  const TCase cases[] = {
      {kMissing, QString(), QStringLiteral("Cannot open /music/gone.wav")},
      {kSong, QStringLiteral("Connection refused"),
       QStringLiteral("No sound output is reachable: Connection refused")},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.path.toStdString());
    sink_.SetUnreachable(test.unreachable);
    for (const bool waits : {false, true}) {
      if (waits) {
        gate_->Hold(test.path);
        WhileWaiting(test.path, [this, path = test.path] { gate_->Release(path); });
      }
      try {
        OpenFile(test.path);
        ADD_FAILURE() << "opened";
      } catch (const EMCIDeviceError& error) {
        EXPECT_EQ(error.Message(), test.message) << "waits " << waits;
      }
      EXPECT_EQ(player_.OutputLost(), test.unreachable.isEmpty() ? QString() : test.message)
          << "waits " << waits;
    }
  }
}

TEST_F(PlayerAsideTest, AReadStalledOnOneFileNeverHoldsTheNextFile) {
  OpenFile(kStalls);
  player_.Play();
  ASSERT_TRUE(QTest::qWaitFor([this] { return stall_->started.load(); }, 2000));
  OpenFile(kOther);
  player_.Play();
  sink_.RunToEnd();
  EXPECT_EQ(sink_.Output()->HeardFrames(), 2 * 44100);
  EXPECT_TRUE(stall_->Underway()) << "the next file waited for the stalled read";
}

}  // namespace
