#include "platform/desktop/mpris_player_adaptor.h"

#include <QDBusError>

#include "platform/desktop/mpris_service.h"
#include "platform/desktop/track_metadata.h"

namespace {

constexpr qlonglong kMicrosecondsPerMillisecond = 1000;

}  // namespace

TMprisPlayerAdaptor::TMprisPlayerAdaptor(TMprisService& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}

QString TMprisPlayerAdaptor::PlaybackStatus() const {
  return service_.StatusText();
}

QString TMprisPlayerAdaptor::LoopStatus() const {
  return LoopStatusName(service_.Order().Loop);
}

void TMprisPlayerAdaptor::SetLoopStatus(const QString& loopStatus) {
  // A property's setter cannot answer with an error: a name the bus does not know changes
  // nothing, and the desktop reads the status as it stays.
  const std::optional<TLoopStatus> loop = LoopStatusNamed(loopStatus);
  if (!loop) return;
  service_.RunAfterReply([this, loop = *loop] { service_.SetLoopStatus(loop); });
}

bool TMprisPlayerAdaptor::Shuffle() const {
  return service_.Order().Shuffle;
}

void TMprisPlayerAdaptor::SetShuffle(bool shuffle) {
  service_.RunAfterReply([this, shuffle] {
    if (service_.OnSetShuffle) service_.OnSetShuffle(shuffle);
  });
}

QVariantMap TMprisPlayerAdaptor::Metadata() const {
  return service_.Metadata();
}

double TMprisPlayerAdaptor::Volume() const {
  return service_.Volume();
}

void TMprisPlayerAdaptor::SetVolume(double volume) {
  service_.RunAfterReply([this, volume] { service_.SetVolume(volume); });
}

qlonglong TMprisPlayerAdaptor::Position() const {
  return service_.PositionUs();
}

void TMprisPlayerAdaptor::PlayPause() {
  service_.RunAfterReply(&TMprisService::OnPlayPause);
}

void TMprisPlayerAdaptor::Play() {
  service_.RunAfterReply(&TMprisService::OnPlay);
}

void TMprisPlayerAdaptor::Pause() {
  service_.RunAfterReply(&TMprisService::OnPause);
}

void TMprisPlayerAdaptor::Next() {
  service_.RunAfterReply(&TMprisService::OnNext);
}

void TMprisPlayerAdaptor::Previous() {
  service_.RunAfterReply(&TMprisService::OnPrevious);
}

void TMprisPlayerAdaptor::Stop() {
  service_.RunAfterReply(&TMprisService::OnStop);
}

void TMprisPlayerAdaptor::Seek(qlonglong offset) {
  service_.RunAfterReply([this, offset] { service_.SeekBy(offset / kMicrosecondsPerMillisecond); });
}

void TMprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
  service_.RunAfterReply(
      [this, id = trackId.path(), position] { service_.SetPosition(id, position); });
}

bool TMprisPlayerAdaptor::CanSeek() const {
  return service_.CanSeek();
}

bool TMprisPlayerAdaptor::CanGoPrevious() const {
  return service_.CanGoPrevious();
}

void TMprisPlayerAdaptor::OpenUri(const QString& uri) {
  QString refusal;
  const QString path = LocalPathOf(uri, &refusal);
  if (path.isEmpty()) {
    service_.sendErrorReply(QDBusError::InvalidArgs, refusal);
    return;
  }
  service_.RunAfterReply([this, path] {
    if (service_.OnOpenFile) service_.OnOpenFile(path);
  });
}
