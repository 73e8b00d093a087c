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
#include "platform/media/devices/device_table.h"
#include "platform/media/player/media_player.h"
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

// Only a start folder that is not there gives way, to the user's music folder. A start folder
// the lists already show (the working directory) is no change to them: it plays all the same.
void TVelmora::ApplyStartFolder(const QString& folder, const QString& musicFolder) {
  const int changesBefore = folderChanges_;
  try {
    FileListBox1->ApplyFilePath(folder);
  } catch (const EInvalidPath&) {
    FileListBox1->ApplyFilePath(musicFolder);
  }
  if (folderChanges_ == changesBefore && playedPath_.isEmpty()) DirectoryListBox1Change();
}

void TVelmora::FormCreate() {
  auto settings = std::make_unique<TIniFile>(settingsPath_);

  // Out of the box the list shows whatever the player plays; a mask that is set, even an
  // empty one, is taken as written.
  const QString ext = QStringLiteral("Ext");
  FileListBox1->SetMask(settings->ValueExists(kSection, ext)
                            ? settings->ReadString(kSection, ext, {})
                            : PlayedTypesMask());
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

  const QString musicFolder = MusicFolder();
  ApplyStartFolder(settings->ReadString(kSection, QStringLiteral("Dir"), musicFolder), musicFolder);

  if (settings->ReadBool(kSection, QStringLiteral("Min"), true)) fminClick();
  settings.reset();
  FileListBox1->SetItemIndex(-1);
}
