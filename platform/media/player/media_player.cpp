#include "platform/media/player/media_player.h"

#include <QThread>
#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/aside.h"
#include "platform/errors.h"
#include "platform/media/player/audio_output.h"
#include "platform/media/player/decoder.h"
#include "platform/media/player/gained_source.h"
#include "platform/media/source/media_source.h"

// State shared with the output's thread (mode, the pending notice, whether the medium was
// played to its end) is guarded by `mutex`. The output is never called with the lock held: its
// end report takes the same lock from the output's thread.
class TMediaPlayer::Impl {
 public:
  Impl(TMediaPlayer& owner, TMediaBackend backend)
      : owner_(owner),
        backend_(std::move(backend)),
        outputCheck_(backend_.Clock->NewAlarm([this] { CheckOutput(); })) {}

  bool IsOpen() const { return output_ != nullptr; }

  // What an open brings back from aside.
  struct TOpened {
    std::shared_ptr<TMediaSource> source;
    std::vector<float> primer;
    std::shared_ptr<TAudioOutput> output;
  };

  // How an open plays its file's loudness.
  struct TGain {
    TGainReader read;
    TGainMode mode;
  };

  // Aside: everything of an open that may wait on the disk, a share or the sound server.
  static TOpened OpenAside(const TSourceOpener& open, const TGain& gain, const QString& fileName,
                           std::shared_ptr<TAudioOutput> output) {
    std::unique_ptr<TMediaSource> decoded = open(fileName);
    const bool levelled = gain.read && gain.mode != TGainMode::Off;
    std::shared_ptr<TMediaSource> source =
        levelled ? WithGain(std::move(decoded), GainFactor(gain.read(fileName), gain.mode))
                 : std::move(decoded);
    std::vector<float> primer = ReadPrimer(*source);
    output->Open(source->Format());
    return {std::move(source), std::move(primer), std::move(output)};
  }

  void RequireOpen() const {
    if (!IsOpen()) throw EMCIDeviceError::NoDeviceOpen();
  }

  // Only while nothing is open: TMediaPlayer::Open closes first. The file opens aside, where
  // a hung share or sound server holds nothing else; a newer Open or a Close supersedes it.
  void Open(const QString& fileName) {
    TOpened opened;
    try {
      opened = opens_.Await([open = backend_.OpenSource, gain = TGain{backend_.ReadGain, gainMode},
                             fileName, output = std::shared_ptr(backend_.NewOutput())] {
        return OpenAside(open, gain, fileName, output);
      });
    } catch (const ENoSoundOutput& error) {
      LoseOutput(error.Message());
      throw;
    }
    if (outputCheck_->Running()) FindOutput();
    if (volume_) opened.output->SetVolume(*volume_);
    WatchVolume(*opened.output);
    source_ = std::move(opened.source);
    turn_ = std::make_shared<std::mutex>();
    primer_ = std::move(opened.primer);
    played_ = false;
    startMs_ = 0;
    movedWhilePaused_ = false;
    output_ = std::move(opened.output);
    std::lock_guard lock(mutex_);
    mode_ = mpStopped;
    atEnd_ = false;
  }

  // A Close, or an Open that will follow, supersedes an open still under way.
  void SupersedeOpen() { opens_.Supersede(); }

  // Whether a play was cut short.
  bool Close() {
    if (!IsOpen()) return false;
    // A volume changed in the desktop's mixer stays for the next medium.
    if (volume_) volume_ = output_->Volume();
    output_->Stop();
    decoder_.reset();
    output_.reset();
    source_.reset();
    std::lock_guard lock(mutex_);
    const bool cut = noticePending_;
    FinishPendingNotice(nvAborted);
    mode_ = mpNotReady;
    return cut;
  }

  // What a Play did, for the signals.
  enum class TPlayed { Nothing, Started, Resumed };

