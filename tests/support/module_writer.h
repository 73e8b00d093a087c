#pragma once

#include <QByteArray>
#include <cstdint>

// A four-channel ProTracker module ("M.K.") written byte by byte: one looped sample holding a
// single cycle of a sine, played from the first row on the two front channels (left and
// right) at middle C, and one pattern of `Rows` rows at `Speed` ticks a row (a tick is 20 ms
// at the default tempo), cut short by a pattern break. Its song lasts Rows * Speed * 20 ms.
struct TModuleTone {
  static constexpr int kTickMs = 20;
  // libopenmpt plays middle C (period 428) at this sample rate.
  static constexpr double kMiddleCHz = 8363;

  int CycleSamples = 16;  // one cycle of the sine: the tone is kMiddleCHz / CycleSamples
  int Rows = 10;
  int Speed = 5;
  // The last row jumps back to the song's first order instead of breaking: the song loops.
  bool LoopsBack = false;

  std::int64_t LengthMs() const { return std::int64_t{Rows} * Speed * kTickMs; }
  double Hertz() const { return kMiddleCHz / CycleSamples; }
};

// The title, the sample headers, the order list and the "M.K." mark: what comes before the
// first pattern.
inline constexpr int kModuleHeaderBytes = 1084;

QByteArray ModuleFile(const TModuleTone& tone);
