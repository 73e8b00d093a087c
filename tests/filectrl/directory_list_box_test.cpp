/*
 * Runs the folder list on a small tree of real folders and compares its rows, highlight and
 * current folder with what the disk holds. The fixture links a file list to it, and the handlers
 * of both append to one shared list of events, so a test sees which list reported and in what
 * order. Tests clear that list after their preparation and before the step they check. Clicks and
 * keys go through the widget as a user's would, while SetDirectory and SetDrive stand for the
 * program's own calls.
 */
#include "platform/filectrl/directory_list_box.h"

#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "platform/errors.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/filectrl/list_look.h"
#include "platform/filectrl/list_row_delegate.h"
#include "tests/filectrl/folder_fixture.h"
#include "tests/support/list_input.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recorded_errors.h"

namespace {

class FolderListTest : public testing::Test {
 protected:
  void SetUp() override {
    fixture.MakeFolder("music");
    // Made in an order that differs from the sorted one, so rows left in the order of creation
    // would fail. The hidden folder must not show, and "deeper" lies one level too low to show
    // while the list is on music.
    for (const char* name : {"music/b", "music/A", "music/track 10", "music/track 2",
                             "music/.hidden", "music/b/deeper"}) {
      fixture.MakeFolder(name);
    }
    fixture.MakeFile("music/f.wav");
    // A link to a folder is listed like a folder; the one that leads nowhere is left out, as is
    // the plain file.
    fixture.MakeLink("music/linked", "A");
    fixture.MakeLink("music/broken", "nowhere");
    folders.SetFileList(&files);
    folders.SetDirectory(fixture.PathOf("music"));
    // Count forces the file list's first read here, before the handlers are attached. Left for
    // later, that read would add a stray "files" to the events of some test.
    files.Count();
    files.OnChange = [this] { events.append(QStringLiteral("files")); };
    folders.OnChange = [this] { events.append(QStringLiteral("folders")); };
    folders.resize(240, 600);
    folders.show();
  }

  // The rows of the path from the root down to `folder`.
  static QStringList PathRows(const QString& folder) {
    // The root is added by hand because splitting drops the empty part before the first slash:
    // "/tmp/x" gives "/", "tmp", "x".
    return QStringList{QStringLiteral("/")} + folder.split(u'/', Qt::SkipEmptyParts);
  }
  // The row of the last entry with this text, or -1 when none shows it. Subfolders come after the
  // path, so the last match is the subfolder even when a folder higher up has the same name.
  int RowOf(const QString& text) const {
    const QStringList rows = ShownTexts(folders);
    return static_cast<int>(rows.lastIndexOf(text));
  }

