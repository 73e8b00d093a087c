// Wave audio device: every format the program lists decodes completely, with its length, and
// rewinds to the first frame.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "platform/errors.h"
#include "platform/media/devices/media_devices.h"
#include "tests/media/devices/read_to_end.h"
#include "tests/media/devices/tone_checks.h"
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
    ExpectTheToneWritten(samples, tone_, *GetParam().Tolerance);
  } else {
    ExpectTheToneLevels(samples, tone_);
  }
}

TEST_P(WaveAudioTest, RewindStartsAgainFromTheFirstFrame) {
  const auto source = TMediaDevices().Open(path_);
  ExpectRewindsToTheFirstFrame(*source, ReadToEnd(*source));
}

TEST_P(WaveAudioTest, SeekGoesToTheFramesThere) {
  const auto source = TMediaDevices().Open(path_);
  // A lossy codec's first frames after a jump lack what the frames before carried over.
  const bool lossy = !GetParam().Tolerance;
  ExpectSeeksToTheFramesThere(*source, ReadToEnd(*source), lossy ? 0.02f : *GetParam().Tolerance,
                              lossy ? 60 : 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, WaveAudioTest, testing::ValuesIn(kWaveCases),
                         [](const auto& info) { return info.param.Name; });

// A cut Ogg stream has no last page to take its length from. Cut Opus plays what it holds;
// of cut Vorbis libsndfile decodes nothing, so it is a damaged file, not a silent one.
TEST(WaveAudio, CutOggStreamPlaysWhatItHoldsOrIsReported) {
  struct TCut {
    int Format;
    bool Plays;
  };
  for (const TCut cut : {TCut{SF_FORMAT_OGG | SF_FORMAT_OPUS, true},
                         TCut{SF_FORMAT_OGG | SF_FORMAT_VORBIS, false}}) {
    QTemporaryDir dir;
    TTone tone;
    tone.Format = cut.Format;
    tone.SampleRate = 48000;
    tone.LengthMs = 3000;
    QFile file(WriteTone(dir.filePath(QStringLiteral("cut.ogg")), tone));
    ASSERT_TRUE(file.resize(file.size() / 2));
    if (!cut.Plays) {
      EXPECT_THROW(TMediaDevices().Open(file.fileName()), EMCIDeviceError) << cut.Format;
      continue;
    }
    const auto source = TMediaDevices().Open(file.fileName());
    EXPECT_EQ(source->LengthMs(), 0) << "format " << cut.Format;
    const auto heard = static_cast<std::int64_t>(ReadToEnd(*source).size());
    EXPECT_GT(heard, 0) << "format " << cut.Format;
    EXPECT_LT(heard, tone.Frames() * tone.Channels) << "format " << cut.Format;
  }
}

}  // namespace
