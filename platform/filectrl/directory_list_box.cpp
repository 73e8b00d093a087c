#include "platform/filectrl/directory_list_box.h"

#include <QStyle>
#include <optional>
#include <utility>

#include "platform/errors.h"
#include "platform/filectrl/drive_combo_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/filectrl/folder_reader.h"
#include "platform/filectrl/list_row_delegate.h"
#include "platform/filectrl/menu_button.h"
#include "platform/filectrl/mounted_drives.h"
#include "platform/filectrl/path_text.h"
#include "platform/native_path.h"

namespace {

constexpr int kDefaultItemHeight = 16;
constexpr int kPathRole = Qt::UserRole;

}  // namespace

TDirectoryListBox::TDirectoryListBox(std::shared_ptr<TDriveSource> drives, QWidget* parent)
    : QListWidget(parent),
      driveSource_(std::move(drives)),
      directory_(CurrentFolder()),
      rows_(new TListRowDelegate(kDefaultItemHeight, this)) {
  LeaveMenuButtonToTheWindow(*this);
  folderOfDrive_.insert(Drive(), directory_);
  ListFolders(ReadSubfolders(directory_).value_or(QStringList()));
  connect(this, &QListWidget::itemActivated, this, [this](const QListWidgetItem* item) {
    Application->Dispatch([this, item] { Open(item); });
  });
}

void TDirectoryListBox::SetDirectory(const QString& text) {
  if (text == directory_) {
    listing_.Supersede();  // a change still waiting gives way to staying here
    return;
  }
  // One table for the whole change: the linked lists' questions and the handlers it raises.
  const TDriveSnapshot table(*driveSource_);
  const QString folder = CleanFolder(AbsolutePath(text, directory_));
  CheckDriveOf(folder, *table);
  const std::optional<QStringList> subfolders = ReadSubfolders(folder);
  if (!subfolders) throw EInvalidPath::Folder();
  directory_ = folder;
  const QString drive = table->DriveOf(directory_);
  folderOfDrive_.insert(drive, directory_);
  ListFolders(*subfolders);
  if (driveCombo_) driveCombo_->ShowDrive(drive);
  if (fileList_) fileList_->SetDirectory(directory_);
  if (OnChange) OnChange();
}

QString TDirectoryListBox::Drive() const {
  const TDriveSnapshot table(*driveSource_);
  return table->DriveOf(directory_);
}

void TDirectoryListBox::SetDrive(const QString& mountPoint) {
  const TDriveSnapshot table(*driveSource_);
  if (mountPoint == Drive()) return;
  if (!table->IsMounted(mountPoint)) throw EInvalidPath::Drive();
  SetDirectory(folderOfDrive_.value(mountPoint, mountPoint));
}

void TDirectoryListBox::SetFileList(TFileListBox* fileList) {
  fileList_ = fileList;
  if (!fileList_) return;
  fileList_->SetDirList(this);
  fileList_->SetDirectory(directory_);
}

void TDirectoryListBox::SetDriveCombo(TDriveComboBox* driveCombo) {
  driveCombo_ = driveCombo;
  if (driveCombo_) driveCombo_->ShowDrive(Drive());
}

int TDirectoryListBox::ItemHeight() const {
  return rows_->RowHeight();
}

void TDirectoryListBox::SetItemHeight(int height) {
  rows_->SetRowHeight(height);
}

void TDirectoryListBox::SetListFont(const TFont& font) {
  if (!rows_->ApplyListFont(font)) return;
  const std::optional<QStringList> subfolders = ReadSubfolders(directory_);
  ListFolders(subfolders.value_or(QStringList()));
}

std::optional<QStringList> TDirectoryListBox::ReadSubfolders(const QString& folder) {
  return listing_.Await([folder]() -> std::optional<QStringList> {
    if (!IsFolder(folder)) return std::nullopt;
    return ReadSubfolderNames(folder);
  });
}

void TDirectoryListBox::ListFolders(const QStringList& subfolders) {
  clear();
  const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
  const QStringList components = directory_.split(u'/', Qt::SkipEmptyParts);
  AddFolder(openIcon, QStringLiteral("/"), QStringLiteral("/"), 0);
  QString path;
  for (qsizetype level = 0; level < components.size(); ++level) {
    path += u'/' + components[level];
    AddFolder(openIcon, path, DisplayFileName(components[level]), static_cast<int>(level) + 1);
  }
  const int current = static_cast<int>(components.size());
  for (const QString& name : subfolders) {
    AddFolder(closedIcon, JoinPath(directory_, name), DisplayFileName(name), current + 1);
  }
  setCurrentRow(current);
}

void TDirectoryListBox::AddFolder(const QIcon& icon, const QString& path, const QString& shown,
                                  int indent) {
  auto* item = new QListWidgetItem(icon, shown);
  item->setData(kPathRole, path);
  item->setData(TListRowDelegate::kIndentRole, indent);
  addItem(item);
}

// A path on a drive that has gone away since the selector listed the drives. Without a
// selector every drive is one of the table's, so mounted.
void TDirectoryListBox::CheckDriveOf(const QString& folder, const TDriveTable& table) const {
  if (!driveCombo_) return;
  if (!table.IsMounted(DriveOfPath(folder, driveCombo_->Drives()))) throw EInvalidPath::Drive();
}

void TDirectoryListBox::Open(const QListWidgetItem* item) {
  if (item) SetDirectory(item->data(kPathRole).toString());
}
