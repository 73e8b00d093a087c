// Applying a path to the linked folder and file lists.
#include <gtest/gtest.h>

#include <QDir>

#include "platform/errors.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/file_list_box.h"
#include "tests/filectrl/folder_fixture.h"
#include "tests/support/qt_printers.h"

namespace {

// Texts below write the fixture's own folder as "{root}".
struct TApplyCase {
  const char* name;
  const char* text;
  const char* folder;
  const char* mask;
  const char* selected;  // "" for none
  QStringList events;
  const char* error;  // nullptr for none
};

void PrintTo(const TApplyCase& c, std::ostream* out) {
  *out << c.name;
}

class LinkedLists : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"music", "music/sub", "music/empty"}) fixture.MakeFolder(name);
    for (const char* name :
         {"music/a.wav", "music/b.wav", "music/notes.txt", "music/sub/c.mid", "music/sub/d.wav"}) {
      fixture.MakeFile(name);
    }
    fixture.MakeFifo("music/pipe.wav");
    folders.SetFileList(&files);
    folders.SetDirectory(fixture.PathOf("music"));
    files.SetMask(QStringLiteral("*.wav"));
    files.Count();
    files.OnChange = [this] { events.append(QStringLiteral("files")); };
    folders.OnChange = [this] { events.append(QStringLiteral("folders")); };
  }

  QString Rooted(const char* text) const {
    return QString::fromUtf8(text).replace(QStringLiteral("{root}"), fixture.Path());
  }

  TFolderFixture fixture;
  TDirectoryListBox folders;
  TFileListBox files;
  QStringList events;
};

class PathApply : public LinkedLists, public testing::WithParamInterface<TApplyCase> {};

TEST_P(PathApply, MovesTheListsOrFails) {
  const TApplyCase& c = GetParam();
  const QString workingFolder = QDir::currentPath();
  QString error;
  try {
    files.ApplyFilePath(Rooted(c.text));
  } catch (const EInvalidPath& failure) {
    error = failure.Message();
  }
  EXPECT_EQ(error, c.error ? Rooted(c.error) : QString());
  EXPECT_EQ(folders.Directory(), Rooted(c.folder));
  EXPECT_EQ(files.Directory(), Rooted(c.folder));
  EXPECT_EQ(files.Mask(), QString::fromUtf8(c.mask));
  EXPECT_EQ(files.FileName(), Rooted(c.selected));
  EXPECT_EQ(events, c.events);
  EXPECT_EQ(QDir::currentPath(), workingFolder);
}

const QStringList kNone;
const QStringList kFiles = {"files"};
const QStringList kFolders = {"folders"};
const QStringList kBoth = {"files", "folders"};
const QStringList kBothThenFiles = {"files", "folders", "files"};
const char* const kMusic = "{root}/music";
const char* const kSub = "{root}/music/sub";

INSTANTIATE_TEST_SUITE_P(
    Outcomes, PathApply,
    testing::Values(
        TApplyCase{"empty", "", kMusic, "*.wav", "", kNone, nullptr},
        TApplyCase{"its_own_folder", kMusic, kMusic, "*.wav", "", kNone, nullptr},
        TApplyCase{"a_subfolder", kSub, kSub, "*.wav", "", kBoth, nullptr},
        TApplyCase{"a_relative_subfolder", "sub", kSub, "*.wav", "", kBoth, nullptr},
        TApplyCase{"its_own_folder_with_a_slash", "{root}/music/", kMusic, "*.wav", "", kFolders,
                   nullptr},
        TApplyCase{"the_parent_with_a_slash", "{root}/", "{root}", "*.wav", "", kBoth, nullptr},
        TApplyCase{"a_mask_here", "*.txt", kMusic, "*.txt", "", kFiles, nullptr},
        TApplyCase{"a_folder_and_a_mask", "{root}/music/sub/*.m?d", kSub, "*.m?d", "",
                   kBothThenFiles, nullptr},
        TApplyCase{"a_file_here", "b.wav", kMusic, "*.wav", "{root}/music/b.wav", kFiles, nullptr},
        TApplyCase{"a_file_elsewhere", "{root}/music/sub/d.wav", kSub, "*.wav",
                   "{root}/music/sub/d.wav", kBothThenFiles, nullptr},
        TApplyCase{"a_missing_file", "{root}/music/nope.wav", kMusic, "*.wav", "", kNone,
                   "Invalid file name - {root}/music/nope.wav"},
        TApplyCase{"a_missing_relative_file", "nope.wav", kMusic, "*.wav", "", kNone,
                   "Invalid file name - nope.wav"},
        TApplyCase{"a_missing_file_in_a_subfolder", "sub/nope.mid", kSub, "*.wav", "", kBoth,
                   "Invalid file name - sub/nope.mid"},
        TApplyCase{"a_FIFO", "pipe.wav", kMusic, "*.wav", "", kNone,
                   "Invalid file name - pipe.wav"},
        TApplyCase{"a_missing_folder", "{root}/gone/a.wav", kMusic, "*.wav", "", kNone,
                   "Invalid filename"},
        TApplyCase{"a_missing_folder_with_a_slash", "{root}/gone/", kMusic, "*.wav", "", kNone,
                   "Invalid filename"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkedLists, TheSelectedPathItselfDoesNothing) {
  files.SetItemIndex(1);
  files.ApplyFilePath(files.FileName());
  EXPECT_EQ(events, QStringList());
  EXPECT_EQ(files.FileName(), fixture.PathOf("music/b.wav"));
}

TEST(PathApplyAlone, AFileListWithoutFolderListMovesItself) {
  TFolderFixture fixture;
  fixture.MakeFolder("sub");
  fixture.MakeFile("sub/a.wav");
  TFileListBox files;
  files.SetMask(QStringLiteral("*.wav"));
  files.ApplyFilePath(fixture.PathOf("sub/a.wav"));
  EXPECT_EQ(files.Directory(), fixture.PathOf("sub"));
  EXPECT_EQ(files.FileName(), fixture.PathOf("sub/a.wav"));
  EXPECT_THROW(files.ApplyFilePath(fixture.PathOf("gone/a.wav")), EInvalidPath);
  EXPECT_EQ(files.Directory(), fixture.PathOf("sub"));
}

}  // namespace
