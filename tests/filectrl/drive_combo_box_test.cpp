/*
 * Exercises the drive selector together with the folder list and file list it steers, on a mount
 * table written by the test. A pick travels from the selector to the folder list and on to the
 * file list, and the events come back in the opposite order: "files", "folders", "drives". The
 * handlers append to one shared list, so the tests check that order as well as silence where
 * nothing may be raised. Rewriting the table takes a drive away while its folder stays on disk,
 * and the table's count of reads shows how often it was consulted.
 */
#include "platform/filectrl/drive_combo_box.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include "platform/errors.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/filectrl/list_look.h"
#include "tests/filectrl/folder_fixture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recorded_errors.h"

namespace {

// A mount table with a root, a proc entry that must not be offered as a drive, and a network
// mount. Passing false for `usb` leaves out the last line, which is how a test unmounts that
// drive.
QByteArray TableWith(const QByteArray& root, bool usb) {
  return "/dev/vda / ext4 rw 0 0\n"
         "proc /proc proc rw 0 0\n"
         "server:/x " +
         root + "/nfs nfs4 rw 0 0\n" + (usb ? "/dev/sdb1 " + root + "/usb vfat rw 0 0\n" : "");
}

// The three lists linked as the window links them, on a mount table the test writes.
class DriveSelectorTest : public testing::Test {
 protected:
  // The handlers are attached last, after the linking and the file list's first read, so neither
  // leaves an event behind.
  DriveSelectorTest() {
    for (const char* name : {"nfs", "nfs/albums", "usb", "usb/music"}) fixture.MakeFolder(name);
    fixture.MakeFile("usb/music/a.wav");
    drives.emplace(table.Drives());
    drives->SetDirList(&folders);
    folders.SetFileList(&files);
    files.Count();
    files.OnChange = [this] { events.append(QStringLiteral("files")); };
    folders.OnChange = [this] { events.append(QStringLiteral("folders")); };
    drives->OnChange = [this] { events.append(QStringLiteral("drives")); };
  }

  QStringList Texts() const {
    QStringList texts;
    for (int i = 0; i < drives->count(); ++i) texts.append(drives->itemText(i));
    return texts;
  }
  // The first show raises the selector's own event, which would otherwise be counted with those of
  // the test.
  void ShowAndForget() {
    drives->show();
    events.clear();
  }

