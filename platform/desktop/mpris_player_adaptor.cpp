#include "platform/desktop/mpris_player_adaptor.h"

#include "platform/desktop/mpris_service.h"

TMprisPlayerAdaptor::TMprisPlayerAdaptor(TMprisService& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}

QString TMprisPlayerAdaptor::PlaybackStatus() const {
  return service_.StatusText();
}

QVariantMap TMprisPlayerAdaptor::Metadata() const {
  return service_.Metadata();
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
