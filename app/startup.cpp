#include <cstdint>
#include <memory>

#include "app/velmora.h"
#include "platform/banner/gif_animator.h"
#include "platform/errors.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/filectrl/user_folders.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/timer.h"
#include "platform/settings/ini_file.h"

namespace {

const QString kSection = QStringLiteral("Options");

}  // namespace

void TVelmora::FormCreate() {
  auto settings = std::make_unique<TIniFile>(settingsPath_);

  FileListBox1->SetMask(
      settings->ReadString(kSection, QStringLiteral("Ext"), QStringLiteral("*.wav")));
  FocusOnPlay = settings->ReadBool(kSection, QStringLiteral("Focus"), false);

  // The click turns "Mode " followed by mode - 1 into the hint of that mode.
  const auto mode =
      static_cast<std::uint32_t>(settings->ReadInteger(kSection, QStringLiteral("Mode"), 1));
  const auto previousMode = static_cast<std::int32_t>(mode - 1u);
  SpeedButton1->SetHint(SpeedButton1->Hint().left(5) + QString::number(previousMode));
  SpeedButton1Click();

  // The gap in milliseconds, kept to 16 bits as the timer always took it.
  const auto pause =
      static_cast<std::uint32_t>(settings->ReadInteger(kSection, QStringLiteral("Pause"), 3));
  Timer1->SetInterval(static_cast<std::uint16_t>(pause * 1000u));

  FullHeight = ClientHeight();
  GIF1->setFixedWidth(OuterWidth());

  // The start folder when the settings name none or one that is gone.
  const QString musicFolder = MusicFolder();
  try {
    FileListBox1->ApplyFilePath(settings->ReadString(kSection, QStringLiteral("Dir"), musicFolder));
  } catch (const Exception&) {
    FileListBox1->ApplyFilePath(musicFolder);
  }

  if (settings->ReadBool(kSection, QStringLiteral("Min"), true)) fminClick();
  settings.reset();
  FileListBox1->SetItemIndex(-1);
}
