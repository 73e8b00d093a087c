#include "platform/native_path.h"

#include <QStringDecoder>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;
constexpr char16_t kReplacement = 0xFFFD;

bool IsEscaped(char16_t unit) {
  return unit >= 0xDC80 && unit <= 0xDCFF;
}

// Length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
int ValidSequenceLength(const QByteArray& bytes, qsizetype at) {
  const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  int length = 0;
  char32_t minimum = 0;
  char32_t code = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code < minimum || code > 0x10FFFF || surrogate ? 0 : length;
}

}  // namespace

QString DecodeFileName(const QByteArray& bytes) {
  QString name;
  name.reserve(bytes.size());
  // A byte-order mark is a character of the name too: fromUtf8 would drop it.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  for (qsizetype at = 0; at < bytes.size();) {
    const int length = ValidSequenceLength(bytes, at);
    if (length == 0) {
      name.append(
          QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[at]))));
      ++at;
    } else {
      name.append(utf8.decode(QByteArrayView(bytes.constData() + at, length)));
      at += length;
    }
  }
  return name;
}

QByteArray EncodeFileName(const QString& name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  qsizetype runStart = 0;
  const auto flushRun = [&](qsizetype end) {
    bytes.append(QStringView(name).mid(runStart, end - runStart).toUtf8());
  };
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t unit = name[i].unicode();
    if (!IsEscaped(unit)) continue;
    // A carried byte stands alone; a real low surrogate would follow a high one.
    if (i > 0 && name[i - 1].isHighSurrogate()) continue;
    flushRun(i);
    bytes.append(static_cast<char>(unit - kEscapeBase));
    runStart = i + 1;
  }
  flushRun(name.size());
  return bytes;
}

QString DisplayFileName(const QString& name) {
  QString shown = name;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    if (IsEscaped(shown[i].unicode()) && !(i > 0 && shown[i - 1].isHighSurrogate())) {
      shown[i] = QChar(kReplacement);
    }
  }
  return shown;
}
