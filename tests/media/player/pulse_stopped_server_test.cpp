// A sound server that stops answering (stopped with SIGSTOP): the player's commands return
// within the output's bound all the same, the server carries them out once it answers again,
// and one that never answers ends the play as a lost sound out, found again when it is back.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <functional>
#include <vector>

#include "tests/media/player/pulse_player_fixture.h"
#include "tests/support/pulse_inspector.h"
#include "tests/support/stopped_server.h"

namespace {

// What a command may take over its waits on the server, on a busy machine.
constexpr int kMarginMs = 200;

std::int64_t MsTaken(const std::function<void()>& command) {
  QElapsedTimer clock;
  clock.start();
  command();
  return clock.elapsed();
}

const TTone kFirst{{44100, 2}, 440, 3000};
const TTone kNext{{44100, 2}, 660, 1000};

// What a test does while the server is stopped.
enum class TCommand { Pause, Close, PlayNext };

// The commands of a case, each waiting on the server at most TPulseOutput::kAnswerMs.
using TCommands = std::vector<TCommand>;

// A handler that closes one file and plays the next waits twice at most: within the 100 ms
// the window may take for an event.
static_assert(2 * TPulseOutput::kAnswerMs <= 100);

class StoppedServerTest : public PulsePlayerTest {
 protected:
  // Plays the first tone until the sink hears it.
  void PlayFirstTone() {
    OpenAndPlay(kFirst);
    ASSERT_TRUE(SoundComesAfter(0)) << "the first tone is not heard";
  }

  // What the window does between two files: Close, Open and Play the next.
  void PlayNextTone() {
    player.Close();
    OpenAndPlay(kNext);
  }

  // Gives the commands, which together may take their waits on the server and no more.
  void GiveInTime(const TCommands& commands) {
    const std::int64_t taken = MsTaken([&] {
      for (const TCommand command : commands) Give(command);
    });
    EXPECT_LT(taken, std::int64_t(commands.size()) * TPulseOutput::kAnswerMs + kMarginMs);
  }

  void Give(TCommand command) {
    switch (command) {
      case TCommand::Pause:
        player.Pause();
        break;
      case TCommand::Close:
        player.Close();
        break;
      case TCommand::PlayNext:
        PlayNextTone();
        break;
    }
  }

  bool SoundComesAfter(std::int64_t frame) {
    return QTest::qWaitFor(
        [&] { return FirstLoudFrame(daemon.Recording(), kThreshold, frame).has_value(); }, 2000);
  }

  // Streams of the player's that the server holds.
  int PlayerStreams() const {
    return int(daemon.Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")})
                   .count(QStringLiteral("application.name = \"%1\"").arg(kIdentity.Name)));
  }

  std::ptrdiff_t Count(TMPNotifyValues value) const {
    return std::count(notices.begin(), notices.end(), value);
  }

  // Once its play has ended, the sink has heard `tone` whole: the sound at its pitch adds up
  // to its length, nothing lost or repeated across a pause or a stopped server.
  void ExpectHeardWhole(const TTone& tone) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.empty() && notices.back() == nvSuccessful; },
                                int(tone.milliseconds) + 3000));
    const THeard heard = Heard();
    std::int64_t frames = 0;
    for (const TSoundSpan& span : heard.spans) {
      const double hertz = DominantFrequency(heard.recording, span.begin, span.end);
      if (std::abs(hertz - tone.hertz) < tone.hertz * 0.01) frames += span.Frames();
    }
    EXPECT_NEAR(heard.Ms(frames), double(tone.milliseconds), 2 * kLengthToleranceMs);
  }
};

// A pause while the server is stopped, and the play it holds.
struct TStoppedPause {
  const char* Name;
  TCommands Commands;  // the last of them Pause
  const TTone* Paused;
};

class StoppedPauseTest : public StoppedServerTest,
                         public testing::WithParamInterface<TStoppedPause> {};

