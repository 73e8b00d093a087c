#include <QTime>
#include <algorithm>
#include <random>

#include "app/velmora.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/drive_combo_box.h"
#include "platform/filectrl/file_list_box.h"

namespace {

// A draw from 0 to `last` that depends only on the time of day, to the hundredth of a second.
int DrawByTimeOfDay(int last, const QTime& now) {
  if (last <= 0) return 0;
  const auto seed = static_cast<std::uint32_t>(
      ((now.hour() * 60 + now.minute()) * 60 + now.second()) * 100 + now.msec() / 10);
  std::mt19937 generator(seed);
  return std::uniform_int_distribution<int>(0, last)(generator);
}

}  // namespace

void TVelmora::mytimer() {
  switch (ModeNumber()) {
    case 1:
      FileListBox1->SetItemIndex(DrawByTimeOfDay(LastIndex, TimeOfDay()));
      break;
    case 2: {
      const int from = PlayingIndex();
      FileListBox1->SetItemIndex(from != LastIndex ? from + 1 : 0);
      break;
    }
    case 3:
      // Before any file of this folder has played, Repeat starts with its first.
      FileListBox1->SetItemIndex(std::max(PlayingIndex(), 0));
      break;
    default:
      break;
  }
}

// With the highlight removed (a font change, or start-up, clears it), the file playing or last
// played from this list; -1 when none has.
int TVelmora::PlayingIndex() {
  const int selected = FileListBox1->ItemIndex();
  return selected >= 0 ? selected : FileListBox1->IndexOf(playedPath_);
}

void TVelmora::DirectoryListBox1Change() {
  ++folderChanges_;
  FileListBox1->hide();
  FileListBox1->ApplyFilePath(DirectoryListBox1->Directory());
  FileListBox1->SetItemIndex(-1);
  playedPath_.clear();  // a new folder starts from its first file
  failedFiles_.clear();
  // Count the entries by walking the selection past the last one; the message loop runs at
  // every step, so ticks, notices and input are handled while a large folder is counted.
  do {
    LastIndex = FileListBox1->ItemIndex();
    FileListBox1->SetItemIndex(FileListBox1->ItemIndex() + 1);
    Application->ProcessMessages();
  } while (FileListBox1->ItemIndex() != LastIndex);
  FileListBox1->SetItemIndex(-1);
  mytimer();
  FileListBox1->show();
  PlayInSequence();
}

void TVelmora::DriveComboBox1Change() {
  DirectoryListBox1->SetDrive(DriveComboBox1->Drive());
  FileListBox1->ApplyFilePath(DirectoryListBox1->Directory());
}
