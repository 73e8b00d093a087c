#include "platform/media/player/audio_output.h"

ENoSoundOutput NoSoundOutput(const QString& reason) {
  return ENoSoundOutput(QStringLiteral("No sound output is reachable: ") + reason);
}
