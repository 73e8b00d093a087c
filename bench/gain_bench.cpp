// The decoder's CPU on a one-hour MP3 tagged with a track gain, played at that gain against
// played as decoded: the same file, opened and read to its end in the decoder's blocks, as
// the player's open does it (the tag read and the scaling included).
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/bench_setup.h"
#include "bench/benches.h"
#include "bench/figures.h"
#include "platform/media/devices/media_devices.h"
#include "platform/media/player/decoder.h"
#include "platform/media/player/gained_source.h"
#include "platform/tags/track_tags.h"
#include "tests/desktop/tagged_tone.h"
#include "tests/support/encoded_writer.h"

namespace {

constexpr std::int64_t kHourMs = 60 * 60 * 1000;
constexpr int kRounds = 5;
// Without gain and with it, each run alternating, so a change of the machine's pace meets both.
constexpr int kModes = 2;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Opens `path` as the player does at `mode` and reads it to its end; the CPU seconds it took.
double DecodeSeconds(const QString& path, TGainMode mode) {
  const double start = ThreadCpuSeconds();
  std::unique_ptr<TMediaSource> source = TMediaDevices().Open(path);
  if (mode != TGainMode::Off) {
    source = WithGain(std::move(source), GainFactor(ReadReplayGain(path), mode));
  }
  const TMediaSource::TFormat format = source->Format();
  const std::int64_t blockFrames = std::int64_t{format.SampleRate} * TDecoder::kBlockMs / 1000;
  std::vector<float> block(static_cast<std::size_t>(blockFrames * format.Channels));
  std::int64_t frames = 0;
  for (std::int64_t got; (got = source->Read(block.data(), blockFrames)) > 0;) frames += got;
  Require(frames >= std::int64_t{format.SampleRate} * (kHourMs / 1000 - 1),
          QStringLiteral("the whole hour was decoded"));
  return ThreadCpuSeconds() - start;
}

}  // namespace

void RunGainCpuBench() {
  PrintHeading(QStringLiteral("Decoder CPU with and without gain, one-hour MP3"));
  QTemporaryDir dir;
  Require(dir.isValid(), QStringLiteral("a scratch folder"));
  const QString path = dir.filePath(QStringLiteral("hour.mp3"));
  WriteEncoded(path, TTone{440, kHourMs},
               {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                QStringLiteral("192k")});
  Require(AddTagLibFields(path,
                          {{QStringLiteral("REPLAYGAIN_TRACK_GAIN"), QStringLiteral("-6.00 dB")}}),
          QStringLiteral("the track gain tag"));
  Require(GainFactor(ReadReplayGain(path), TGainMode::Track) < 1, QStringLiteral("a gain"));

  std::vector<double> seconds[kModes];
  for (int round = 0; round < kRounds; ++round) {
    for (int mode = 0; mode < kModes; ++mode) {
      const int first = round % kModes;  // which goes first alternates too
      const int which = (first + mode) % kModes;
      seconds[which].push_back(DecodeSeconds(path, which == 0 ? TGainMode::Off : TGainMode::Track));
    }
  }
  PrintSpread(QStringLiteral("decoding the hour, as decoded"), seconds[0], QStringLiteral("s"));
  PrintSpread(QStringLiteral("decoding the hour, at -6 dB track gain"), seconds[1],
              QStringLiteral("s"));
  const TSpread without = SpreadOf(seconds[0]);
  const TSpread with = SpreadOf(seconds[1]);
  const double noise = without.Max - without.Min;
  PrintFigure(QStringLiteral("gain's cost, median against median"), with.Median - without.Median,
              QStringLiteral("s"),
              QStringLiteral("within the runs' spread (%1 s)").arg(noise, 0, 'f', 3),
              with.Median - without.Median <= noise);
  PrintFigure(QStringLiteral("  as a share of decoding"),
              (with.Median - without.Median) / without.Median * 100, QStringLiteral("%"));
}
