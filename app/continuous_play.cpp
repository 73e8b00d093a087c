#include "app/velmora.h"
#include "platform/errors.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/timer.h"
#include "platform/media/player/audio_output.h"
#include "platform/media/player/media_player.h"

void TVelmora::MediaPlayer1Notify() {
  switch (MediaPlayer1->NotifyValue()) {
    case nvSuccessful:
      Timer1->SetEnabled(true);
      break;
    case nvFailure:
      // The sound out went away mid-play; the file plays again once it is back.
      if (!MediaPlayer1->OutputLost().isEmpty()) {
        ReportOutputLost(NoSoundOutput(MediaPlayer1->OutputLost()));
      }
      break;
    default:
      break;
  }
}

void TVelmora::Timer1Timer() {
  Timer1->SetEnabled(false);
  mytimer();
  PlayInSequence();
}

// The sound out is back: its report is over, and the file it cut short, or never let start,
// plays from its start; one the user had paused stays paused until they resume it.
void TVelmora::MediaPlayer1OutputBack() {
  if (lostReport_) Application->WithdrawReport(*lostReport_);
  const int index = FileListBox1->IndexOf(MediaPlayer1->FileName());
  if (index < 0) return;
  FileListBox1->SetItemIndex(index);
  if (PausedAcrossALoss()) return;
  PlayInSequence();
}

// A file that will not open does not end continuous play: it is reported and the next file
// follows after the gap, as if it had played. Play ends only once every file the mode can
// choose has failed without one playing. A missing sound out is no fault of the file: it is
// reported once, and the file plays when the sound out is back.
void TVelmora::PlayInSequence() {
  try {
    myplay();
  } catch (const ENoSoundOutput& error) {
    ReportOutputLost(error);
  } catch (const EMCIDeviceError& error) {
    // The gap starts before the report: a box holds this handler until it is closed.
    failedFiles_.insert(MediaPlayer1->FileName());
    if (!RoundFailed()) Timer1->SetEnabled(true);
    Application->ShowException(error);
  }
}

bool TVelmora::RoundFailed() const {
  const int mode = ModeNumber();
  const bool choiceMoves = mode == 1 || mode == 2;  // Random and Next; the others keep the file
  return !choiceMoves || failedFiles_.size() > LastIndex;
}

void TVelmora::ReportOutputLost(const ENoSoundOutput& error) {
  if (lostReport_) return;
  lostReport_ = error;
  Application->ShowException(error);
}

void TVelmora::PlayStarted() {
  failedFiles_.clear();
  lostReport_.reset();
}
