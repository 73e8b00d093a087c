/*
 * Tests the file list on real files: which entries it lists and in what order, when it reads the
 * folder, and when it raises its event. Reading is put off until the contents are needed; after
 * that another folder, another mask text or a font of another height reads again, clears the
 * selection and raises the event once. The fixture counts the events in `changes`, which tests set
 * back to zero before the step they check. Selections by the program and moves by the user are
 * tested apart, because only the user's moves raise the event.
 */
#include "platform/filectrl/file_list_box.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <vector>

#include "platform/errors.h"
#include "platform/filectrl/list_look.h"
#include "platform/native_path.h"
#include "tests/filectrl/folder_fixture.h"
#include "tests/support/list_input.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recorded_errors.h"

namespace {

class FileListTest : public testing::Test {
 protected:
  // The handler is attached before anything is read, so a first read counts as a change.
  void SetUp() override {
    list.OnChange = [this] { ++changes; };
    list.resize(240, 320);
  }
  void MakeFiles(const QList<QByteArray>& names) const {
    for (const QByteArray& name : names) folder.MakeFile(name);
  }
  // Reads the list on `path` with `mask` and forgets the events so far.
  void ReadOn(const QString& path, const QString& mask) {
    // The setters alone do not read a list that has not been read yet, so Count forces it. Without
    // that call the first read would happen inside the test and add one to its count.
    list.SetMask(mask);
    list.SetDirectory(path);
    list.Count();
    changes = 0;
  }