  TPlayed Play(bool autoRewind) {
    RequireOpen();
    bool resume = false;
    bool rewind = false;
    {
      std::lock_guard lock(mutex_);
      if (mode_ == mpPlaying || mode_ == mpPaused) {
        // The play goes on from where it is; its earlier notice gives way to a new one.
        resume = mode_ == mpPaused;
        FinishPendingNotice(nvSuperseded);
        noticePending_ = true;
        mode_ = mpPlaying;
        if (!resume) return TPlayed::Nothing;
      } else {
        rewind = autoRewind && atEnd_;
        if (rewind) atEnd_ = false;
        // Set before starting: the output may report the end before Start returns.
        noticePending_ = true;
        mode_ = mpPlaying;
      }
    }
    if (resume && !movedWhilePaused_) {
      output_->Resume();
      return TPlayed::Resumed;
    }
    if (resume) {
      // The pause was moved: the play goes on from there.
      movedWhilePaused_ = false;
      return StartAt(TDecoder::TFrom::At, startMs_) ? TPlayed::Resumed : TPlayed::Nothing;
    }
    // The first play begins with what Open decoded; a play after the end, back at the start.
    const auto from = rewind ? TDecoder::TFrom::Start
                             : (played_ ? TDecoder::TFrom::Here : TDecoder::TFrom::Primer);
    if (from != TDecoder::TFrom::Here) startMs_ = 0;
    return StartAt(from, startMs_) ? TPlayed::Started : TPlayed::Nothing;
  }

  // Whether the play moved: only a playing or paused one does, and a paused one stays paused
  // until Play goes on from there.
  bool Seek(std::int64_t ms) {
    RequireOpen();
    {
      std::lock_guard lock(mutex_);
      if (mode_ != mpPlaying && mode_ != mpPaused) return false;
    }
    // The sound stops before its decoder goes: the output takes frames from it until then.
    output_->Stop();
    decoder_.reset();
    WatchVolume(*output_);
    startMs_ = std::clamp<std::int64_t>(ms, 0, source_->LengthMs());
    bool paused = false;
    {
      std::lock_guard lock(mutex_);
      // The play may have ended while the output was stopping.
      if (mode_ != mpPlaying && mode_ != mpPaused) return false;
      paused = mode_ == mpPaused;
    }
    if (paused) {
      movedWhilePaused_ = true;
      return true;
    }
    return StartAt(TDecoder::TFrom::At, startMs_);
  }

  // Whether the play is paused now.
  bool Pause() {
    RequireOpen();
    {
      std::lock_guard lock(mutex_);
      if (mode_ != mpPlaying) return false;
    }
    output_->Pause();
    std::lock_guard lock(mutex_);
    // The play may have ended while the output was pausing.
    if (mode_ != mpPlaying) return false;
    mode_ = mpPaused;
    return true;
  }

  // On the GUI thread: ModeChanged when the mode is another than observers last heard.
  void SettleMode() {
    const TMPModes mode = Mode();
    if (mode == shownMode_) return;
    shownMode_ = mode;
    emit owner_.ModeChanged(mode);
  }

  TMPModes Mode() const {
    std::lock_guard lock(mutex_);
    return mode_;
  }

  std::int64_t Length() const {
    RequireOpen();
    return source_->LengthMs();
  }

  std::int64_t Position() const {
    if (!IsOpen()) return 0;
    TMPModes mode;
    bool atEnd;
    {
      std::lock_guard lock(mutex_);
      mode = mode_;
      atEnd = atEnd_;
    }
    if (mode == mpStopped) return atEnd ? source_->LengthMs() : 0;
    if (movedWhilePaused_) return startMs_;
    return std::min(startMs_ + output_->PlayedMs(), source_->LengthMs());
  }

  double Volume() const {
    if (IsOpen()) return output_->Volume();
    return volume_.value_or(1.0);
  }

  void SetVolume(double volume) {
    volume_ = volume;
    if (IsOpen()) output_->SetVolume(volume);
  }

