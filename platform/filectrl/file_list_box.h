#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/aside.h"
#include "platform/filectrl/file_mask.h"
#include "platform/forms/application.h"
#include "platform/forms/font.h"

class TDirectoryListBox;
class TListRowDelegate;

// The files of one folder that match a mask, sorted by name. The list is read only when its
// contents are first needed, and again whenever its folder or mask changes; every read ends
// with nothing selected and raises OnChange. OnChange is raised as well when the user moves
// the selection to an entry other than the one selected when it was last raised. The user can
// move the selection but never clear it: Ctrl with a click or Space selects as without it.
// Folders are read aside while the window goes on; the folder and its names change together
// once the names are there, and a read still waiting gives way to a newer one (EAbort).
class TFileListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit TFileListBox(QWidget* parent = nullptr);

  const QString& Directory() const { return directory_; }
  void SetDirectory(const QString& folder);
  const QString& Mask() const { return mask_.Text(); }
  void SetMask(const QString& mask);

  // -1 when nothing is selected.
  int ItemIndex();
  // The program's own selection: never raises OnChange; an index past the end is ignored.
  void SetItemIndex(int index);
  int Count();
  // The selected file's full path; empty with nothing selected.
  QString FileName();
  // The index of the entry whose full path is `path`; -1 when it is not listed.
  int IndexOf(const QString& path);

  // Moves the linked folder list and this list to what `text` names: a folder, a folder and
  // a mask, or a file to select. Throws EInvalidPath when it names nothing there.
  void ApplyFilePath(const QString& text);

  int ItemHeight() const;
  void SetItemHeight(int height);
  // A font of another text height changes the row height and reads the list anew.
  void SetListFont(const TFont& font);

  // Set by the folder list when it links this list.
  void SetDirList(TDirectoryListBox* dirList) { dirList_ = dirList; }
  TDirectoryListBox* DirList() const { return dirList_; }

  TNotifyEvent OnChange;

 signals:
  // The list was read: the names of its files, raised just before its OnChange.
  void ListRead(const QStringList& names);

 protected:
  void showEvent(QShowEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;

 private:
  // Asks the file system aside; a newer read or question supersedes it (EAbort).
  bool Ask(const std::function<bool()>& question);
  void EnsureRead();
  // Moves to `folder` and `mask`, reading their files first when the list has been read.
  void ShowFiles(const QString& folder, const TFileMask& mask);
  void Read();
  QStringList ReadAside(const QString& folder, const TFileMask& mask);
  // The list shows `names`, with nothing selected, and raises OnChange.
  void Fill(QStringList names);
  // The selection as the program sets it, with the view's signals not counted as the user's.
  void Select(int row);
  int SelectedRow() const;
  void RaiseChange();
  void UserMovedSelection();
  void ApplyFolderPart(const QString& folder);
  void ApplyLastComponent(const QString& name, const QString& text);

  QString directory_;
  TFileMask mask_;
  QStringList names_;
  bool read_ = false;
  bool selecting_ = false;
  int lastRaisedIndex_ = -1;
  TDirectoryListBox* dirList_ = nullptr;
  TListRowDelegate* rows_;
  TNewestWins listing_;
};
