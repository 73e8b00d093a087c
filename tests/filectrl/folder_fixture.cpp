#include "tests/filectrl/folder_fixture.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <cstring>
#include <stdexcept>

#include "platform/native_path.h"

namespace {

void Check(bool done, const QByteArray& what) {
  if (!done) throw std::runtime_error(("fixture: cannot make " + what).toStdString());
}

}  // namespace

TFolderFixture::TFolderFixture() {
  Check(dir_.isValid(), "a temporary folder");
}

TFolderFixture::~TFolderFixture() {
  const auto removeEntry = [](const char* path, const struct stat*, int, FTW*) {
    return ::remove(path);
  };
  ::nftw(QFile::encodeName(dir_.path()).constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

QString TFolderFixture::Path() const {
  return DecodeFileName(QFile::encodeName(dir_.path()));
}

QString TFolderFixture::PathOf(const QByteArray& name) const {
  return DecodeFileName(Bytes(name));
}

QByteArray TFolderFixture::Bytes(const QByteArray& name) const {
  return QFile::encodeName(dir_.path()) + '/' + name;
}

void TFolderFixture::MakeFile(const QByteArray& name) const {
  const int fd = ::open(Bytes(name).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  Check(fd >= 0, name);
  ::close(fd);
}

void TFolderFixture::MakeFolder(const QByteArray& name) const {
  Check(::mkdir(Bytes(name).constData(), 0755) == 0, name);
}

void TFolderFixture::MakeFifo(const QByteArray& name) const {
  Check(::mkfifo(Bytes(name).constData(), 0644) == 0, name);
}

void TFolderFixture::MakeSocket(const QByteArray& name) const {
  const QByteArray path = Bytes(name);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  Check(static_cast<size_t>(path.size()) < sizeof(address.sun_path), name);
  std::memcpy(address.sun_path, path.constData(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  Check(fd >= 0, name);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  Check(bound, name);
}

void TFolderFixture::MakeLink(const QByteArray& name, const QByteArray& target) const {
  Check(::symlink(target.constData(), Bytes(name).constData()) == 0, name);
}

bool TFolderFixture::MakeDeviceNode(const QByteArray& name) const {
  return ::mknod(Bytes(name).constData(), S_IFCHR | 0644, makedev(1, 3)) == 0;
}

TMountTableFixture::TMountTableFixture(const QByteArray& table)
    : table_(std::make_shared<TTable>(TTable{table})),
      drives_(std::make_shared<TDriveSource>([table = table_] {
        ++table->reads;
        return table->text;
      })) {}

void TMountTableFixture::Rewrite(const QByteArray& table) const {
  table_->text = table;
}

int TMountTableFixture::Reads() const {
  return table_->reads;
}
