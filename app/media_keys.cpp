#include "app/media_keys.h"

#include "app/velmora.h"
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

}  // namespace

TMediaKeys::TMediaKeys(TVelmora& form, const QDBusConnection& bus)
    : QObject(&form),
      form_(form),
      service_({QStringLiteral("velmora"), QStringLiteral("Velmora"), QStringLiteral("velmora")}) {
  WireCommands();
  const auto [status, track] = PlayerState();
  service_.Update(status, track);
  // Every start, pause, resume and end, every open and close, changes the player's mode.
  connect(form_.MediaPlayer1, &TMediaPlayer::ModeChanged, this, [this] {
    const auto [status, track] = PlayerState();
    service_.UpdateAfterEvent(status, track);
  });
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
}

std::pair<TPlaybackStatus, TMprisTrack> TMediaKeys::PlayerState() const {
  const TMediaPlayer& player = *form_.MediaPlayer1;
  const TMPModes mode = player.Mode();
  TMprisTrack track;
  if (mode != mpNotReady) track = {player.FileName(), player.Length()};
  return {StatusOf(mode), track};
}
