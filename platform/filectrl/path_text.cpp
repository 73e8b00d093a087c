#include "platform/filectrl/path_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <vector>

#include "platform/native_path.h"

namespace {

bool StatMode(const QString& path, mode_t& mode) {
  struct stat info {};
  if (path.isEmpty() || stat(EncodeFileName(path).constData(), &info) != 0) return false;
  mode = info.st_mode;
  return true;
}

}  // namespace

QString CurrentFolder() {
  std::vector<char> buffer(256);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return QStringLiteral("/");
    buffer.resize(buffer.size() * 2);
  }
  return DecodeFileName(QByteArray(buffer.data()));
}

QString JoinPath(const QString& folder, const QString& name) {
  return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString AbsolutePath(const QString& text, const QString& base) {
  return text.startsWith(u'/') ? text : JoinPath(base, text);
}

QString CleanFolder(const QString& text) {
  return QDir::cleanPath(text);
}

bool IsFolder(const QString& path) {
  mode_t mode = 0;
  return StatMode(path, mode) && S_ISDIR(mode);
}

bool IsRegularFile(const QString& path) {
  mode_t mode = 0;
  return StatMode(path, mode) && S_ISREG(mode);
}
