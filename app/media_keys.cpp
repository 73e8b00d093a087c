#include "app/media_keys.h"

#include <algorithm>
#include <optional>

#include "app/velmora.h"
#include "platform/errors.h"
#include "platform/filectrl/file_list_box.h"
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

}  // namespace

TMediaKeys::TMediaKeys(TVelmora& form, const QDBusConnection& bus)
    : QObject(&form),
      form_(form),
      service_({QStringLiteral("velmora"), QStringLiteral("Velmora"), QStringLiteral("velmora")}) {
  WireCommands();
  WireSettings();
  const auto [status, track] = PlayerState();
  service_.Update(status, track);
  service_.UpdateOrder(OrderOf(ModeOf(form_)));
  // Every start, pause, resume and end, every open and close, changes the player's mode.
  connect(form_.MediaPlayer1, &TMediaPlayer::ModeChanged, this, [this] {
    const auto [status, track] = PlayerState();
    service_.UpdateAfterEvent(status, track);
  });
  // The mode button's click, start-up and the desktop's own settings all change its hint.
  connect(&form_, &TVelmora::PlayModeChanged, this,
          [this] { service_.UpdateOrder(OrderOf(ModeOf(form_))); });
  connect(form_.MediaPlayer1, &TMediaPlayer::VolumeChanged, this,
          [this] { service_.AnnounceVolume(); });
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
}

// What the desktop reads and sets of the player beyond its commands: the position, the
// volume and the play mode.
void TMediaKeys::WireSettings() {
  TMediaPlayer& player = *form_.MediaPlayer1;
  service_.ReadPositionMs = [&player] { return player.Position(); };
  service_.ReadVolume = [&player] { return player.Volume(); };
  service_.OnSetVolume = [&player](double volume) { player.SetVolume(volume); };
  service_.OnSetShuffle = [this](bool shuffle) {
    if (shuffle) {
      form_.SetMode(1);
    } else if (ModeOf(form_) == 1) {
      form_.SetMode(2);
    }
  };
  service_.OnSetLoopStatus = [this](TLoopStatus loop) {
    // Random goes on through the folder too; "None" is no mode the button has.
    if (loop == TLoopStatus::Track) {
      form_.SetMode(3);
    } else if (loop == TLoopStatus::Playlist && ModeOf(form_) != 1) {
      form_.SetMode(2);
    }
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

std::pair<TPlaybackStatus, TMprisTrack> TMediaKeys::PlayerState() const {
  const TMediaPlayer& player = *form_.MediaPlayer1;
  const TMPModes mode = player.Mode();
  TMprisTrack track;
  if (mode != mpNotReady) track = {player.FileName(), player.Length()};
  return {StatusOf(mode), track};
}