  TMPNotifyValues NotifyValue() const { return notifyValue_; }

  void PrepareFor(const QStringList& names) const {
    if (backend_.PrepareSources) backend_.PrepareSources(names);
  }

  QString OutputLost() const {
    std::lock_guard lock(mutex_);
    return outputLost_;
  }

  QString fileName;
  bool autoRewind = true;
  TGainMode gainMode = TGainMode::Track;

 private:
  // Plays from `from` on a decoder of its own; false when the output cannot play now. The
  // play keeps the notice it asked for.
  bool StartAt(TDecoder::TFrom from, std::int64_t atMs) {
    played_ = true;
    decoder_.reset();
    decoder_ = std::make_unique<TDecoder>(source_, turn_, from, std::move(primer_), atMs);
    // Cleared when the decoder goes, which is always before the output.
    decoder_->SetOnReady([output = output_.get()] { output->FramesReady(); });
    const bool started = output_->Start(
        *decoder_, [this](TAudioEnd end, const QString& message) { OutputEnded(end, message); });
    if (!started) {
      // A play that cannot start raises nothing: the medium stays stopped, no notice comes.
      std::lock_guard lock(mutex_);
      noticePending_ = false;
      mode_ = mpStopped;
    }
    return started;
  }

  // The volume the desktop's mixer sets is raised as VolumeChanged, until the output stops.
  void WatchVolume(TAudioOutput& output) {
    TMediaPlayer* owner = &owner_;
    output.SetOnVolumeChanged([owner] {
      QMetaObject::invokeMethod(
          owner, [owner] { emit owner->VolumeChanged(); }, Qt::QueuedConnection);
    });
  }

  // On the output's thread.
  void OutputEnded(TAudioEnd end, const QString& message) {
    if (end == TAudioEnd::Failed) LoseOutput(message);
    std::lock_guard lock(mutex_);
    mode_ = mpStopped;
    atEnd_ = end == TAudioEnd::Heard;
    FinishPendingNotice(end == TAudioEnd::Heard ? nvSuccessful : nvFailure);
  }

  // On any thread: the sound out is gone; it is looked for from the message loop.
  void LoseOutput(const QString& reason) {
    {
      std::lock_guard lock(mutex_);
      outputLost_ = reason.isEmpty() ? QStringLiteral("the sound output was lost") : reason;
    }
    QMetaObject::invokeMethod(
        &owner_, [this] { outputCheck_->Start(kOutputCheckMs); }, Qt::QueuedConnection);
  }

  // On the GUI thread.
  void CheckOutput() {
    if (!backend_.NewOutput()->Reachable()) return;
    FindOutput();
    DispatchEvent(owner_.OnOutputBack);
  }

  void FindOutput() {
    outputCheck_->Stop();
    std::lock_guard lock(mutex_);
    outputLost_.clear();
  }

  // With the lock held: the play that asked for a notice ends with `value`.
  void FinishPendingNotice(TMPNotifyValues value) {
    if (!noticePending_) return;
    noticePending_ = false;
    TMediaPlayer* owner = &owner_;
    QMetaObject::invokeMethod(
        owner, [owner, value] { owner->impl_->Deliver(value); }, Qt::QueuedConnection);
  }

  // On the GUI thread, from the message loop.
  void Deliver(TMPNotifyValues value) {
    notifyValue_ = value;
    // Close raised its own; a superseded notice ends nothing, its play goes on under a new one.
    if (value == nvSuccessful || value == nvFailure) emit owner_.Ended(value);
    SettleMode();
    DispatchEvent(owner_.OnNotify);
  }

