#include "platform/media/media_player.h"

#include <QTimer>
#include <mutex>
#include <utility>

#include "platform/errors.h"
#include "platform/media/audio_output.h"
#include "platform/media/decoder.h"
#include "platform/media/media_source.h"

// State shared with the output's thread (mode, the pending notice, whether the medium was
// played to its end) is guarded by `mutex`. The output is never called with the lock held: its
// end report takes the same lock from the output's thread.
class TMediaPlayer::Impl {
 public:
  Impl(TMediaPlayer& owner, TMediaBackend backend) : owner_(owner), backend_(std::move(backend)) {
    outputCheck_.setInterval(kOutputCheckMs);
    QObject::connect(&outputCheck_, &QTimer::timeout, &owner_, [this] { CheckOutput(); });
  }

  bool IsOpen() const { return output_ != nullptr; }

  void RequireOpen() const {
    if (!IsOpen()) throw EMCIDeviceError::NoDeviceOpen();
  }

  void Open(const QString& fileName) {
    Close();
    std::shared_ptr<TMediaSource> source = backend_.OpenSource(fileName);
    std::vector<float> primer = ReadPrimer(*source);
    auto output = backend_.NewOutput();
    try {
      output->Open(source->Format());
    } catch (const ENoSoundOutput& error) {
      LoseOutput(error.Message());
      throw;
    }
    if (outputCheck_.isActive()) FindOutput();
    source_ = std::move(source);
    primer_ = std::move(primer);
    played_ = false;
    output_ = std::move(output);
    std::lock_guard lock(mutex_);
    mode_ = mpStopped;
    atEnd_ = false;
  }

  void Close() {
    if (!IsOpen()) return;
    output_->Stop();
    decoder_.reset();
    output_.reset();
    source_.reset();
    std::lock_guard lock(mutex_);
    FinishPendingNotice(nvAborted);
    mode_ = mpNotReady;
  }

  void Play(bool autoRewind) {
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
        if (!resume) return;
      } else {
        rewind = autoRewind && atEnd_;
        if (rewind) atEnd_ = false;
        // Set before starting: the output may report the end before Start returns.
        noticePending_ = true;
        mode_ = mpPlaying;
      }
    }
    if (resume) {
      output_->Resume();
      return;
    }
    // The first play begins with what Open decoded; a play after the end, back at the start.
    const auto from = rewind ? TDecoder::TFrom::Start
                             : (played_ ? TDecoder::TFrom::Here : TDecoder::TFrom::Primer);
    played_ = true;
    decoder_.reset();
    decoder_ = std::make_unique<TDecoder>(source_, turn_, from, std::move(primer_));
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
  }

  void Pause() {
    RequireOpen();
    {
      std::lock_guard lock(mutex_);
      if (mode_ != mpPlaying) return;
    }
    output_->Pause();
    std::lock_guard lock(mutex_);
    // The play may have ended while the output was pausing.
    if (mode_ == mpPlaying) mode_ = mpPaused;
  }

  TMPModes Mode() const {
    std::lock_guard lock(mutex_);
    return mode_;
  }

  std::int64_t Length() const {
    RequireOpen();
    return source_->LengthMs();
  }

  TMPNotifyValues NotifyValue() const { return notifyValue_; }

  QString OutputLost() const {
    std::lock_guard lock(mutex_);
    return outputLost_;
  }

  QString fileName;
  bool autoRewind = true;

 private:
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
        &owner_, [this] { outputCheck_.start(); }, Qt::QueuedConnection);
  }

  // On the GUI thread.
  void CheckOutput() {
    if (!backend_.NewOutput()->Reachable()) return;
    FindOutput();
    DispatchEvent(owner_.OnOutputBack);
  }

  void FindOutput() {
    outputCheck_.stop();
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
    DispatchEvent(owner_.OnNotify);
  }

  TMediaPlayer& owner_;
  const TMediaBackend backend_;
  std::shared_ptr<TMediaSource> source_;
  std::vector<float> primer_;  // the first block, decoded by Open
  bool played_ = false;        // the primer went to a play
  // Two decoders of one source take turns: one that was stopped may still finish a read.
  const std::shared_ptr<std::mutex> turn_ = std::make_shared<std::mutex>();
  std::unique_ptr<TAudioOutput> output_;
  std::unique_ptr<TDecoder> decoder_;  // goes before the output it calls
  TMPNotifyValues notifyValue_ = nvSuccessful;

  mutable std::mutex mutex_;
  TMPModes mode_ = mpNotReady;
  bool noticePending_ = false;
  bool atEnd_ = false;
  QString outputLost_;
  QTimer outputCheck_;  // on the GUI thread
};

TMediaPlayer::TMediaPlayer(TMediaBackend backend, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>(*this, std::move(backend))) {}

TMediaPlayer::~TMediaPlayer() {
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

void TMediaPlayer::Open() {
  Close();  // the open medium goes even when the new one fails to open
  impl_->Open(impl_->fileName);
  emit MediumChanged();
}

void TMediaPlayer::Close() {
  if (!impl_->IsOpen()) return;
  impl_->Close();
  emit MediumChanged();
}

void TMediaPlayer::Play() {
  impl_->Play(impl_->autoRewind);
}

void TMediaPlayer::Pause() {
  impl_->Pause();
}

TMPModes TMediaPlayer::Mode() const {
  return impl_->Mode();
}

std::int64_t TMediaPlayer::Length() const {
  return impl_->Length();
}

QString TMediaPlayer::OutputLost() const {
  return impl_->OutputLost();
}

TMPNotifyValues TMediaPlayer::NotifyValue() const {
  return impl_->NotifyValue();
}
