#include "app/velmora.h"
#include "platform/forms/glyph_button.h"
#include "platform/settings/str_to_int.h"

namespace {

constexpr int kModeCharacter = 5;  // the sixth character of "Mode n - ..."

}  // namespace

int TVelmora::ModeNumber() const {
  return StrToInt(SpeedButton1->Hint().mid(kModeCharacter, 1));
}

void TVelmora::SpeedButton1Click() {
  switch (ModeNumber()) {
    case 0:
    case 3:
      SpeedButton1->SetHint(QStringLiteral("Mode 1 - Random"));
      break;
    case 1:
      SpeedButton1->SetHint(QStringLiteral("Mode 2 - Next"));
      break;
    case 2:
      SpeedButton1->SetHint(QStringLiteral("Mode 3 - Repeat"));
      break;
    default:
      break;
  }
}
