#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "platform/desktop/track_metadata.h"
#include "platform/forms/application.h"

// What the desktop's media controls show of the player.
enum class TPlaybackStatus { Stopped, Playing, Paused };

// How the player names itself on the bus.
struct TMprisIdentity {
  QString Name;          // the bus name is org.mpris.MediaPlayer2.<Name>; letters and digits
  QString Identity;      // shown to people
  QString DesktopEntry;  // the desktop file's name without ".desktop"
};

// The player as the desktop's media keys and controls see it: the MediaPlayer2 interfaces at
// /org/mpris/MediaPlayer2. Commands from the bus run the On... handlers through the one
// dispatch point; the owner reports every change of status or track with Update, and the
// desktop hears of it through PropertiesChanged.
class TMprisService : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
  static constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

  explicit TMprisService(TMprisIdentity identity, QObject* parent = nullptr);
  ~TMprisService() override;

  // Claims the player's bus name (or, when another player holds it, the name of this
  // instance) and exports the interfaces. False when the bus cannot be reached: the service
  // then stays off the bus and Update only keeps the state.
  bool Start(const QDBusConnection& bus);
  // The claimed bus name; empty when not started.
  const QString& BusName() const { return busName_; }
  const TMprisIdentity& Identity() const { return identity_; }

  void Update(TPlaybackStatus status, const TMprisTrack& track);
  TPlaybackStatus Status() const { return status_; }
  QString StatusText() const;
  // The current track's metadata; empty when no track is open.
  QVariantMap Metadata() const;

  // Runs `handler` (one of the On... members) from the message loop, after the bus call that
  // asked for it has had its reply: a handler that shows an error box never holds the caller.
  void RunAfterReply(TNotifyEvent TMprisService::*handler);

  TNotifyEvent OnPlayPause;
  TNotifyEvent OnPlay;
  TNotifyEvent OnPause;
  TNotifyEvent OnNext;
  TNotifyEvent OnQuit;

 private:
  void AnnounceChanges(const QVariantMap& changed);

  TMprisIdentity identity_;
  std::optional<QDBusConnection> bus_;
  QString busName_;
  TPlaybackStatus status_ = TPlaybackStatus::Stopped;
  TMprisTrack track_;
  int trackNumber_ = 0;  // counts the tracks shown, for the track ids
};
