#include "platform/filectrl/file_list_box.h"

#include <QItemSelectionModel>

#include "platform/errors.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/folder_reader.h"
#include "platform/filectrl/list_row_delegate.h"
#include "platform/filectrl/menu_button.h"
#include "platform/filectrl/path_text.h"
#include "platform/native_path.h"

namespace {

constexpr int kDefaultItemHeight = 14;

bool IsWildcard(const QString& name) {
  return name.contains(u'*') || name.contains(u'?');
}

}  // namespace

TFileListBox::TFileListBox(QWidget* parent)
    : QListWidget(parent),
      directory_(CurrentFolder()),
      rows_(new TListRowDelegate(kDefaultItemHeight, this)) {
  LeaveMenuButtonToTheWindow(*this);
  connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    if (!selecting_) Application->Dispatch([this] { UserMovedSelection(); });
  });
}

void TFileListBox::SetDirectory(const QString& folder) {
  const QString cleaned = CleanFolder(AbsolutePath(folder, directory_));
  if (cleaned == directory_) {
    listing_.Supersede();  // a read still waiting gives way to staying here
    return;
  }
  ShowFiles(cleaned, mask_);
}

void TFileListBox::SetMask(const QString& mask) {
  if (mask == mask_.Text()) {
    listing_.Supersede();
    return;
  }
  ShowFiles(directory_, TFileMask(mask));
}

int TFileListBox::ItemIndex() {
  EnsureRead();
  return SelectedRow();
}

void TFileListBox::SetItemIndex(int index) {
  EnsureRead();
  if (index == SelectedRow() || index >= names_.size()) return;
  Select(index);
}

int TFileListBox::Count() {
  EnsureRead();
  return static_cast<int>(names_.size());
}

QString TFileListBox::FileName() {
  const int index = ItemIndex();
  return index < 0 ? QString() : JoinPath(directory_, names_[index]);
}

int TFileListBox::IndexOf(const QString& path) {
  EnsureRead();
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash < 0 || JoinPath(directory_, path.mid(slash + 1)) != path) return -1;
  return static_cast<int>(names_.indexOf(path.mid(slash + 1)));
}

void TFileListBox::ApplyFilePath(const QString& text) {
  EnsureRead();
  if (text.isEmpty() || text == FileName()) return;
  const QString base = dirList_ ? dirList_->Directory() : directory_;
  const QString path = AbsolutePath(text, base);
  if (Ask([path] { return IsFolder(path); })) {
    ApplyFolderPart(path);
    return;
  }
  const qsizetype slash = path.lastIndexOf(u'/');
  ApplyFolderPart(slash == 0 ? QStringLiteral("/") : path.left(slash));
  ApplyLastComponent(path.mid(slash + 1), text);
}

void TFileListBox::ApplyFolderPart(const QString& folder) {
  if (dirList_) {
    dirList_->SetDirectory(folder);
    return;
  }
  if (!Ask([folder] { return IsFolder(folder); })) throw EInvalidPath::Folder();
  SetDirectory(folder);
}

void TFileListBox::ApplyLastComponent(const QString& name, const QString& text) {
  if (name.isEmpty()) return;
  if (IsWildcard(name)) {
    SetMask(name);
    return;
  }
  const QString path = JoinPath(directory_, name);
  if (!Ask([path] { return IsRegularFile(path); })) throw EInvalidPath::FileName(text);
  // A file the mask or the dot rule keeps out of the list cannot be selected.
  const qsizetype row = names_.indexOf(name);
  if (row < 0) return;
  Select(static_cast<int>(row));
  RaiseChange();
}

int TFileListBox::ItemHeight() const {
  return rows_->RowHeight();
}

void TFileListBox::SetItemHeight(int height) {
  rows_->SetRowHeight(height);
}

void TFileListBox::SetListFont(const TFont& font) {
  if (rows_->ApplyListFont(font) && read_) Read();
}

void TFileListBox::showEvent(QShowEvent* event) {
  QListWidget::showEvent(event);
  if (!read_) Application->DispatchAfterCreation([this] { EnsureRead(); });
}

QItemSelectionModel::SelectionFlags TFileListBox::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
  const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
  if (!command.testFlag(QItemSelectionModel::Deselect)) return command;
  return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

bool TFileListBox::Ask(const std::function<bool()>& question) {
  return listing_.Await(question);
}

void TFileListBox::EnsureRead() {
  if (!read_) Read();
}

void TFileListBox::ShowFiles(const QString& folder, const TFileMask& mask) {
  if (!read_) {
    directory_ = folder;
    mask_ = mask;
    return;
  }
  // The folder and its names change together, once the names are there.
  QStringList names = ReadAside(folder, mask);
  directory_ = folder;
  mask_ = mask;
  Fill(std::move(names));
}

void TFileListBox::Read() {
  Fill(ReadAside(directory_, mask_));
}

QStringList TFileListBox::ReadAside(const QString& folder, const TFileMask& mask) {
  // The job makes its own matcher: the list's stays on the window's thread.
  return listing_.Await(
      [folder, mask = mask.Text()] { return ReadFileNames(folder, TFileMask(mask)); });
}

void TFileListBox::Fill(QStringList names) {
  read_ = true;
  names_ = std::move(names);
  QStringList shown;
  shown.reserve(names_.size());
  for (const QString& name : names_) shown.append(DisplayFileName(name));
  selecting_ = true;
  clear();
  addItems(shown);
  selecting_ = false;
  emit ListRead(names_);
  RaiseChange();
}

void TFileListBox::Select(int row) {
  selecting_ = true;
  if (row < 0) {
    selectionModel()->clear();
  } else {
    setCurrentRow(row);
  }
  selecting_ = false;
}

int TFileListBox::SelectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TFileListBox::RaiseChange() {
  lastRaisedIndex_ = SelectedRow();
  if (OnChange) OnChange();
}

void TFileListBox::UserMovedSelection() {
  if (SelectedRow() != lastRaisedIndex_) RaiseChange();
}
