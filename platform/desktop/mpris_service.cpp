#include "platform/desktop/mpris_service.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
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

bool Claim(QDBusConnection& bus, const QString& name) {
  return bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement) ==
         QDBusConnectionInterface::ServiceRegistered;
}

}  // namespace

TMprisService::TMprisService(TMprisIdentity identity, QObject* parent)
    : QObject(parent), identity_(std::move(identity)) {
  new TMprisRootAdaptor(*this);
  new TMprisPlayerAdaptor(*this);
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
  QMetaObject::invokeMethod(
      this, [this, handler] { Application->Dispatch(this->*handler); }, Qt::QueuedConnection);
}

QString TMprisService::StatusText() const {
  return StatusName(status_);
}

QVariantMap TMprisService::Metadata() const {
  return TrackMetadata(track_,
                       QStringLiteral("/%1/track/%2").arg(identity_.Name).arg(trackNumber_));
}

void TMprisService::Update(TPlaybackStatus status, const TMprisTrack& track) {
  QVariantMap changed;
  if (status != status_) {
    status_ = status;
    changed.insert(QStringLiteral("PlaybackStatus"), StatusText());
  }
  if (!(track == track_)) {
    track_ = track;
    ++trackNumber_;
    changed.insert(QStringLiteral("Metadata"), Metadata());
  }
  if (!changed.isEmpty()) AnnounceChanges(changed);
}

void TMprisService::AnnounceChanges(const QVariantMap& changed) {
  if (!bus_) return;
  QDBusMessage signal = QDBusMessage::createSignal(
      QString::fromLatin1(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("PropertiesChanged"));
  signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
  bus_->send(signal);
}
