#include <array>

#include "app/velmora.h"
#include "platform/banner/shadow_label.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/timer.h"
#include "platform/media/player/media_player.h"

namespace {

// The player's modes by the number it reports.
const std::array<QString, 7> ModeNames = {QStringLiteral("Not ready"), QStringLiteral("Stopped"),
                                          QStringLiteral("Playing"),   QStringLiteral("Recording"),
                                          QStringLiteral("Seeking"),   QStringLiteral("Paused"),
                                          QStringLiteral("Open")};

}  // namespace

// A chosen file that will not play is reported and the next follows, as in the sequence.
void TVelmora::FileListBox1Change() {
  PlayInSequence();
}

QString TVelmora::PositionText() const {
  return QStringLiteral(" %1 / %2 ").arg(FileListBox1->ItemIndex() + 1).arg(LastIndex + 1);
}

void TVelmora::myplay() {
  if (FileListBox1->FileName().isEmpty()) return;
  MediaPlayer1->Close();
  pausedByUser_ = false;  // a pause belongs to the file it paused
  MediaPlayer1->SetFileName(FileListBox1->FileName());
  playedPath_ = MediaPlayer1->FileName();
  MediaPlayer1->Open();
  PlayStarted();
  Lab1->SetCaption(PositionText());
  MediaPlayer1->Play();
  // A play that did not even start brings no notice: move on after the gap all the same.
  if (ModeNames.at(MediaPlayer1->Mode()) == QStringLiteral("Stopped")) Timer1->SetEnabled(true);
  if (FocusOnPlay && Shows(*FileListBox1)) {
    activateWindow();
    FileListBox1->setFocus(Qt::OtherFocusReason);
  }
}
