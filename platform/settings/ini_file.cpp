#include "platform/settings/ini_file.h"

#include <QByteArray>
#include <algorithm>

#include "platform/file_start.h"
#include "platform/native_path.h"
#include "platform/settings/str_to_int.h"

namespace {

constexpr qsizetype kMaxBytesPerCharacter = 4;
constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

QByteArrayView TrimBlanks(QByteArrayView text) {
  while (!text.isEmpty() && IsBlank(text.front())) text = text.sliced(1);
  while (!text.isEmpty() && IsBlank(text.back())) text.chop(1);
  return text;
}

// The first `count` characters; a surrogate pair is one character and is never split.
QString LeftCharacters(const QString& text, qsizetype count) {
  qsizetype units = 0;
  for (qsizetype characters = 0; units < text.size() && characters < count; ++characters) {
    const bool pair = text[units].isHighSurrogate() && units + 1 < text.size() &&
                      text[units + 1].isLowSurrogate();
    units += pair ? 2 : 1;
  }
  return text.left(units);
}

// Decodes only as many bytes as `count` characters can take, so a huge line costs nothing.
QString DecodeLeft(QByteArrayView bytes, qsizetype count) {
  const QByteArrayView head = bytes.first(std::min(bytes.size(), count * kMaxBytesPerCharacter));
  return LeftCharacters(DecodeFileName(head.toByteArray()), count);
}

QString FoldAsciiCase(QString name) {
  for (QChar& c : name) {
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
  }
  return name;
}

QString StoredName(QByteArrayView stored) {
  return FoldAsciiCase(DecodeLeft(TrimBlanks(stored), TIniFile::kMaxNameLength));
}

QString RequestedName(const QString& requested) {
  return FoldAsciiCase(LeftCharacters(requested, TIniFile::kMaxNameLength));
}

}  // namespace

TIniFile::TIniFile(const QString& fileName) {
  const QByteArray text = ReadFileStart(fileName, kMaxFileBytes);
  Parse(text);
}

void TIniFile::Parse(QByteArrayView text) {
  if (text.startsWith(kByteOrderMark)) text = text.sliced(kByteOrderMark.size());
  // Lines before the first section and in a repeated one belong nowhere.
  QHash<QString, QString>* section = nullptr;
  while (!text.isEmpty()) {
    const qsizetype end = text.indexOf('\n');
    QByteArrayView line = end < 0 ? text : text.first(end);
    text = end < 0 ? QByteArrayView() : text.sliced(end + 1);
    if (line.endsWith('\r')) line.chop(1);

    const QByteArrayView content = TrimBlanks(line);
    if (content.startsWith('[')) {
      const QByteArrayView inside = content.sliced(1);
      const qsizetype close = inside.indexOf(']');
      const QString name = StoredName(close < 0 ? inside : inside.first(close));
      section = sections_.contains(name) ? nullptr : &sections_[name];
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    if (section == nullptr || equals < 0) continue;
    const QString key = StoredName(line.first(equals));
    if (!section->contains(key))
      section->insert(key, DecodeLeft(line.sliced(equals + 1), kMaxValueLength));
  }
}

const QString* TIniFile::Find(const QString& section, const QString& key) const {
  const auto keys = sections_.constFind(RequestedName(section));
  if (keys == sections_.cend()) return nullptr;
  const auto value = keys->constFind(RequestedName(key));
  return value == keys->cend() ? nullptr : &*value;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  return Find(section, key) != nullptr;
}

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& defaultValue) const {
  const QString* value = Find(section, key);
  return value != nullptr ? *value : LeftCharacters(defaultValue, kMaxValueLength);
}

std::int32_t TIniFile::ReadInteger(const QString& section, const QString& key,
                                   std::int32_t defaultValue) const {
  std::int32_t value = defaultValue;
  TryStrToInt(ReadString(section, key, QString()), value);
  return value;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}
