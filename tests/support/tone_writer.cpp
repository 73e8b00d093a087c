#include "tests/support/tone_writer.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

float ToneSample(const TTone& tone, std::int64_t frame, int channel) {
  const double level = tone.Amplitude / (1 + channel);
  const double phase = 2 * std::numbers::pi * tone.Frequency * frame / tone.SampleRate;
  return static_cast<float>(level * std::sin(phase));
}

QString WriteTone(const QString& path, const TTone& tone) {
  SF_INFO info{};
  info.samplerate = tone.SampleRate;
  info.channels = tone.Channels;
  info.format = tone.Format;
  SNDFILE* sound = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
  if (sound == nullptr) {
    throw std::runtime_error("cannot write " + path.toStdString() + ": " + sf_strerror(nullptr));
  }
  constexpr std::int64_t kBlockFrames = 4096;
  std::vector<float> block(kBlockFrames * tone.Channels);
  for (std::int64_t at = 0; at < tone.Frames(); at += kBlockFrames) {
    const std::int64_t frames = std::min(kBlockFrames, tone.Frames() - at);
    for (std::int64_t i = 0; i < frames; ++i) {
      for (int channel = 0; channel < tone.Channels; ++channel) {
        block[i * tone.Channels + channel] = ToneSample(tone, at + i, channel);
      }
    }
    if (sf_writef_float(sound, block.data(), frames) != frames) {
      const std::string reason = sf_strerror(sound);
      sf_close(sound);
      throw std::runtime_error("cannot write " + path.toStdString() + ": " + reason);
    }
  }
  sf_close(sound);
  return path;
}
