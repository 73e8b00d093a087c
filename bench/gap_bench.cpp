// The gap between files over a folder in Next mode, on the sink's clock, against the "Pause"
// setting: wave tones, MIDI notes whose release and reverb die away slowly, wave tones taking
// turns with AAC ones, whose first open in a run loads FFmpeg's libraries, and one file of
// every type in turn, where each type's first file meets its device's first load.
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <vector>

#include "bench/bench_setup.h"
#include "bench/benches.h"
#include "bench/figures.h"
#include "lib/midi_writer/midi_writer.h"
#include "platform/media/devices/media_devices.h"
#include "tests/e2e/heard.h"
#include "tests/support/encoded_writer.h"
#include "tests/support/module_writer.h"
#include "tests/support/mp3_writer.h"
#include "tests/support/tone_writer.h"

namespace {

constexpr double kGapMs = 1000;

// One folder of files and how its gaps are heard.
struct TGapRun {
  QString Title;
  int Files = 20;
  QStringList Extensions;  // file i has the (i mod count)th
  std::function<void(const QString& path, int index)> Write;
  std::int64_t FileMs;  // the longest a file may sound
  float Level;          // a frame above this is heard
  double SplitMs;       // silence that parts two files (less than the gap)
  double GoalMs;
};

// How long the file itself takes to sound above `level`: its attack, which no player can
// shorten, is part of every gap measured up to its first sound.
double LeadInMs(const QString& path, float level) {
  const auto source = TMediaDevices().Open(path);
  const int channels = source->Format().Channels;
  std::vector<float> block(std::size_t(256 * channels));
  std::int64_t frames = 0;
  while (const std::int64_t got = source->Read(block.data(), 256)) {
    for (std::int64_t i = 0; i < got * channels; ++i) {
      if (std::abs(block[std::size_t(i)]) > level) {
        return (frames + i / channels) * 1000.0 / source->Format().SampleRate;
      }
    }
    frames += got;
  }
  return frames * 1000.0 / source->Format().SampleRate;
}

// Returns the gaps, the one after file i at i.
std::vector<double> MeasureGaps(const TGapRun& run) {
  PrintHeading(run.Title);
  TPulseDaemon daemon;
  Require(daemon.Ok(), daemon.Error());
  QTemporaryDir media;
  std::vector<double> leadIns;
  for (int i = 0; i < run.Files; ++i) {
    const QString extension = run.Extensions[i % run.Extensions.size()];
    const QString path =
        media.filePath(QStringLiteral("%1.%2").arg(i, 2, 10, QLatin1Char('0')).arg(extension));
    run.Write(path, i);
    leadIns.push_back(LeadInMs(path, run.Level));
  }
  TPlayerProcess player(daemon.Server());
  QStringList options = PlayFolderOnce(media.path());
  options.replaceInStrings(QStringLiteral("Pause=0"), QStringLiteral("Pause=1"));
  options << QStringLiteral("Ext=*.") + run.Extensions.join(QStringLiteral(";*."));
  Require(player.Start(options), player.Error());

  // One play more than files gives a gap after each file, whichever file start-up plays first.
  const std::size_t plays = std::size_t(run.Files) + 1;
  const auto spans = [&](const THeard& heard) {
    return SoundSpans(heard.recording, run.Level, FramesOf(run.SplitMs));
  };
  const THeard heard = ListenUntil(
      daemon,
      [&](const THeard& h) {
        const std::vector<TSoundSpan> heardSpans = spans(h);
        return heardSpans.size() > plays ||
               (heardSpans.size() == plays &&
                h.Ms(h.recording.Frames() - heardSpans.back().end) > run.SplitMs + 200);
      },
      int(run.FileMs + kGapMs) * int(plays) + 20000);
  const std::vector<TSoundSpan> heardSpans = spans(heard);
  Require(heardSpans.size() >= plays, QStringLiteral("not every file was heard"));

  std::vector<double> gaps, sounds;
  int within = 0;
  for (std::size_t i = 1; i < plays; ++i) {
    const double gap = heard.Ms(heardSpans[i].begin - heardSpans[i - 1].end);
    gaps.push_back(gap);
    sounds.push_back(heard.Ms(heardSpans[i - 1].Frames()));
    if (std::abs(gap - kGapMs) <= run.GoalMs) ++within;
  }
  QStringList each;
  for (double gap : gaps) each << QString::number(gap, 'f', 1);
  PrintNote(QStringLiteral("gaps (ms): ") + each.join(QStringLiteral(" ")));
  PrintSpread(QStringLiteral("sound of a file"), sounds, QStringLiteral("ms"));
  PrintSpread(QStringLiteral("lead-in of a file (rendered here)"), leadIns, QStringLiteral("ms"));
  PrintSpread(QStringLiteral("gap"), gaps, QStringLiteral("ms"));
  const TSpread spread = SpreadOf(gaps);
  const double worst = std::max(std::abs(spread.Min - kGapMs), std::abs(spread.Max - kGapMs));
  PrintFigure(QStringLiteral("gaps within %1 ms of 1000 ms").arg(run.GoalMs), within,
              QStringLiteral("of %1").arg(run.Files));
  PrintFigure(QStringLiteral("worst gap error"), worst, QStringLiteral("ms"),
              QStringLiteral("<= %1 ms").arg(run.GoalMs), worst <= run.GoalMs);
  return gaps;
}

// Sustained strings, choir and pads, bells and effects, each with a long release and the reverb
// sent in full. All of them sound within a few milliseconds of their start, as the wave tones
// do, so the gap heard up to the next file's first sound is the player's.
constexpr int kTailPrograms[] = {48, 50, 52, 88, 91, 94, 10, 14, 96, 98, 100, 102, 103};

void WriteTailNote(const QString& path, int index) {
  constexpr std::uint16_t kDivision = 480;  // a second is two quarters at the default tempo
  const char reverbSend[] = {char(0xB0), 91, 127};
  TMidiTrackWriter track;
  track.Program(0, kTailPrograms[index % std::size(kTailPrograms)])
      .Raw(0, QByteArray(reverbSend, 3))
      .Note(0, 2 * kDivision, 55 + index);
  WriteFixtureFile(path, MidiFile({track}, kDivision));
}

constexpr std::int64_t kToneMs = 500;

// A tone of kToneMs in the type of the path's extension; a module plays its own tone as long.
void WriteToneFile(const QString& path, int index) {
  TTone tone{300.0 + 30 * index, kToneMs};
  const QString extension = QFileInfo(path).suffix();
  if (extension == QStringLiteral("m4a")) {
    WriteEncoded(path, tone, {QStringLiteral("-c:a"), QStringLiteral("aac")});
  } else if (extension == QStringLiteral("mp3")) {
    WriteMp3(path, tone, true);
  } else if (extension == QStringLiteral("mod")) {
    WriteFixtureFile(path, ModuleFile({.Rows = 5, .Speed = 5}));
  } else if (extension == QStringLiteral("mid")) {
    constexpr std::uint16_t kDivision = 480;  // a quarter is half a second at the default tempo
    TMidiTrackWriter track;
    track.Note(0, kDivision, 60 + index);
    WriteFixtureFile(path, MidiFile({track}, kDivision));
  } else {
    if (extension == QStringLiteral("flac")) tone.Format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    if (extension == QStringLiteral("ogg")) tone.Format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    if (extension == QStringLiteral("opus")) {
      tone.Format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
      tone.SampleRate = 48000;
    }
    WriteTone(path, tone);
  }
}

}  // namespace

