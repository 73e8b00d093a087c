#include <QApplication>

#include "app/media_keys.h"
#include "app/velmora.h"
#include "assets/pictures.h"
#include "platform/filectrl/settings_location.h"
#include "platform/forms/application.h"
#include "platform/forms/window_platform.h"

int main(int argc, char** argv) {
  PreferStayOnTopPlatform(argc, argv);
  QApplication qt(argc, argv);
  TApplication application(QCoreApplication::applicationFilePath());
  Pictures::Init();
  TVelmora Velmora(SettingsFilePath(Application->ExeDir(), QStringLiteral("velmora"),
                                    QStringLiteral("velmora.ini")));
  new TMediaKeys(Velmora, QDBusConnection::sessionBus());  // owned by the window
  Velmora.show();
  return application.Run();
}
