// Folder entries that match the mask but are no plain files, files the user may not read, odd
// names and very long paths: the window lists, plays or reports each, and goes on answering.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QTest>
#include <cerrno>

#include "platform/filectrl/file_list_box.h"
#include "platform/forms/timer.h"
#include "platform/media/player/media_player.h"
#include "platform/native_path.h"
#include "tests/app/velmora_fixture.h"
#include "tests/filectrl/folder_fixture.h"
#include "tests/support/list_input.h"
#include "tests/support/recorded_errors.h"
#include "tests/support/tone_writer.h"

namespace {

class FolderEntriesTest : public VelmoraFixture {
 protected:
  // A tone under the raw name `name` in `folder` (any bytes but "/" and NUL).
  static void MakeTone(const QString& folder, const QByteArray& name) {
    const QString plain = WriteTone(folder + QStringLiteral("/.tone.wav"), tone_);
    const QByteArray target = EncodeFileName(folder) + '/' + name;
    ASSERT_EQ(::rename(EncodeFileName(plain).constData(), target.constData()), 0) << name.data();
  }

  // A shown window on `folder` in Next mode; start-up plays its first file.
  TVelmora& StartOn(const QString& folder) {
    WriteSettings(QStringLiteral("Mode=2\nMin=0\nDir=%1").arg(folder));
    TVelmora& form = StartShown();
    return form;
  }

  static inline TTone tone_ = [] {
    TTone tone;
    tone.LengthMs = 50;
    return tone;
  }();
  TFolderFixture folder_;
};

TEST_F(FolderEntriesTest, EntriesThatAreNoPlainFilesAreNeverListedNorPlayed) {
  MakeTone(folder_.Path(), "a.wav");
  folder_.MakeFolder("b.wav");
  folder_.MakeFifo("c.wav");
  if (!folder_.MakeDeviceNode("d.wav")) folder_.MakeLink("d.wav", "/dev/zero");
  folder_.MakeLink("e.wav", "nowhere.wav");
  folder_.MakeLink("f.wav", "f.wav");
  folder_.MakeLink("g.wav", "a.wav");
  MakeTone(folder_.Path(), "h.wav");
  TVelmora& form = StartOn(folder_.Path());
  EXPECT_EQ(
      ShownTexts(*form.FileListBox1),
      QStringList({QStringLiteral("a.wav"), QStringLiteral("g.wav"), QStringLiteral("h.wav")}));
  EXPECT_EQ(form.LastIndex, 2);
  EXPECT_EQ(PlayerFileName(), QStringLiteral("a.wav"));
  EXPECT_EQ(NextAfterGap(), QStringLiteral("g.wav"));
  EXPECT_EQ(NextAfterGap(), QStringLiteral("h.wav"));
  EXPECT_EQ(NextAfterGap(), QStringLiteral("a.wav"));
  EXPECT_EQ(NextAfterGap(), QStringLiteral("g.wav"));
  EXPECT_EQ(RecordedErrors::Take(), QStringList());
}

// What the list showed can change before it is played: a FIFO put in a file's place must not
// block the player (opening it for reading would wait for a writer for ever).
TEST_F(FolderEntriesTest, AFileTurnedIntoAFifoWhileShownIsReportedWithoutBlocking) {
  MakeTone(folder_.Path(), "a.wav");
  MakeTone(folder_.Path(), "b.wav");
  MakeTone(folder_.Path(), "c.wav");
  TVelmora& form = StartOn(folder_.Path());
  ClickRow(*form.FileListBox1, 0);
  ASSERT_EQ(::unlink(EncodeFileName(folder_.PathOf("b.wav")).constData()), 0);
  folder_.MakeFifo("b.wav");
  PlayToEnd();
  Tick();
  EXPECT_EQ(RecordedErrors::Take(), QStringList{QStringLiteral("\"b.wav\" is not a file.")});
  ASSERT_TRUE(form.Timer1->Enabled());  // the next file follows after the gap
  Tick();
  EXPECT_EQ(PlayerFileName(), QStringLiteral("c.wav"));
}

// While it lives the process acts with the rights of an ordinary user, even when the tests
// run as root (whom file permissions do not stop): the real uid stays, so it can come back.
class TOrdinaryUser {
 public:
  static constexpr uid_t kNobody = 65534;
  TOrdinaryUser() {
    if (::geteuid() != 0) return;
    dropped_ = ::setresuid(static_cast<uid_t>(-1), kNobody, static_cast<uid_t>(-1)) == 0;
  }
  ~TOrdinaryUser() {
    if (dropped_) ::setresuid(static_cast<uid_t>(-1), 0, static_cast<uid_t>(-1));
  }
  TOrdinaryUser(const TOrdinaryUser&) = delete;
  TOrdinaryUser& operator=(const TOrdinaryUser&) = delete;

