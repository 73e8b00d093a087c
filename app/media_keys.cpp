#include "app/media_keys.h"

#include <utility>

#include "app/velmora.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/file_list_box.h"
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
  // Every way the window starts, pauses, resumes or ends a play passes through these events.
  ShowAfter({&form_.FileListBox1->OnChange, &form_.DirectoryListBox1->OnChange,
             &form_.Timer1->OnTimer, &form_.MediaPlayer1->OnNotify,
             &form_.MediaPlayer1->OnOutputBack, &form_.Image1->OnClick, &form_.fPause->OnClick});
  ShowPlayer();
  service_.Start(bus);
}

void TMediaKeys::WireCommands() {
  TMediaPlayer& player = *form_.MediaPlayer1;
  service_.OnPlayPause = [this] { form_.Image1Click(); };
  service_.OnPlay = [this, &player] {
    if (player.Mode() == mpPaused) form_.Image1Click();
  };
  service_.OnPause = [this, &player] {
    if (player.Mode() == mpPlaying) form_.Image1Click();
  };
  service_.OnNext = [this] { form_.Timer1Timer(); };
  service_.OnQuit = [this] { form_.BitBtn1Click(); };
  ShowAfter({&service_.OnPlayPause, &service_.OnPlay, &service_.OnPause, &service_.OnNext});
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
}
