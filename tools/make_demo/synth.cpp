#include "tools/make_demo/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>

namespace {

constexpr double kRingSeconds = 1.5;
constexpr double kAttackSeconds = 0.005;
constexpr double kOrganAttackSeconds = 0.06;
constexpr double kOrganReleaseSeconds = 0.15;
// The ring of the last notes ends where it falls this far below the loudest sample.
constexpr float kInaudible = 1e-4f;

double Frequency(int key) {
  return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// A plucked note's samples, mono, from its start for as long as it sounds.
std::vector<float> Pluck(double frequency, double heldSeconds, int rate, std::uint32_t seed) {
  const auto period = static_cast<std::size_t>(std::max(2.0, rate / frequency));
  std::vector<float> line(period);
  for (float& sample : line) {
    seed = seed * 1664525u + 1013904223u;
    sample = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
  }
  // Held notes fade slowly; once let go they are damped.
  const auto held = static_cast<std::size_t>(heldSeconds * rate);
  const auto length = static_cast<std::size_t>((heldSeconds + kRingSeconds) * rate);
  std::vector<float> out(length);
  for (std::size_t i = 0, at = 0; i < length; ++i, at = (at + 1) % period) {
    out[i] = line[at];
    const float damping = i < held ? 0.498f : 0.45f;
    line[at] = damping * (line[at] + line[(at + 1) % period]);
  }
  return out;
}

// A bell's or an organ's note: a sum of partials under its envelope.
std::vector<float> Partials(double frequency, double heldSeconds, int rate, TVoice voice) {
  struct TPartial {
    double Ratio, Level, DecaySeconds;
  };
  static constexpr TPartial kBell[] = {
      {1.0, 1.0, 1.4}, {2.76, 0.45, 0.7}, {5.4, 0.22, 0.35}, {8.93, 0.1, 0.2}};
  static constexpr TPartial kOrgan[] = {
      {1.0, 1.0, 0}, {2.0, 0.45, 0}, {3.0, 0.22, 0}, {4.0, 0.12, 0}};
  const bool bell = voice == TVoice::Bell;
  const double seconds = heldSeconds + (bell ? kRingSeconds : kOrganReleaseSeconds);
  std::vector<float> out(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double envelope = 1;
    if (bell) {
      envelope = std::min(1.0, t / kAttackSeconds);
    } else {
      envelope = std::min(1.0, t / kOrganAttackSeconds);
      if (t > heldSeconds) envelope *= std::max(0.0, 1 - (t - heldSeconds) / kOrganReleaseSeconds);
    }
    double sample = 0;
    for (const TPartial& partial : bell ? std::span(kBell) : std::span(kOrgan)) {
      const double decay = bell ? std::exp(-t / partial.DecaySeconds) : 1;
      sample +=
          partial.Level * decay * std::sin(2 * std::numbers::pi * frequency * partial.Ratio * t);
    }
    out[i] = static_cast<float>(envelope * sample);
  }
  return out;
}

}  // namespace

std::vector<float> Render(const TTune& tune, int rate, float peak) {
  const double secondsPerBeat = 60.0 / tune.BeatsPerMinute;
  std::vector<float> mix;
  std::uint32_t seed = 12345;
  for (const TNote& note : tune.Notes) {
    const double held = note.Beats * secondsPerBeat;
    const std::vector<float> sound = tune.Voice == TVoice::Pluck
                                         ? Pluck(Frequency(note.Key), held, rate, seed += 7919)
                                         : Partials(Frequency(note.Key), held, rate, tune.Voice);
    const auto start = static_cast<std::size_t>(note.Beat * secondsPerBeat * rate);
    mix.resize(std::max(mix.size(), 2 * (start + sound.size())));
    const double left = note.Level * std::sqrt((1 - note.Pan) / 2);
    const double right = note.Level * std::sqrt((1 + note.Pan) / 2);
    for (std::size_t i = 0; i < sound.size(); ++i) {
      mix[2 * (start + i)] += static_cast<float>(left * sound[i]);
      mix[2 * (start + i) + 1] += static_cast<float>(right * sound[i]);
    }
  }
  float loudest = 0;
  for (const float sample : mix) loudest = std::max(loudest, std::abs(sample));
  if (loudest == 0) return mix;
  for (float& sample : mix) sample *= peak / loudest;
  const auto last = std::find_if(mix.rbegin(), mix.rend(), [peak](float sample) {
    return std::abs(sample) >= kInaudible * peak;
  });
  mix.resize((mix.rend() - last + 1) / 2 * 2);
  return mix;
}