  // Declared before the list, so it is destroyed after it.
  TFolderFixture folder;
  TFileListBox list;
  int changes = 0;
};

// The two patterns are separated by a semicolon and match in any case, so "A.MID" and "c.Wav" are
// listed. A link to a regular file is listed under its own name. Of the seven entries only
// "notes.txt" is left out, which gives six.
TEST_F(FileListTest, ListsMatchingRegularFilesOfBothKindsInNameOrder) {
  MakeFiles({"b.wav", "A.MID", "c.Wav", "track 10.wav", "track 2.wav", "notes.txt"});
  folder.MakeLink("link.wav", "b.wav");
  ReadOn(folder.Path(), QStringLiteral("*.wav;*.mid"));
  EXPECT_EQ(ShownTexts(list),
            (QStringList{"A.MID", "b.wav", "c.Wav", "link.wav", "track 2.wav", "track 10.wav"}));
  EXPECT_EQ(list.Count(), 6);
}

TEST_F(FileListTest, NeverListsWhatIsNoRegularFile) {
  // Every name matches the mask, so only the kind of entry, or the leading dot of the hidden file,
  // can keep it off the list. "folder.wav" has to be made before the link that leads to it.
  const struct {
    QByteArray name;
    std::function<void()> make;
  } entries[] = {
      {"folder.wav", [&] { folder.MakeFolder("folder.wav"); }},
      {"fifo.wav", [&] { folder.MakeFifo("fifo.wav"); }},
      {"socket.wav", [&] { folder.MakeSocket("socket.wav"); }},
      {".hidden.wav", [&] { folder.MakeFile(".hidden.wav"); }},
      {"broken.wav", [&] { folder.MakeLink("broken.wav", "nowhere.wav"); }},
      {"loop.wav", [&] { folder.MakeLink("loop.wav", "loop.wav"); }},
      {"device-link.wav", [&] { folder.MakeLink("device-link.wav", "/dev/null"); }},
      {"folder-link.wav", [&] { folder.MakeLink("folder-link.wav", "folder.wav"); }},
  };
  for (const auto& entry : entries) {
    entry.make();
    struct stat info {};
    // Confirms that the entry exists, since one that was never made would also be missing from the
    // list. lstat looks at a link itself; stat would fail on the broken one and on the loop.
    ASSERT_EQ(::lstat(EncodeFileName(folder.PathOf(entry.name)).constData(), &info), 0)
        << entry.name.constData();
  }
  // A real device node too, where the system lets the test make one.
  folder.MakeDeviceNode("device.wav");
  // One file that must be listed, so an empty list cannot pass for a correct one.
  folder.MakeFile("plain.wav");
  ReadOn(folder.Path(), QStringLiteral("*.wav"));
  EXPECT_EQ(ShownTexts(list), QStringList{"plain.wav"});
}

// A run of digits is compared as a number: "disc 2 track 9" comes before "disc 2 track 10", and
// both before "disc 10 track 1". Comparing character by character would put "disc 10" first, and
// would put "C.wav" before "a.wav".
TEST_F(FileListTest, SortsByNameIgnoringCaseAndAwareOfNumbers) {
  const struct {
    QList<QByteArray> names;
    QStringList order;
  } cases[] = {
      {{"10.wav", "9.wav", "1.wav"}, {"1.wav", "9.wav", "10.wav"}},
      {{"track 10.wav", "Track 2.wav", "TRACK 1.wav"},
       {"TRACK 1.wav", "Track 2.wav", "track 10.wav"}},
      {{"b.wav", "C.wav", "a.wav"}, {"a.wav", "b.wav", "C.wav"}},
      {{"disc 2 track 1.wav", "disc 10 track 1.wav", "disc 2 track 10.wav", "disc 2 track 9.wav"},
       {"disc 2 track 1.wav", "disc 2 track 9.wav", "disc 2 track 10.wav", "disc 10 track 1.wav"}},
  };
  int caseNumber = 0;
  for (const auto& c : cases) {
    // A folder of its own for each case keeps the files of one case out of the next, and the new
    // path makes the list read again.
    const QByteArray sub = "case" + QByteArray::number(++caseNumber);
    folder.MakeFolder(sub);
    for (const QByteArray& name : c.names) folder.MakeFile(sub + '/' + name);
    ReadOn(folder.PathOf(sub), QStringLiteral("*.wav"));
    EXPECT_EQ(ShownTexts(list), c.order) << sub.constData();
  }
}

// A lone byte E9 is not valid UTF-8, so the row shows U+FFFD in its place. FileName must still
// lead back to the original byte: a path built from the shown text would name a file that does not
// exist.
TEST_F(FileListTest, ANameThatIsNotUtf8IsShownReplacedAndOpenedByItsBytes) {
  MakeFiles({"caf\xE9.wav", "ok.wav"});
  ReadOn(folder.Path(), QStringLiteral("*.wav"));
  ASSERT_EQ(ShownTexts(list), (QStringList{QStringLiteral("caf\uFFFD.wav"), "ok.wav"}));
  list.SetItemIndex(0);
  const QByteArray bytes = EncodeFileName(list.FileName());
  EXPECT_EQ(bytes, EncodeFileName(folder.Path()) + "/caf\xE9.wav");
  // Opening the file proves that the bytes name it on disk.
  const int fd = ::open(bytes.constData(), O_RDONLY);
  EXPECT_GE(fd, 0);
  if (fd >= 0) ::close(fd);
}

TEST_F(FileListTest, StartsOnTheWorkingFolder) {
  EXPECT_EQ(list.Directory(), QDir::currentPath());
}

// Until its contents are needed the list only stores its folder and mask; the first read
// uses the mask in force then and sees the folder as it is then.
TEST_F(FileListTest, ReadsFirstWhenItsContentsAreNeeded) {
  const struct {
    const char* trigger;
    std::function<void(TFileListBox&)> use;
  } triggers[] = {
      {"Count", [](TFileListBox& l) { l.Count(); }},
      {"ItemIndex", [](TFileListBox& l) { l.ItemIndex(); }},
      {"FileName", [](TFileListBox& l) { l.FileName(); }},
      {"ApplyFilePath", [](TFileListBox& l) { l.ApplyFilePath(QStringLiteral("*.mid")); }},
      {"show", [](TFileListBox& l) { l.show(); }},
  };
  // Each trigger gets a new list, because a list has only one first read.
  for (const auto& trigger : triggers) {
    TFolderFixture own;
    own.MakeFile("a.wav");
    TFileListBox fresh;
    int events = 0;
    fresh.OnChange = [&] { ++events; };
    fresh.SetMask(QStringLiteral("*.wav"));
    fresh.SetDirectory(own.Path());
    // The mask changes and "late.mid" appears only after the folder was set. Showing just that
    // file proves that neither the earlier mask nor the earlier contents were used. The mask given
    // to ApplyFilePath is the one already in force, so it causes no second read.
    fresh.SetMask(QStringLiteral("*.mid"));
    EXPECT_EQ(events, 0) << trigger.trigger;
    own.MakeFile("late.mid");
    trigger.use(fresh);
    EXPECT_EQ(events, 1) << trigger.trigger;
    EXPECT_EQ(ShownTexts(fresh), QStringList{"late.mid"}) << trigger.trigger;
  }
}

TEST_F(FileListTest, ReadsAgainOnlyForAnotherFolderOrMaskText) {
  folder.MakeFolder("music");
  // A second folder that differs only in case; the test needs a file system that keeps the two
  // apart.
  folder.MakeFolder("Music");
  MakeFiles({"music/a.wav", "music/b.wav", "music/c.mid", "Music/x.wav"});
  const QString music = folder.PathOf("music");
  // Masks are compared as text: "*.WAV" matches the same two files as "*.wav" but still reads
  // again. Folders are compared without a trailing slash and with their case. The parent holds
  // only folders, so its count is 0.
  const struct {
    const char* name;
    std::function<void(TFileListBox&)> act;
    bool reads;
    int count;
  } cases[] = {
      {"same mask", [](TFileListBox& l) { l.SetMask("*.wav"); }, false, 2},
      {"other mask", [](TFileListBox& l) { l.SetMask("*.mid"); }, true, 1},
      {"mask in other case", [](TFileListBox& l) { l.SetMask("*.WAV"); }, true, 2},
      {"same folder", [&](TFileListBox& l) { l.SetDirectory(music); }, false, 2},
      {"same folder with slash", [&](TFileListBox& l) { l.SetDirectory(music + "/"); }, false, 2},
      {"folder in other case", [&](TFileListBox& l) { l.SetDirectory(folder.PathOf("Music")); },
       true, 1},
      {"parent folder", [&](TFileListBox& l) { l.SetDirectory(folder.Path()); }, true, 0},
  };
  for (const auto& c : cases) {
    ReadOn(music, QStringLiteral("*.wav"));
    list.SetDirectory(music);
    list.SetMask(QStringLiteral("*.wav"));
    // The selection serves as a marker: a read clears it to -1, while a call that does nothing
    // leaves it at 0.
    list.SetItemIndex(0);
    changes = 0;
    c.act(list);
    EXPECT_EQ(changes, c.reads ? 1 : 0) << c.name;
    EXPECT_EQ(list.ItemIndex(), c.reads ? -1 : 0) << c.name;
    EXPECT_EQ(list.Count(), c.count) << c.name;
  }
}

TEST_F(FileListTest, SelectedIndexFollowsItsRulesAndRaisesNothing) {
  MakeFiles({"0.wav", "1.wav", "2.wav"});
  ReadOn(folder.Path(), QStringLiteral("*.wav"));
  // An index past the end is ignored, so 3 and 100 leave 1 selected, while a negative one clears
  // the selection: -7 reads back as -1.
  const struct {
    int set;
    int selected;
  } steps[] = {{1, 1}, {3, 1}, {100, 1}, {2, 2}, {2, 2}, {-1, -1}, {-1, -1}, {0, 0}, {-7, -1}};
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(list.FileName(), QString());
  for (const auto& step : steps) {
    list.SetItemIndex(step.set);
    EXPECT_EQ(list.ItemIndex(), step.selected) << "set " << step.set;
    // The files are named after their rows, so row 2 must give the path of "2.wav", and no
    // selection an empty name.
    const QString expected =
        step.selected < 0 ? QString() : folder.PathOf(QByteArray::number(step.selected) + ".wav");
    EXPECT_EQ(list.FileName(), expected) << "set " << step.set;
  }
  EXPECT_EQ(changes, 0);
}

// Joining folder and name must not double the slash when the folder is "/". The test uses a file
// that is really in the root, with its name as the mask, and is skipped where there is none.
TEST_F(FileListTest, FileNameAtTheRootHasOneSlash) {
  const QStringList rootFiles = QDir(QStringLiteral("/")).entryList(QDir::Files);
  if (rootFiles.isEmpty()) GTEST_SKIP() << "no plain file in /";
  ReadOn(QStringLiteral("/"), rootFiles.first());
  list.SetItemIndex(0);
  EXPECT_EQ(list.FileName(), QStringLiteral("/") + rootFiles.first());
}

// The user's moves raise the event only for an index other than the one last raised;
// the program's own selection never counts, a read counts as raising with none selected. The
// user never clears the selection.
TEST_F(FileListTest, UserMovesRaiseTheEventForANewIndexOnly) {
  MakeFiles({"0.wav", "1.wav", "2.wav", "3.wav", "4.wav"});
  list.SetMask(QStringLiteral("*.wav"));
  list.SetDirectory(folder.Path());
  list.show();
  ASSERT_EQ(changes, 1);  // the first read
  // The steps share one list, and each depends on the index last raised. After "click 2" the
  // program selects 3, but 2 is still the last one raised, so clicking 2 again is silent. "up from
  // 4" raises because the index last raised was 0 and the new one is 3. The read resets that
  // memory to -1, so a click on 1 raises even though 1 was the last index before it.
  const struct {
    const char* step;
    std::function<void()> act;
    bool raises;
    int selected;
  } steps[] = {
      {"click 2", [&] { ClickRow(list, 2); }, true, 2},
      {"click 2 again", [&] { ClickRow(list, 2); }, false, 2},
      {"program selects 3", [&] { list.SetItemIndex(3); }, false, 3},
      {"click 2 after it", [&] { ClickRow(list, 2); }, false, 2},
      {"click 0", [&] { ClickRow(list, 0); }, true, 0},
      {"down", [&] { PressKey(list, Qt::Key_Down); }, true, 1},
      {"up", [&] { PressKey(list, Qt::Key_Up); }, true, 0},
      {"up at the top", [&] { PressKey(list, Qt::Key_Up); }, false, 0},
      {"program selects 4", [&] { list.SetItemIndex(4); }, false, 4},
      {"up from 4", [&] { PressKey(list, Qt::Key_Up); }, true, 3},
      {"program selects 0", [&] { list.SetItemIndex(0); }, false, 0},
      {"down to 1", [&] { PressKey(list, Qt::Key_Down); }, true, 1},
      {"read again", [&] { list.SetMask(QStringLiteral("*")); }, true, -1},
      {"click 1 after the read", [&] { ClickRow(list, 1); }, true, 1},
      // Ctrl never clears the selection: on the selected entry it keeps it, elsewhere it
      // selects as a plain click does.
      {"ctrl-click the selected 1", [&] { ClickRow(list, 1, Qt::ControlModifier); }, false, 1},
      {"ctrl-space on the selected 1", [&] { PressKey(list, Qt::Key_Space, Qt::ControlModifier); },
       false, 1},
      {"ctrl-click 3", [&] { ClickRow(list, 3, Qt::ControlModifier); }, true, 3},
      {"read once more", [&] { list.SetMask(QStringLiteral("*.wav")); }, true, -1},
      {"ctrl-click 2 with nothing selected", [&] { ClickRow(list, 2, Qt::ControlModifier); }, true,
       2},
  };
  for (const auto& step : steps) {
    // Set back for each step, so a step that raises twice fails as well as one that stays silent.
    changes = 0;
    step.act();
    EXPECT_EQ(changes, step.raises ? 1 : 0) << step.step;
    EXPECT_EQ(list.ItemIndex(), step.selected) << step.step;
  }
}

TEST_F(FileListTest, AFailureInTheUsersEventGoesToTheErrorReport) {
  MakeFiles({"0.wav", "1.wav"});
  ReadOn(folder.Path(), QStringLiteral("*.wav"));
  list.show();
  RecordedErrors::Take();
  // Replaced only after the first read and the show, so the click is what makes the handler throw.
  // The exception must end in the report, and the new selection stays.
  list.OnChange = [] { throw EInvalidPath::FileName(QStringLiteral("x")); };
  ClickRow(list, 1);
  EXPECT_EQ(RecordedErrors::Take(), QStringList{"Invalid file name - x."});
  EXPECT_EQ(list.ItemIndex(), 1);
}

TEST_F(FileListTest, AFontOfAnotherHeightChangesTheRowsAndReadsAgain) {
  MakeFiles({"0.wav", "1.wav"});
  ReadOn(folder.Path(), QStringLiteral("*.wav"));
  list.show();
  TFont large = DefaultListFont();
  large.Height = -24;
  const int largeHeight = TextHeight(large);
  // With equal text heights the list would not read again, and the checks that follow would have
  // nothing to show.
  ASSERT_NE(largeHeight, list.ItemHeight());
  // Selected so that the read caused by the font can be seen to clear it.
  list.SetItemIndex(1);

  list.SetListFont(large);
  EXPECT_EQ(list.ItemHeight(), largeHeight);
  EXPECT_EQ(list.font().pixelSize(), 24);
  // Showing the list added nothing, as it had been read already; the one event comes from the
  // font.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(list.visualItemRect(list.item(1)).height(), largeHeight);

  // Same text height: the font changes, the list stays as it is.
  list.SetItemIndex(1);
  TFont red = large;
  red.Color = Qt::red;
  list.SetListFont(red);
  // The count is still the 1 from the taller font, and the selection survives, so the colour alone
  // caused no read.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list.ItemIndex(), 1);
  EXPECT_EQ(list.palette().color(QPalette::Text), QColor(Qt::red));
}

TEST_F(FileListTest, ItemHeightSetsTheRowHeight) {
  MakeFiles({"0.wav", "1.wav"});
  ReadOn(folder.Path(), QStringLiteral("*.wav"));
  list.show();
  // The height goes up and then down, so a row that can only grow would fail. Row 0 starts at 0,
  // which makes the top of row 1 the height of one row.
  for (const int height : {14, 30, 9}) {
    list.SetItemHeight(height);
    EXPECT_EQ(list.ItemHeight(), height);
    EXPECT_EQ(list.visualItemRect(list.item(1)).top(), height);
  }
}

}  // namespace
