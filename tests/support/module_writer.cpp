#include "tests/support/module_writer.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kSampleSlots = 31;
constexpr int kChannels = 4;
constexpr int kPatternRows = 64;
constexpr int kMiddleCPeriod = 428;
constexpr int kFullVolume = 64;
constexpr int kEffectSpeed = 0xF;
constexpr int kEffectJump = 0xB;
constexpr int kEffectBreak = 0xD;

void Append16(QByteArray& bytes, int value) {
  bytes.append(static_cast<char>(value >> 8));
  bytes.append(static_cast<char>(value & 0xFF));
}

// One cell: sample number, period, effect and its parameter.
void AppendCell(QByteArray& bytes, int sample, int period, int effect, int parameter) {
  bytes.append(static_cast<char>((sample & 0xF0) | (period >> 8)));
  bytes.append(static_cast<char>(period & 0xFF));
  bytes.append(static_cast<char>(((sample & 0x0F) << 4) | effect));
  bytes.append(static_cast<char>(parameter));
}

QByteArray Pattern(const TModuleTone& tone) {
  QByteArray pattern;
  for (int row = 0; row < kPatternRows; ++row) {
    const bool first = row == 0;
    const bool last = row == tone.Rows - 1;
    // Amiga panning: channels 0 and 3 are left, 1 and 2 right.
    AppendCell(pattern, first ? 1 : 0, first ? kMiddleCPeriod : 0, 0, 0);
    AppendCell(pattern, first ? 1 : 0, first ? kMiddleCPeriod : 0, 0, 0);
    if (first) {
      AppendCell(pattern, 0, 0, kEffectSpeed, tone.Speed);
    } else if (last) {
      AppendCell(pattern, 0, 0, tone.LoopsBack ? kEffectJump : kEffectBreak, 0);
    } else {
      AppendCell(pattern, 0, 0, 0, 0);
    }
    AppendCell(pattern, 0, 0, 0, 0);
  }
  return pattern;
}

}  // namespace

QByteArray ModuleFile(const TModuleTone& tone) {
  QByteArray bytes("velmora tone", 12);
  bytes.append(QByteArray(20 - bytes.size(), '\0'));
  const int words = tone.CycleSamples / 2;
  for (int slot = 0; slot < kSampleSlots; ++slot) {
    const bool used = slot == 0;
    bytes.append(QByteArray(22, '\0'));  // name
    Append16(bytes, used ? words : 0);   // length in words
    bytes.append('\0');                  // finetune
    bytes.append(static_cast<char>(used ? kFullVolume : 0));
    Append16(bytes, 0);                 // loop start
    Append16(bytes, used ? words : 1);  // loop length: the whole cycle
  }
  bytes.append('\x01');  // one order
  bytes.append('\x7F');
  bytes.append(QByteArray(128, '\0'));  // the order plays pattern 0
  bytes.append("M.K.");
  bytes.append(Pattern(tone));
  for (int i = 0; i < tone.CycleSamples; ++i) {
    const double phase = 2 * std::numbers::pi * i / tone.CycleSamples;
    bytes.append(static_cast<char>(std::lround(127 * std::sin(phase))));
  }
  return bytes;
}
