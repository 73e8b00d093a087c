#include "platform/media/devices/shared_library.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>

namespace {

// "libavformat.so.59" is "libavformat.so." and the major 59.
QString Stem(const QByteArray& soname) {
  const QString name = QString::fromLatin1(soname);
  return name.left(name.lastIndexOf(u'.') + 1);
}

QStringList Installed(const QByteArray& soname, const QStringList& folders) {
  QStringList found;
  const QString pattern = Stem(soname) + u'*';
  for (const QString& folder : folders) {
    for (const QString& name : QDir(folder).entryList({pattern}, QDir::Files | QDir::System)) {
      if (!found.contains(name)) found << name;
    }
  }
  found.sort();
  return found;
}

}  // namespace

void* OpenSharedLibrary(const QByteArray& soname, const QStringList& folders, QString& why) {
  void* handle = dlopen(soname.constData(), RTLD_LAZY);
  if (handle != nullptr) return handle;
  const QString loaderSays = QString::fromLocal8Bit(dlerror());
  QStringList others = Installed(soname, folders);
  if (others.contains(QString::fromLatin1(soname))) {
    why = loaderSays;
    return nullptr;
  }
  // A name with more after the major is the same major's file, not another version.
  others.removeIf([&](const QString& name) { return name.startsWith(soname + '.'); });
  why = QString::fromLatin1(soname) + QStringLiteral(" is not installed");
  if (!others.isEmpty()) {
    why += QStringLiteral(", only ") + others.join(QStringLiteral(", ")) +
           QStringLiteral(" (another major version)");
  }
  return nullptr;
}

QStringList SharedLibraryFolders() {
  QStringList folders = qEnvironmentVariable("LD_LIBRARY_PATH").split(u':', Qt::SkipEmptyParts);
  Dl_info c{};
  if (dladdr(reinterpret_cast<void*>(&dlopen), &c) != 0 && c.dli_fname != nullptr) {
    folders << QFileInfo(QString::fromLocal8Bit(c.dli_fname)).canonicalPath();
  }
  folders << QStringLiteral("/usr/local/lib");
  return folders;
}
