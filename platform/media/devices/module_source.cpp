#include "platform/media/devices/module_source.h"

#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <thread>

#include "platform/media/devices/device_errors.h"
#include "platform/media/devices/media_file.h"

namespace {

// Modules keep their samples inside; the largest real ones are a few tens of megabytes.
constexpr qint64 kMaxModuleFileBytes = 128 * 1024 * 1024;

}  // namespace

TModuleSource::TModuleSource(const QByteArray& file, const QString& path) {
  // The song ends where it would loop; reads after its end give nothing.
  const openmpt_module_initial_ctl controls[] = {{"play.at_end", "stop"}, {nullptr, nullptr}};
  module_ = openmpt_module_create_from_memory2(
      file.constData(), static_cast<size_t>(file.size()), openmpt_log_func_silent, nullptr,
      openmpt_error_func_ignore, nullptr, nullptr, nullptr, controls);
  if (module_ == nullptr) throw NotValidFile(path);
  const double seconds = openmpt_module_get_duration_seconds(module_);
  if (std::isfinite(seconds) && seconds > 0) lengthMs_ = std::llround(seconds * 1000);
}

TModuleSource::~TModuleSource() {
  openmpt_module_destroy(module_);
}

std::int64_t TModuleSource::Read(float* interleaved, std::int64_t frames) {
  return static_cast<std::int64_t>(openmpt_module_read_interleaved_float_stereo(
      module_, kSampleRate, static_cast<size_t>(frames), interleaved));
}

void TModuleSource::Rewind() {
  openmpt_module_set_position_seconds(module_, 0.0);
}

std::unique_ptr<TMediaSource> OpenModule(const QString& path, const TMediaDevices&) {
  const TFileHandle file = OpenRegularFile(path);
  const QByteArray bytes = ReadAtMost(file, kMaxModuleFileBytes, path);
  if (bytes.size() > kMaxModuleFileBytes) throw NotValidFile(path);
  return std::make_unique<TModuleSource>(bytes, path);
}

void PrepareModules(const TMediaDevices&) {
  static const std::jthread preparing([] {
    // Not a module: turning it away is enough for the tables to be built.
    const char notAModule = 0;
    openmpt_module* module = openmpt_module_create_from_memory2(
        &notAModule, 1, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr,
        nullptr, nullptr, nullptr);
    if (module != nullptr) openmpt_module_destroy(module);
  });
}
