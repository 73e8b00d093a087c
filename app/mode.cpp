#include <array>

#include "app/velmora.h"
#include "platform/forms/glyph_button.h"
#include "platform/settings/str_to_int.h"

namespace {

constexpr int kModeCharacter = 5;  // the sixth character of "Mode n - ..."

// The hints of the modes the click cycles through, mode 1 first.
const std::array<QString, 3> kModeHints = {QStringLiteral("Mode 1 - Random"),
                                           QStringLiteral("Mode 2 - Next"),
                                           QStringLiteral("Mode 3 - Repeat")};

}  // namespace

int TVelmora::ModeNumber() const {
  return StrToInt(SpeedButton1->Hint().mid(kModeCharacter, 1));
}

void TVelmora::SetMode(int mode) {
  if (mode >= 1 && mode <= static_cast<int>(kModeHints.size())) {
    SpeedButton1->SetHint(kModeHints[mode - 1]);
  }
}

void TVelmora::SpeedButton1Click() {
  switch (ModeNumber()) {
    case 0:
    case 3:
      SetMode(1);
      break;
    case 1:
      SetMode(2);
      break;
    case 2:
      SetMode(3);
      break;
    default:
      break;
  }
}
