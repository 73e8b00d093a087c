// Where a dying sound stops being heard: frames played as they are count toward the quiet
// stretch, held frames play only when louder sound follows within the hold, and the sound ends
// with its last loud frame once the hold has passed in quiet.
#include "platform/media/devices/audible_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr float kLevel = 1e-3f;
constexpr std::int64_t kHoldFrames = 100;
constexpr float kLoud = 0.5f;
constexpr float kQuiet = 9e-4f;  // just below the level, as a tail that fades on

struct TStretch {
  std::int64_t Frames;
  float Left;
  float Right;
};

TStretch Loud(std::int64_t frames) {
  return {frames, kLoud, -kLoud};
}

TStretch Quiet(std::int64_t frames) {
  return {frames, kQuiet, -kQuiet};
}

// Stereo frames; every sample also tells its frame, so order and content can be checked.
std::vector<float> Samples(const std::vector<TStretch>& stretches) {
  std::vector<float> samples;
  for (const TStretch& stretch : stretches) {
    for (std::int64_t i = 0; i < stretch.Frames; ++i) {
      const float mark = 1.0f + float(samples.size() / 2) * 1e-6f;
      samples.push_back(stretch.Left * mark);
      samples.push_back(stretch.Right * mark);
    }
  }
  return samples;
}

struct TEndCase {
  const char* Name;
  std::vector<TStretch> Passed;  // played as they are, before the end may come
  std::vector<TStretch> Held;    // after it, handed over in blocks
  std::int64_t HeldPlayed;       // how many of the held frames play
  bool Ended;
};

const TEndCase kEndCases[] = {
    {"QuietForTheHoldEndsAtTheLastLoudFrame", {}, {Loud(50), Quiet(300)}, 50, true},
    {"ShorterDipPlaysOnToTheNextSound", {}, {Loud(50), Quiet(90), Loud(5), Quiet(300)}, 145, true},
    {"SoundAfterTheHoldIsNotPlayed", {}, {Loud(50), Quiet(150), Loud(50), Quiet(300)}, 50, true},
    {"QuietThroughoutPlaysNothing", {}, {Quiet(300)}, 0, true},
    {"PassedQuietCountsTowardTheHold", {Loud(50), Quiet(100)}, {Loud(50)}, 0, true},
    {"PassedQuietGoesOnIntoTheHeld",
     {Loud(50), Quiet(60)},
     {Quiet(30), Loud(10), Quiet(300)},
     40,
     true},
    {"PassedLoudSoundStillHolds", {Loud(50)}, {Quiet(90), Loud(1), Quiet(300)}, 91, true},
    {"OneLoudChannelIsEnough", {}, {{50, kQuiet, kLoud}, Quiet(300)}, 50, true},
    {"NegativeSamplesCountByTheirSize", {}, {{50, -kLoud, 0}, Quiet(300)}, 50, true},
    {"NeverQuietNeverEnds", {}, {Loud(500)}, 500, false},
};

class AudibleEndTest : public testing::TestWithParam<TEndCase> {};

TEST_P(AudibleEndTest, PlaysTheHeldFramesUpToTheLastSoundThatCounts) {
  const TEndCase& test = GetParam();
  TAudibleEnd end(2, kLevel, kHoldFrames);
  const std::vector<float> passed = Samples(test.Passed);
  end.Pass(passed.data(), std::int64_t(passed.size() / 2));

  // As the sequencer does: take what is cleared, stop at the end, else hold one more block;
  // taken in small pieces so a take never empties the held frames at once.
  constexpr std::int64_t kBlock = 16, kPiece = 7;
  const std::vector<float> held = Samples(test.Held);
  const auto heldFrames = std::int64_t(held.size() / 2);
  std::vector<float> played;
  std::int64_t given = 0;
  while (true) {
    float piece[2 * kPiece];
    while (const std::int64_t got = end.TakeCleared(piece, kPiece)) {
      played.insert(played.end(), piece, piece + 2 * got);
    }
    if (end.Ended() || given == heldFrames) break;
    const std::int64_t block = std::min(kBlock, heldFrames - given);
    end.Hold(held.data() + 2 * given, block);
    given += block;
  }

  EXPECT_EQ(end.Ended(), test.Ended);
  ASSERT_EQ(std::int64_t(played.size() / 2), test.HeldPlayed);
  EXPECT_TRUE(std::equal(played.begin(), played.end(), held.begin()))
      << "the held frames came out changed or out of order";
}

INSTANTIATE_TEST_SUITE_P(Sounds, AudibleEndTest, testing::ValuesIn(kEndCases),
                         [](const auto& info) { return info.param.Name; });

TEST(AudibleEnd, ResetStartsANewSound) {
  TAudibleEnd end(2, kLevel, kHoldFrames);
  const std::vector<float> quiet = Samples({Quiet(kHoldFrames)});
  end.Pass(quiet.data(), kHoldFrames);
  ASSERT_TRUE(end.Ended());
  const std::vector<float> loud = Samples({Loud(10)});
  end.Hold(loud.data(), 10);

  end.Reset();
  EXPECT_FALSE(end.Ended()) << "the quiet stretch of the last sound counts on";
  float piece[2 * 10];
  EXPECT_EQ(end.TakeCleared(piece, 10), 0) << "frames of the last sound are left";
}

}  // namespace
