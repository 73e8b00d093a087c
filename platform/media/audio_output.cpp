#include "platform/media/audio_output.h"

#include <utility>

#include "platform/media/pulse_output.h"

namespace {

TAudioOutputFactory& InstalledFactory() {
  static TAudioOutputFactory factory;
  return factory;
}

}  // namespace

void SetAudioOutputFactory(TAudioOutputFactory factory) {
  InstalledFactory() = std::move(factory);
}

std::unique_ptr<TAudioOutput> CreateAudioOutput() {
  if (const auto& factory = InstalledFactory()) return factory();
  return std::make_unique<TPulseOutput>();
}

ENoSoundOutput NoSoundOutput(const QString& reason) {
  return ENoSoundOutput(QStringLiteral("No sound output is reachable: ") + reason);
}
