#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <cstdint>

// A profile file of "[Section]" and "key=value" lines, read once when opened and never written.
// A missing or unreadable file is no error: every key then takes its default.
//
// Section and key names compare ignoring ASCII case, keys without surrounding blanks; names are
// cut to 127 characters. A value is the rest of its line after the first "=", exactly as stored
// (blanks kept), cut to 255 characters. The first of duplicate sections or keys counts. Bytes that
// are not UTF-8 are kept losslessly (DecodeFileName), so a value naming a folder still opens it.
class TIniFile {
 public:
  static constexpr int kMaxNameLength = 127;
  static constexpr int kMaxValueLength = 255;
  // Only this much of a file is read, however large it is.
  static constexpr qsizetype kMaxFileBytes = 4 * 1024 * 1024;

  explicit TIniFile(const QString& fileName);

  // Whether the section holds the key, whatever its value (an empty one too).
  bool ValueExists(const QString& section, const QString& key) const;
  // The value as stored; the default (cut to 255 characters) when the section or key is missing.
  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  // The value converted by TryStrToInt; the default when missing or not a number.
  std::int32_t ReadInteger(const QString& section, const QString& key,
                           std::int32_t defaultValue) const;
  // The integer rule with default 0 or 1; any non-zero value is true.
  bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

 private:
  void Parse(QByteArrayView text);
  // The stored value of the key, or nullptr when the section or key is missing.
  const QString* Find(const QString& section, const QString& key) const;

  // Folded section name -> folded key -> value.
  QHash<QString, QHash<QString, QString>> sections_;
};
