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
  Application->Dispatch(service_.OnPlayPause);
}

void TMprisPlayerAdaptor::Play() {
  Application->Dispatch(service_.OnPlay);
}

void TMprisPlayerAdaptor::Pause() {
  Application->Dispatch(service_.OnPause);
}

void TMprisPlayerAdaptor::Next() {
  Application->Dispatch(service_.OnNext);
}
