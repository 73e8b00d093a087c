#include "app/media_keys.h"

#include <QKeySequence>
#include <QScopeGuard>
#include <QShortcut>
#include <algorithm>
#include <optional>

#include "app/velmora.h"
#include "platform/errors.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/timer.h"
#include "platform/media/player/media_player.h"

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
  WireKeys();
  const auto [status, track] = PlayerState();
  if (!track.Path.isEmpty()) history_.Played(track.Path);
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
  connect(form_.MediaPlayer1, &TMediaPlayer::Started, this, &TMediaKeys::Played);
  service_.Start(bus);
}

void TMediaKeys::WireCommands() {
  TMediaPlayer& player = *form_.MediaPlayer1;
  service_.OnPlayPause = [this, &player] {
    if (player.Mode() == mpPaused || player.Mode() == mpPlaying) {
      form_.Image1Click();
    } else {
      PlayWhileStopped();
    }
  };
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
  service_.OnPrevious = [this] { PlayPrevious(); };
  service_.OnStop = [this] { form_.Stop(); };
  service_.OnQuit = [this] { form_.BitBtn1Click(); };
  service_.OnOpenFile = [this](const QString& path) { OpenPath(path); };
}

// What the desktop reads and sets of the player beyond its commands: the position, the
// volume and the play mode.
void TMediaKeys::WireSettings() {
  TMediaPlayer& player = *form_.MediaPlayer1;
  service_.ReadPositionMs = [&player] { return player.Position(); };
  service_.OnSeekTo = [&player](std::int64_t ms) { return player.Seek(ms); };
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
    // Random goes on through the folder too. "None" is no mode the button has: it leaves
    // Repeat for Next, the nearest, which wraps round.
    if (loop == TLoopStatus::Track) {
      form_.SetMode(3);
    } else if (loop == TLoopStatus::Playlist && ModeOf(form_) != 1) {
      form_.SetMode(2);
    } else if (loop == TLoopStatus::None && ModeOf(form_) == 3) {
      form_.SetMode(2);
    }
  };
}

// The keyboard's media keys in the window, whichever control has the focus. The one key most
// keyboards have for play sends "play": it pauses and resumes as the desktop's play/pause.
void TMediaKeys::WireKeys() {
  const std::pair<Qt::Key, TNotifyEvent TMprisService::*> keys[] = {
      {Qt::Key_MediaPlay, &TMprisService::OnPlayPause},
      {Qt::Key_MediaTogglePlayPause, &TMprisService::OnPlayPause},
      {Qt::Key_MediaPause, &TMprisService::OnPause},
      {Qt::Key_MediaStop, &TMprisService::OnStop},
      {Qt::Key_MediaNext, &TMprisService::OnNext},
      {Qt::Key_MediaPrevious, &TMprisService::OnPrevious},
  };
  for (const auto& [key, command] : keys) {
    auto* shortcut = new QShortcut(QKeySequence(key), &form_);
    connect(shortcut, &QShortcut::activated, this,
            [this, command = command] { Application->Dispatch(service_.*command); });
  }
}

// Play with nothing playing: the pause the sound out's loss cut short resumed as the picture
// resumes it; at once what the end of the gap would start; otherwise the selected file, or the
// one the mode chooses, or again the one that played last.
void TMediaKeys::PlayWhileStopped() {
  if (form_.PausedAcrossALoss()) {
    form_.Image1Click();
    return;
  }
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

// The file played before the one that plays (or played last), started as a click on it
// would; one of another folder opens that folder, as a file opened from the desktop does.
void TMediaKeys::PlayPrevious() {
  const QString path = history_.Back();
  service_.SetCanGoPrevious(history_.CanGoBack());
  if (path.isEmpty()) return;
  form_.Timer1->SetEnabled(false);
  TFileListBox& files = *form_.FileListBox1;
  const int index = files.IndexOf(path);
  if (index < 0) {
    OpenPath(path);
    return;
  }
  files.SetItemIndex(index);
  form_.myplay();
}

// The start-up's way to a path: the folder opens, and the file in it plays. The file the
// folder's change plays first is passed through on the way, not played in this run.
void TMediaKeys::OpenPath(const QString& path) {
  {
    passingThrough_ = true;
    const auto passed = qScopeGuard([this] { passingThrough_ = false; });
    form_.FileListBox1->ApplyFilePath(path);
  }
  if (form_.MediaPlayer1->Mode() == mpPlaying) Played();
}

void TMediaKeys::Played() {
  if (passingThrough_) return;
  history_.Played(form_.MediaPlayer1->FileName());
  service_.SetCanGoPrevious(history_.CanGoBack());
}

std::pair<TPlaybackStatus, TMprisTrack> TMediaKeys::PlayerState() const {
  const TMediaPlayer& player = *form_.MediaPlayer1;
  const TMPModes mode = player.Mode();
  TMprisTrack track;
  if (mode != mpNotReady) track = {player.FileName(), player.Length()};
  return {StatusOf(mode), track};
}
