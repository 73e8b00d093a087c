// Sequencer device: MIDI files render for their length by the tempo map, end at the last sound
// above hearing once the last event has passed, rewind, and play when wrapped as RMI or timed in
// SMPTE frames.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "lib/midi_writer/midi_writer.h"
#include "platform/media/devices/media_devices.h"
#include "tests/media/devices/read_to_end.h"

namespace {

// The flute's release is heard (above -60 dB) for well under this after its note off.
constexpr double kReleaseMs = 500;
// A play ends at its last sample above -60 dB (SoundEndMs's level) or at its last event,
// whichever comes later, to the frame; this allows for rounding to milliseconds.
constexpr double kEndToleranceMs = 0.1;

double PlayedMs(const std::vector<float>& samples) {
  return samples.size() / 2 * 1000.0 / 44100;
}

// The play went on neither in silence after the sound nor stopped while it was still heard.
void ExpectEndsAtTheLastAudibleSound(const std::vector<float>& samples,
                                     const TMediaSource& source) {
  const double audibleEndMs =
      std::max(double(source.LengthMs()), SoundEndMs(samples, source.Format()));
  EXPECT_NEAR(PlayedMs(samples), audibleEndMs, kEndToleranceMs)
      << "the play does not end at the last sound above -60 dB after the last event";
}

class SequencerTest : public testing::Test {
 protected:
  QString Write(const QString& name, const QByteArray& bytes) {
    return WriteFixtureFile(dir_.filePath(name), bytes);
  }

