#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "app/velmora.h"
#include "platform/banner/gif_animator.h"
#include "platform/errors.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/filectrl/user_folders.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/timer.h"
#include "platform/media/media_player.h"
#include "platform/settings/ini_file.h"

namespace {

const QString kSection = QStringLiteral("Options");

constexpr int kDefaultPauseSeconds = 3;
// The longest gap the timer can count, in whole seconds.
constexpr int kMaxPauseSeconds = std::numeric_limits<int>::max() / 1000;

// The whole gap, however long; a negative one means nothing and falls back to the default.
unsigned GapMilliseconds(int pauseSeconds) {
  const int seconds =
      pauseSeconds < 0 ? kDefaultPauseSeconds : std::min(pauseSeconds, kMaxPauseSeconds);
  return static_cast<unsigned>(seconds) * 1000u;
}

// 0 plays every file as decoded, 2 at its album gain; anything else at its track gain.
TGainMode GainModeOf(int setting) {
  if (setting == static_cast<int>(TGainMode::Off)) return TGainMode::Off;
  if (setting == static_cast<int>(TGainMode::Album)) return TGainMode::Album;
  return TGainMode::Track;
}

}  // namespace

void TVelmora::FormCreate() {
  auto settings = std::make_unique<TIniFile>(settingsPath_);

  FileListBox1->SetMask(
      settings->ReadString(kSection, QStringLiteral("Ext"), QStringLiteral("*.wav")));
  FocusOnPlay = settings->ReadBool(kSection, QStringLiteral("Focus"), false);
  MediaPlayer1->SetGainMode(GainModeOf(
      settings->ReadInteger(kSection, QStringLiteral("Gain"), static_cast<int>(TGainMode::Track))));

  // The click turns "Mode " followed by mode - 1 into the hint of that mode.
  const auto mode =
      static_cast<std::uint32_t>(settings->ReadInteger(kSection, QStringLiteral("Mode"), 1));
  const auto previousMode = static_cast<std::int32_t>(mode - 1u);
  SpeedButton1->SetHint(SpeedButton1->Hint().left(5) + QString::number(previousMode));
  SpeedButton1Click();

  Timer1->SetInterval(GapMilliseconds(
      settings->ReadInteger(kSection, QStringLiteral("Pause"), kDefaultPauseSeconds)));

  FullHeight = ClientHeight();
  GIF1->setFixedWidth(OuterWidth());

  // Only a start folder that is not there gives way, to the user's music folder; a file in it
  // that will not play is reported, and the folder stays.
  const QString musicFolder = MusicFolder();
  try {
    FileListBox1->ApplyFilePath(settings->ReadString(kSection, QStringLiteral("Dir"), musicFolder));
  } catch (const EInvalidPath&) {
    FileListBox1->ApplyFilePath(musicFolder);
  } catch (const EMCIDeviceError& error) {
    Application->ShowException(error);
  }

  if (settings->ReadBool(kSection, QStringLiteral("Min"), true)) fminClick();
  settings.reset();
  FileListBox1->SetItemIndex(-1);
}
