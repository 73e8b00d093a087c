#include "platform/desktop/mpris_root_adaptor.h"

#include <QMetaObject>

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
  // Later, from the message loop: the caller gets its reply before the window goes.
  TMprisService* service = &service_;
  QMetaObject::invokeMethod(
      service, [service] { Application->Dispatch(service->OnQuit); }, Qt::QueuedConnection);
}
