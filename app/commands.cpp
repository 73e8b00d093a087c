#include <algorithm>
#include <cstdint>

#include "app/velmora.h"
#include "platform/banner/gif_animator.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/drive_combo_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/image.h"
#include "platform/forms/timer.h"
#include "platform/media/player/media_player.h"

namespace {

constexpr std::int64_t kMillisecondsPerMinute = 60000;
constexpr std::int64_t kMillisecondsPerSecond = 1000;

}  // namespace

void TVelmora::Image1Click() {
  switch (MediaPlayer1->Mode()) {
    case mpPaused:
      pausedByUser_ = false;
      MediaPlayer1->Play();
      ShowPaused(false);
      break;
    case mpPlaying:
      MediaPlayer1->Pause();
      pausedByUser_ = true;
      ShowPaused(true);
      break;
    default:
      if (!PausedAcrossALoss()) break;
      pausedByUser_ = false;
      ShowPaused(false);
      PlayInSequence();
      break;
  }
}

// Paused when the sound out was lost: the stream went with it, so a resume plays the file from
// its start.
bool TVelmora::PausedAcrossALoss() const {
  const TMPModes mode = MediaPlayer1->Mode();
  return pausedByUser_ && mode != mpPaused && mode != mpPlaying;
}

// The picture's hint and the menu item name what the next click does; the banner stands still
// while paused.
void TVelmora::ShowPaused(bool paused) {
  Image1->SetHint(paused ? QStringLiteral("PLAY") : QStringLiteral("PAUSE"));
  fPause->SetCaption(paused ? QStringLiteral("Play") : QStringLiteral("Pause"));
  GIF1->SetAnimate(!paused);
}

// The file is closed and the picture names the pause again: there is nothing to resume. A file
// cut short stays selected, so Play starts it again from its start.
void TVelmora::Stop() {
  Timer1->SetEnabled(false);
  pausedByUser_ = false;
  const TMPModes mode = MediaPlayer1->Mode();
  if ((mode == mpPlaying || mode == mpPaused) && FileListBox1->ItemIndex() < 0) {
    FileListBox1->SetItemIndex(FileListBox1->IndexOf(MediaPlayer1->FileName()));
  }
  MediaPlayer1->Close();
  ShowPaused(false);
}

void TVelmora::fPauseClick() {
  Image1Click();
}

void TVelmora::GIF1MouseMove() {
  if (FileListBox1->FileName().isEmpty()) return;
  GIF1->SetHint(LengthHint());
}

QString TVelmora::LengthHint() const {
  const std::int64_t minutes = MediaPlayer1->Length() / kMillisecondsPerMinute;
  const std::int64_t seconds =
      (MediaPlayer1->Length() - minutes * kMillisecondsPerMinute) / kMillisecondsPerSecond;
  return QStringLiteral("Time=%1m.%2s.").arg(minutes).arg(seconds);
}

// Collapsed, the window shows only its caption bar and the banner.
void TVelmora::fminClick() {
  SetClientHeight(GIF1->height());
}

// A start-up that failed before saving the height leaves none: the whole client area comes
// back then. Never below the collapsed height, where the window would vanish.
void TVelmora::fmaxClick() {
  SetClientHeight(FullHeight > 0 ? std::max(FullHeight, GIF1->height()) : kClientHeight);
}

void TVelmora::fonts1Click() {
  SetWindowState(wsMinimized);
  FontDialog1.Execute();
  const TFont& font = FontDialog1.Font();
  DirectoryListBox1->SetListFont(font);
  FileListBox1->SetListFont(font);
  DriveComboBox1->SetListFont(font);
  SetWindowState(wsNormal);
}

void TVelmora::BitBtn1Click() {
  Close();
}

void TVelmora::fExitClick() {
  BitBtn1Click();
}
