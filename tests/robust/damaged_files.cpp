#include "tests/robust/damaged_files.h"

#include <sndfile.h>

#include <QFile>
#include <QtEndian>
#include <stdexcept>

#include "lib/midi_writer/midi_writer.h"
#include "tests/support/encoded_writer.h"
#include "tests/support/module_writer.h"
#include "tests/support/mp3_writer.h"
#include "tests/support/tone_writer.h"

namespace {

// One of the types the player lists, and how an intact file of it is made.
struct TType {
  const char* Extension;
  // Empty for a type no tool here writes: only its noise and its empty file are tried.
  std::function<QByteArray(const QDir& scratch, std::int64_t lengthMs)> Intact;
  // What opening it says when its contents are not valid.
  const char* Kind;
  // How much of a file cut in half still plays; -1 when a cut file does not open.
  std::int64_t HalfHeardMs;
  // Whether the header of a sound with no frames opens (and plays nothing).
  bool HeaderOnlyOpens;
  // How long that header plays at most: a module's missing pattern plays as an empty one.
  std::int64_t HeaderOnlyHeardAtMostMs = kDamagedToneMs + kPaddingMs;
};

QByteArray ReadBack(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

std::function<QByteArray(const QDir&, std::int64_t)> Tone(const char* extension, int format,
                                                          int sampleRate = 44100) {
  return [=](const QDir& scratch, std::int64_t lengthMs) {
    TTone tone;
    tone.Format = format;
    tone.SampleRate = sampleRate;
    tone.LengthMs = lengthMs;
    return ReadBack(WriteTone(scratch.filePath(QStringLiteral("intact.") + extension), tone));
  };
}

QByteArray Mp3Tone(const QDir& scratch, std::int64_t lengthMs, bool lengthHeader) {
  TTone tone;
  tone.LengthMs = lengthMs;
  return ReadBack(WriteMp3(scratch.filePath(QStringLiteral("intact.mp3")), tone, lengthHeader));
}

std::function<QByteArray(const QDir&, std::int64_t)> Encoded(
    const char* extension, std::initializer_list<const char*> encoder, int sampleRate = 44100) {
  QStringList options;
  for (const char* option : encoder) options << QLatin1String(option);
  return [=](const QDir& scratch, std::int64_t lengthMs) {
    TTone tone;
    tone.SampleRate = sampleRate;
    tone.LengthMs = lengthMs;
    return ReadBack(
        WriteEncoded(scratch.filePath(QStringLiteral("intact.") + extension), tone, options));
  };
}

// 64 rows at the default 6 ticks of 20 ms.
constexpr std::int64_t kSilentPatternMs = 64 * 6 * TModuleTone::kTickMs;

// A module's song of the length; with none, the module's header alone.
QByteArray Module(const QDir&, std::int64_t lengthMs) {
  TModuleTone tone;
  tone.Rows = static_cast<int>(lengthMs / (tone.Speed * TModuleTone::kTickMs));
  const QByteArray module = ModuleFile(tone);
  return lengthMs == 0 ? module.left(kModuleHeaderBytes) : module;
}

QByteArray Midi(const QDir&, std::int64_t lengthMs) {
  // 96 ticks a quarter at the default 120 beats a minute: 192 ticks a second.
  const auto ticks = static_cast<std::uint32_t>(lengthMs * 192 / 1000);
  TMidiTrackWriter track;
  for (std::uint32_t tick = 0; tick < ticks; tick += 48) track.Note(tick, 40, 60 + tick % 12);
  return MidiFile({track}, 96);
}

const std::vector<TType>& Types() {
  static const std::vector<TType> types = {
      {"wav", Tone("wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16), "wave audio", 490, true},
      {"aiff", Tone("aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16), "AIFF", 490, true},
      {"au", Tone("au", SF_FORMAT_AU | SF_FORMAT_PCM_16), "AU", 490, true},
      {"flac", Tone("flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16), "FLAC", 400, false},
      {"ogg", Tone("ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS), "Ogg", -1, true},
      {"opus", Tone("opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000), "Opus", 0, false},
      {"mp3", [](const QDir& d, std::int64_t ms) { return Mp3Tone(d, ms, true); }, "MP3", 450,
       true},
      {"mid", Midi, "MIDI", -1, true},
      {"m4a", Encoded("m4a", {"-c:a", "aac"}), "MPEG-4 audio", -1, false},
      {"m4b", Encoded("m4b", {"-c:a", "alac", "-f", "ipod"}), "MPEG-4 audio", -1, false},
      {"mp4", Encoded("mp4", {"-c:a", "aac", "-movflags", "+faststart"}), "MPEG-4", 450, false},
      {"aac", Encoded("aac", {"-c:a", "aac"}), "AAC", 450, false},
      {"wma", Encoded("wma", {"-c:a", "wmav2"}), "Windows Media Audio", 450, false},
      {"asf", Encoded("asf", {"-c:a", "wmav2"}), "ASF", 450, false},
      {"wv", Encoded("wv", {"-c:a", "wavpack"}), "WavPack", -1, false},
      {"tta", Encoded("tta", {"-c:a", "tta"}), "True Audio", -1, false},
      {"mka", Encoded("mka", {"-c:a", "libvorbis"}), "Matroska audio", -1, false},
      {"webm", Encoded("webm", {"-c:a", "libopus"}, 48000), "WebM", 450, false},
      {"ac3", Encoded("ac3", {"-c:a", "ac3"}, 48000), "AC-3", 450, false},
      {"eac3", Encoded("eac3", {"-c:a", "eac3"}, 48000), "E-AC-3", 450, false},
      {"dts", Encoded("dts", {"-strict", "-2", "-c:a", "dca"}, 48000), "DTS", 450, false},
      {"caf", Encoded("caf", {"-c:a", "alac"}), "Core Audio", -1, false},
      {"mp2", Encoded("mp2", {"-c:a", "mp2"}, 48000), "MPEG audio", 450, false},
      {"spx", Encoded("spx", {"-c:a", "libspeex"}, 16000), "Speex", -1, false},
      {"ape", {}, "Monkey's Audio", 0, false},
      {"mpc", {}, "Musepack", 0, false},
      {"tak", {}, "TAK", 0, false},
      {"amr", {}, "AMR", 0, false},
      {"ra", {}, "RealAudio", 0, false},
      {"mod", Module, "MOD", -1, true, kSilentPatternMs},
      {"s3m", {}, "S3M", 0, false},
      {"xm", {}, "XM", 0, false},
      {"it", {}, "IT", 0, false},
      {"mptm", {}, "MPTM", 0, false},
      {"669", {}, "tracker module", 0, false},
  };
  return types;
}

QByteArray Noise() {
  QByteArray bytes;
  std::uint32_t state = 2463534242u;
  for (int i = 0; i < 8192; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    bytes.append(static_cast<char>(state));
  }
  return bytes;
}

QString Quoted(const QString& fileName) {
  return QLatin1Char('"') + fileName + QLatin1Char('"');
}

QString NotValid(const QString& fileName, const char* kind) {
  return Quoted(fileName) + QStringLiteral(" is not a valid ") + QLatin1String(kind) +
         QStringLiteral(" file");
}

// Each type as noise, as nothing, as its header alone and cut in half.
void AddDamagedOfEachType(std::vector<TDamagedFile>& files) {
  for (const TType& type : Types()) {
    const QString ext = QLatin1String(type.Extension);
    const std::string name = type.Extension;
    const QString noise = QStringLiteral("noise.") + ext;
    const QString empty = QStringLiteral("empty.") + ext;
    files.push_back(
        {"Noise_" + name, noise, [](const QDir&) { return Noise(); }, NotValid(noise, type.Kind)});
    files.push_back({"Empty_" + name, empty, [](const QDir&) { return QByteArray(); },
                     NotValid(empty, type.Kind)});
    if (!type.Intact) continue;
    const QString half = QStringLiteral("half.") + ext;
    const auto intact = type.Intact;
    files.push_back({"CutInHalf_" + name, half,
                     [intact](const QDir& d) {
                       const QByteArray whole = intact(d, kDamagedToneMs);
                       return whole.left(whole.size() / 2);
                     },
                     type.HalfHeardMs < 0 ? NotValid(half, type.Kind) : QString(),
                     std::max<std::int64_t>(type.HalfHeardMs, 0)});
  }
  // The header alone: the file of a sound with no frames (for MIDI, a track with no events).
  for (const TType& type : Types()) {
    if (!type.Intact) continue;
    const QString name = QStringLiteral("header.") + QLatin1String(type.Extension);
    const auto intact = type.Intact;
    files.push_back({std::string("HeaderOnly_") + type.Extension, name,
                     [intact](const QDir& d) { return intact(d, 0); },
                     type.HeaderOnlyOpens ? QString() : NotValid(name, type.Kind), 0,
                     type.HeaderOnlyHeardAtMostMs});
  }
}

// Offsets in the canonical 44-byte header libsndfile writes for 16-bit PCM.
constexpr int kWaveFormatTag = 20;
constexpr int kWaveRiffSize = 4;
constexpr int kWaveDataSize = 40;

QByteArray Wave(const QDir& scratch) {
  const QByteArray bytes = Tone("wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16)(scratch, kDamagedToneMs);
  if (bytes.mid(12, 4) != "fmt " || bytes.mid(kWaveDataSize - 4, 4) != "data") {
    throw std::runtime_error("the WAV header is not the canonical one the fixtures patch");
  }
  return bytes;
}

QByteArray Patched32(QByteArray bytes, int offset, std::uint32_t value) {
  qToLittleEndian(value, bytes.data() + offset);
  return bytes;
}

void AddOddHeaders(std::vector<TDamagedFile>& files) {
  files.push_back({"WaveClaimsFarMoreData", QStringLiteral("claims.wav"),
                   [](const QDir& d) {
                     return Patched32(Patched32(Wave(d), kWaveDataSize, 0x7FFFFF00u), kWaveRiffSize,
                                      0x7FFFFF24u);
                   },
                   QString(), kDamagedToneMs});
  files.push_back({"WaveOfAnUnknownCodec", QStringLiteral("codec.wav"),
                   [](const QDir& d) {
                     QByteArray bytes = Wave(d);
                     qToLittleEndian(std::uint16_t{0x7A31}, bytes.data() + kWaveFormatTag);
                     return bytes;
                   },
                   NotValid(QStringLiteral("codec.wav"), "wave audio")});
  files.push_back({"Mp3WithoutLengthHeader", QStringLiteral("bare.mp3"),
                   [](const QDir& d) { return Mp3Tone(d, kDamagedToneMs, false); }, QString(),
                   kDamagedToneMs - 30});
  files.push_back({"MidiChunkLongerThanTheFile", QStringLiteral("long.mid"),
                   [](const QDir&) {
                     return MidiHeader(0, 1, 96) +
                            QByteArray("MTrk\x00\x10\x00\x00\x00\x90\x3C\x40", 12);
                   },
                   NotValid(QStringLiteral("long.mid"), "MIDI")});
  files.push_back({"MidiWithoutTracks", QStringLiteral("bare.mid"),
                   [](const QDir&) { return MidiHeader(1, 0, 96); },
                   NotValid(QStringLiteral("bare.mid"), "MIDI")});
  // The form claims more than the file holds, but the music inside is whole: it plays.
  files.push_back(
      {"RmiFormLongerThanTheFile", QStringLiteral("form.rmi"),
       [](const QDir& d) { return Patched32(RmidFile(Midi(d, kDamagedToneMs)), 4, 0x00FFFFFFu); },
       QString(), kDamagedToneMs - 100, kDamagedToneMs + kReleaseMs});
  files.push_back(
      {"RmiDataLongerThanTheFile", QStringLiteral("data.rmi"),
       [](const QDir& d) { return Patched32(RmidFile(Midi(d, kDamagedToneMs)), 16, 0x00FFFFFFu); },
       NotValid(QStringLiteral("data.rmi"), "MIDI")});
  files.push_back({"RmiWrapperOfNoise", QStringLiteral("noise.rmi"),
                   [](const QDir&) { return QByteArray("RIFF\x10\0\0\0RMIDdata", 16) + Noise(); },
                   NotValid(QStringLiteral("noise.rmi"), "MIDI")});
}

}  // namespace

std::vector<TDamagedFile> DamagedFiles() {
  std::vector<TDamagedFile> files;
  AddDamagedOfEachType(files);
  AddOddHeaders(files);
  return files;
}

QString WriteDamagedFile(const QDir& folder, const TDamagedFile& file) {
  QDir scratch(folder.filePath(QStringLiteral(".scratch")));
  scratch.mkpath(QStringLiteral("."));
  const QByteArray bytes = file.Bytes(scratch);
  scratch.removeRecursively();
  return WriteFixtureFile(folder.filePath(file.FileName), bytes);
}

void PrintTo(const TDamagedFile& file, std::ostream* out) {
  *out << file.Name;
}
