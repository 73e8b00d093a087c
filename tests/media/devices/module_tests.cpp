// The module device (libopenmpt) on a ProTracker module the test writes itself: the song plays
// once, whole, with its length, even when it loops back, and rewinds to the same samples.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "lib/midi_writer/midi_writer.h"
#include "platform/media/devices/media_devices.h"
#include "tests/media/devices/read_to_end.h"
#include "tests/media/devices/tone_checks.h"
#include "tests/support/module_writer.h"

namespace {

std::unique_ptr<TMediaSource> OpenModuleTone(const QTemporaryDir& dir, const TModuleTone& tone,
                                             const char* name = "tone.mod") {
  return TMediaDevices().Open(
      WriteFixtureFile(dir.filePath(QLatin1String(name)), ModuleFile(tone)));
}

float Loudest(const std::vector<float>& samples, int channel) {
  float loudest = 0;
  for (std::size_t i = channel; i < samples.size(); i += 2) {
    loudest = std::max(loudest, std::fabs(samples[i]));
  }
  return loudest;
}

TEST(Module, PlaysTheSongOnceWholeWithItsLength) {
  QTemporaryDir dir;
  const TModuleTone tone;
  const auto source = OpenModuleTone(dir, tone);
  ASSERT_EQ(source->Format().Channels, 2);
  const int rate = source->Format().SampleRate;
  EXPECT_EQ(source->LengthMs(), tone.LengthMs());
  const std::vector<float> samples = ReadToEnd(*source);
  EXPECT_EQ(static_cast<std::int64_t>(samples.size()) / 2, tone.LengthMs() * rate / 1000);
  // The tone sounds on both sides to the end of the song.
  EXPECT_GT(Loudest(samples, 0), 0.1f);
  EXPECT_GT(Loudest(samples, 1), 0.1f);
  EXPECT_NEAR(SoundEndMs(samples, source->Format()), double(tone.LengthMs()), 1);
}

TEST(Module, ASongThatLoopsBackEndsAfterOnePass) {
  QTemporaryDir dir;
  TModuleTone tone;
  tone.LoopsBack = true;
  const auto source = OpenModuleTone(dir, tone);
  EXPECT_EQ(source->LengthMs(), tone.LengthMs());
  const std::vector<float> samples = ReadToEnd(*source);
  EXPECT_EQ(static_cast<std::int64_t>(samples.size()) / 2,
            tone.LengthMs() * source->Format().SampleRate / 1000);
  std::vector<float> after(2 * 1000);
  EXPECT_EQ(source->Read(after.data(), 1000), 0) << "the end stays the end";
}

TEST(Module, SeekGoesToTheFramesThere) {
  QTemporaryDir dir;
  const auto source = OpenModuleTone(dir, TModuleTone{});
  // The module's own jump lands on a row: it is rendered up to the place instead, exactly.
  ExpectSeeksToTheFramesThere(*source, ReadToEnd(*source), 0.0f);
}

TEST(Module, RewindStartsAgainFromTheFirstFrame) {
  QTemporaryDir dir;
  const auto source = OpenModuleTone(dir, TModuleTone{});
  ExpectRewindsToTheFirstFrame(*source, ReadToEnd(*source));
}

}  // namespace