  // Declared first, so it is destroyed after the lists that show its folders.
  TFolderFixture fixture;
  TDirectoryListBox folders;
  TFileListBox files;
  QStringList events;
};

// Each path row is indented one step more than the row above it, and the subfolders all share the
// next step. For "/tmp/x/music" the depth is 3: rows 0 to 3 have indents 0 to 3, every later row
// has 4, and row 3 is the highlighted one.
TEST_F(FolderListTest, ShowsThePathFromTheRootThenTheSubfoldersInOrder) {
  const QStringList path = PathRows(fixture.PathOf("music"));
  EXPECT_EQ(ShownTexts(folders), path + QStringList({"A", "b", "linked", "track 2", "track 10"}));
  const int depth = static_cast<int>(path.size()) - 1;
  for (int row = 0; row < folders.count(); ++row) {
    EXPECT_EQ(folders.item(row)->data(TListRowDelegate::kIndentRole).toInt(),
              row <= depth ? row : depth + 1)
        << row;
  }
  EXPECT_EQ(folders.currentRow(), depth);
  EXPECT_EQ(folders.Directory(), fixture.PathOf("music"));
}

// Only the path rows are compared, since the subfolders depend on where the test is started.
TEST_F(FolderListTest, StartsOnTheWorkingFolder) {
  const TDirectoryListBox fresh;
  EXPECT_EQ(fresh.Directory(), QDir::currentPath());
  EXPECT_EQ(ShownTexts(fresh).mid(0, PathRows(QDir::currentPath()).size()),
            PathRows(QDir::currentPath()));
}

// The steps build on each other: from "b" down to "linked", then up twice past "b" to "A".
TEST_F(FolderListTest, AClickOrTheArrowsOnlyMoveTheHighlight) {
  const struct {
    const char* step;
    std::function<void()> act;
    int row;
  } steps[] = {
      {"click b", [&] { ClickRow(folders, RowOf("b")); }, RowOf("b")},
      {"down", [&] { PressKey(folders, Qt::Key_Down); }, RowOf("linked")},
      {"up twice", [&] { PressKey(folders, Qt::Key_Up), PressKey(folders, Qt::Key_Up); },
       RowOf("A")},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_EQ(folders.currentRow(), step.row) << step.step;
    EXPECT_EQ(folders.Directory(), fixture.PathOf("music")) << step.step;
    EXPECT_EQ(events, QStringList()) << step.step;
  }
}

// Each open must move both lists, the file list reporting before the folder list. A folder opened
// through a link keeps the link's own path.
TEST_F(FolderListTest, ADoubleClickOrReturnOpensTheHighlightedFolder) {
  const struct {
    const char* how;
    const char* row;
    std::function<void(TDirectoryListBox&, int)> open;
    QString folder;
  } cases[] = {
      {"double-click", "track 2", [](TDirectoryListBox& l, int row) { DoubleClickRow(l, row); },
       fixture.PathOf("music/track 2")},
      {"Return", "b",
       [](TDirectoryListBox& l, int row) {
         l.setCurrentRow(row);
         PressKey(l, Qt::Key_Return);
       },
       fixture.PathOf("music/b")},
      {"Enter", "linked",
       [](TDirectoryListBox& l, int row) {
         l.setCurrentRow(row);
         PressKey(l, Qt::Key_Enter);
       },
       fixture.PathOf("music/linked")},
      {"double-click on the parent", "",
       [](TDirectoryListBox& l, int row) { DoubleClickRow(l, row); }, fixture.Path()},
  };
  for (const auto& c : cases) {
    // Every case starts from music again; this call can raise events itself, so they are cleared
    // after it.
    folders.SetDirectory(fixture.PathOf("music"));
    events.clear();
    // An empty row name stands for the parent of music, whose name is known only at run time and
    // is taken from the end of the fixture's path.
    const QString rowText = *c.row ? QString::fromUtf8(c.row) : fixture.Path().section(u'/', -1);
    c.open(folders, RowOf(rowText));
    EXPECT_EQ(folders.Directory(), c.folder) << c.how;
    EXPECT_EQ(files.Directory(), c.folder) << c.how;
    EXPECT_EQ(events, (QStringList{"files", "folders"})) << c.how;
    EXPECT_EQ(ShownTexts(folders).mid(0, PathRows(c.folder).size()), PathRows(c.folder)) << c.how;
  }
}

// The text is compared first, so a trailing slash is enough for a "folders" event, yet the file
// list stays silent because the folder is the same. The relative text leads below music, the
// folder shown before. A failed change throws and leaves folder and events as they were.
TEST_F(FolderListTest, SetDirectoryChangesForAnyOtherTextOfAnExistingFolder) {
  const QString music = fixture.PathOf("music");
  const struct {
    const char* name;
    QString text;
    QString folder;
    QStringList events;
    const char* error;
  } cases[] = {
      {"the same text", music, music, {}, nullptr},
      {"the same folder with a slash", music + "/", music, {"folders"}, nullptr},
      {"a relative subfolder", "b/deeper", music + "/b/deeper", {"files", "folders"}, nullptr},
      {"a missing folder", music + "/gone", music, {}, "Invalid filename"},
      {"a file", music + "/f.wav", music, {}, "Invalid filename"},
      {"a broken link", music + "/broken", music, {}, "Invalid filename"},
  };
  for (const auto& c : cases) {
    folders.SetDirectory(music);
    events.clear();
    QString error;
    try {
      folders.SetDirectory(c.text);
    } catch (const EInvalidPath& failure) {
      error = failure.Message();
    }
    EXPECT_EQ(error, c.error ? QString::fromUtf8(c.error) : QString()) << c.name;
    EXPECT_EQ(folders.Directory(), c.folder) << c.name;
    EXPECT_EQ(events, c.events) << c.name;
  }
}

TEST_F(FolderListTest, AFailedOpenGoesToTheErrorReport) {
  fixture.MakeFolder("music/doomed");
  // Going away and back makes the list read music again, now with "doomed" in it; setting music
  // while it is already shown would do nothing. The row then outlives the folder removed below.
  folders.SetDirectory(fixture.PathOf("music/doomed"));
  folders.SetDirectory(fixture.PathOf("music"));
  ASSERT_TRUE(QDir().rmdir(fixture.PathOf("music/doomed")));
  events.clear();
  RecordedErrors::Take();
  DoubleClickRow(folders, RowOf("doomed"));
  EXPECT_EQ(RecordedErrors::Take(), QStringList{"Invalid filename."});
  EXPECT_EQ(folders.Directory(), fixture.PathOf("music"));
  EXPECT_EQ(events, QStringList());
}

TEST_F(FolderListTest, EachDriveRemembersTheLastFolderShownOnIt) {
  for (const char* name : {"usb", "usb/music", "usb/music/live", "card"}) fixture.MakeFolder(name);
  const QByteArray root = fixture.Path().toUtf8();
  // The mounts exist only in this text: usb and card are ordinary folders of the fixture, and
  // music, under neither, belongs to the drive "/".
  const TMountTableFixture table("/dev/vda / ext4 rw 0 0\n/dev/sdb1 " + root +
                                 "/usb vfat rw 0 0\n/dev/mmcblk0p1 " + root +
                                 "/card vfat rw 0 0\n");
  const QString usb = fixture.PathOf("usb");
  // A list of its own, on the drives of this table.
  TDirectoryListBox list(table.Drives());
  list.SetDirectory(fixture.PathOf("usb/music/live"));
  // The parent is shown after "live", so usb must come back to "music", the last folder shown and
  // not the deepest.
  list.SetDirectory(fixture.PathOf("usb/music"));
  EXPECT_EQ(list.Drive(), usb);
  list.SetDirectory(fixture.PathOf("music/b"));
  EXPECT_EQ(list.Drive(), QStringLiteral("/"));

  // Choosing the same drive twice keeps its folder, and card, not shown before, opens at its mount
  // point.
  const struct {
    QString drive;
    QString folder;
  } steps[] = {
      {usb, fixture.PathOf("usb/music")},
      {usb, fixture.PathOf("usb/music")},
      {QStringLiteral("/"), fixture.PathOf("music/b")},
      {fixture.PathOf("card"), fixture.PathOf("card")},
  };
  for (const auto& step : steps) {
    list.SetDrive(step.drive);
    EXPECT_EQ(list.Directory(), step.folder) << step.drive.toStdString();
    EXPECT_EQ(list.Drive(), step.drive);
  }
  // A folder on a drive is not itself a drive: the call throws and the list stays on card.
  EXPECT_THROW(list.SetDrive(fixture.PathOf("usb/music")), EInvalidPath);
  EXPECT_EQ(list.Directory(), fixture.PathOf("card"));
}

TEST_F(FolderListTest, AFontOfAnotherHeightChangesTheRowsOnly) {
  TFont large = DefaultListFont();
  large.Height = -22;
  folders.SetListFont(large);
  EXPECT_EQ(folders.ItemHeight(), TextHeight(large));
  // Row 0 starts at 0, so the top of row 1 equals the height of one row.
  EXPECT_EQ(folders.visualItemRect(folders.item(1)).top(), TextHeight(large));
  EXPECT_EQ(folders.Directory(), fixture.PathOf("music"));
  EXPECT_EQ(folders.currentRow(), static_cast<int>(PathRows(fixture.PathOf("music")).size()) - 1);
  EXPECT_EQ(events, QStringList());
}

}  // namespace