  QTemporaryDir dir_;
  TMediaDevices devices_;  // one pool of synthesizers for the files of a test
};

// 480 ticks a quarter: one second at 120 bpm, then half a second at 240 bpm.
QByteArray ToneWithTempoChange() {
  return MidiFile({TMidiTrackWriter().Tempo(960, 250000).Program(0, 73).Note(0, 1920, 69)}, 480);
}

TEST_F(SequencerTest, PlaysForItsLengthByTheTempoMapAndEndsWhenTheSoundHasDied) {
  const auto source = devices_.Open(Write(QStringLiteral("tone.mid"), ToneWithTempoChange()));
  EXPECT_EQ(source->Format().SampleRate, 44100);
  EXPECT_EQ(source->Format().Channels, 2);
  EXPECT_NEAR(source->LengthMs(), 1500, 50);

  const std::vector<float> samples = ReadToEnd(*source);
  const double soundEndMs = SoundEndMs(samples, source->Format());
  EXPECT_GE(soundEndMs, 1500 - 50) << "the note sounds until its release";
  EXPECT_LE(soundEndMs, 1500 + kReleaseMs) << "the tempo change was not followed";
  EXPECT_GE(PlayedMs(samples), 1500 - 50);
  ExpectEndsAtTheLastAudibleSound(samples, *source);
}

TEST_F(SequencerTest, ExtensionsOfTheSequencerAllPlay) {
  for (const char* name : {"a.mid", "b.MIDI", "c.kar", "d.rmi"}) {
    const auto source = devices_.Open(Write(QLatin1String(name), ToneWithTempoChange()));
    EXPECT_NEAR(source->LengthMs(), 1500, 50) << name;
  }
}

// The music from the place sought: what is left of it sounds, and ends by the same rule.
TEST_F(SequencerTest, SeekPlaysOnFromThePlace) {
  const auto source = devices_.Open(Write(QStringLiteral("tone.mid"), ToneWithTempoChange()));
  source->Seek(1000);
  const std::vector<float> rest = ReadToEnd(*source);
  EXPECT_GE(SoundEndMs(rest, source->Format()), 450);
  EXPECT_LE(SoundEndMs(rest, source->Format()), 500 + kReleaseMs);
  EXPECT_NEAR(PlayedMs(rest), std::max(500.0, SoundEndMs(rest, source->Format())), kEndToleranceMs);
  source->Seek(5000);  // past the end
  std::vector<float> part(2 * 4410);
  EXPECT_EQ(source->Read(part.data(), 4410), 0);
}

// The reverb's modulation runs on from one play to the next, so a tail crosses -60 dB a little
// earlier or later each time: every play is held to the end rule, not to the first one's length.
TEST_F(SequencerTest, RewindStartsTheMusicAgain) {
  const auto source = devices_.Open(Write(QStringLiteral("tone.mid"), ToneWithTempoChange()));
  ExpectEndsAtTheLastAudibleSound(ReadToEnd(*source), *source);

  source->Rewind();
  const std::vector<float> afterEnd = ReadToEnd(*source);
  EXPECT_GE(SoundEndMs(afterEnd, source->Format()), 1450) << "after the end";
  EXPECT_LE(SoundEndMs(afterEnd, source->Format()), 1500 + kReleaseMs) << "after the end";
  ExpectEndsAtTheLastAudibleSound(afterEnd, *source);

  std::vector<float> part(2 * 44100);
  ASSERT_EQ(source->Read(part.data(), 44100), 0) << "the end stays the end until a rewind";
  source->Rewind();
  ASSERT_EQ(source->Read(part.data(), 44100), 44100);
  source->Rewind();
  const std::vector<float> afterPart = ReadToEnd(*source);
  EXPECT_GE(SoundEndMs(afterPart, source->Format()), 1450) << "midway";
  EXPECT_LE(SoundEndMs(afterPart, source->Format()), 1500 + kReleaseMs) << "midway";
  ExpectEndsAtTheLastAudibleSound(afterPart, *source);
}

TEST_F(SequencerTest, RmiPlaysTheMidiFileItWraps) {
  const QByteArray smf = ToneWithTempoChange();
  const auto plain = devices_.Open(Write(QStringLiteral("tone.mid"), smf));
  const auto wrapped = devices_.Open(Write(QStringLiteral("tone.rmi"), RmidFile(smf)));
  EXPECT_EQ(wrapped->LengthMs(), plain->LengthMs());
  // Two synthesizers do not render bit for bit the same (the reverb's modulation differs), so
  // the samples, and with them where the tail falls below -60 dB, differ slightly; the music
  // does not.
  const std::vector<float> wrappedSamples = ReadToEnd(*wrapped);
  const std::vector<float> plainSamples = ReadToEnd(*plain);
  ExpectEndsAtTheLastAudibleSound(wrappedSamples, *wrapped);
  ExpectEndsAtTheLastAudibleSound(plainSamples, *plain);
  EXPECT_NEAR(SoundEndMs(wrappedSamples, wrapped->Format()),
              SoundEndMs(plainSamples, plain->Format()), 20);
}

TEST_F(SequencerTest, SmpteTimedFilePlaysForItsLength) {
  // 25 frames of 40 ticks a second: 1200 ticks are 1.2 seconds whatever the tempo says.
  const QByteArray smpte =
      MidiFile({TMidiTrackWriter().Tempo(0, 2000000).Program(0, 73).Note(0, 1200, 69)}, 0xE728);
  const auto source = devices_.Open(Write(QStringLiteral("smpte.mid"), smpte));
  EXPECT_NEAR(source->LengthMs(), 1200, 50);
  const std::vector<float> samples = ReadToEnd(*source);
  const double soundEndMs = SoundEndMs(samples, source->Format());
  EXPECT_GE(soundEndMs, 1200 - 50);
  EXPECT_LE(soundEndMs, 1200 + kReleaseMs);
}

TEST_F(SequencerTest, FileWithoutNotesEndsAtItsLastEvent) {
  const auto source = devices_.Open(
      Write(QStringLiteral("rest.mid"), MidiFile({TMidiTrackWriter().EndAt(960)}, 480)));
  EXPECT_EQ(source->LengthMs(), 1000);
  const std::vector<float> samples = ReadToEnd(*source);
  EXPECT_NEAR(samples.size() / 2 * 1000.0 / 44100, 1000, 50);
}

// Synth strings, a second long, with the soundfont's long release and the reverb: the voices
// sound on, far below hearing, for about four seconds after the note off.
TEST_F(SequencerTest, LongReleaseTailEndsWhenItIsNoLongerHeard) {
  const auto source =
      devices_.Open(Write(QStringLiteral("strings.mid"),
                          MidiFile({TMidiTrackWriter().Program(0, 50).Note(0, 960, 60)}, 480)));
  ASSERT_EQ(source->LengthMs(), 1000);
  const std::vector<float> samples = ReadToEnd(*source);
  EXPECT_GE(SoundEndMs(samples, source->Format()), 1000 + 1000)
      << "the release was cut before it died away";
  EXPECT_LE(PlayedMs(samples), 1000 + 2500) << "the play waited for the voices to die";
  ExpectEndsAtTheLastAudibleSound(samples, *source);
}

// Up to the last event everything plays, however long the music rests in between.
TEST_F(SequencerTest, RestInTheMiddleDoesNotEndThePlay) {
  // A short piano note, three seconds of rest, and another.
  const auto source = devices_.Open(Write(
      QStringLiteral("rest.mid"),
      MidiFile({TMidiTrackWriter().Program(0, 0).Note(0, 240, 60).Note(3840, 240, 64)}, 480)));
  ASSERT_EQ(source->LengthMs(), 4250);
  const std::vector<float> samples = ReadToEnd(*source);
  const auto frame = [](double ms) { return std::size_t(ms * 44100 / 1000) * 2; };
  ASSERT_GT(samples.size(), frame(4250));
  const std::vector<float> rest(samples.begin() + frame(2000), samples.begin() + frame(4000));
  EXPECT_EQ(SoundEndMs(rest, source->Format()), 0) << "the rest is not silent";
  const std::vector<float> upToSecondNote(samples.begin(), samples.begin() + frame(4250));
  EXPECT_GT(SoundEndMs(upToSecondNote, source->Format(), 0.01f), 4000)
      << "the note after the rest was not heard";
  ExpectEndsAtTheLastAudibleSound(samples, *source);
}

// Strings and brass held loud on several channels, from `fromTick` to the last event at 4 s.
QByteArray LoudChord(std::uint32_t fromTick = 0) {
  TMidiTrackWriter track;
  for (int channel = 0; channel < 4; ++channel) {
    const char noteOn[] = {char(0x90 | channel), char(48 + 7 * channel), 127};
    track.Program(0, 48 + 13 * channel, channel).Raw(fromTick, QByteArray(noteOn, 3));
  }
  return MidiFile({track.EndAt(3840)}, 480);
}

// Far below hearing: what a reused synthesizer may still hold of its last music.
constexpr float kLeftOver = 1e-5f;  // -100 dB

// The first `ms` of what `source` plays, which must hold no sound.
void ExpectSilentStart(TMediaSource& source, double ms) {
  std::vector<float> start(std::size_t(ms * 44100 / 1000) * 2);
  ASSERT_EQ(source.Read(start.data(), std::int64_t(start.size() / 2)),
            std::int64_t(start.size() / 2));
  EXPECT_EQ(SoundEndMs(start, source.Format(), kLeftOver), 0)
      << "sound of the music before rings on";
}

// A synthesizer goes back to the pool when its file is closed and plays the next one; nothing
// of the last music, its held notes, releases or reverb, may ring on into the next.
struct TReuseCase {
  const char* Name;
  std::int64_t FramesPlayed;  // of the loud chord before it is closed; 0 for all of it
};

const TReuseCase kReuseCases[] = {{"ClosedWhileLoud", 44100}, {"ClosedAfterItsEnd", 0}};

class ReusedSynthesizerTest : public SequencerTest,
                              public testing::WithParamInterface<TReuseCase> {};

TEST_P(ReusedSynthesizerTest, StartsTheNextFileInSilence) {
  {
    const auto loud = devices_.Open(Write(QStringLiteral("loud.mid"), LoudChord()));
    if (GetParam().FramesPlayed == 0) {
      ReadToEnd(*loud);
    } else {
      std::vector<float> part(std::size_t(GetParam().FramesPlayed) * 2);
      ASSERT_EQ(loud->Read(part.data(), GetParam().FramesPlayed), GetParam().FramesPlayed);
      ASSERT_GT(SoundEndMs(part, loud->Format(), 0.1f), 0) << "the chord is not loud";
    }
  }
  // A note a second in: before it the file is silent.
  const auto next = devices_.Open(
      Write(QStringLiteral("next.mid"), MidiFile({TMidiTrackWriter().Note(960, 480, 60)}, 480)));
  ExpectSilentStart(*next, 900);
}

INSTANTIATE_TEST_SUITE_P(Plays, ReusedSynthesizerTest, testing::ValuesIn(kReuseCases),
                         [](const auto& info) { return info.param.Name; });

// A source holds on to its synthesizer's pool: it plays, and gives the synthesizer back, after
// the devices that opened it are gone (the sanitized run sees a pool freed too early).
TEST_F(SequencerTest, PlaysOnAfterTheDevicesThatOpenedItAreGone) {
  auto source = TMediaDevices().Open(Write(QStringLiteral("tone.mid"), ToneWithTempoChange()));
  ExpectEndsAtTheLastAudibleSound(ReadToEnd(*source), *source);
  source.reset();
}

TEST_F(SequencerTest, RewindWhileLoudStartsAgainInSilence) {
  const auto source = devices_.Open(Write(QStringLiteral("late.mid"), LoudChord(960)));
  std::vector<float> part(2 * 2 * 44100);
  ASSERT_EQ(source->Read(part.data(), 2 * 44100), 2 * 44100);
  source->Rewind();
  ExpectSilentStart(*source, 900);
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
      devices_.Open(Write(QStringLiteral("held.mid"), MidiFile({GetParam().Track}, 480)));
  EXPECT_EQ(source->LengthMs(), 1000);
  for (const char* play : {"first play", "after a rewind"}) {
    SCOPED_TRACE(play);
    const std::vector<float> samples = ReadToEnd(*source);
    EXPECT_GE(PlayedMs(samples), 1000 - 50);
    EXPECT_LE(SoundEndMs(samples, source->Format()), 1000 + kReleaseMs)
        << "the held sound went on after the end";
    ExpectEndsAtTheLastAudibleSound(samples, *source);
    source->Rewind();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, HeldSoundTest, testing::ValuesIn(kHeldSoundCases),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
