// The user's folders from the environment and user-dirs.dirs, and where a program's settings
// file is found: beside the executable first, else in the user's configuration folder.
#include "platform/filectrl/user_folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/filectrl/settings_location.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scoped_environment.h"

namespace {

// A user whose home and configuration folders are the test's.
class UserFoldersTest : public testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    QDir().mkpath(Home());
    environment.Set("HOME", QFile::encodeName(Home()));
    environment.Unset("XDG_CONFIG_HOME");
  }
  QString Path(const QString& relative) const { return root.filePath(relative); }
  QString Home() const { return Path(QStringLiteral("home")); }
  QString MakeFolder(const QString& relative) const {
    QDir().mkpath(Path(relative));
    return Path(relative);
  }
  void WriteFile(const QString& relative, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(Path(relative)).path());
    QFile file(Path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir root;
  TScopedEnvironment environment;
};

TEST_F(UserFoldersTest, ConfigHomeIsAnAbsoluteXdgConfigHomeElseDotConfigInTheHome) {
  const struct {
    const char* name;
    std::function<void()> set;
    QString expected;
  } cases[] = {
      {"set", [&] { environment.Set("XDG_CONFIG_HOME", QFile::encodeName(Path("conf/"))); },
       Path(QStringLiteral("conf"))},
      {"unset", [&] { environment.Unset("XDG_CONFIG_HOME"); }, Home() + "/.config"},
      {"empty", [&] { environment.Set("XDG_CONFIG_HOME", ""); }, Home() + "/.config"},
      {"relative", [&] { environment.Set("XDG_CONFIG_HOME", "conf"); }, Home() + "/.config"},
      {"nor home",
       [&] {
         environment.Unset("XDG_CONFIG_HOME");
         environment.Unset("HOME");
       },
       QString()},
  };
  for (const auto& c : cases) {
    c.set();
    EXPECT_EQ(ConfigHome(), c.expected) << c.name;
  }
}

struct TUserDirsCase {
  const char* name;
  QByteArray file;
  // Relative to the home folder; empty for the home folder itself.
  const char* music;
};

void PrintTo(const TUserDirsCase& c, std::ostream* out) {
  *out << c.name;
}

class UserDirsTest : public UserFoldersTest, public testing::WithParamInterface<TUserDirsCase> {};

// Every folder the cases name is there, ~/Music too, so only the file decides.
TEST_P(UserDirsTest, TheMusicLineNamesTheFolder) {
  for (const char* folder : {"Music", "My Music", "A \"B\" \\C", "first", "last"}) {
    MakeFolder(QStringLiteral("home/") + QLatin1String(folder));
  }
  WriteFile(QStringLiteral("home/.config/user-dirs.dirs"), GetParam().file);
  const QString music = QLatin1String(GetParam().music);
  EXPECT_EQ(MusicFolder(), music.isEmpty() ? Home() : Home() + u'/' + music);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UserDirsTest,
    testing::Values(
        TUserDirsCase{"BelowHome", "XDG_MUSIC_DIR=\"$HOME/My Music\"\n", "My Music"},
        TUserDirsCase{"AmongOthers",
                      "# comment\nXDG_DESKTOP_DIR=\"$HOME/first\"\n  XDG_MUSIC_DIR=\"$HOME/last\"  "
                      "\nXDG_VIDEOS_DIR=\"$HOME/first\"",
                      "last"},
        TUserDirsCase{"Escaped", "XDG_MUSIC_DIR=\"$HOME/A \\\"B\\\" \\\\C\"", "A \"B\" \\C"},
        TUserDirsCase{"TheLastLineCounts",
                      "XDG_MUSIC_DIR=\"$HOME/first\"\nXDG_MUSIC_DIR=\"$HOME/last\"", "last"},
        TUserDirsCase{"TheHomeItself", "XDG_MUSIC_DIR=\"$HOME\"", ""},
        TUserDirsCase{"TrailingSlash", "XDG_MUSIC_DIR=\"$HOME/last/\"", "last"},
        TUserDirsCase{"CommentedOut", "#XDG_MUSIC_DIR=\"$HOME/last\"", "Music"},
        TUserDirsCase{"RelativePath", "XDG_MUSIC_DIR=\"last\"", "Music"},
        TUserDirsCase{"AnotherVariable", "XDG_MUSIC_DIRS=\"$HOME/last\"", "Music"},
        TUserDirsCase{"NotTheHomeVariable", "XDG_MUSIC_DIR=\"$HOMEDIR/last\"", "Music"},
        TUserDirsCase{"QuoteNotClosed", "XDG_MUSIC_DIR=\"$HOME/last", "Music"},
        TUserDirsCase{"Empty", "", "Music"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TSettingsCase {
  const char* name;
  // Sets up the user and the program's folder; returns where the settings file is read from.
  std::function<QString(UserFoldersTest&, const QString& exeDir)> prepare;
};

void PrintTo(const TSettingsCase& c, std::ostream* out) {
  *out << c.name;
}

class SettingsLocationTest : public UserFoldersTest,
                             public testing::WithParamInterface<TSettingsCase> {};

TEST_P(SettingsLocationTest, BesideTheExecutableFirstThenTheUsersConfiguration) {
  const QString exeDir = MakeFolder(QStringLiteral("usr/bin")) + u'/';
  const QString expected = GetParam().prepare(*this, exeDir);
  EXPECT_EQ(SettingsFilePath(exeDir, QStringLiteral("velmora"), QStringLiteral("velmora.ini")),
            expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, SettingsLocationTest,
    testing::Values(
        TSettingsCase{"BesideTheExecutable",
                      [](UserFoldersTest& t, const QString& exeDir) {
                        t.WriteFile(QStringLiteral("usr/bin/velmora.ini"), "[Options]\n");
                        return exeDir + QStringLiteral("velmora.ini");
                      }},
        TSettingsCase{"XdgConfigHomeSet",
                      [](UserFoldersTest& t, const QString&) {
                        t.environment.Set("XDG_CONFIG_HOME", QFile::encodeName(t.Path("conf")));
                        return t.Path(QStringLiteral("conf/velmora/velmora.ini"));
                      }},
        TSettingsCase{"XdgConfigHomeUnset",
                      [](UserFoldersTest& t, const QString&) {
                        return t.Home() + QStringLiteral("/.config/velmora/velmora.ini");
                      }},
        TSettingsCase{"XdgConfigHomeRelative",
                      [](UserFoldersTest& t, const QString&) {
                        t.environment.Set("XDG_CONFIG_HOME", "conf");
                        return t.Home() + QStringLiteral("/.config/velmora/velmora.ini");
                      }},
        TSettingsCase{"BothPresent",
                      [](UserFoldersTest& t, const QString& exeDir) {
                        t.WriteFile(QStringLiteral("home/.config/velmora/velmora.ini"),
                                    "[Options]\n");
                        t.WriteFile(QStringLiteral("usr/bin/velmora.ini"), "[Options]\n");
                        return exeDir + QStringLiteral("velmora.ini");
                      }},
        TSettingsCase{"NoHomeNorXdgConfigHome",
                      [](UserFoldersTest& t, const QString& exeDir) {
                        t.environment.Unset("HOME");
                        return exeDir + QStringLiteral("velmora.ini");
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