  TMediaPlayer& owner_;
  const TMediaBackend backend_;
  std::shared_ptr<TMediaSource> source_;
  std::vector<float> primer_;      // the first block, decoded by Open
  bool played_ = false;            // the primer went to a play
  std::int64_t startMs_ = 0;       // where the current play began in the medium
  bool movedWhilePaused_ = false;  // a Seek while paused: the play goes on from startMs_
  // Two decoders of one source take turns: one that was stopped may still finish a read. The
  // lock is the source's own, so a read stalled on one file never holds the next.
  std::shared_ptr<std::mutex> turn_;
  std::shared_ptr<TAudioOutput> output_;
  std::unique_ptr<TDecoder> decoder_;  // goes before the output it calls
  std::optional<double> volume_;       // set by the owner; the server's own until then
  TMPNotifyValues notifyValue_ = nvSuccessful;
  TMPModes shownMode_ = mpNotReady;  // the mode ModeChanged last raised

  mutable std::mutex mutex_;
  TMPModes mode_ = mpNotReady;
  bool noticePending_ = false;
  bool atEnd_ = false;
  QString outputLost_;
  std::unique_ptr<TAlarm> outputCheck_;  // on the GUI thread
  TNewestWins opens_;
};

TMediaPlayer::TMediaPlayer(TMediaBackend backend, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>(*this, std::move(backend))) {}

TMediaPlayer::~TMediaPlayer() {
  impl_->SupersedeOpen();
  impl_->Close();
}

const QString& TMediaPlayer::FileName() const {
  return impl_->fileName;
}

void TMediaPlayer::SetFileName(const QString& fileName) {
  impl_->fileName = fileName;
}

bool TMediaPlayer::AutoRewind() const {
  return impl_->autoRewind;
}

void TMediaPlayer::SetAutoRewind(bool autoRewind) {
  impl_->autoRewind = autoRewind;
}

TGainMode TMediaPlayer::GainMode() const {
  return impl_->gainMode;
}

void TMediaPlayer::SetGainMode(TGainMode mode) {
  impl_->gainMode = mode;
}

void TMediaPlayer::Open() {
  Q_ASSERT(QThread::currentThread() == thread());
  Close();  // the open medium goes even when the new one fails to open
  impl_->Open(impl_->fileName);
  impl_->SettleMode();
  emit MediumChanged();
}

void TMediaPlayer::Close() {
  Q_ASSERT(QThread::currentThread() == thread());
  impl_->SupersedeOpen();
  if (!impl_->IsOpen()) return;
  if (impl_->Close()) emit Ended(nvAborted);
  impl_->SettleMode();
  emit MediumChanged();
}

void TMediaPlayer::Play() {
  Q_ASSERT(QThread::currentThread() == thread());
  switch (impl_->Play(impl_->autoRewind)) {
    case Impl::TPlayed::Started:
      emit Started();
      break;
    case Impl::TPlayed::Resumed:
      emit Resumed();
      break;
    case Impl::TPlayed::Nothing:
      break;
  }
  impl_->SettleMode();
}

bool TMediaPlayer::Seek(std::int64_t ms) {
  Q_ASSERT(QThread::currentThread() == thread());
  const bool moved = impl_->Seek(ms);
  impl_->SettleMode();
  return moved;
}

void TMediaPlayer::Pause() {
  Q_ASSERT(QThread::currentThread() == thread());
  if (impl_->Pause()) emit Paused();
  impl_->SettleMode();
}

TMPModes TMediaPlayer::Mode() const {
  return impl_->Mode();
}

std::int64_t TMediaPlayer::Length() const {
  return impl_->Length();
}

std::int64_t TMediaPlayer::Position() const {
  return impl_->Position();
}

double TMediaPlayer::Volume() const {
  return impl_->Volume();
}

void TMediaPlayer::SetVolume(double volume) {
  impl_->SetVolume(volume);
}

QString TMediaPlayer::OutputLost() const {
  return impl_->OutputLost();
}

TMPNotifyValues TMediaPlayer::NotifyValue() const {
  return impl_->NotifyValue();
}

void TMediaPlayer::PrepareFor(const QStringList& names) {
  impl_->PrepareFor(names);
}
