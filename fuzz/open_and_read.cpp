#include "fuzz/open_and_read.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/errors.h"
#include "platform/media/devices/media_devices.h"

namespace {

constexpr std::int64_t kBlockFrames = 1024;
constexpr int kBlocks = 8;

// One set of devices for every input, as a player keeps it: a soundfont loads once.
const TMediaDevices& Devices() {
  static const TMediaDevices devices;
  return devices;
}

constexpr std::int64_t kSeekAtMostMs = 3000;

}  // namespace

void OpenAndRead(const QString& path) {
  std::unique_ptr<TMediaSource> source;
  try {
    source = Devices().Open(path);
  } catch (const EMCIDeviceError&) {
    return;
  }
  const TMediaSource::TFormat format = source->Format();
  if (format.Channels <= 0 || format.SampleRate <= 0 || source->LengthMs() < 0) std::abort();
  std::vector<float> block(static_cast<std::size_t>(kBlockFrames * format.Channels));
  for (int i = 0; i < kBlocks; ++i) {
    const std::int64_t got = source->Read(block.data(), kBlockFrames);
    if (got < 0 || got > kBlockFrames) std::abort();
    if (got == 0) break;
  }
  source->Rewind();
  source->Read(block.data(), kBlockFrames);
  // A seek into the middle of what the file claims, as a desktop's seek bar asks, but a few
  // seconds in at most: a device that reads up to the place (MIDI, modules, FFmpeg's) would
  // render a claimed length of hours for as long.
  source->Seek(std::min(source->LengthMs() / 2, kSeekAtMostMs));
  const std::int64_t got = source->Read(block.data(), kBlockFrames);
  if (got < 0 || got > kBlockFrames) std::abort();
}
