#include <QLabel>

#include "app/velmora.h"
#include "platform/banner/gif_animator.h"
#include "platform/banner/shadow_label.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/drive_combo_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/glyph_button.h"
#include "platform/media/player/media_player.h"

// The mode button and the pause picture are named by their hints as they change; the rest is
// named here.
void TVelmora::NameControls() {
  setAccessibleName(QStringLiteral("Velmora"));
  BitBtn1->setAccessibleName(QStringLiteral("Exit"));
  DirectoryListBox1->setAccessibleName(QStringLiteral("Folders"));
  FileListBox1->setAccessibleName(QStringLiteral("Files"));
  // On Linux a drop-down list is named by the entry it shows and labelled by a label: one that
  // screen readers read, on a window with no room to show it.
  auto* drives = new QLabel(QStringLiteral("Drives"), this);
  drives->setBuddy(DriveComboBox1);
  drives->hide();

  connect(Lab1, &TRxLabel::CaptionChanged, this, &TVelmora::DescribeBanner);
  connect(MediaPlayer1, &TMediaPlayer::MediumChanged, this, &TVelmora::DescribeBanner);
  DescribeBanner();
}

// The banner tells the position, and the length of the open file as its hint would.
void TVelmora::DescribeBanner() {
  GIF1->setAccessibleName(Lab1->Caption().trimmed());
  GIF1->setAccessibleDescription(MediaPlayer1->Mode() == mpNotReady ? QString() : LengthHint());
}
