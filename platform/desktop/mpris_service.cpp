#include "platform/desktop/mpris_service.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <algorithm>
#include <utility>

#include "platform/desktop/mpris_player_adaptor.h"
#include "platform/desktop/mpris_root_adaptor.h"

namespace {

QString StatusName(TPlaybackStatus status) {
  switch (status) {
    case TPlaybackStatus::Playing:
      return QStringLiteral("Playing");
    case TPlaybackStatus::Paused:
      return QStringLiteral("Paused");
    case TPlaybackStatus::Stopped:
      break;
  }
  return QStringLiteral("Stopped");
}

constexpr qlonglong kMicrosecondsPerMillisecond = 1000;

bool Claim(QDBusConnection& bus, const QString& name) {
  return bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement) ==
         QDBusConnectionInterface::ServiceRegistered;
}

}  // namespace

TMprisService::TMprisService(TMprisIdentity identity, QObject* parent)
    : QObject(parent),
      identity_(std::move(identity)),
      cover_(identity_.Name + QStringLiteral("-cover")) {
  new TMprisRootAdaptor(*this);
  player_ = new TMprisPlayerAdaptor(*this);
}

TMprisService::~TMprisService() {
  if (!bus_) return;
  bus_->unregisterObject(QString::fromLatin1(kObjectPath));
  bus_->unregisterService(busName_);
}

bool TMprisService::Start(const QDBusConnection& bus) {
  if (bus_ || !bus.isConnected()) return false;
  QDBusConnection connection(bus);
  if (!connection.registerObject(QString::fromLatin1(kObjectPath), this)) return false;
  // A second player of the same kind takes the instance name the desktop also looks for.
  const QString name = QStringLiteral("org.mpris.MediaPlayer2.") + identity_.Name;
  const QString instanceName =
      name + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
  for (const QString& candidate : {name, instanceName}) {
    if (Claim(connection, candidate)) {
      bus_ = connection;
      busName_ = candidate;
      return true;
    }
  }
  connection.unregisterObject(QString::fromLatin1(kObjectPath));
  return false;
}

void TMprisService::RunAfterReply(TNotifyEvent TMprisService::*handler) {
  RunAfterReply([this, handler] {
    if (this->*handler) (this->*handler)();
  });
}

void TMprisService::RunAfterReply(const TNotifyEvent& work) {
  QMetaObject::invokeMethod(
      this, [work] { Application->Dispatch(work); }, Qt::QueuedConnection);
}

qlonglong TMprisService::PositionUs() const {
  return ReadPositionMs ? ReadPositionMs() * kMicrosecondsPerMillisecond : 0;
}

double TMprisService::Volume() const {
  return ReadVolume ? ReadVolume() : 1.0;
}

void TMprisService::SeekTo(std::int64_t ms) {
  if (OnSeekTo && OnSeekTo(ms) && bus_) emit player_->Seeked(PositionUs());
}

void TMprisService::SeekBy(std::int64_t offsetMs) {
  if (!CanSeek()) return;
  const std::int64_t target = std::max<std::int64_t>(0, PositionUs() / 1000 + offsetMs);
  if (target >= track_.LengthMs) {
    if (OnNext) OnNext();
    return;
  }
  SeekTo(target);
}

void TMprisService::SetPosition(const QString& trackId, qlonglong positionUs) {
  const QVariant shown = Metadata().value(QStringLiteral("mpris:trackid"));
  if (!CanSeek() || shown.value<QDBusObjectPath>().path() != trackId) return;
  if (positionUs < 0 || positionUs > track_.LengthMs * kMicrosecondsPerMillisecond) return;
  SeekTo(positionUs / kMicrosecondsPerMillisecond);
}

void TMprisService::SetVolume(double volume) {
  if (OnSetVolume) OnSetVolume(std::clamp(volume, 0.0, 1.0));
  AnnounceVolume();
}

void TMprisService::AnnounceVolume() {
  AnnounceChanges({{QStringLiteral("Volume"), Volume()}});
}

void TMprisService::UpdateOrder(const TPlayOrder& order) {
  QVariantMap changed;
  if (order.Shuffle != order_.Shuffle) changed.insert(QStringLiteral("Shuffle"), order.Shuffle);
  if (order.Loop != order_.Loop) {
    changed.insert(QStringLiteral("LoopStatus"), LoopStatusName(order.Loop));
  }
  order_ = order;
  if (!changed.isEmpty()) AnnounceChanges(changed);
}

