#include "platform/filectrl/drive_combo_box.h"

#include <QContextMenuEvent>
#include <utility>

#include "platform/errors.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/list_look.h"
#include "platform/filectrl/path_text.h"
#include "platform/native_path.h"

TDriveComboBox::TDriveComboBox(std::shared_ptr<TDriveSource> drives, QWidget* parent)
    : QComboBox(parent), driveSource_(std::move(drives)) {
  ApplyListLook(*this);
  const TDriveSnapshot table(*driveSource_);
  drive_ = table->DriveOf(CurrentFolder());
  ListDrives();
  connect(this, &QComboBox::activated, this, [this](int index) {
    Application->Dispatch([this, index] { UserPicked(index); });
    // After a failed change the selector goes back to the drive it is on.
    setCurrentIndex(findData(drive_));
  });
}

void TDriveComboBox::SetDrive(const QString& mountPoint) {
  if (mountPoint == drive_) return;
  ChangeDrive(mountPoint);
}

void TDriveComboBox::ShowDrive(const QString& mountPoint) {
  drive_ = mountPoint;
  if (!drives_.contains(drive_)) ListDrives();
  setCurrentIndex(findData(drive_));
}

void TDriveComboBox::SetDirList(TDirectoryListBox* dirList) {
  dirList_ = dirList;
  if (dirList_) dirList_->SetDriveCombo(this);
}

void TDriveComboBox::SetListFont(const TFont& font) {
  const TDriveSnapshot table(*driveSource_);  // one reading for the list and its handler
  ApplyFont(*this, font);
  ListDrives();
  if (OnChange) OnChange();
}

void TDriveComboBox::contextMenuEvent(QContextMenuEvent* event) {
  event->ignore();
}

void TDriveComboBox::showEvent(QShowEvent* event) {
  QComboBox::showEvent(event);
  if (shown_) return;
  shown_ = true;
  Application->DispatchAfterCreation(OnChange);
}

void TDriveComboBox::ListDrives() {
  const TDriveSnapshot table(*driveSource_);
  drives_ = table->Drives();
  if (!drives_.contains(drive_)) drives_.append(drive_);
  const QSignalBlocker quiet(this);
  clear();
  for (const QString& drive : drives_) addItem(DisplayFileName(drive), drive);
  setCurrentIndex(findData(drive_));
}

void TDriveComboBox::ChangeDrive(const QString& mountPoint) {
  // One table for the whole change: the folder list's questions and the handlers it raises.
  const TDriveSnapshot table(*driveSource_);
  if (!table->IsMounted(mountPoint)) throw EInvalidPath::Drive();
  if (dirList_) {
    dirList_->SetDrive(mountPoint);
  } else {
    ShowDrive(mountPoint);
  }
  if (OnChange) OnChange();
}

void TDriveComboBox::UserPicked(int index) {
  const QString picked = itemData(index).toString();
  if (picked != drive_) ChangeDrive(picked);
}
