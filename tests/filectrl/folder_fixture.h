#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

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

// Points the drive lists at a mount table the test writes, for as long as it lives.
class TMountTableFixture {
 public:
  explicit TMountTableFixture(const QByteArray& table);
  ~TMountTableFixture();
  TMountTableFixture(const TMountTableFixture&) = delete;
  TMountTableFixture& operator=(const TMountTableFixture&) = delete;
  void Rewrite(const QByteArray& table) const;

 private:
  QTemporaryDir dir_;
  QString file_;
};
