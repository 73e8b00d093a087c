// Makes the demo `./dev run` plays: a folder of short pieces written here, and the settings
// file beside the built player that points it at them.
//
//   make_demo <demo folder> <settings file>
//
// Each piece, and the settings file, is written only when it is not there yet, so nothing the
// user changed or put there is ever overwritten. The sampled pieces carry a track gain that
// brings them to the level the MIDI tune (which no tag can carry) plays at, so the demo plays
// evenly.
#include <sndfile.h>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "lib/midi_writer/midi_writer.h"
#include "tools/make_demo/levels.h"
#include "tools/make_demo/pieces.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr float kPeak = 0.6f;
constexpr std::uint16_t kDivision = 480;
constexpr int kMicrosecondsPerMinute = 60000000;
constexpr int kMelodyChannel = 0;
constexpr int kBassChannel = 1;
constexpr int kLoudestVelocity = 127;
constexpr int kChannelVolume = 7;
constexpr int kFullVolume = 127;
// The level the pieces are brought to where the MIDI tune cannot be measured (no soundfont).
constexpr double kFallbackLevelDb = -30;

void WriteSound(const QString& path, const TPiece& piece) {
  const std::vector<float> samples = Render(piece.Tune, kRate, kPeak);
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = kChannels;
  info.format = piece.Format;
  SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error(sf_strerror(nullptr));
  const auto frames = static_cast<sf_count_t>(samples.size() / kChannels);
  const sf_count_t written = sf_writef_float(file, samples.data(), frames);
  sf_close(file);
  if (written != frames) throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray ChannelVolume(int channel, int volume) {
  const char event[] = {static_cast<char>(0xB0 | channel), static_cast<char>(kChannelVolume),
                        static_cast<char>(volume)};
  return QByteArray(event, sizeof event);
}

// As loud as the synthesizer plays a tune: every channel and note at full volume.
QByteArray Midi(const TPiece& piece) {
  TMidiTrackWriter track;
  track.Tempo(0, static_cast<std::uint32_t>(kMicrosecondsPerMinute / piece.Tune.BeatsPerMinute))
      .Program(0, piece.MelodyProgram, kMelodyChannel)
      .Program(0, piece.BassProgram, kBassChannel)
      .Raw(0, ChannelVolume(kMelodyChannel, kFullVolume))
      .Raw(0, ChannelVolume(kBassChannel, kFullVolume));
  for (const TNote& note : piece.Tune.Notes) {
    track.Note(static_cast<std::uint32_t>(note.Beat * kDivision),
               static_cast<std::uint32_t>(note.Beats * kDivision), note.Key,
               static_cast<int>(std::lround(note.Level * kLoudestVelocity)),
               note.Bass ? kBassChannel : kMelodyChannel);
  }
  return MidiFile({track}, kDivision);
}

const TPiece* MidiPiece(const std::vector<TPiece>& pieces) {
  for (const TPiece& piece : pieces) {
    if (piece.Format == 0) return &piece;
  }
  return nullptr;
}

// The level the MIDI tune plays at, which the other pieces are brought to.
double DemoLevelDb(const std::vector<TPiece>& pieces) {
  const TPiece* midi = MidiPiece(pieces);
  const QTemporaryDir scratch;
  if (midi == nullptr || !scratch.isValid()) return kFallbackLevelDb;
  const QString path = scratch.filePath(QStringLiteral("level.mid"));
  WriteFixtureFile(path, Midi(*midi));
  try {
    return MeasureLevel(path).RmsDb;
  } catch (const std::exception&) {
    return kFallbackLevelDb;
  }
}

TagLib::String GainText(const char* format, double value) {
  return TagLib::String(QString::asprintf(format, value).toStdString());
}

// Tags the sound at `path` with the track gain that brings it to `levelDb`.
void TagGain(const QString& path, double levelDb) {
  const TLevel level = MeasureLevel(path);
  if (!std::isfinite(level.RmsDb) || level.Peak <= 0) return;
  TagLib::FileRef file(QFile::encodeName(path).constData(), false);
  if (file.isNull()) throw std::runtime_error("cannot tag " + path.toStdString());
  TagLib::PropertyMap properties = file.file()->properties();
  properties.replace("REPLAYGAIN_TRACK_GAIN", GainText("%.2f dB", levelDb - level.RmsDb));
  properties.replace("REPLAYGAIN_TRACK_PEAK", GainText("%.6f", level.Peak));
  file.file()->setProperties(properties);
  if (!file.save()) throw std::runtime_error("cannot tag " + path.toStdString());
}

// Written under a hidden name of the same type first, so a piece is there whole or not at all.
void WritePiece(const QString& folder, const TPiece& piece, double levelDb) {
  const QString name = QString::fromUtf8(piece.FileName);
  const QString part = folder + QStringLiteral("/.") + name;
  const QString path = folder + u'/' + name;
  if (piece.Format == 0) {
    WriteFixtureFile(part, Midi(piece));
  } else {
    WriteSound(part, piece);
    TagGain(part, levelDb);
  }
  if (!QFile::rename(part, path)) throw std::runtime_error("cannot name " + path.toStdString());
}

void WriteSettings(const QString& path, const QString& folder) {
  const QString settings = QStringLiteral(
                               "[Options]\n"
                               "Ext=%1\n"
                               "Mode=2\n"
                               "Pause=1\n"
                               "Min=0\n"
                               "Dir=%2\n")
                               .arg(DemoMask(), folder);
  WriteFixtureFile(path, settings.toUtf8());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_demo <demo folder> <settings file>\n");
    return 2;
  }
  const QString folder = QFileInfo(QFile::decodeName(argv[1])).absoluteFilePath();
  const QString settings = QFile::decodeName(argv[2]);
  try {
    if (!QDir().mkpath(folder)) throw std::runtime_error("cannot make " + folder.toStdString());
    const std::vector<TPiece> pieces = DemoPieces();
    std::vector<const TPiece*> missing;
    for (const TPiece& piece : pieces) {
      if (!QFileInfo::exists(folder + u'/' + QString::fromUtf8(piece.FileName))) {
        missing.push_back(&piece);
      }
    }
    if (!missing.empty()) {
      const double levelDb = DemoLevelDb(pieces);
      for (const TPiece* piece : missing) WritePiece(folder, *piece, levelDb);
    }
    if (!QFileInfo::exists(settings)) {
      WriteSettings(settings, folder);
      std::fprintf(stderr,
                   "make_demo: %s plays the demo in %s; set Dir= and Ext= there for your own "
                   "music\n",
                   qPrintable(settings), qPrintable(folder));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_demo: %s\n", error.what());
    return 1;
  }
  return 0;
}
