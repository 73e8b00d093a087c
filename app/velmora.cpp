#include "app/velmora.h"

#include <QIcon>
#include <QPalette>

#include "assets/pictures.h"
#include "platform/banner/gif_animator.h"
#include "platform/banner/shadow_label.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/drive_combo_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/glyph.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/image.h"
#include "platform/forms/timer.h"
#include "platform/media/player/media_player.h"
#include "platform/media/system_media.h"

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);

const TFont kFormFont{QStringLiteral("Arial"), -11, false, false, false, false, Qt::black};
const TFont kListFont{QStringLiteral("Arial"), -11, true, false, false, false, Qt::black};
const TFont kLabelFont{QStringLiteral("Arial"), -12, true, false, false, false, Qt::black};

void Place(QWidget& control, int left, int top, int width, int height) {
  control.setGeometry(left, top, width, height);
}

void PaintSilver(QWidget& control) {
  QPalette palette = control.palette();
  palette.setColor(QPalette::Window, kSilver);
  palette.setColor(QPalette::Base, kSilver);
  palette.setColor(QPalette::Button, kSilver);
  control.setPalette(palette);
  control.setAutoFillBackground(true);
}

}  // namespace

TVelmora::TVelmora(const QString& settingsPath, const std::shared_ptr<TDriveSource>& drives,
                   const TMediaBackend& media)
    : TForm(kClientWidth, kClientHeight), settingsPath_(settingsPath) {
  // The controls are made and the start folder applied on one reading of the drives.
  const TDriveSnapshot drivesNow(*drives);
  CreateControls(drives, media);
  WireEvents();
  NameControls();
  Application->Create([this] { FormCreate(); });
}

TVelmora::~TVelmora() = default;

TMediaBackend TVelmora::SystemMedia() {
  return SystemMediaBackend(
      {QStringLiteral("Velmora"), QStringLiteral("velmora"), QStringLiteral("music")});
}

void TVelmora::CreateControls(const std::shared_ptr<TDriveSource>& drives,
                              const TMediaBackend& media) {
  setWindowTitle(QStringLiteral("\u2022\u00B7Velmora\u00B7\u2022"));
  setWindowIcon(QIcon(Pictures::Icon()));
  PaintSilver(*this);
  ApplyFont(*this, kFormFont);

  Image1 = new TImage(this);
  Place(*Image1, 39, 270, 34, 34);
  Image1->SetPicture(QPixmap(Pictures::Icon()));
  Image1->SetHint(QStringLiteral("PAUSE"));

  SpeedButton1 = new TSpeedButton(this);
  Place(*SpeedButton1, 2, 270, 33, 32);
  SpeedButton1->SetHint(QStringLiteral("Mode 1 - Random"));
  SpeedButton1->SetGlyph(LoadGlyph(Pictures::ModeGlyph()));
  SpeedButton1->SetMargin(6);

  GIF1 = new TRxGIFAnimator(this);
  Place(*GIF1, 0, 0, 78, 15);
  GIF1->SetImage(Pictures::Banner());
  GIF1->SetAnimate(true);

  Lab1 = new TRxLabel(this);
  Lab1->move(0, 0);
  Lab1->SetFont(kLabelFont);
  Lab1->SetCaption(QStringLiteral(" 0 / 0 "));

  FileListBox1 = new TFileListBox(this);
  Place(*FileListBox1, 2, 128, 106, 139);
  FileListBox1->SetItemHeight(14);
  FileListBox1->SetMask(QStringLiteral(" *.jpg; *.avi"));
  ApplyFont(*FileListBox1, kListFont);
  PaintSilver(*FileListBox1);

  DriveComboBox1 = new TDriveComboBox(drives, this);
  Place(*DriveComboBox1, 2, 16, 106, 20);
  ApplyFont(*DriveComboBox1, kListFont);
  PaintSilver(*DriveComboBox1);

  DirectoryListBox1 = new TDirectoryListBox(drives, this);
  Place(*DirectoryListBox1, 2, 38, 106, 87);
  DirectoryListBox1->SetItemHeight(16);
  ApplyFont(*DirectoryListBox1, kListFont);
  PaintSilver(*DirectoryListBox1);
  DriveComboBox1->SetDirList(DirectoryListBox1);
  DirectoryListBox1->SetFileList(FileListBox1);

  BitBtn1 = new TBitBtn(this);
  Place(*BitBtn1, 75, 270, 33, 32);
  BitBtn1->SetGlyph(LoadGlyph(Pictures::ExitGlyph()));
  BitBtn1->SetMargin(6);

  MediaPlayer1 = new TMediaPlayer(media, this);

  fmin = PopupMenu1.Add(QStringLiteral("Minimize"));
  fmax = PopupMenu1.Add(QStringLiteral("Maximize"));
  fPause = PopupMenu1.Add(QStringLiteral("Pause"));
  fonts1 = PopupMenu1.Add(QStringLiteral("Fonts"));
  fExit = PopupMenu1.Add(QStringLiteral("Exit"));
  SetPopupMenu(&PopupMenu1);

  Timer1 = new TTimer(this);
  Timer1->SetEnabled(false);
  Timer1->SetInterval(5000);

  setTabOrder(DriveComboBox1, DirectoryListBox1);
  setTabOrder(DirectoryListBox1, FileListBox1);
  setTabOrder(FileListBox1, SpeedButton1);
  setTabOrder(SpeedButton1, Image1);
  setTabOrder(Image1, BitBtn1);
  FileListBox1->setFocus();
}

void TVelmora::WireEvents() {
  Image1->OnClick = [this] { Image1Click(); };
  SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
  GIF1->OnMouseMove = [this] { GIF1MouseMove(); };
  FileListBox1->OnChange = [this] { FileListBox1Change(); };
  DriveComboBox1->OnChange = [this] { DriveComboBox1Change(); };
  DirectoryListBox1->OnChange = [this] { DirectoryListBox1Change(); };
  BitBtn1->OnClick = [this] { BitBtn1Click(); };
  MediaPlayer1->OnNotify = [this] { MediaPlayer1Notify(); };
  MediaPlayer1->OnOutputBack = [this] { MediaPlayer1OutputBack(); };
  fmin->OnClick = [this] { fminClick(); };
  fmax->OnClick = [this] { fmaxClick(); };
  fPause->OnClick = [this] { fPauseClick(); };
  fonts1->OnClick = [this] { fonts1Click(); };
  fExit->OnClick = [this] { fExitClick(); };
  Timer1->OnTimer = [this] { Timer1Timer(); };
  // The mode is the mode button's hint.
  connect(SpeedButton1, &TGlyphButton::HintChanged, this, &TVelmora::PlayModeChanged);
  // What the folder holds is loaded while the file before it plays.
  connect(FileListBox1, &TFileListBox::ListRead, MediaPlayer1, &TMediaPlayer::PrepareFor);
}
