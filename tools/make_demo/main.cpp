// Makes the demo `./dev run` plays: a folder of short pieces written here, and the settings
// file beside the built player that points it at them.
//
//   make_demo <demo folder> <settings file>
//
// Each piece, and the settings file, is written only when it is not there yet, so nothing the
// user changed or put there is ever overwritten.
#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <stdexcept>

#include "lib/midi_writer/midi_writer.h"
#include "tools/make_demo/pieces.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr float kPeak = 0.6f;
constexpr std::uint16_t kDivision = 480;
constexpr int kMicrosecondsPerMinute = 60000000;
constexpr int kMelodyChannel = 0;
constexpr int kBassChannel = 1;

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

QByteArray Midi(const TPiece& piece) {
  TMidiTrackWriter track;
  track.Tempo(0, static_cast<std::uint32_t>(kMicrosecondsPerMinute / piece.Tune.BeatsPerMinute))
      .Program(0, piece.MelodyProgram, kMelodyChannel)
      .Program(0, piece.BassProgram, kBassChannel);
  for (const TNote& note : piece.Tune.Notes) {
    track.Note(static_cast<std::uint32_t>(note.Beat * kDivision),
               static_cast<std::uint32_t>(note.Beats * kDivision), note.Key,
               static_cast<int>(note.Level * 100), note.Bass ? kBassChannel : kMelodyChannel);
  }
  return MidiFile({track}, kDivision);
}

// Written under another name first, so a piece is there whole or not at all.
void WritePiece(const QString& path, const TPiece& piece) {
  const QString part = path + QStringLiteral(".part");
  if (piece.Format == 0) {
    WriteFixtureFile(part, Midi(piece));
  } else {
    WriteSound(part, piece);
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
    for (const TPiece& piece : DemoPieces()) {
      const QString path = folder + u'/' + QString::fromUtf8(piece.FileName);
      if (!QFileInfo::exists(path)) WritePiece(path, piece);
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
