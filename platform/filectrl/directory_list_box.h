#pragma once

#include <QHash>
#include <QIcon>
#include <QListWidget>
#include <QString>
#include <memory>
#include <optional>

#include "platform/aside.h"
#include "platform/filectrl/drive_source.h"
#include "platform/forms/application.h"
#include "platform/forms/font.h"

class TDriveComboBox;
class TFileListBox;
class TListRowDelegate;

// The current folder with the folders above it, from the root down, and its subfolders.
// The user moves the highlight with a click or the arrows and opens the highlighted folder
// with a double-click or Return. A folder change moves the linked file list and the drive
// selector along and then raises OnChange. The drives are read from `drives`, shared with the
// linked drive selector. The folders are read aside while the window goes on; a change still
// waiting for its folder gives way to a newer one (EAbort).
class TDirectoryListBox : public QListWidget {
 public:
  explicit TDirectoryListBox(
      std::shared_ptr<TDriveSource> drives = std::make_shared<TDriveSource>(),
      QWidget* parent = nullptr);

  // No trailing "/" except at the root.
  const QString& Directory() const { return directory_; }
  // Nothing happens for the current folder's own text; otherwise the folder must exist
  // (EInvalidPath "Invalid filename") on a mounted drive (EInvalidPath "Invalid drive").
  void SetDirectory(const QString& text);

  // The mount point of the current folder's drive.
  QString Drive() const;
  // Goes to the last folder shown on that drive in this run, at first its mount point.
  void SetDrive(const QString& mountPoint);

  void SetFileList(TFileListBox* fileList);
  TFileListBox* FileList() const { return fileList_; }
  void SetDriveCombo(TDriveComboBox* driveCombo);

  int ItemHeight() const;
  void SetItemHeight(int height);
  // A font of another text height changes the row height and lists the folders anew.
  void SetListFont(const TFont& font);

  TNotifyEvent OnChange;

 private:
  // The folder's subfolders, read aside; none when it is no folder.
  std::optional<QStringList> ReadSubfolders(const QString& folder);
  void ListFolders(const QStringList& subfolders);
  void AddFolder(const QIcon& icon, const QString& path, const QString& shown, int indent);
  void CheckDriveOf(const QString& folder, const TDriveTable& table) const;
  void Open(const QListWidgetItem* item);

  std::shared_ptr<TDriveSource> driveSource_;
  QString directory_;
  QHash<QString, QString> folderOfDrive_;
  TFileListBox* fileList_ = nullptr;
  TDriveComboBox* driveCombo_ = nullptr;
  TListRowDelegate* rows_;
  TNewestWins listing_;
};
