#include "assets/pictures.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must not stand inside a namespace, not even an unnamed one.
static bool RegisterPictures() {
  Q_INIT_RESOURCE(pictures);
  return true;
}

namespace {

QString Registered(const char* path) {
  Pictures::Init();
  return QString::fromLatin1(path);
}

}  // namespace

void Pictures::Init() {
  static const bool registered = RegisterPictures();
  Q_UNUSED(registered);
}

QString Pictures::Icon() {
  return Registered(":/velmora.ico");
}

QString Pictures::ModeGlyph() {
  return Registered(":/mode.bmp");
}

QString Pictures::ExitGlyph() {
  return Registered(":/exit.bmp");
}

QString Pictures::Banner() {
  return Registered(":/banner.gif");
}
