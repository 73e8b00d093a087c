#include "tests/support/mp3_writer.h"

#include <lame/lame.h>

#include <QFile>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using TEncoder = std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)>;
using TFile = std::unique_ptr<FILE, int (*)(FILE*)>;

[[noreturn]] void Refuse(const QString& path, const char* reason) {
  throw std::runtime_error("cannot write " + path.toStdString() + ": " + reason);
}

std::vector<float> Interleaved(const TTone& tone) {
  std::vector<float> samples(static_cast<std::size_t>(tone.Frames() * tone.Channels));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = ToneSample(tone, static_cast<std::int64_t>(i) / tone.Channels,
                            static_cast<int>(i % tone.Channels));
  }
  return samples;
}

}  // namespace

QString WriteMp3(const QString& path, const TTone& tone, bool lengthHeader) {
  TEncoder encoder(lame_init(), lame_close);
  if (!encoder) Refuse(path, "no encoder");
  lame_set_num_channels(encoder.get(), tone.Channels);
  lame_set_in_samplerate(encoder.get(), tone.SampleRate);
  lame_set_out_samplerate(encoder.get(), tone.SampleRate);
  lame_set_mode(encoder.get(), tone.Channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(encoder.get(), 128);
  lame_set_bWriteVbrTag(encoder.get(), lengthHeader ? 1 : 0);
  if (lame_init_params(encoder.get()) < 0) Refuse(path, "the encoder refuses the format");

  const std::vector<float> samples = Interleaved(tone);
  const auto frames = static_cast<int>(tone.Frames());
  // LAME's own bound: 1.25 bytes a sample and 7200 more, and 7200 for the flush.
  std::vector<unsigned char> mp3(static_cast<std::size_t>(frames) * 5 / 4 + 2 * 7200);
  const int size = static_cast<int>(mp3.size());
  int written = lame_encode_buffer_interleaved_ieee_float(encoder.get(), samples.data(), frames,
                                                          mp3.data(), size);
  if (written < 0) Refuse(path, "the encoder failed");
  const int flushed = lame_encode_flush(encoder.get(), mp3.data() + written, size - written);
  if (flushed < 0) Refuse(path, "the encoder failed");
  written += flushed;

  TFile file(std::fopen(QFile::encodeName(path).constData(), "w+b"), std::fclose);
  if (!file || std::fwrite(mp3.data(), 1, static_cast<std::size_t>(written), file.get()) !=
                   static_cast<std::size_t>(written)) {
    Refuse(path, "the file cannot be written");
  }
  // The Info frame is written over the silent first frame LAME kept for it.
  if (lengthHeader) lame_mp3_tags_fid(encoder.get(), file.get());
  return path;
}
