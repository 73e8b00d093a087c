// TMediaPlayer opening real wave files (written by the test) and playing them on the test output.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/forms/application.h"
#include "platform/media/devices/media_devices.h"
#include "platform/media/player/media_player.h"
#include "platform/media/test_output/test_output.h"
#include "platform/native_path.h"

namespace {

struct TWaveCase {
  const char* name;
  QString fileName;
  int rate;
  int channels;
  std::int64_t frames;
  friend void PrintTo(const TWaveCase& c, std::ostream* out) { *out << c.name; }
};

// A 16-bit pattern that covers the whole range and differs between channels.
std::vector<std::int16_t> Pattern(std::int64_t frames, int channels) {
  std::vector<std::int16_t> samples;
  for (std::int64_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      samples.push_back(static_cast<std::int16_t>((f * 37 + c * 9973) % 65536 - 32768));
    }
  }
  return samples;
}

bool WriteWave(const QString& path, int rate, int channels,
               const std::vector<std::int16_t>& samples) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(EncodeFileName(path).constData(), SFM_WRITE, &info);
  if (!file) return false;
  const auto frames = static_cast<sf_count_t>(samples.size()) / channels;
  const bool written = sf_writef_short(file, samples.data(), frames) == frames;
  return sf_close(file) == 0 && written;
}

// Removed by its bytes: the folder's own clean-up cannot name a file that is not UTF-8.
struct TRemovedAtEnd {
  ~TRemovedAtEnd() { std::remove(EncodeFileName(path).constData()); }
  QString path;
};

class PlayerWaveTest : public testing::TestWithParam<TWaveCase> {};

TEST_P(PlayerWaveTest, EveryFrameOfTheFileReachesTheOutput) {
  const TWaveCase& wave = GetParam();
  QTemporaryDir dir;
  const QString path = dir.path() + u'/' + wave.fileName;
  const TRemovedAtEnd removed{path};
  const auto samples = Pattern(wave.frames, wave.channels);
  ASSERT_TRUE(WriteWave(path, wave.rate, wave.channels, samples));

  TTestAudioSink sink;
  sink.SetKeepFrames(true);
  TMediaPlayer player(sink.Backend(TMediaDevices().Opener()));
  int notices = 0;
  player.OnNotify = [&] { ++notices; };
  player.SetFileName(path);
  player.Open();
  EXPECT_EQ(player.Length(), wave.frames * 1000 / wave.rate);
  player.Play();
  ASSERT_NE(sink.Output(), nullptr);
  sink.RunToEnd();
  Application->ProcessMessages();

  std::vector<float> expected;
  for (const std::int16_t sample : samples) expected.push_back(sample / 32768.0f);
  EXPECT_EQ(sink.Output()->HeardSamples(), expected);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(player.NotifyValue(), nvSuccessful);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlayerWaveTest,
    testing::Values(TWaveCase{"cd_stereo", QStringLiteral("song.wav"), 44100, 2, 44100 + 99},
                    TWaveCase{"mono", QStringLiteral("voice.WAV"), 22050, 1, 22050 / 3},
                    TWaveCase{"name_not_utf8",
                              QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(".wav"), 8000,
                              2, 8000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
