#include "tests/media/devices/encoded_cases.h"

#include "tests/support/encoded_writer.h"

namespace {

QStringList Args(std::initializer_list<const char*> args) {
  QStringList list;
  for (const char* arg : args) list << QLatin1String(arg);
  return list;
}

}  // namespace

TTone TEncodedCase::Tone(std::int64_t lengthMs) const {
  TTone tone;
  tone.SampleRate = SampleRate;
  tone.Channels = Channels;
  tone.LengthMs = lengthMs;
  return tone;
}

QString TEncodedCase::Write(const QDir& folder, std::int64_t lengthMs) const {
  return WriteEncoded(folder.filePath(QLatin1String(FileName)), Tone(lengthMs), Encoder);
}

const std::vector<TEncodedCase>& EncodedCases() {
  static const std::vector<TEncodedCase> cases = {
      {"AacInM4a", "tone.m4a", Args({"-c:a", "aac"}), 44100, 2, false, 1, 5},
      {"AlacInM4a", "tone.m4a", Args({"-c:a", "alac"}), 44100, 2, true, 0, 0},
      {"AacInMp4", "tone.mp4", Args({"-c:a", "aac"}), 48000, 1, false, 1, 5},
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
      {"AlacInCaf", "tone.caf", Args({"-c:a", "alac"}), 44100, 2, true, 0, 95},
      {"Mp2", "tone.mp2", Args({"-c:a", "mp2"}), 48000, 2, false, 50, 50},
      {"Speex", "tone.spx", Args({"-c:a", "libspeex"}), 16000, 1, false, 50, 50},
  };
  return cases;
}
