#include "tests/support/encoded_writer.h"

#include <QFile>
#include <stdexcept>

#include "tests/support/run_program.h"

QString WriteEncoded(const QString& path, const TTone& tone, const QStringList& encoder) {
  TTone pcm = tone;
  pcm.Format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  const QString wave = WriteTone(path + QStringLiteral(".source.wav"), pcm);
  const TProgramRun ffmpeg =
      RunProgram({QStringLiteral("ffmpeg"),
                  QStringList{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                              QStringLiteral("-loglevel"), QStringLiteral("error"),
                              QStringLiteral("-y"), QStringLiteral("-i"), wave} +
                      encoder + QStringList{path}});
  QFile::remove(wave);
  if (ffmpeg.ExitCode != 0) {
    throw std::runtime_error("ffmpeg cannot write " + path.toStdString() + ": " +
                             (ffmpeg.Started ? ffmpeg.Errors.toStdString() : "it did not start"));
  }
  return path;
}
