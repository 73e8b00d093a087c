#pragma once

#include <QString>

#include "platform/tags/track_tags.h"

// The picture the desktop shows for the current track: a file of its own in the user's
// runtime folder ($XDG_RUNTIME_DIR), which only this user reads and which the session clears.
// Each picture gets a new name, so a desktop that keeps pictures by address never shows an
// old one; the file goes when another picture replaces it, when it is cleared and with the
// object.
class TCoverFile {
 public:
  // Pictures are written as <prefix>-<process id>-<count>.<type>.
  explicit TCoverFile(QString prefix);
  ~TCoverFile();
  TCoverFile(const TCoverFile&) = delete;
  TCoverFile& operator=(const TCoverFile&) = delete;

  // Writes `cover` in place of the last picture and returns its file URL; empty (and no file)
  // for no picture, or when there is no runtime folder or it cannot be written.
  QString Show(const TCoverArt& cover);
  void Clear();

 private:
  QString prefix_;
  QString path_;
  int count_ = 0;
};