void TMprisService::SetLoopStatus(TLoopStatus loop) {
  const TPlayOrder before = order_;
  if (OnSetLoopStatus) OnSetLoopStatus(loop);
  if (order_ == before && order_.Loop != loop) {
    AnnounceChanges({{QStringLiteral("LoopStatus"), LoopStatusName(order_.Loop)}});
  }
}

void TMprisService::SetCanGoPrevious(bool canGoPrevious) {
  canGoPrevious_ = canGoPrevious;
  AnnounceAfterEvent();
}

QString TMprisService::StatusText() const {
  return StatusName(status_);
}

QVariantMap TMprisService::Metadata() const {
  // The tags read are the announced track's; a track not announced yet has none so far.
  const bool announced = track_ == announcedTrack_;
  const int number = announced ? trackNumber_ : trackNumber_ + 1;
  return TrackMetadata(track_, QStringLiteral("/%1/track/%2").arg(identity_.Name).arg(number),
                       announced ? tags_ : TTrackTags{}, announced ? artUrl_ : QString());
}

void TMprisService::Update(TPlaybackStatus status, const TMprisTrack& track) {
  status_ = status;
  track_ = track;
  Announce();
}

void TMprisService::UpdateAfterEvent(TPlaybackStatus status, const TMprisTrack& track) {
  status_ = status;
  track_ = track;
  AnnounceAfterEvent();
}

void TMprisService::AnnounceAfterEvent() {
  if (announcePending_) return;
  announcePending_ = true;
  QMetaObject::invokeMethod(
      this, [this] { Announce(); }, Qt::QueuedConnection);
}

void TMprisService::Announce() {
  announcePending_ = false;
  const bool startsAgain = track_ == announcedTrack_ && !track_.Path.isEmpty() &&
                           announcedStatus_ == TPlaybackStatus::Stopped &&
                           status_ == TPlaybackStatus::Playing;
  QVariantMap changed;
  if (status_ != announcedStatus_) {
    announcedStatus_ = status_;
    changed.insert(QStringLiteral("PlaybackStatus"), StatusText());
  }
  if (!(track_ == announcedTrack_)) {
    changed.insert(QStringLiteral("Metadata"), Metadata());
    announcedTrack_ = track_;
    ++trackNumber_;
    ReadTags();
  }
  if (CanSeek() != announcedCanSeek_) {
    announcedCanSeek_ = CanSeek();
    changed.insert(QStringLiteral("CanSeek"), announcedCanSeek_);
  }
  if (canGoPrevious_ != announcedCanGoPrevious_) {
    announcedCanGoPrevious_ = canGoPrevious_;
    changed.insert(QStringLiteral("CanGoPrevious"), canGoPrevious_);
  }
  if (!changed.isEmpty()) AnnounceChanges(changed);
  if (startsAgain && bus_) emit player_->Seeked(PositionUs());
}

void TMprisService::ReadTags() {
  tags_ = {};
  artUrl_.clear();
  cover_.Clear();
  // A reading still under way belongs to the track before: its result goes unheard.
  tagReading_.reset();
  if (announcedTrack_.Path.isEmpty()) return;
  tagReading_ = std::make_unique<TAnswers>();
  tagReading_->Run([path = announcedTrack_.Path] { return ReadTrackTags(path); },
                   [this](const TTrackTags& tags) { ShowTags(tags); });
}

void TMprisService::ShowTags(const TTrackTags& tags) {
  if (!(tags == TTrackTags{})) {
    tags_ = tags;
    artUrl_ = cover_.Show(tags.Cover);
    // A track that followed meanwhile is announced with its own metadata.
    if (track_ == announcedTrack_) AnnounceChanges({{QStringLiteral("Metadata"), Metadata()}});
  }
  emit TagsRead();
}

void TMprisService::AnnounceChanges(const QVariantMap& changed) {
  if (!bus_) return;
  QDBusMessage signal = QDBusMessage::createSignal(
      QString::fromLatin1(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("PropertiesChanged"));
  signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
  bus_->send(signal);
}
