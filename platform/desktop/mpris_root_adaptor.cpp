#include "platform/desktop/mpris_root_adaptor.h"

#include "platform/desktop/mpris_service.h"

TMprisRootAdaptor::TMprisRootAdaptor(TMprisService& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}

QString TMprisRootAdaptor::Identity() const {
  return service_.Identity().Identity;
}

QString TMprisRootAdaptor::DesktopEntry() const {
  return service_.Identity().DesktopEntry;
}

void TMprisRootAdaptor::Quit() {
  service_.RunAfterReply(&TMprisService::OnQuit);
}
