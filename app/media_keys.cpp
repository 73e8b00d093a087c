#include "app/media_keys.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/velmora.h"
#include "platform/errors.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/image.h"
#include "platform/forms/timer.h"
#include "platform/media/media_player.h"

namespace {

TPlaybackStatus StatusOf(TMPModes mode) {
  switch (mode) {
    case mpPlaying:
      return TPlaybackStatus::Playing;
    case mpPaused:
      return TPlaybackStatus::Paused;
    default:
      return TPlaybackStatus::Stopped;
  }
}

// The mode number, when the hint holds one.
std::optional<int> ModeOf(const TVelmora& form) {
  try {
    return form.ModeNumber();
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

// Random and Next go on through the folder, Repeat plays the file again; any other mode stops
// after the file.
TPlayOrder OrderOf(std::optional<int> mode) {
  switch (mode.value_or(0)) {
    case 1:
      return {true, TLoopStatus::Playlist};
    case 2:
      return {false, TLoopStatus::Playlist};
    case 3:
      return {false, TLoopStatus::Track};
    default:
      return {};
  }
}

// `event` runs as before and then `after`, even when it fails.
void Follow(TNotifyEvent& event, const TNotifyEvent& after) {
  event = [before = std::move(event), after] {
    try {
      if (before) before();
    } catch (...) {
      after();
      throw;
    }
    after();
  };
}

}  // namespace

TMediaKeys::TMediaKeys(TVelmora& form, const QDBusConnection& bus)
    : QObject(&form),
      form_(form),
      service_({QStringLiteral("velmora"), QStringLiteral("Velmora"), QStringLiteral("velmora")}) {
  WireCommands();
  WireSettings();
  // Every way the window starts, pauses, resumes or ends a play, or changes its mode, passes
  // through these events.
  ShowAfter({&form_.FileListBox1->OnChange, &form_.DirectoryListBox1->OnChange,
             &form_.Timer1->OnTimer, &form_.MediaPlayer1->OnNotify,
             &form_.MediaPlayer1->OnOutputBack, &form_.Image1->OnClick, &form_.fPause->OnClick,
             &form_.SpeedButton1->OnClick});
  ShowPlayer();
  service_.Start(bus);
}

void TMediaKeys::WireCommands() {
  TMediaPlayer& player = *form_.MediaPlayer1;
  service_.OnPlayPause = [this] { form_.Image1Click(); };
  service_.OnPlay = [this, &player] {
    if (player.Mode() == mpPaused) {
      form_.Image1Click();
    } else if (player.Mode() != mpPlaying) {
      PlayWhileStopped();
    }
  };
  service_.OnPause = [this, &player] {
    if (player.Mode() == mpPlaying) form_.Image1Click();
  };
  service_.OnNext = [this] { form_.Timer1Timer(); };
  service_.OnQuit = [this] { form_.BitBtn1Click(); };
  // The start-up's way to a path: the folder opens, and the file in it plays.
  service_.OnOpenFile = [this](const QString& path) { form_.FileListBox1->ApplyFilePath(path); };
  ShowAfter({&service_.OnPlayPause, &service_.OnPlay, &service_.OnPause, &service_.OnNext});
}

// What the desktop reads and sets of the player beyond its commands: the position, the
// volume and the play mode.
void TMediaKeys::WireSettings() {
  TMediaPlayer& player = *form_.MediaPlayer1;
  service_.ReadPositionMs = [&player] { return player.Position(); };
  service_.ReadVolume = [&player] { return player.Volume(); };
  service_.OnSetVolume = [&player](double volume) { player.SetVolume(volume); };
  connect(&player, &TMediaPlayer::VolumeChanged, this, [this] { service_.AnnounceVolume(); });
  service_.OnSetShuffle = [this](bool shuffle) {
    if (shuffle) {
      form_.SetMode(1);
    } else if (ModeOf(form_) == 1) {
      form_.SetMode(2);
    }
    ShowPlayer();
  };
  service_.OnSetLoopStatus = [this](TLoopStatus loop) {
    // Random goes on through the folder too; "None" is no mode the button has.
    if (loop == TLoopStatus::Track) {
      form_.SetMode(3);
    } else if (loop == TLoopStatus::Playlist && ModeOf(form_) != 1) {
      form_.SetMode(2);
    }
    ShowPlayer();
  };
}

// Play with nothing playing: at once what the end of the gap would start; otherwise the
// selected file, or the one the mode chooses, or again the one that played last.
void TMediaKeys::PlayWhileStopped() {
  if (form_.Timer1->Enabled()) {
    form_.Timer1Timer();
    return;
  }
  TFileListBox& files = *form_.FileListBox1;
  if (files.ItemIndex() < 0) form_.mytimer();
  if (files.ItemIndex() < 0) {
    files.SetItemIndex(std::max(0, files.IndexOf(form_.MediaPlayer1->FileName())));
  }
  form_.myplay();
}

void TMediaKeys::ShowAfter(std::initializer_list<TNotifyEvent*> events) {
  for (TNotifyEvent* event : events) Follow(*event, [this] { ShowPlayer(); });
}

void TMediaKeys::ShowPlayer() {
  const TMediaPlayer& player = *form_.MediaPlayer1;
  const TMPModes mode = player.Mode();
  TMprisTrack track;
  if (mode != mpNotReady) track = {player.FileName(), player.Length()};
  service_.Update(StatusOf(mode), track);
  service_.UpdateOrder(OrderOf(ModeOf(form_)));
}