  // The order of these members matters: the table's text needs the fixture's path, and the folder
  // list needs the table's drives. The selector is filled in by the constructor and destroyed
  // before the two lists it works on.
  TFolderFixture fixture;
  TMountTableFixture table{TableWith(fixture.Path().toUtf8(), true)};
  TDirectoryListBox folders{table.Drives()};
  TFileListBox files;
  std::optional<TDriveComboBox> drives;
  QStringList events;
};

TEST_F(DriveSelectorTest, ListsTheDrivesAndStartsOnTheWorkingFoldersDrive) {
  EXPECT_EQ(Texts(), (QStringList{"/", fixture.PathOf("nfs"), fixture.PathOf("usb")}));
  EXPECT_EQ(drives->Drive(), QStringLiteral("/"));
  EXPECT_EQ(drives->currentText(), QStringLiteral("/"));
  EXPECT_EQ(folders.Directory(), QDir::currentPath());
}

TEST_F(DriveSelectorTest, RaisesItsEventWhenFirstShownAndAfterAFontChange) {
  drives->show();
  EXPECT_EQ(events, QStringList{"drives"});
  drives->hide();
  drives->show();
  EXPECT_EQ(events, QStringList{"drives"});
  TFont font = DefaultListFont();
  // The same height is set twice on purpose: each call raises the event, which takes the count
  // from one to three.
  for (const int height : {-20, -20}) {
    font.Height = height;
    drives->SetListFont(font);
  }
  EXPECT_EQ(events, (QStringList{"drives", "drives", "drives"}));
  EXPECT_EQ(drives->font().pixelSize(), 20);
  EXPECT_EQ(folders.Directory(), QDir::currentPath());
}

TEST_F(DriveSelectorTest, PickingADriveGoesToItsCurrentFolderWithBothEvents) {
  ShowAndForget();
  const QString start = folders.Directory();
  // The selector starts on "/", so Down, Down, Up, Up visits nfs, usb, nfs and "/" again. The
  // second visit to nfs finds "albums" still remembered.
  const struct {
    Qt::Key key;
    QString drive;
    QString folder;
  } picks[] = {
      {Qt::Key_Down, fixture.PathOf("nfs"), fixture.PathOf("nfs/albums")},
      {Qt::Key_Down, fixture.PathOf("usb"), fixture.PathOf("usb")},
      {Qt::Key_Up, fixture.PathOf("nfs"), fixture.PathOf("nfs/albums")},
      {Qt::Key_Up, QStringLiteral("/"), start},
  };
  // The last folder shown on a drive is where picking it goes back to; a drive not shown
  // yet in this run opens at its mount point.
  folders.SetDirectory(fixture.PathOf("nfs/albums"));
  // Back to the start, which also puts the selector on "/" again for the first key.
  folders.SetDirectory(start);
  events.clear();
  for (const auto& pick : picks) {
    QTest::keyClick(&*drives, pick.key);
    EXPECT_EQ(drives->Drive(), pick.drive);
    EXPECT_EQ(drives->currentText(), pick.drive);
    EXPECT_EQ(folders.Directory(), pick.folder);
    EXPECT_EQ(files.Directory(), pick.folder);
    EXPECT_EQ(events, (QStringList{"files", "folders", "drives"})) << pick.drive.toStdString();
    events.clear();
  }
}

// A hung network mount would stall every reading: one pick reads the table once, with all the
// folder list does for it and all its handlers ask.
TEST_F(DriveSelectorTest, APickReadsTheMountTableOnceWithItsHandlers) {
  ShowAndForget();
  QStringList seen;
  // The handler asks the folder list for the drive again, questions that need the mount table too.
  // They must be answered from the reading the pick already made.
  drives->OnChange = [this, &seen] {
    folders.SetDrive(drives->Drive());
    seen << folders.Drive();
  };
  const int before = table.Reads();
  QTest::keyClick(&*drives, Qt::Key_Down);
  EXPECT_EQ(seen, QStringList{fixture.PathOf("nfs")});
  EXPECT_EQ(folders.Directory(), fixture.PathOf("nfs"));
  EXPECT_EQ(table.Reads(), before + 1);
  // The next action reads it anew.
  folders.SetDirectory(fixture.PathOf("nfs/albums"));
  EXPECT_EQ(table.Reads(), before + 2);
}

TEST_F(DriveSelectorTest, PickingTheDriveShownDoesNothing) {
  ShowAndForget();
  // QComboBox emits activated even when the choice stays the same. The spy proves that the pick
  // took place, so the empty event list is not due to a lost key.
  QSignalSpy picked(&*drives, &QComboBox::activated);
  drives->showPopup();
  QTest::keyClick(drives->view(), Qt::Key_Return);
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(events, QStringList());
  EXPECT_EQ(folders.Directory(), QDir::currentPath());
}

TEST_F(DriveSelectorTest, ADriveGoneAwayIsReportedAndTheSelectorStays) {
  ShowAndForget();
  // The selector has already listed usb, so its entry remains and End still reaches it as the last
  // one.
  table.Rewrite(TableWith(fixture.Path().toUtf8(), false));
  RecordedErrors::Take();
  QTest::keyClick(&*drives, Qt::Key_End);
  EXPECT_EQ(RecordedErrors::Take(), QStringList{"Invalid drive."});
  EXPECT_EQ(drives->Drive(), QStringLiteral("/"));
  EXPECT_EQ(drives->currentText(), QStringLiteral("/"));
  EXPECT_EQ(folders.Directory(), QDir::currentPath());
  EXPECT_EQ(events, QStringList());
}

// Both paths still exist on disk; only the table's line is gone. The message must therefore name
// the drive as the problem, for a file on it as well as for its mount point.
TEST_F(DriveSelectorTest, APathOnADriveGoneAwayFailsAsAnInvalidDrive) {
  table.Rewrite(TableWith(fixture.Path().toUtf8(), false));
  for (const QString& text : {fixture.PathOf("usb/music/a.wav"), fixture.PathOf("usb")}) {
    QString error;
    try {
      files.ApplyFilePath(text);
    } catch (const EInvalidPath& failure) {
      error = failure.Message();
    }
    EXPECT_EQ(error, QStringLiteral("Invalid drive")) << text.toStdString();
  }
  EXPECT_EQ(folders.Directory(), QDir::currentPath());
  EXPECT_EQ(events, QStringList());
}

TEST_F(DriveSelectorTest, TheProgramsChoiceActsLikeTheUsers) {
  drives->SetDrive(fixture.PathOf("usb"));
  EXPECT_EQ(folders.Directory(), fixture.PathOf("usb"));
  EXPECT_EQ(events, (QStringList{"files", "folders", "drives"}));
  events.clear();
  // Choosing the drive already shown raises nothing, as with a user's pick.
  drives->SetDrive(fixture.PathOf("usb"));
  EXPECT_EQ(events, QStringList());
}

// The link works in the other direction too: the selector takes over the folder list's drive, but
// only picks and direct choices raise its event.
TEST_F(DriveSelectorTest, FollowsTheFolderListWithoutItsEvent) {
  folders.SetDirectory(fixture.PathOf("usb/music"));
  EXPECT_EQ(drives->Drive(), fixture.PathOf("usb"));
  EXPECT_EQ(drives->currentText(), fixture.PathOf("usb"));
  EXPECT_EQ(events, (QStringList{"files", "folders"}));
}

}  // namespace