// One file of each type in turn, twice round, so each type's first file and a later one are
// heard after a gap. The run starts with the first file, whose type is first heard after the
// gap before its second.
void RunTypeGapBench() {
  const QStringList types = {QStringLiteral("wav"), QStringLiteral("flac"), QStringLiteral("mp3"),
                             QStringLiteral("m4a"), QStringLiteral("opus"), QStringLiteral("ogg"),
                             QStringLiteral("mid"), QStringLiteral("mod")};
  const int count = int(types.size());
  const std::vector<double> gaps = MeasureGaps(
      {.Title = QStringLiteral("Gap before the first file of each type in a run (Next mode, "
                               "\"Pause\" 1 s, from the last sound above -60 dBFS)"),
       .Files = 2 * count,
       .Extensions = types,
       .Write = WriteToneFile,
       .FileMs = 2000,
       .Level = THeard::kAudible,
       .SplitMs = 500,
       .GoalMs = 20});
  // gaps[i] comes after file i, so before file i + 1.
  for (int i = 1; i < 2 * count; ++i) {
    const QString round = i < count ? QStringLiteral("first") : QStringLiteral("second");
    PrintFigure(QStringLiteral("gap before the %1 %2").arg(round, types[i % count]),
                gaps[std::size_t(i - 1)], QStringLiteral("ms"));
  }
}

void RunGapBench() {
  MeasureGaps(
      {.Title = QStringLiteral("Gap accuracy over 20 wave files (Next mode, \"Pause\" 1 s)"),
       .Extensions = {QStringLiteral("wav")},
       .Write = WriteToneFile,
       .FileMs = kToneMs,
       .Level = THeard::kLoud,
       .SplitMs = THeard::kSplitSilenceMs,
       .GoalMs = 10});
  MeasureGaps({.Title = QStringLiteral("Gap accuracy over 20 MIDI files with release tails (Next "
                                       "mode, \"Pause\" 1 s, from the last sound above -60 dBFS)"),
               .Extensions = {QStringLiteral("mid")},
               .Write = WriteTailNote,
               .FileMs = 10000,
               .Level = THeard::kAudible,
               .SplitMs = 500,
               .GoalMs = 20});
  MeasureGaps({.Title = QStringLiteral("Gap accuracy over 10 wave and 10 AAC files taking turns "
                                       "(Next mode, \"Pause\" 1 s, FFmpeg not loaded at start)"),
               .Extensions = {QStringLiteral("wav"), QStringLiteral("m4a")},
               .Write = WriteToneFile,
               .FileMs = kToneMs,
               .Level = THeard::kLoud,
               .SplitMs = THeard::kSplitSilenceMs,
               .GoalMs = 10});
}
