// TMediaPlayer on the test output: what reaches the output, the completion notices, modes and
// errors.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/forms/application.h"
#include "platform/media/player/media_player.h"
#include "platform/media/test_output/test_output.h"
#include "tests/media/player/synthetic_sources.h"
#include "tests/support/recorded_errors.h"

namespace {

using TFormat = TMediaSource::TFormat;
using TNotices = std::vector<TMPNotifyValues>;

constexpr TFormat kCd{44100, 2};
const QString kFirst = QStringLiteral("/music/first.wav");
const QString kSecond = QStringLiteral("/music/second.wav");

struct PlayerFixture : testing::Test {
  PlayerFixture() {
    player.OnNotify = [this] { notices.push_back(player.NotifyValue()); };
    RecordedErrors::Take();
  }

  // Plays on the sink the ramps the test added, by path.
  TMediaBackend Backend() {
    return sink.Backend([this](const QString& path) -> std::unique_ptr<TMediaSource> {
      openedPaths.push_back(path);
      const auto medium = media.find(path);
      if (medium == media.end()) throw EMCIDeviceError(QStringLiteral("Cannot open ") + path);
      auto source = std::make_unique<TRampSource>(medium->second.format, medium->second.frames,
                                                  medium->second.maxBlock);
      lastSource = source.get();
      return source;
    });
  }

  void AddRamp(const QString& path, std::int64_t frames, TFormat format = kCd,
               std::int64_t maxBlock = 1 << 30) {
    media[path] = {format, frames, maxBlock};
  }

  void OpenAndPlay(const QString& path) {
    player.SetFileName(path);
    player.Open();
    player.Play();
  }

  // The notices the message loop delivers now.
  TNotices TakeNotices() {
    Application->ProcessMessages();
    return std::exchange(notices, {});
  }

  TTestAudioOutput& Output() {
    TTestAudioOutput* output = sink.Output();
    if (!output) throw std::logic_error("no output is open");
    return *output;
  }

  struct TMedium {
    TFormat format;
    std::int64_t frames;
    std::int64_t maxBlock;
  };

