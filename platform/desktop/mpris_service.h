#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/aside.h"
#include "platform/desktop/cover_file.h"
#include "platform/desktop/play_order.h"
#include "platform/desktop/track_metadata.h"
#include "platform/forms/application.h"
#include "platform/tags/track_tags.h"

class TMprisPlayerAdaptor;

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
// desktop hears of it through PropertiesChanged. A new track's tag is read once, off the
// message loop, so a slow disk never holds the window; until it is read, and when it names
// nothing, the file's name stands as the title. The bus call being answered is its context,
// so a refusal can go back as an error.
class TMprisService : public QObject, public QDBusContext {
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

  // A play of the track already shown that starts again from its beginning is a jump of
  // the position, announced as Seeked.
  void Update(TPlaybackStatus status, const TMprisTrack& track);
  // As Update, but the desktop hears of it once the event being handled is done, so the steps
  // of one command (close, open, play) reach it as one change. The state is kept at once.
  void UpdateAfterEvent(TPlaybackStatus status, const TMprisTrack& track);
  void UpdateOrder(const TPlayOrder& order);
  const TPlayOrder& Order() const { return order_; }
  // Runs OnSetLoopStatus; a status the player cannot take is told back as it stands, so the
  // desktop's loop button shows what the player does.
  void SetLoopStatus(TLoopStatus loop);
  // Whether there is a track to go back to; the desktop hears of a change with the event's
  // other changes, once the event being handled is done.
  bool CanGoPrevious() const { return canGoPrevious_; }
  void SetCanGoPrevious(bool canGoPrevious);
  TPlaybackStatus Status() const { return status_; }
  QString StatusText() const;
  // The current track's metadata; empty when no track is open.
  QVariantMap Metadata() const;

  // Where the track stands, in microseconds, and the volume, as the readers below tell.
  qlonglong PositionUs() const;
  double Volume() const;
  // Moves the track to `ms` from its start through OnSeekTo; a move is announced as Seeked.
  void SeekTo(std::int64_t ms);
  // Moves the track `offsetMs` from where it stands, back to its start at most; past its end,
  // goes on to the next track, as a desktop expects.
  void SeekBy(std::int64_t offsetMs);
  // Moves the track `trackId` names to `positionUs` (microseconds, as the bus gives it); a
  // track that is no longer the one shown, or a place outside it, changes nothing.
  void SetPosition(const QString& trackId, qlonglong positionUs);
  // Whether there is a play whose place can be moved: a track playing or paused.
  bool CanSeek() const { return !track_.Path.isEmpty() && status_ != TPlaybackStatus::Stopped; }

  // Runs OnSetVolume with `volume` held to 0..1, and announces the volume that results.
  void SetVolume(double volume);
  // The owner's volume changed by itself: the desktop hears the new one.
  void AnnounceVolume();

  // Runs `handler` (one of the On... members) from the message loop, after the bus call that
  // asked for it has had its reply: a handler that shows an error box never holds the caller.
  void RunAfterReply(TNotifyEvent TMprisService::*handler);
  void RunAfterReply(const TNotifyEvent& work);

  TNotifyEvent OnPlayPause;
  TNotifyEvent OnPlay;
  TNotifyEvent OnPause;
  TNotifyEvent OnNext;
  TNotifyEvent OnPrevious;
  TNotifyEvent OnStop;
  TNotifyEvent OnQuit;
  std::function<void(const QString& path)> OnOpenFile;  // an existing file or folder
  std::function<void(bool shuffle)> OnSetShuffle;
  std::function<void(TLoopStatus loop)> OnSetLoopStatus;
  std::function<void(double volume)> OnSetVolume;
  // Moves the open track to `ms` from its start; whether it moved.
  std::function<bool(std::int64_t ms)> OnSeekTo;

  // Asked whenever the desktop reads the position (milliseconds) or the volume.
  std::function<std::int64_t()> ReadPositionMs;
  std::function<double()> ReadVolume;

 signals:
  // The current track's tag has been read (whether or not it named anything).
  void TagsRead();

 private:
  // Tells the desktop what changed since it last heard.
  void Announce();
  void AnnounceAfterEvent();
  void AnnounceChanges(const QVariantMap& changed);
  void ReadTags();
  void ShowTags(const TTrackTags& tags);

  TMprisIdentity identity_;
  std::optional<QDBusConnection> bus_;
  QString busName_;
  TMprisPlayerAdaptor* player_ = nullptr;  // a child
  TPlaybackStatus status_ = TPlaybackStatus::Stopped;
  TPlayOrder order_;
  bool canGoPrevious_ = false;
  TMprisTrack track_;
  // What the desktop last heard; a track it has not heard yet gets the next number.
  TPlaybackStatus announcedStatus_ = TPlaybackStatus::Stopped;
  TMprisTrack announcedTrack_;
  bool announcedCanGoPrevious_ = false;
  bool announcedCanSeek_ = false;
  int trackNumber_ = 0;  // counts the tracks announced, for the track ids
  bool announcePending_ = false;
  TTrackTags tags_;  // of the announced track
  TCoverFile cover_;
  QString artUrl_;
  std::unique_ptr<TAnswers> tagReading_;  // of the announced track
};