  // Whether a read of `path` is really refused now.
  static bool Refuses(const QString& path) {
    const int fd = ::open(EncodeFileName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    return fd < 0 && errno == EACCES;
  }

 private:
  bool dropped_ = false;
};

TEST_F(FolderEntriesTest, AFileWithoutReadPermissionIsReportedAndTheNextFilePlays) {
  MakeTone(folder_.Path(), "a.wav");
  MakeTone(folder_.Path(), "locked.wav");
  MakeTone(folder_.Path(), "z.wav");
  // The folder itself stays open to everyone; only the file is locked.
  ASSERT_EQ(::chmod(EncodeFileName(folder_.Path()).constData(), 0755), 0);
  ASSERT_EQ(::chmod(EncodeFileName(folder_.PathOf("locked.wav")).constData(), 0), 0);
  TVelmora& form = StartOn(folder_.Path());
  ClickRow(*form.FileListBox1, 0);
  PlayToEnd();
  {
    TOrdinaryUser user;
    if (!TOrdinaryUser::Refuses(folder_.PathOf("locked.wav"))) {
      GTEST_SKIP() << "neither the file's permissions nor a change of user stop reading here";
    }
    Tick();
  }
  EXPECT_EQ(RecordedErrors::Take(),
            QStringList{QStringLiteral("Cannot open \"locked.wav\": Permission denied.")});
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpNotReady);
  ASSERT_TRUE(form.Timer1->Enabled());
  Tick();
  EXPECT_EQ(PlayerFileName(), QStringLiteral("z.wav"));
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
}

struct TOddName {
  const char* Name;
  QByteArray Bytes;
};

const TOddName kOddNames[] = {
    {"NotUtf8", "caf\xE9 \xFF.wav"},
    {"Spaces", "  two  words .wav"},
    {"Quotes", "it's \"quoted\" `so`.wav"},
    {"LeadingDashes", "--help -x.wav"},
    {"Newline", "first\nsecond.wav"},
    {"Backslashes", "c:\\wav\\song.wav"},
    {"Longest", QByteArray(251, 'n') + ".wav"},
};

class OddNameTest : public FolderEntriesTest, public testing::WithParamInterface<TOddName> {};

TEST_P(OddNameTest, IsListedAndPlayedWhole) {
  const QByteArray& name = GetParam().Bytes;
  MakeTone(folder_.Path(), name);
  TVelmora& form = StartOn(folder_.Path());
  EXPECT_EQ(ShownTexts(*form.FileListBox1), QStringList{DisplayFileName(DecodeFileName(name))});
  EXPECT_EQ(EncodeFileName(form.MediaPlayer1->FileName()),
            EncodeFileName(folder_.Path()) + '/' + name);
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  TTestAudioOutput* output = sink_.Output();
  ASSERT_NE(output, nullptr);
  PlayToEnd();
  EXPECT_EQ(output->HeardFrames(), tone_.Frames());
  EXPECT_EQ(RecordedErrors::Take(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Names, OddNameTest, testing::ValuesIn(kOddNames),
                         [](const auto& info) { return info.param.Name; });

// Folders nested below `top` by names of 200 bytes until the path is `length` bytes or more.
QString NestedFolder(const QString& top, int length) {
  QByteArray path = EncodeFileName(top);
  ::mkdir(path.constData(), 0755);
  int parent = ::open(path.constData(), O_RDONLY | O_DIRECTORY);
  const QByteArray component(200, 'd');
  while (path.size() < length && parent >= 0) {
    ::mkdirat(parent, component.constData(), 0755);
    const int child = ::openat(parent, component.constData(), O_RDONLY | O_DIRECTORY);
    ::close(parent);
    parent = child;
    path += '/' + component;
  }
  if (parent >= 0) ::close(parent);
  return DecodeFileName(path);
}

// Removes a tree too deep for a path: rm walks it by folder handles.
void RemoveTree(const QString& top) {
  QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), top});
}

TEST_F(FolderEntriesTest, AFolderNestedBeyondTheLongestPathIsReportedAndTheWindowGoesOn) {
  MakeTone(folder_.Path(), "a.wav");
  const QString deep = NestedFolder(folder_.Path() + QStringLiteral("/deep"), PATH_MAX + 300);
  TVelmora& form = StartOn(folder_.Path());
  Application->Dispatch([&form, &deep] { form.FileListBox1->ApplyFilePath(deep); });
  EXPECT_EQ(RecordedErrors::Take(), QStringList{QStringLiteral("Invalid filename.")});
  EXPECT_EQ(form.FileListBox1->Directory(), folder_.Path());
  ClickRow(*form.FileListBox1, 0);
  EXPECT_EQ(PlayerFileName(), QStringLiteral("a.wav"));
  RemoveTree(folder_.Path() + QStringLiteral("/deep"));
}

TEST_F(FolderEntriesTest, AFileWhosePathIsLongerThanTheLongestPathIsReported) {
  // The folder's path fits, its file's path does not.
  const QString deep = NestedFolder(folder_.Path() + QStringLiteral("/deep"), PATH_MAX - 250);
  const QByteArray name = QByteArray(240, 'f') + ".wav";
  const QByteArray deepBytes = EncodeFileName(deep);
  ASSERT_LT(deepBytes.size(), PATH_MAX);
  ASSERT_GE(deepBytes.size() + 1 + name.size(), PATH_MAX);
  {
    const int folder = ::open(deepBytes.constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    const int file = ::openat(folder, name.constData(), O_CREAT | O_WRONLY, 0644);
    ::close(file);
    ::close(folder);
  }
  TVelmora& form = StartOn(folder_.Path());
  Application->Dispatch([&form, &deep] { form.FileListBox1->ApplyFilePath(deep); });
  EXPECT_EQ(ShownTexts(*form.FileListBox1), QStringList{QString::fromLatin1(name)});
  EXPECT_EQ(RecordedErrors::Take(),
            QStringList{QStringLiteral("Cannot open \"%1\": File name too long.")
                            .arg(QString::fromLatin1(name))});
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpNotReady);
  RemoveTree(folder_.Path() + QStringLiteral("/deep"));
}

}  // namespace
