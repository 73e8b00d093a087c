#include "platform/filectrl/folder_reader.h"

#include <dirent.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

#include "platform/filectrl/file_mask.h"
#include "platform/filectrl/name_order.h"
#include "platform/native_path.h"

namespace {

enum class TEntryKind { File, Folder };

// The entry type says enough for most entries; links and file systems without types need
// a stat, which follows links (a broken link or a loop fails and is left out).
bool IsOfKind(DIR* folder, const dirent& entry, TEntryKind kind) {
  if (entry.d_type == DT_REG) return kind == TEntryKind::File;
  if (entry.d_type == DT_DIR) return kind == TEntryKind::Folder;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat info {};
  if (fstatat(dirfd(folder), entry.d_name, &info, 0) != 0) return false;
  return kind == TEntryKind::File ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode);
}

QStringList ReadNames(const QString& folder, TEntryKind kind,
                      const std::function<bool(const QString&)>& accept) {
  QStringList names;
  const std::unique_ptr<DIR, int (*)(DIR*)> entries(opendir(EncodeFileName(folder).constData()),
                                                    closedir);
  if (!entries) return names;
  while (const dirent* entry = readdir(entries.get())) {
    if (entry->d_name[0] == '.') continue;
    QString name = DecodeFileName(QByteArray::fromRawData(entry->d_name, qstrlen(entry->d_name)));
    if (accept(name) && IsOfKind(entries.get(), *entry, kind)) names.append(std::move(name));
  }
  SortNames(names);
  return names;
}

}  // namespace

QStringList ReadFileNames(const QString& folder, const TFileMask& mask) {
  return ReadNames(folder, TEntryKind::File,
                   [&mask](const QString& name) { return mask.Matches(name); });
}

QStringList ReadSubfolderNames(const QString& folder) {
  return ReadNames(folder, TEntryKind::Folder, [](const QString&) { return true; });
}
