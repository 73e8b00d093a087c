#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "platform/filectrl/drive_source.h"

// A fresh folder for one test, filled by name (names are bytes, so any name can be made).
class TFolderFixture {
 public:
  TFolderFixture();
  // Removes everything by its bytes, which the temporary folder itself cannot do for names
  // that are not UTF-8.
  ~TFolderFixture();
  TFolderFixture(const TFolderFixture&) = delete;
  TFolderFixture& operator=(const TFolderFixture&) = delete;

  // The folder as the lists name it.
  QString Path() const;
  QString PathOf(const QByteArray& name) const;

  void MakeFile(const QByteArray& name) const;
  void MakeFolder(const QByteArray& name) const;
  void MakeFifo(const QByteArray& name) const;
  void MakeSocket(const QByteArray& name) const;
  void MakeLink(const QByteArray& name, const QByteArray& target) const;
  // A character device; false where the system does not allow making one.
  bool MakeDeviceNode(const QByteArray& name) const;

 private:
  QByteArray Bytes(const QByteArray& name) const;
  QTemporaryDir dir_;
};

// A mount table the test writes, and the drive source the lists under test read it from.
class TMountTableFixture {
 public:
  explicit TMountTableFixture(const QByteArray& table);
  // The lists read the new table from their next action on.
  void Rewrite(const QByteArray& table) const;
  const std::shared_ptr<TDriveSource>& Drives() const { return drives_; }
  // How many times the lists have read the table.
  int Reads() const;

 private:
  struct TTable {
    QByteArray text;
    int reads = 0;
  };
  std::shared_ptr<TTable> table_;
  std::shared_ptr<TDriveSource> drives_;
};
