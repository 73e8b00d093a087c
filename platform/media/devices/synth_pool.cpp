#include "platform/media/devices/synth_pool.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/devices/device_errors.h"
#include "platform/media/devices/soundfont.h"
#include "platform/native_path.h"

namespace {

// Two idle engines cover a file being replaced by the next one.
constexpr std::size_t kIdleEnginesKept = 2;

void SilenceLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(
          level, [](int, const char*, void*) {}, nullptr);
    }
  });
}

std::unique_ptr<TSynthEngine> NewEngine() {
  return std::make_unique<TSynthEngine>(QLatin1String(kSoundfontFolder));
}

}  // namespace

class TIdleSynths {
 public:
  // An idle engine, or nullptr; an engine being loaded ahead is waited for, being nearer to
  // ready than a new one.
  std::unique_ptr<TSynthEngine> Take() {
    std::unique_lock lock(mutex_);
    loaded_.wait(lock, [this] { return !loading_; });
    if (engines_.empty()) return nullptr;
    std::unique_ptr<TSynthEngine> engine = std::move(engines_.back());
    engines_.pop_back();
    return engine;
  }

  void Give(std::unique_ptr<TSynthEngine> engine) {
    const std::lock_guard lock(mutex_);
    Keep(std::move(engine));
  }

  void Prepare() {
    const std::lock_guard lock(mutex_);
    if (loader_.joinable()) return;
    loading_ = true;
    loader_ = std::jthread([this] { Load(); });
  }

  std::size_t Idle() {
    const std::lock_guard lock(mutex_);
    return engines_.size();
  }

 private:
  void Load() {
    std::unique_ptr<TSynthEngine> engine;
    try {
      engine = NewEngine();
    } catch (const EMCIDeviceError&) {
      // The open that needs an engine tries again and reports why none loads.
    }
    const std::lock_guard lock(mutex_);
    if (engine) Keep(std::move(engine));
    loading_ = false;
    loaded_.notify_all();
  }

  // With the lock held.
  void Keep(std::unique_ptr<TSynthEngine> engine) {
    if (engines_.size() < kIdleEnginesKept) engines_.push_back(std::move(engine));
  }

  std::mutex mutex_;
  std::condition_variable loaded_;
  std::vector<std::unique_ptr<TSynthEngine>> engines_;
  bool loading_ = false;
  std::jthread loader_;  // last: joined before what it uses goes
};

TSynthEngine::TSynthEngine(const QString& soundfontFolder) {
  SilenceLog();
  settings_ = new_fluid_settings();
  fluid_settings_setnum(settings_, "synth.sample-rate", kSampleRate);
  fluid_settings_setstr(settings_, "player.timing-source", "sample");  // driven by rendering
  synth_ = new_fluid_synth(settings_);
  for (const QString& soundfont : SoundfontCandidates(soundfontFolder)) {
    if (fluid_synth_sfload(synth_, EncodeFileName(soundfont).constData(), 1) != FLUID_FAILED) {
      return;
    }
  }
  delete_fluid_synth(synth_);
  delete_fluid_settings(settings_);
  throw NoSoundfontInstalled(soundfontFolder);
}

TSynthEngine::~TSynthEngine() {
  delete_fluid_synth(synth_);
  delete_fluid_settings(settings_);
}

void TSynthEngine::Render(float* interleaved, int frames) {
  fluid_synth_write_float(synth_, frames, interleaved, 0, 2, interleaved, 1, 2);
  renderedFrames_ += frames;
  clean_ = false;
}

void TSynthEngine::Reset() {
  if (clean_) return;
  // Drop the rest of the current block: it still holds the previous user's sound.
  const auto rest =
      static_cast<int>((kBlockFrames - renderedFrames_ % kBlockFrames) % kBlockFrames);
  float discard[2 * kBlockFrames];
  Render(discard, rest);
  // A system reset takes back a voice-off still waiting for the next block, so the voices,
  // released ones too, are stopped first and a block is rendered for that to take effect.
  fluid_synth_all_sounds_off(synth_, -1);
  for (int round = 0; round < kResetRounds; ++round) {
    Render(discard, kBlockFrames);
    fluid_synth_system_reset(synth_);
  }
  clean_ = true;
}

void TSynthReturn::operator()(TSynthEngine* engine) const {
  std::unique_ptr<TSynthEngine> owned(engine);
  owned->Reset();
  idle->Give(std::move(owned));
}

TSynthPool::TSynthPool() : idle_(std::make_shared<TIdleSynths>()) {}

TSynthLease TSynthPool::Take() const {
  std::unique_ptr<TSynthEngine> engine = idle_->Take();
  if (!engine) engine = NewEngine();
  return TSynthLease(engine.release(), TSynthReturn{idle_});
}

void TSynthPool::Prepare() const {
  idle_->Prepare();
}

std::size_t TSynthPool::IdleEngines() const {
  return idle_->Idle();
}