  TTestAudioSink sink;  // outlives the player's outputs
  TMediaPlayer player{Backend()};
  std::map<QString, TMedium> media;
  std::vector<QString> openedPaths;
  TRampSource* lastSource = nullptr;
  TNotices notices;
};

using MediaPlayerTest = PlayerFixture;

// Every frame of the file reaches the output once and in order, whatever the format and however
// the decoder splits its reads; then one successful notice.
struct TRampCase {
  const char* name;
  TFormat format;
  std::int64_t frames;
  std::int64_t maxBlock;
  friend void PrintTo(const TRampCase& c, std::ostream* out) { *out << c.name; }
};

class FramesTest : public PlayerFixture, public testing::WithParamInterface<TRampCase> {};

TEST_P(FramesTest, ArriveCompleteAndInOrder) {
  const TRampCase& ramp = GetParam();
  sink.SetKeepFrames(true);
  AddRamp(kFirst, ramp.frames, ramp.format, ramp.maxBlock);
  OpenAndPlay(kFirst);
  EXPECT_EQ(Output().Format().SampleRate, ramp.format.SampleRate);
  EXPECT_EQ(Output().Format().Channels, ramp.format.Channels);
  Output().RunToEnd();
  EXPECT_EQ(Output().HeardSamples(), RampSamples(0, ramp.frames, ramp.format.Channels));
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(TakeNotices(), TNotices{nvSuccessful});
}

INSTANTIATE_TEST_SUITE_P(Formats, FramesTest,
                         testing::Values(TRampCase{"cd_stereo", kCd, 3 * 44100 + 17, 4096},
                                         TRampCase{"mono_48k_tiny_reads", {48000, 1}, 48000, 7},
                                         TRampCase{"one_frame", {22050, 2}, 1, 1 << 30},
                                         TRampCase{"six_channels", {8000, 6}, 2 * 8000 + 3, 333}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaPlayerTest, SuccessfulNoticeOnlyAfterTheLastFrameAndThroughTheMessageLoop) {
  AddRamp(kFirst, 44100);  // one second
  OpenAndPlay(kFirst);
  Output().Advance(999);
  EXPECT_EQ(player.Mode(), mpPlaying);
  EXPECT_LT(Output().HeardFrames(), 44100);
  EXPECT_EQ(TakeNotices(), TNotices{});

  Output().Advance(1);
  EXPECT_EQ(Output().HeardFrames(), 44100);
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(notices, TNotices{}) << "raised before the message loop ran";
  EXPECT_EQ(TakeNotices(), TNotices{nvSuccessful});
  EXPECT_EQ(player.NotifyValue(), nvSuccessful);
}

TEST_F(MediaPlayerTest, AnEmptyFileEndsAtOnceWithSuccessfulAfterThePlay) {
  AddRamp(kFirst, 0);
  OpenAndPlay(kFirst);
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(notices, TNotices{}) << "raised inside Play";
  EXPECT_EQ(TakeNotices(), TNotices{nvSuccessful});
  EXPECT_EQ(Output().HeardFrames(), 0);
}

TEST_F(MediaPlayerTest, DecodesInSmallBlocks) {
  AddRamp(kFirst, 10 * 44100);
  OpenAndPlay(kFirst);
  Output().RunToEnd();
  EXPECT_GT(lastSource->LargestRequest(), 0);
  EXPECT_LE(lastSource->LargestRequest(), 44100 * TTestAudioOutput::kBufferMs / 1000);
}

// A play cut short reports aborted (close) or superseded (played again), through the loop.
struct TCutCase {
  const char* name;
  std::function<void(PlayerFixture&)> cut;
  TNotices notices;
  TMPModes mode;
  friend void PrintTo(const TCutCase& c, std::ostream* out) { *out << c.name; }
};

class CutShortTest : public PlayerFixture, public testing::WithParamInterface<TCutCase> {};

TEST_P(CutShortTest, ReportsItThroughTheMessageLoop) {
  AddRamp(kFirst, 2 * 44100);
  AddRamp(kSecond, 2 * 44100);
  OpenAndPlay(kFirst);
  Output().Advance(300);
  GetParam().cut(*this);
  EXPECT_EQ(notices, TNotices{}) << "raised inside the command";
  EXPECT_EQ(TakeNotices(), GetParam().notices);
  EXPECT_EQ(player.Mode(), GetParam().mode);
  if (player.Mode() != mpPlaying) return;
  // The play that goes on ends as usual.
  Output().RunToEnd();
  EXPECT_EQ(TakeNotices(), TNotices{nvSuccessful});
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutShortTest,
                         testing::Values(TCutCase{"close",
                                                  [](PlayerFixture& f) { f.player.Close(); },
                                                  {nvAborted},
                                                  mpNotReady},
                                         TCutCase{"close_while_paused",
                                                  [](PlayerFixture& f) {
                                                    f.player.Pause();
                                                    f.player.Close();
                                                  },
                                                  {nvAborted},
                                                  mpNotReady},
                                         TCutCase{"close_and_play_another",
                                                  [](PlayerFixture& f) {
                                                    f.player.Close();
                                                    f.OpenAndPlay(kSecond);
                                                  },
                                                  {nvAborted},
                                                  mpPlaying},
                                         TCutCase{"open_another_without_close",
                                                  [](PlayerFixture& f) { f.OpenAndPlay(kSecond); },
                                                  {nvAborted},
                                                  mpPlaying},
                                         TCutCase{"resume_after_pause",
                                                  [](PlayerFixture& f) {
                                                    f.player.Pause();
                                                    f.player.Play();
                                                  },
                                                  {nvSuperseded},
                                                  mpPlaying},
                                         TCutCase{"play_while_playing",
                                                  [](PlayerFixture& f) { f.player.Play(); },
                                                  {nvSuperseded},
                                                  mpPlaying}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaPlayerTest, CloseSilencesAtOnceAndDropsWhatWasNotHeard) {
  AddRamp(kFirst, 2 * 44100);
  OpenAndPlay(kFirst);
  Output().Advance(500);
  ASSERT_GT(Output().BufferedFrames(), 0);
  player.Close();
  EXPECT_EQ(sink.Output(), nullptr);
  EXPECT_EQ(player.Mode(), mpNotReady);
}

TEST_F(MediaPlayerTest, CloseAfterTheEndOrWithNothingOpenPostsNothing) {
  player.Close();
  EXPECT_EQ(TakeNotices(), TNotices{});
  AddRamp(kFirst, 4410);
  OpenAndPlay(kFirst);
  Output().RunToEnd();
  EXPECT_EQ(TakeNotices(), TNotices{nvSuccessful});
  player.Close();
  player.Close();
  EXPECT_EQ(TakeNotices(), TNotices{});
  EXPECT_EQ(RecordedErrors::Take(), QStringList{});
}

TEST_F(MediaPlayerTest, PauseAndResumeLoseOrRepeatNoFrame) {
  sink.SetKeepFrames(true);
  AddRamp(kFirst, 2 * 44100 + 5, kCd, 1000);
  OpenAndPlay(kFirst);
  Output().Advance(300);
  player.Pause();
  EXPECT_EQ(player.Mode(), mpPaused);
  const std::int64_t heardAtPause = Output().HeardFrames();
  Output().Advance(500);
  player.Pause();  // pausing again changes nothing
  EXPECT_EQ(Output().HeardFrames(), heardAtPause);
  EXPECT_EQ(player.Mode(), mpPaused);

  player.Play();
  EXPECT_EQ(player.Mode(), mpPlaying);
  Output().Advance(251);
  player.Pause();
  player.Play();
  Output().RunToEnd();
  EXPECT_EQ(Output().HeardSamples(), RampSamples(0, 2 * 44100 + 5, 2));
  EXPECT_EQ(TakeNotices(), (TNotices{nvSuperseded, nvSuperseded, nvSuccessful}));
}

TEST_F(MediaPlayerTest, PauseWhenNotPlayingDoesNothing) {
  AddRamp(kFirst, 4410);
  player.SetFileName(kFirst);
  player.Open();
  player.Pause();
  EXPECT_EQ(player.Mode(), mpStopped);
  player.Play();
  Output().RunToEnd();
  player.Pause();
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(TakeNotices(), TNotices{nvSuccessful});
}

struct TRewindCase {
  const char* name;
  bool autoRewind;
  int timesHeard;
  friend void PrintTo(const TRewindCase& c, std::ostream* out) { *out << c.name; }
};

class AutoRewindTest : public PlayerFixture, public testing::WithParamInterface<TRewindCase> {};

TEST_P(AutoRewindTest, PlayAtTheEnd) {
  sink.SetKeepFrames(true);
  player.SetAutoRewind(GetParam().autoRewind);
  const std::int64_t frames = 44100 / 2;
  AddRamp(kFirst, frames);
  OpenAndPlay(kFirst);
  Output().RunToEnd();
  EXPECT_EQ(TakeNotices(), TNotices{nvSuccessful});

  player.Play();
  Output().RunToEnd();
  EXPECT_EQ(TakeNotices(), TNotices{nvSuccessful});
  EXPECT_EQ(player.Mode(), mpStopped);
  std::vector<float> expected;
  for (int i = 0; i < GetParam().timesHeard; ++i) {
    const auto once = RampSamples(0, frames, 2);
    expected.insert(expected.end(), once.begin(), once.end());
  }
  EXPECT_EQ(Output().HeardSamples(), expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, AutoRewindTest,
                         testing::Values(TRewindCase{"rewinds", true, 2},
                                         TRewindCase{"stays_at_the_end", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaPlayerTest, AutoRewindIsOnUnlessSet) {
  EXPECT_TRUE(TMediaPlayer(Backend()).AutoRewind());
}

TEST_F(MediaPlayerTest, ModeFollowsEveryStep) {
  AddRamp(kFirst, 44100);
  EXPECT_EQ(player.Mode(), mpNotReady);
  player.SetFileName(kFirst);
  player.Open();
  EXPECT_EQ(player.Mode(), mpStopped);
  player.Play();
  EXPECT_EQ(player.Mode(), mpPlaying);
  Output().Advance(100);
  player.Pause();
  EXPECT_EQ(player.Mode(), mpPaused);
  player.Play();
  EXPECT_EQ(player.Mode(), mpPlaying);
  Output().RunToEnd();
  EXPECT_EQ(player.Mode(), mpStopped);
  player.Play();
  EXPECT_EQ(player.Mode(), mpPlaying);
  player.Close();
  EXPECT_EQ(player.Mode(), mpNotReady);
}

TEST_F(MediaPlayerTest, LengthIsTheOpenMediumsInMilliseconds) {
  AddRamp(kFirst, 3 * 44100 + 44100 / 2);
  AddRamp(kSecond, 10 * 60 * 22050, {22050, 1});
  for (const auto& [path, expected] :
       {std::pair{kFirst, std::int64_t{3500}}, std::pair{kSecond, std::int64_t{600000}}}) {
    player.SetFileName(path);
    player.Open();
    EXPECT_EQ(player.Length(), expected) << path.toStdString();
    player.Play();
    Output().Advance(200);
    player.Pause();
    EXPECT_EQ(player.Length(), expected) << path.toStdString();
  }
}

// Play, Pause and Length need an open medium, whatever left the player without one.
struct TNoDeviceCase {
  const char* name;
  std::function<void(TMediaPlayer&)> command;
  friend void PrintTo(const TNoDeviceCase& c, std::ostream* out) { *out << c.name; }
};

class NoDeviceOpenTest : public PlayerFixture, public testing::WithParamInterface<TNoDeviceCase> {};

TEST_P(NoDeviceOpenTest, Throws) {
  AddRamp(kFirst, 4410);
  const std::vector<std::pair<const char*, std::function<void()>>> leadIns = {
      {"never opened", [] {}},
      {"closed",
       [this] {
         OpenAndPlay(kFirst);
         player.Close();
       }},
      {"open failed",
       [this] {
         player.SetFileName(QStringLiteral("/music/missing.wav"));
         EXPECT_THROW(player.Open(), EMCIDeviceError);
       }},
  };
  for (const auto& [state, leadIn] : leadIns) {
    leadIn();
    try {
      GetParam().command(player);
      ADD_FAILURE() << "no error when " << state;
    } catch (const EMCIDeviceError& error) {
      EXPECT_EQ(error.Message(), QStringLiteral("No MCI device open")) << state;
    }
    EXPECT_EQ(player.Mode(), mpNotReady) << state;
  }
  TakeNotices();
}

INSTANTIATE_TEST_SUITE_P(Commands, NoDeviceOpenTest,
                         testing::Values(TNoDeviceCase{"Play", [](TMediaPlayer& p) { p.Play(); }},
                                         TNoDeviceCase{"Pause", [](TMediaPlayer& p) { p.Pause(); }},
                                         TNoDeviceCase{"Length",
                                                       [](TMediaPlayer& p) { (void)p.Length(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaPlayerTest, OpenErrorsPropagateAndLeaveNothingOpen) {
  AddRamp(kFirst, 2 * 44100);
  OpenAndPlay(kFirst);
  player.SetFileName(QStringLiteral("/music/missing.wav"));
  try {
    player.Open();
    ADD_FAILURE() << "opened a missing file";
  } catch (const EMCIDeviceError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Cannot open /music/missing.wav"));
  }
  EXPECT_EQ(player.Mode(), mpNotReady);
  EXPECT_EQ(sink.Output(), nullptr) << "the earlier medium still sounds";
  EXPECT_EQ(TakeNotices(), TNotices{nvAborted});

  sink.SetUnreachable(QStringLiteral("Connection refused"));
  player.SetFileName(kFirst);
  try {
    player.Open();
    ADD_FAILURE() << "opened with no sound output";
  } catch (const EMCIDeviceError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("No sound output is reachable: Connection refused"));
  }
  EXPECT_EQ(player.Mode(), mpNotReady);
  EXPECT_THROW(player.Play(), EMCIDeviceError);
}

TEST_F(MediaPlayerTest, FileNameIsKeptAndOpenedUnchanged) {
  // Longer than any old limit, with a byte that is not UTF-8 carried as a lone surrogate.
  const QString path =
      QStringLiteral("/music/") + QString(300, u'x') + QChar(0xDCE9) + QStringLiteral(".wav");
  AddRamp(path, 4410);
  player.SetFileName(path);
  EXPECT_EQ(player.FileName(), path);
  player.Open();
  ASSERT_EQ(openedPaths.size(), 1u);
  EXPECT_EQ(openedPaths.front(), path);
  EXPECT_EQ(player.FileName(), path);
}

TEST_F(MediaPlayerTest, AFailingOutputGivesAFailureNoticeAndLaterPlaysStayStopped) {
  AddRamp(kFirst, 2 * 44100);
  OpenAndPlay(kFirst);
  Output().Advance(200);
  Output().Fail(QStringLiteral("Connection terminated"));
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(TakeNotices(), TNotices{nvFailure});

  player.Play();  // raises nothing
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(TakeNotices(), TNotices{});
  EXPECT_EQ(RecordedErrors::Take(), QStringList{});
}

TEST_F(MediaPlayerTest, NoticesAreNotMatchedToTheMedium) {
  AddRamp(kFirst, 4410);
  AddRamp(kSecond, 2 * 44100);
  OpenAndPlay(kFirst);
  Output().RunToEnd();
  // The first file's notice is still queued while the second starts.
  OpenAndPlay(kSecond);
  EXPECT_EQ(TakeNotices(), TNotices{nvSuccessful});
  EXPECT_EQ(player.Mode(), mpPlaying);
  player.Close();
  EXPECT_EQ(TakeNotices(), TNotices{nvAborted});
}

TEST_F(MediaPlayerTest, AFailingNoticeHandlerGoesToTheErrorReport) {
  player.OnNotify = [] { throw EMCIDeviceError(QStringLiteral("Handler failed")); };
  AddRamp(kFirst, 4410);
  OpenAndPlay(kFirst);
  Output().RunToEnd();
  TakeNotices();
  EXPECT_EQ(RecordedErrors::Take(), QStringList{QStringLiteral("Handler failed.")});
}

TEST_F(MediaPlayerTest, DestroyingThePlayerClosesTheMedium) {
  AddRamp(kFirst, 2 * 44100);
  auto other = std::make_unique<TMediaPlayer>(Backend());
  int raised = 0;
  other->OnNotify = [&raised] { ++raised; };
  other->SetFileName(kFirst);
  other->Open();
  other->Play();
  ASSERT_NE(sink.Output(), nullptr);
  other.reset();
  EXPECT_EQ(sink.Output(), nullptr);
  Application->ProcessMessages();
  EXPECT_EQ(raised, 0);
}

TEST_F(MediaPlayerTest, ATenMinuteFilePlaysWholeByChecksum) {
  const std::int64_t frames = 10 * 60 * 44100;
  AddRamp(kFirst, frames, kCd, 4096);
  OpenAndPlay(kFirst);
  Output().RunToEnd();
  std::uint64_t expected = TTestAudioOutput::kChecksumStart;
  for (std::int64_t first = 0; first < frames; first += 44100) {
    const auto block = RampSamples(first, std::min<std::int64_t>(44100, frames - first), 2);
    expected = TTestAudioOutput::ChecksumOf(block.data(), block.size(), expected);
  }
  EXPECT_EQ(Output().HeardFrames(), frames);
  EXPECT_EQ(Output().HeardChecksum(), expected);
  EXPECT_TRUE(Output().HeardSamples().empty()) << "frames kept without being asked";
  EXPECT_EQ(TakeNotices(), TNotices{nvSuccessful});
}

}  // namespace
