#include "tests/desktop/tagged_tone.h"

#include <taglib/apetag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <QBuffer>
#include <QFile>
#include <QImage>

#include "tests/support/run_program.h"

QString WriteTaggedTone(const QString& path, const QList<TTagField>& fields,
                        const QByteArray& coverPng, double seconds) {
  QStringList arguments = {
      QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
      QStringLiteral("error"),        QStringLiteral("-y"),
      QStringLiteral("-f"),           QStringLiteral("lavfi"),
      QStringLiteral("-i"),           QStringLiteral("sine=d=%1").arg(seconds)};
  const QString coverPath = path + QStringLiteral(".cover.png");
  if (!coverPng.isEmpty()) {
    QFile cover(coverPath);
    if (!cover.open(QIODevice::WriteOnly) || cover.write(coverPng) != coverPng.size()) {
      return QStringLiteral("cannot write ") + coverPath;
    }
    cover.close();
    arguments << QStringLiteral("-i") << coverPath << QStringLiteral("-map")
              << QStringLiteral("0:a") << QStringLiteral("-map") << QStringLiteral("1:v")
              << QStringLiteral("-c:v") << QStringLiteral("copy")
              << QStringLiteral("-disposition:v") << QStringLiteral("attached_pic");
  }
  for (const TTagField& field : fields) {
    arguments << QStringLiteral("-metadata") << field.first + u'=' + field.second;
  }
  arguments << path;
  const TProgramRun ffmpeg = RunProgram({QStringLiteral("ffmpeg"), arguments}, 30000);
  QFile::remove(coverPath);
  if (!ffmpeg.Started) return QStringLiteral("ffmpeg did not run: it did not start");
  if (ffmpeg.ExitCode != 0) {
    return QStringLiteral("ffmpeg failed: ") +
           QString::fromLocal8Bit(ffmpeg.Errors + ffmpeg.Output);
  }
  return {};
}

namespace {

TagLib::String TagString(const QString& text) {
  return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

}  // namespace

bool AddTagLibFields(const QString& path, const QList<TTagField>& fields) {
  const QByteArray name = QFile::encodeName(path);
  if (path.endsWith(QStringLiteral(".mp3"))) {
    TagLib::MPEG::File file(name.constData(), false);
    if (!file.isValid()) return false;
    for (const TTagField& field : fields) {
      file.APETag(true)->addValue(TagString(field.first), TagString(field.second));
    }
    return file.save(TagLib::MPEG::File::APE, TagLib::File::StripNone, TagLib::ID3v2::v4,
                     TagLib::File::DoNotDuplicate);
  }
  TagLib::MP4::File file(name.constData(), false);
  if (!file.isValid()) return false;
  for (const TTagField& field : fields) {
    file.tag()->setItem(TagString(QStringLiteral("----:com.apple.iTunes:") + field.first),
                        TagLib::StringList(TagString(field.second)));
  }
  return file.save();
}

QByteArray SmallPng(unsigned rgb) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(rgb);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

namespace {

QByteArray BigEndian(quint32 value, int bitsPerByte) {
  QByteArray bytes(4, '\0');
  const quint32 mask = (1u << bitsPerByte) - 1;
  for (int i = 3; i >= 0; --i, value >>= bitsPerByte) bytes[i] = static_cast<char>(value & mask);
  return bytes;
}

}  // namespace

QByteArray Id3v2TextFrame(const char* id, const QByteArray& text, quint32 claimedSize) {
  const QByteArray data = QByteArray(1, '\0') + text;  // encoding 0: Latin-1
  const auto size = claimedSize ? claimedSize : static_cast<quint32>(data.size());
  return QByteArray(id, 4) + BigEndian(size, 8) + QByteArray(2, '\0') + data;
}

QByteArray Id3v2Tag(const QByteArray& frames, quint32 claimedSize) {
  const auto size = claimedSize ? claimedSize : static_cast<quint32>(frames.size());
  return QByteArrayLiteral("ID3\x03\x00\x00") + BigEndian(size, 7) + frames;
}
