#pragma once

#include <QSet>
#include <QString>
#include <QTime>
#include <functional>
#include <memory>
#include <optional>

#include "platform/errors.h"
#include "platform/filectrl/drive_source.h"
#include "platform/forms/font_dialog.h"
#include "platform/forms/form.h"
#include "platform/forms/popup_menu.h"
#include "platform/media/player/media_backend.h"

class TBitBtn;
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TImage;
class TMediaPlayer;
class TRxGIFAnimator;
class TRxLabel;
class TSpeedButton;
class TTimer;

// The player's one window: its controls and every handler of the program.
class TVelmora : public TForm {
  Q_OBJECT

 public:
  // Creates the controls, then runs FormCreate with the settings file at `settingsPath`. The
  // drive selector and the folder list read the drives from `drives`; the player opens and
  // plays its files through `media`.
  explicit TVelmora(const QString& settingsPath,
                    const std::shared_ptr<TDriveSource>& drives = std::make_shared<TDriveSource>(),
                    const TMediaBackend& media = SystemMedia());
  ~TVelmora() override;

  // The real devices and sound out, with the player named as Velmora to the sound server.
  static TMediaBackend SystemMedia();

  // The client area the window is made with, and shows again when expanded.
  static constexpr int kClientWidth = 109;
  static constexpr int kClientHeight = 304;

  // Controls, in the order the window creates them.
  TImage* Image1;
  TSpeedButton* SpeedButton1;
  TRxGIFAnimator* GIF1;
  TRxLabel* Lab1;
  TFileListBox* FileListBox1;
  TDriveComboBox* DriveComboBox1;
  TDirectoryListBox* DirectoryListBox1;
  TBitBtn* BitBtn1;
  TMediaPlayer* MediaPlayer1;
  TPopupMenu PopupMenu1;
  TMenuItem* fmin;
  TMenuItem* fmax;
  TMenuItem* fPause;
  TMenuItem* fonts1;
  TMenuItem* fExit;
  TFontDialog FontDialog1;
  TTimer* Timer1;

  // The program's shared state. The old list box held at most 32767 entries; here a folder
  // can hold more, so the index is a full int.
  int LastIndex = 0;
  int FullHeight = 0;
  bool FocusOnPlay = false;
  // The time of day the random draw is seeded from.
  std::function<QTime()> TimeOfDay = [] { return QTime::currentTime(); };

  // Start-up.
  void FormCreate();
  // The play mode.
  void SpeedButton1Click();
  int ModeNumber() const;
  // Mode 1, 2 or 3 (Random, Next, Repeat), given the hint its click gives; no other.
  void SetMode(int mode);
  // Playing a file.
  void FileListBox1Change();
  void myplay();
  QString PositionText() const;
  // Next-file choice and folder change.
  void mytimer();
  int PlayingIndex();
  void DirectoryListBox1Change();
  void DriveComboBox1Change();
  // Continuous play.
  void MediaPlayer1Notify();
  void MediaPlayer1OutputBack();
  void Timer1Timer();
  // Window commands.
  void Image1Click();
  // The file the user paused lost its stream with the sound out; Image1Click resumes it.
  bool PausedAcrossALoss() const;
  void fPauseClick();
  // Silences the file and ends the gap: nothing plays until the next command.
  void Stop();
  void GIF1MouseMove();
  // The banner's hint: the open file's length in minutes and seconds.
  QString LengthHint() const;
  void fminClick();
  void fmaxClick();
  void fonts1Click();
  void BitBtn1Click();
  void fExitClick();

 signals:
  // The mode button names another mode: set from the settings at start-up, then by each
  // click. ModeNumber() tells which.
  void PlayModeChanged();

 private:
  void ShowPaused(bool paused);
  void PlayInSequence();
  bool RoundFailed() const;
  void ReportOutputLost(const ENoSoundOutput& error);
  void PlayStarted();
  void CreateControls(const std::shared_ptr<TDriveSource>& drives, const TMediaBackend& media);
  void WireEvents();
  // What screen readers are told of the controls that show no text of their own.
  void NameControls();
  void DescribeBanner();
  void ApplyStartFolder(const QString& folder, const QString& musicFolder);
  const QString settingsPath_;
  int folderChanges_ = 0;  // how many times a folder was applied and played
  // The file the last play of this folder was given; Next steps on from it while nothing
  // is selected.
  QString playedPath_;
  // The files that failed to open since one last played.
  QSet<QString> failedFiles_;
  // The report of the sound out's loss, from the loss until a file plays again.
  std::optional<ENoSoundOutput> lostReport_;
  // The user paused the open file and has not resumed it: it stays so across a loss of the
  // sound out too.
  bool pausedByUser_ = false;
};
