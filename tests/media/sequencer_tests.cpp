// Sequencer device: MIDI files render for their length by the tempo map, end when the music
// has died away, rewind, and play when wrapped as RMI or timed in SMPTE frames.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/media/media_source.h"
#include "tests/media/read_to_end.h"
#include "tests/support/midi_writer.h"

namespace {

// The flute's release is heard (above -60 dB) for well under this after its note off.
constexpr double kReleaseMs = 500;
// The play ends within this of the last sound above -100 dB; the synthesizer's own player
// would go on for two more seconds of silence.
constexpr double kEndAfterSoundMs = 50;
constexpr float kInaudible = 1e-5f;

class SequencerTest : public testing::Test {
 protected:
  QString Write(const QString& name, const QByteArray& bytes) {
    return WriteFixtureFile(dir_.filePath(name), bytes);
  }

  QTemporaryDir dir_;
};

// 480 ticks a quarter: one second at 120 bpm, then half a second at 240 bpm.
QByteArray ToneWithTempoChange() {
  return MidiFile({TMidiTrackWriter().Tempo(960, 250000).Program(0, 73).Note(0, 1920, 69)}, 480);
}

TEST_F(SequencerTest, PlaysForItsLengthByTheTempoMapAndEndsWhenTheSoundHasDied) {
  const auto source = OpenMediaSource(Write(QStringLiteral("tone.mid"), ToneWithTempoChange()));
  EXPECT_EQ(source->Format().SampleRate, 44100);
  EXPECT_EQ(source->Format().Channels, 2);
  EXPECT_NEAR(source->LengthMs(), 1500, 50);

  const std::vector<float> samples = ReadToEnd(*source);
  const double playedMs = samples.size() / 2 * 1000.0 / 44100;
  const double soundEndMs = SoundEndMs(samples, source->Format());
  EXPECT_GE(soundEndMs, 1500 - 50) << "the note sounds until its release";
  EXPECT_LE(soundEndMs, 1500 + kReleaseMs) << "the tempo change was not followed";
  EXPECT_GE(playedMs, 1500 - 50);
  EXPECT_LE(playedMs, SoundEndMs(samples, source->Format(), kInaudible) + kEndAfterSoundMs)
      << "silence after the music";
}

TEST_F(SequencerTest, ExtensionsOfTheSequencerAllPlay) {
  for (const char* name : {"a.mid", "b.MIDI", "c.kar", "d.rmi"}) {
    const auto source = OpenMediaSource(Write(QLatin1String(name), ToneWithTempoChange()));
    EXPECT_NEAR(source->LengthMs(), 1500, 50) << name;
  }
}

TEST_F(SequencerTest, RewindStartsTheMusicAgain) {
  const auto source = OpenMediaSource(Write(QStringLiteral("tone.mid"), ToneWithTempoChange()));
  const std::vector<float> whole = ReadToEnd(*source);

  source->Rewind();
  const std::vector<float> afterEnd = ReadToEnd(*source);
  EXPECT_NEAR(double(afterEnd.size()), double(whole.size()), 2 * 44100 * 0.02) << "after the end";
  EXPECT_GE(SoundEndMs(afterEnd, source->Format()), 1450);

  std::vector<float> part(2 * 44100);
  ASSERT_EQ(source->Read(part.data(), 44100), 0) << "the end stays the end until a rewind";
  source->Rewind();
  ASSERT_EQ(source->Read(part.data(), 44100), 44100);
  source->Rewind();
  const std::vector<float> afterPart = ReadToEnd(*source);
  EXPECT_NEAR(double(afterPart.size()), double(whole.size()), 2 * 44100 * 0.02) << "midway";
  EXPECT_GE(SoundEndMs(afterPart, source->Format()), 1450);
}

TEST_F(SequencerTest, RmiPlaysTheMidiFileItWraps) {
  const QByteArray smf = ToneWithTempoChange();
  const auto plain = OpenMediaSource(Write(QStringLiteral("tone.mid"), smf));
  const auto wrapped = OpenMediaSource(Write(QStringLiteral("tone.rmi"), RmidFile(smf)));
  EXPECT_EQ(wrapped->LengthMs(), plain->LengthMs());
  // A reused synthesizer does not render bit for bit the same (its effects run on), so the
  // samples differ slightly; the music does not.
  const std::vector<float> wrappedSamples = ReadToEnd(*wrapped);
  const std::vector<float> plainSamples = ReadToEnd(*plain);
  EXPECT_EQ(wrappedSamples.size(), plainSamples.size());
  EXPECT_NEAR(SoundEndMs(wrappedSamples, wrapped->Format()),
              SoundEndMs(plainSamples, plain->Format()), 20);
}

TEST_F(SequencerTest, SmpteTimedFilePlaysForItsLength) {
  // 25 frames of 40 ticks a second: 1200 ticks are 1.2 seconds whatever the tempo says.
  const QByteArray smpte =
      MidiFile({TMidiTrackWriter().Tempo(0, 2000000).Program(0, 73).Note(0, 1200, 69)}, 0xE728);
  const auto source = OpenMediaSource(Write(QStringLiteral("smpte.mid"), smpte));
  EXPECT_NEAR(source->LengthMs(), 1200, 50);
  const std::vector<float> samples = ReadToEnd(*source);
  const double soundEndMs = SoundEndMs(samples, source->Format());
  EXPECT_GE(soundEndMs, 1200 - 50);
  EXPECT_LE(soundEndMs, 1200 + kReleaseMs);
}

TEST_F(SequencerTest, FileWithoutNotesEndsAtItsLastEvent) {
  const auto source = OpenMediaSource(
      Write(QStringLiteral("rest.mid"), MidiFile({TMidiTrackWriter().EndAt(960)}, 480)));
  EXPECT_EQ(source->LengthMs(), 1000);
  const std::vector<float> samples = ReadToEnd(*source);
  EXPECT_NEAR(samples.size() / 2 * 1000.0 / 44100, 1000, 50);
}

// Sound still held when the file ends: the sequencer lets it go there, as at the end of any
// song, instead of playing a sustained instrument for ever.
struct THeldSoundCase {
  const char* Name;
  TMidiTrackWriter Track;  // flute on channel 0; its last event is at tick 960 (one second)
};

TMidiTrackWriter Flute() {
  return TMidiTrackWriter().Program(0, 73).EndAt(960);
}

const THeldSoundCase kHeldSoundCases[] = {
    {"NoteWithoutNoteOff", Flute().Raw(0, QByteArray("\x90\x45\x64", 3))},
    {"SustainPedalLeftDown", Flute().Raw(0, QByteArray("\xB0\x40\x7F", 3)).Note(0, 480, 69)},
    {"SostenutoPedalLeftDown", Flute().Note(0, 480, 69).Raw(10, QByteArray("\xB0\x42\x7F", 3))},
    {"NoteOnAtTheLastTick", Flute().Raw(960, QByteArray("\x90\x45\x64", 3))},
    {"NotesOnEveryChannel",
     [] {
       // Softly and on different keys, so together they are no louder than one note; the
       // drum channel plays no flute.
       TMidiTrackWriter track = Flute();
       for (int channel = 0; channel < 16; ++channel) {
         if (channel == 9) continue;
         const char noteOn[] = {char(0x90 | channel), char(57 + channel), 40};
         track.Program(0, 73, channel).Raw(0, QByteArray(noteOn, 3));
       }
       return track;
     }()},
};

class HeldSoundTest : public SequencerTest, public testing::WithParamInterface<THeldSoundCase> {};

TEST_P(HeldSoundTest, EndsAtTheLastEventWithTheRelease) {
  const auto source =
      OpenMediaSource(Write(QStringLiteral("held.mid"), MidiFile({GetParam().Track}, 480)));
  EXPECT_EQ(source->LengthMs(), 1000);
  const std::vector<float> samples = ReadToEnd(*source);
  const double playedMs = samples.size() / 2 * 1000.0 / 44100;
  EXPECT_GE(playedMs, 1000 - 50);
  EXPECT_LE(SoundEndMs(samples, source->Format()), 1000 + kReleaseMs)
      << "the held sound went on after the end";
  EXPECT_LE(playedMs, SoundEndMs(samples, source->Format(), kInaudible) + kEndAfterSoundMs)
      << "silence after the release";

  source->Rewind();
  EXPECT_NEAR(double(ReadToEnd(*source).size()), double(samples.size()), 2 * 44100 * 0.02)
      << "after a rewind";
}

INSTANTIATE_TEST_SUITE_P(Files, HeldSoundTest, testing::ValuesIn(kHeldSoundCases),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
