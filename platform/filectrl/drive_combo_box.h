#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/filectrl/drive_source.h"
#include "platform/forms/application.h"
#include "platform/forms/font.h"

class TDirectoryListBox;

// The mounted drives, by mount point. When the user picks another drive, the linked folder
// list goes to that drive's current folder and then OnChange is raised. OnChange is raised,
// with no other effect, whenever the selector is made anew: when first shown and after
// SetListFont. The drives are read from `drives`, shared with the linked folder list.
class TDriveComboBox : public QComboBox {
 public:
  explicit TDriveComboBox(std::shared_ptr<TDriveSource> drives = std::make_shared<TDriveSource>(),
                          QWidget* parent = nullptr);

  const QString& Drive() const { return drive_; }
  // The program's own choice: the same as the user's, raising OnChange directly.
  void SetDrive(const QString& mountPoint);
  // Shows `mountPoint` without any other effect (the folder list keeps the selector in step).
  void ShowDrive(const QString& mountPoint);
  // The drives as listed when the selector was last made.
  const QStringList& Drives() const { return drives_; }

  void SetDirList(TDirectoryListBox* dirList);
  TDirectoryListBox* DirList() const { return dirList_; }

  void SetListFont(const TFont& font);

  TNotifyEvent OnChange;

 protected:
  void showEvent(QShowEvent* event) override;
  // The selector has no menu of its own: the window's menu opens over it.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ListDrives();
  void ChangeDrive(const QString& mountPoint);
  void UserPicked(int index);

  std::shared_ptr<TDriveSource> driveSource_;
  QString drive_;
  QStringList drives_;
  TDirectoryListBox* dirList_ = nullptr;
  bool shown_ = false;
};
