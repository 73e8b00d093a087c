#include <QApplication>
#include <optional>

#include "app/media_keys.h"
#include "app/velmora.h"
#include "assets/pictures.h"
#include "platform/filectrl/settings_location.h"
#include "platform/forms/application.h"
#include "platform/forms/display_guard.h"
#include "platform/forms/window_platform.h"
#include "platform/media/player/decoder.h"

namespace {

constexpr int kDecoderEndMs = 200;

}  // namespace

int main(int argc, char** argv) {
  PreferStayOnTopPlatform(argc, argv);
  // Only opening the display is guarded: a window that cannot appear is said in one line.
  std::optional<TDisplayGuard> noDisplay(std::in_place, "velmora");
  QApplication qt(argc, argv);
  noDisplay.reset();
  TApplication application(QCoreApplication::applicationFilePath());
  Pictures::Init();
  int status = 0;
  {
    TVelmora Velmora(SettingsFilePath(Application->ExeDir(), QStringLiteral("velmora"),
                                      QStringLiteral("velmora.ini")));
    new TMediaKeys(Velmora, QDBusConnection::sessionBus());  // owned by the window
    Velmora.show();
    status = application.Run();
  }
  // A decoder finishing a read lets go of its file before the libraries go; one stuck in a
  // read of a hung share is left behind.
  TDecoder::WaitForAll(kDecoderEndMs);
  return status;
}
