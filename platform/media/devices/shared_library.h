#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Opens a shared library by its soname ("libavformat.so.59") as the dynamic loader finds it,
// and keeps it open. nullptr when it cannot, and `why` then says so in a person's words: the
// soname is in none of `folders`, or only other major versions of it are
// ("libavformat.so.60"), or, when the file is there, the loader's own word.
void* OpenSharedLibrary(const QByteArray& soname, const QStringList& folders, QString& why);

// Where the system keeps shared libraries: the folders of LD_LIBRARY_PATH, the C library's
// own folder and /usr/local/lib.
QStringList SharedLibraryFolders();
