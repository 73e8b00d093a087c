#include "platform/filectrl/settings_location.h"

#include "platform/filectrl/path_text.h"
#include "platform/filectrl/user_folders.h"

QString SettingsFilePath(const QString& exeDir, const QString& program, const QString& fileName) {
  const QString beside = exeDir + fileName;
  const QString configHome = ConfigHome();
  if (IsRegularFile(beside) || configHome.isEmpty()) return beside;
  return JoinPath(JoinPath(configHome, program), fileName);
}
