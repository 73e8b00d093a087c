#include "tests/support/encoded_writer.h"

#include <QFile>
#include <QProcess>
#include <stdexcept>

QString WriteEncoded(const QString& path, const TTone& tone, const QStringList& encoder) {
  TTone pcm = tone;
  pcm.Format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  const QString wave = WriteTone(path + QStringLiteral(".source.wav"), pcm);
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
  ffmpeg.start(QStringLiteral("ffmpeg"),
               QStringList{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                           QStringLiteral("-loglevel"), QStringLiteral("error"),
                           QStringLiteral("-y"), QStringLiteral("-i"), wave} +
                   encoder + QStringList{path});
  const bool finished = ffmpeg.waitForFinished(60000);
  const QByteArray said = ffmpeg.readAll();
  QFile::remove(wave);
  if (!finished || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
    throw std::runtime_error("ffmpeg cannot write " + path.toStdString() + ": " +
                             said.toStdString() + ffmpeg.errorString().toStdString());
  }
  return path;
}
