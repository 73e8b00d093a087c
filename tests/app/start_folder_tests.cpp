// With no start folder in the settings, or one that is gone, start-up opens the user's music
// folder as xdg-user-dir finds it; the home folder stands in when that is no folder, and the
// root when there is no home either.
#include <QDir>
#include <QFile>
#include <functional>

#include "platform/banner/gif_animator.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/media/player/media_player.h"
#include "tests/app/velmora_fixture.h"
#include "tests/support/recorded_errors.h"

namespace {

class StartFolderTest : public VelmoraFixture {
 public:
  using VelmoraFixture::Home;
  using VelmoraFixture::Path;
  TScopedEnvironment& Environment() { return environment_; }
  QString MakeHomeFolder(const QString& name) {
    QDir().mkpath(Home() + u'/' + name);
    return Home() + u'/' + name;
  }
  void WriteUserDirs(const QString& configHome, const QByteArray& lines) {
    QDir().mkpath(configHome);
    QFile file(configHome + QStringLiteral("/user-dirs.dirs"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# written by xdg-user-dirs-update\n" + lines + '\n');
  }
  void WriteUserDirs(const QByteArray& lines) {
    WriteUserDirs(Home() + QStringLiteral("/.config"), lines);
  }
};

struct TStartFolderCase {
  const char* name;
  // Sets up the user's folders; returns the folder start-up should open.
  std::function<QString(StartFolderTest&)> prepare;
};

void PrintTo(const TStartFolderCase& c, std::ostream* out) {
  *out << c.name;
}

class DefaultStartFolderTest : public StartFolderTest,
                               public testing::WithParamInterface<TStartFolderCase> {};

TEST_P(DefaultStartFolderTest, OpensTheMusicFolderOrWhatStandsInForIt) {
  const QString expected = GetParam().prepare(*this);
  ASSERT_FALSE(expected.isEmpty());
  for (const char* dir : {"", "Dir=/no/such/folder"}) {
    WriteSettings(QLatin1String(dir));
    TVelmora& form = Start();
    EXPECT_EQ(form.DirectoryListBox1->Directory(), expected) << (*dir ? dir : "no Dir");
    EXPECT_TRUE(RecordedErrors::Take().isEmpty());
  }
}

const TStartFolderCase kStartFolderCases[] = {
    {"UserDirsNameAFolderInTheHome",
     [](StartFolderTest& t) {
       t.MakeHomeFolder(QStringLiteral("Music"));
       t.WriteUserDirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_MUSIC_DIR=\"$HOME/My Tunes\"");
       return t.MakeHomeFolder(QStringLiteral("My Tunes"));
     }},
    {"UserDirsNameAnAbsoluteFolder",
     [](StartFolderTest& t) {
       const QString songs = t.Path(QStringLiteral("shared/songs"));
       QDir().mkpath(songs);
       t.WriteUserDirs("XDG_MUSIC_DIR=\"" + QFile::encodeName(songs) + '"');
       return songs;
     }},
    {"UserDirsInXdgConfigHome",
     [](StartFolderTest& t) {
       const QString configHome = t.Path(QStringLiteral("config"));
       t.Environment().Set("XDG_CONFIG_HOME", QFile::encodeName(configHome));
       t.WriteUserDirs("XDG_MUSIC_DIR=\"$HOME/Elsewhere\"");  // not read: the variable wins
       t.WriteUserDirs(configHome, "XDG_MUSIC_DIR=\"$HOME/Audio\"");
       t.MakeHomeFolder(QStringLiteral("Elsewhere"));
       return t.MakeHomeFolder(QStringLiteral("Audio"));
     }},
    {"UserDirsAbsentMusicInTheHome",
     [](StartFolderTest& t) { return t.MakeHomeFolder(QStringLiteral("Music")); }},
    {"UserDirsAbsentNoMusicFolder", [](StartFolderTest& t) { return t.Home(); }},
    {"UserDirsNameAMissingFolder",
     [](StartFolderTest& t) {
       t.MakeHomeFolder(QStringLiteral("Music"));
       t.WriteUserDirs("XDG_MUSIC_DIR=\"$HOME/Gone\"");
       return t.Home();
     }},
    {"NoHome",
     [](StartFolderTest& t) {
       t.Environment().Unset("HOME");
       return QStringLiteral("/");
     }},
    {"HomeThatIsGone",
     [](StartFolderTest& t) {
       t.Environment().Set("HOME", QFile::encodeName(t.Path(QStringLiteral("nobody"))));
       return QStringLiteral("/");
     }},
    {"HomeNotAnAbsolutePath",
     [](StartFolderTest& t) {
       t.Environment().Set("HOME", "home");
       return QStringLiteral("/");
     }},
};

INSTANTIATE_TEST_SUITE_P(Users, DefaultStartFolderTest, testing::ValuesIn(kStartFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartFolderTest, AFirstRunPlaysTheMusicFolderCollapsed) {
  MakeTones(QStringLiteral("home/Music"), {QStringLiteral("song.wav")});
  TVelmora& form = Start();  // no settings file at all
  EXPECT_EQ(form.DirectoryListBox1->Directory(), Home() + QStringLiteral("/Music"));
  EXPECT_EQ(PlayerFileName(), QStringLiteral("song.wav"));
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(form.ClientHeight(), form.GIF1->height());
}

}  // namespace