TEST_P(StoppedPauseTest, ReturnsInTimeAndTheServerCorksTheStreamOnceItAnswers) {
  const TStoppedPause& pause = GetParam();
  TPulseInspector server;
  ASSERT_TRUE(server.Ok());
  PlayFirstTone();
  {
    TStoppedServer stopped(daemon, TPulseOutput::kGiveUpMs / 2);
    ASSERT_TRUE(stopped.Ok());
    GiveInTime(pause.Commands);
    EXPECT_EQ(player.Mode(), mpPaused);
    QTest::qWait(300);  // the server stays stopped past the bound
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.Corked(kIdentity.Name) == true; }, 2000));
  const std::int64_t corked = daemon.RecordedFrames();
  QTest::qWait(500);
  // The recording runs a few milliseconds behind the sink.
  EXPECT_FALSE(FirstLoudFrame(daemon.Recording(), kThreshold, corked + Frames(100)).has_value())
      << "sound went on in the pause";

  const std::int64_t resumed = daemon.RecordedFrames();
  player.Play();
  EXPECT_TRUE(SoundComesAfter(resumed)) << "the play does not go on";
  ExpectHeardWhole(*pause.Paused);
  EXPECT_EQ(Count(nvFailure), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Plays, StoppedPauseTest,
    testing::Values(TStoppedPause{"Playing", {TCommand::Pause}, &kFirst},
                    // corked once the server has made it, before any of it sounds
                    TStoppedPause{"BeingMade", {TCommand::PlayNext, TCommand::Pause}, &kNext}),
    [](const auto& info) { return std::string(info.param.Name); });

// Commands given while the server is stopped, and the streams of the player's that the server
// holds once it has carried them out.
struct TStoppedCommands {
  const char* Name;
  TCommands Commands;
  int StreamsLeft;
};

class StoppedCommandsTest : public StoppedServerTest,
                            public testing::WithParamInterface<TStoppedCommands> {};

TEST_P(StoppedCommandsTest, ReturnInTimeAndTheServerCarriesThemOutOnceItAnswers) {
  const TStoppedCommands& commands = GetParam();
  PlayFirstTone();
  {
    TStoppedServer stopped(daemon, TPulseOutput::kGiveUpMs / 2);
    ASSERT_TRUE(stopped.Ok());
    GiveInTime(commands.Commands);
    QTest::qWait(300);
  }
  QTest::qWait(300);
  EXPECT_EQ(PlayerStreams(), commands.StreamsLeft);
  // Later plays are heard: the one begun while the server was stopped, or a new one.
  if (commands.StreamsLeft == 0) PlayNextTone();
  ExpectHeardWhole(kNext);
  EXPECT_EQ(Count(nvFailure), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StoppedCommandsTest,
    testing::Values(TStoppedCommands{"Close", {TCommand::Close}, 0},
                    TStoppedCommands{"NextFile", {TCommand::PlayNext}, 1},
                    // the stream still being made leaves once the server has made it
                    TStoppedCommands{"NextFileClosed", {TCommand::PlayNext, TCommand::Close}, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// A command the server leaves unanswered past the output's bound for giving up on it.
class NeverAnsweredTest : public StoppedServerTest, public testing::WithParamInterface<TCommand> {};

TEST_P(NeverAnsweredTest, EndsThePlayOnceAsALostOutputFoundAgainWhenTheServerIsBack) {
  bool back = false;
  player.OnOutputBack = [&] { back = true; };
  PlayFirstTone();
  {
    TStoppedServer stopped(daemon, TPulseOutput::kGiveUpMs + 3000);
    ASSERT_TRUE(stopped.Ok());
    QElapsedTimer sinceCommand;
    sinceCommand.start();
    GiveInTime({GetParam()});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Count(nvFailure) > 0; }, TPulseOutput::kGiveUpMs + 2000));
    EXPECT_GE(sinceCommand.elapsed(), TPulseOutput::kGiveUpMs);
    EXPECT_EQ(player.OutputLost(), QStringLiteral("The sound server does not answer"));
    EXPECT_EQ(player.Mode(), mpStopped);
    // The player looks for the server meanwhile, and finds none.
    QTest::qWait(TMediaPlayer::kOutputCheckMs + 200);
    EXPECT_FALSE(back);
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return back; }, 3 * TMediaPlayer::kOutputCheckMs +
                                                        TPulseConnection::kConnectTimeoutMs));
  EXPECT_TRUE(player.OutputLost().isEmpty());
  PlayNextTone();
  ExpectHeardWhole(kNext);
  EXPECT_EQ(Count(nvFailure), 1);
}

INSTANTIATE_TEST_SUITE_P(Commands, NeverAnsweredTest,
                         testing::Values(TCommand::Pause, TCommand::PlayNext),
                         [](const auto& info) {
                           return info.param == TCommand::Pause ? "Pause" : "NextFile";
                         });

}  // namespace
