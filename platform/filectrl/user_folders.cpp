#include "platform/filectrl/user_folders.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <optional>

#include "platform/file_start.h"
#include "platform/filectrl/path_text.h"
#include "platform/native_path.h"

namespace {

// user-dirs.dirs holds a line or two per folder; anything longer is not one.
constexpr qsizetype kMaxUserDirsBytes = 64 * 1024;
constexpr QByteArrayView kHomeVariable("$HOME");

QString AbsoluteFromEnvironment(const char* name) {
  const QString value = DecodeFileName(qgetenv(name));
  return value.startsWith(u'/') ? CleanFolder(value) : QString();
}

// The text between double quotes at the start of `text`, a backslash taking the next byte as
// it is, as the shell that reads the file takes it; nothing when the quotes do not close.
std::optional<QByteArray> Quoted(QByteArrayView text) {
  if (!text.startsWith('"')) return std::nullopt;
  QByteArray value;
  for (qsizetype i = 1; i < text.size(); ++i) {
    if (text[i] == '"') return value;
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    value.append(text[i]);
  }
  return std::nullopt;
}

// The folder a `KEY="$HOME/yyy"` or `KEY="/yyy"` line of user-dirs.dirs gives `key`; as in the
// shell, the last line that sets it counts. Empty when no line does.
QString UserDir(const QByteArray& file, QByteArrayView key, const QString& home) {
  QString folder;
  for (const QByteArray& line : file.split('\n')) {
    QByteArrayView rest = QByteArrayView(line).trimmed();
    if (!rest.startsWith(key)) continue;
    rest = rest.sliced(key.size()).trimmed();
    if (!rest.startsWith('=')) continue;
    const std::optional<QByteArray> value = Quoted(rest.sliced(1).trimmed());
    if (!value) continue;
    if (value->startsWith(kHomeVariable) &&
        (value->size() == kHomeVariable.size() || value->at(kHomeVariable.size()) == '/')) {
      if (!home.isEmpty()) folder = home + DecodeFileName(value->mid(kHomeVariable.size()));
    } else if (value->startsWith('/')) {
      folder = DecodeFileName(*value);
    }
  }
  return folder.isEmpty() ? folder : CleanFolder(folder);
}

}  // namespace

QString HomeFolder() {
  return AbsoluteFromEnvironment("HOME");
}

QString ConfigHome() {
  const QString configHome = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  if (!configHome.isEmpty()) return configHome;
  const QString home = HomeFolder();
  return home.isEmpty() ? home : JoinPath(home, QStringLiteral(".config"));
}

QString MusicFolder() {
  const QString home = HomeFolder();
  const QString configHome = ConfigHome();
  QString music;
  if (!configHome.isEmpty()) {
    const QByteArray userDirs =
        ReadFileStart(JoinPath(configHome, QStringLiteral("user-dirs.dirs")), kMaxUserDirsBytes);
    music = UserDir(userDirs, "XDG_MUSIC_DIR", home);
  }
  if (music.isEmpty() && !home.isEmpty()) music = JoinPath(home, QStringLiteral("Music"));
  if (IsFolder(music)) return music;
  if (IsFolder(home)) return home;
  return QStringLiteral("/");
}
