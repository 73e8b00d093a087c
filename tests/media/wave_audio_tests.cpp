// Wave audio device: every format the program lists decodes completely, with its length, and
// rewinds to the first frame.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "platform/media/media_devices.h"
#include "tests/media/read_to_end.h"
#include "tests/support/tone_writer.h"

namespace {

struct TWaveCase {
  const char* Name;
  const char* Extension;
  int Format;
  int SampleRate;
  int Channels;
  // Largest difference from the written samples; lossy codecs are checked by level instead.
  std::optional<float> Tolerance;
};

const TWaveCase kWaveCases[] = {
    {"WavFloat", "wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, 0.0f},
    {"WavPcm16Mono", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 1.0f / 32768},
    {"Aiff", "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 48000, 2, 1.0f / 8388608},
    {"Au", "au", SF_FORMAT_AU | SF_FORMAT_PCM_16, 8000, 1, 1.0f / 32768},
    {"Flac", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, 1.0f / 32768},
    {"OggVorbis", "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, std::nullopt},
    {"Opus", "opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 2, std::nullopt},
    {"Mp3", "mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2, std::nullopt},
};

class WaveAudioTest : public testing::TestWithParam<TWaveCase> {
 protected:
  void SetUp() override {
    SF_INFO info{};
    info.samplerate = GetParam().SampleRate;
    info.channels = GetParam().Channels;
    info.format = GetParam().Format;
    if (!sf_format_check(&info)) GTEST_SKIP() << "this libsndfile cannot write the format";
    tone_.SampleRate = GetParam().SampleRate;
    tone_.Channels = GetParam().Channels;
    tone_.Format = GetParam().Format;
    tone_.LengthMs = 1200;  // a whole number of frames at every rate above
    path_ = WriteTone(dir_.filePath(QStringLiteral("tone.") + GetParam().Extension), tone_);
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

TEST_P(WaveAudioTest, DecodesEveryFrameWithItsFormatAndLength) {
  const auto source = TMediaDevices().Open(path_);
  EXPECT_EQ(source->Format().SampleRate, tone_.SampleRate);
  EXPECT_EQ(source->Format().Channels, tone_.Channels);
  const std::vector<float> samples = ReadToEnd(*source);
  EXPECT_EQ(source->LengthMs(), 1200);
  ASSERT_EQ(static_cast<std::int64_t>(samples.size()), tone_.Frames() * tone_.Channels);

  if (GetParam().Tolerance) {
    float worst = 0;
    for (std::int64_t i = 0; i < tone_.Frames(); ++i) {
      for (int channel = 0; channel < tone_.Channels; ++channel) {
        const float written = ToneSample(tone_, i, channel);
        worst = std::max(worst, std::fabs(samples[i * tone_.Channels + channel] - written));
      }
    }
    EXPECT_LE(worst, *GetParam().Tolerance);
  } else {
    // A sine of amplitude a has the level a / sqrt(2); each channel keeps its own.
    for (int channel = 0; channel < tone_.Channels; ++channel) {
      const double expected = tone_.Amplitude / (1 + channel) / std::sqrt(2.0);
      EXPECT_NEAR(ChannelRms(samples, channel), expected, expected * 0.1) << "channel " << channel;
    }
  }
}

TEST_P(WaveAudioTest, RewindStartsAgainFromTheFirstFrame) {
  const auto source = TMediaDevices().Open(path_);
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

INSTANTIATE_TEST_SUITE_P(Formats, WaveAudioTest, testing::ValuesIn(kWaveCases),
                         [](const auto& info) { return info.param.Name; });

TEST(WaveAudio, CutOggStreamOpensWithNoLengthAndEnds) {
  for (const int format : {SF_FORMAT_OGG | SF_FORMAT_VORBIS, SF_FORMAT_OGG | SF_FORMAT_OPUS}) {
    QTemporaryDir dir;
    TTone tone;
    tone.Format = format;
    tone.SampleRate = 48000;
    tone.LengthMs = 3000;
    QFile file(WriteTone(dir.filePath(QStringLiteral("cut.ogg")), tone));
    ASSERT_TRUE(file.resize(file.size() / 2));
    const auto source = TMediaDevices().Open(file.fileName());
    EXPECT_EQ(source->LengthMs(), 0) << "format " << format;
    EXPECT_LT(static_cast<std::int64_t>(ReadToEnd(*source).size()), tone.Frames() * tone.Channels);
  }
}

}  // namespace
