// The media device (FFmpeg's libraries) on every common type it adds, made by the ffmpeg
// encoders: each decodes whole, at its rate and channels, with its length, and rewinds to
// the same samples.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <optional>

#include "platform/media/media_source.h"
#include "tests/media/read_to_end.h"
#include "tests/support/encoded_writer.h"

namespace {

constexpr std::int64_t kToneMs = 1200;

struct TEncodedCase {
  const char* Name;
  const char* FileName;
  QStringList Encoder;
  int SampleRate;
  int Channels;
  // Lossless codecs give back the 16-bit samples written; lossy ones are checked by level.
  bool Lossless;
  // How far the decoded sound and the stated length may be off the tone: lossy codecs add up
  // to a frame of padding (the WMA encoder drops its last part frame instead), a stream with
  // no index states a length from its bit rate, and some containers count whole packets.
  std::int64_t DecodedToleranceMs;
  std::int64_t LengthToleranceMs;
};

QStringList Args(std::initializer_list<const char*> args) {
  QStringList list;
  for (const char* arg : args) list << QLatin1String(arg);
  return list;
}

const TEncodedCase kEncodedCases[] = {
    {"AacInM4a", "tone.m4a", Args({"-c:a", "aac"}), 44100, 2, false, 25, 5},
    {"AlacInM4a", "tone.m4a", Args({"-c:a", "alac"}), 44100, 2, true, 0, 0},
    {"AacInMp4", "tone.mp4", Args({"-c:a", "aac"}), 48000, 1, false, 25, 5},
    {"AacAdts", "tone.aac", Args({"-c:a", "aac"}), 44100, 2, false, 50, 100},
    {"Wma", "tone.wma", Args({"-c:a", "wmav2"}), 44100, 2, false, 50, 50},
    {"WmaInAsf", "tone.asf", Args({"-c:a", "wmav2"}), 22050, 1, false, 100, 100},
    {"WavPack", "tone.wv", Args({"-c:a", "wavpack"}), 44100, 2, true, 0, 0},
    {"TrueAudio", "tone.tta", Args({"-c:a", "tta"}), 44100, 2, true, 0, 0},
    {"VorbisInMatroska", "tone.mka", Args({"-c:a", "libvorbis"}), 44100, 2, false, 25, 5},
    {"OpusInWebm", "tone.webm", Args({"-c:a", "libopus"}), 48000, 2, false, 5, 10},
    {"Ac3", "tone.ac3", Args({"-c:a", "ac3"}), 48000, 2, false, 50, 50},
    {"Eac3", "tone.eac3", Args({"-c:a", "eac3"}), 48000, 2, false, 50, 50},
    {"Dts", "tone.dts", Args({"-strict", "-2", "-c:a", "dca"}), 48000, 2, false, 50, 50},
    {"AlacInCaf", "tone.caf", Args({"-c:a", "alac"}), 44100, 2, true, 0, 10},
    {"Mp2", "tone.mp2", Args({"-c:a", "mp2"}), 48000, 2, false, 50, 50},
    {"Speex", "tone.spx", Args({"-c:a", "libspeex"}), 16000, 1, false, 50, 50},
};

class MediaFormatTest : public testing::TestWithParam<TEncodedCase> {
 protected:
  void SetUp() override {
    tone_.SampleRate = GetParam().SampleRate;
    tone_.Channels = GetParam().Channels;
    tone_.LengthMs = kToneMs;
    path_ =
        WriteEncoded(dir_.filePath(QLatin1String(GetParam().FileName)), tone_, GetParam().Encoder);
  }

  double ChannelRms(const std::vector<float>& samples, int channel) const {
    double sum = 0;
    const std::size_t frames = samples.size() / tone_.Channels;
    for (std::size_t i = 0; i < frames; ++i) {
      sum += double(samples[i * tone_.Channels + channel]) * samples[i * tone_.Channels + channel];
    }
    return std::sqrt(sum / frames);
  }

  QTemporaryDir dir_;
  TTone tone_;
  QString path_;
};

TEST_P(MediaFormatTest, DecodesWholeWithItsFormatAndLength) {
  const auto source = OpenMediaSource(path_);
  EXPECT_EQ(source->Format().SampleRate, tone_.SampleRate);
  EXPECT_EQ(source->Format().Channels, tone_.Channels);
  const std::vector<float> samples = ReadToEnd(*source);
  const std::int64_t frames = static_cast<std::int64_t>(samples.size()) / tone_.Channels;
  EXPECT_NEAR(source->LengthMs(), kToneMs, GetParam().LengthToleranceMs);
  EXPECT_NEAR(frames * 1000.0 / tone_.SampleRate, kToneMs, GetParam().DecodedToleranceMs);

  if (GetParam().Lossless) {
    ASSERT_EQ(frames, tone_.Frames());
    float worst = 0;
    for (std::int64_t i = 0; i < frames; ++i) {
      for (int channel = 0; channel < tone_.Channels; ++channel) {
        const float written = ToneSample(tone_, i, channel);
        worst = std::max(worst, std::fabs(samples[i * tone_.Channels + channel] - written));
      }
    }
    EXPECT_LE(worst, 1.0f / 32768);
  } else {
    for (int channel = 0; channel < tone_.Channels; ++channel) {
      const double expected = tone_.Amplitude / (1 + channel) / std::sqrt(2.0);
      EXPECT_NEAR(ChannelRms(samples, channel), expected, expected * 0.1) << "channel " << channel;
    }
  }
}

TEST_P(MediaFormatTest, RewindStartsAgainFromTheFirstFrame) {
  const auto source = OpenMediaSource(path_);
  const std::vector<float> first = ReadToEnd(*source);
  source->Rewind();
  EXPECT_EQ(ReadToEnd(*source), first) << "rewound after the end";

  std::vector<float> part(1500 * tone_.Channels);
  ASSERT_EQ(source->Read(part.data(), 1500), 0) << "the end stays the end until a rewind";
  source->Rewind();
  ASSERT_EQ(source->Read(part.data(), 1500), 1500);
  source->Rewind();
  EXPECT_EQ(ReadToEnd(*source), first) << "rewound in the middle";
}

INSTANTIATE_TEST_SUITE_P(Formats, MediaFormatTest, testing::ValuesIn(kEncodedCases),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
