// Reading a MIDI file's timing: division, tempo map, running status, system exclusive, SMPTE;
// refusing broken files without reading past their bytes; unwrapping RMI.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>

#include "lib/midi_writer/midi_writer.h"
#include "platform/media/devices/midi_file.h"

namespace {

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (const int value : values) bytes.append(static_cast<char>(value));
  return bytes;
}

// A track chunk holding exactly `body`, with no end-of-track event added.
QByteArray RawTrack(const QByteArray& body) {
  const auto size = static_cast<std::uint32_t>(body.size());
  return "MTrk" +
         Bytes({int(size >> 24), int(size >> 16 & 0xFF), int(size >> 8 & 0xFF), int(size & 0xFF)}) +
         body;
}

// 480 ticks a quarter: 960 ticks at the default 120 bpm, then 960 at 240 bpm: 1.5 seconds.
QByteArray ToneWithTempoChange() {
  return MidiFile({TMidiTrackWriter().Tempo(960, 250000).Note(0, 1920, 69)}, 480);
}

struct TTimingCase {
  const char* Name;
  QByteArray File;
  std::int64_t LastTick;
  double LengthMs;
};

class MidiTimingTest : public testing::TestWithParam<TTimingCase> {};

TEST_P(MidiTimingTest, FindsTheLastTickAndItsTime) {
  const auto timing = ReadMidiTiming(GetParam().File);
  ASSERT_TRUE(timing);
  EXPECT_EQ(timing->LastTick, GetParam().LastTick);
  EXPECT_NEAR(timing->LengthMs, GetParam().LengthMs, 0.01);
}

const std::uint16_t kSmpte25By40 = 0xE728;    // -25 frames a second, 40 ticks a frame
const std::uint16_t kSmpte2997By10 = 0xE30A;  // -29: 29.97 drop-frame, 10 ticks a frame

INSTANTIATE_TEST_SUITE_P(
    Files, MidiTimingTest,
    testing::Values(
        TTimingCase{"DefaultTempo", MidiFile({TMidiTrackWriter().Note(0, 960, 60)}, 480), 960,
                    1000},
        TTimingCase{"TempoChange", ToneWithTempoChange(), 1920, 1500},
        TTimingCase{"TempoMapInItsOwnTrack",
                    MidiFile({TMidiTrackWriter().Tempo(0, 1000000).Tempo(96, 2000000),
                              TMidiTrackWriter().Note(0, 192, 60)},
                             96),
                    192, 3000},
        TTimingCase{"LongestTrackCounts",
                    MidiFile({TMidiTrackWriter().Note(0, 100, 60),
                              TMidiTrackWriter().Note(50, 300, 64, 100, 1)},
                             100),
                    350, 1750},
        TTimingCase{"EndOfTrackAfterTheLastNote",
                    MidiFile({TMidiTrackWriter().Note(0, 100, 60).EndAt(400)}, 100), 400, 2000},
        TTimingCase{"RunningStatusWithOneAndTwoDataBytes",
                    MidiHeader(0, 1, 100) +
                        RawTrack(Bytes({0x00, 0xC0, 5,    0x10, 7,                  // programs
                                        0x00, 0xE0, 0,    64,   0x10, 0,    70,     // pitch bends
                                        0x00, 0x90, 60,   100,  0x81, 0x00, 60, 0,  // note
                                        0x00, 0xFF, 0x2F, 0x00})),
                    0x10 + 0x10 + 0x80, 800},
        TTimingCase{
            "SystemExclusiveAndTextSkipped",
            MidiHeader(0, 1, 100) +
                RawTrack(Bytes({0x00, 0xF0, 0x81, 0x00}) + QByteArray(128, 0x7F) +
                         Bytes({0x10, 0xFF, 0x01, 0x03, 'a', 'b', 'c', 0x10, 0xFF, 0x2F, 0x00})),
            0x20, 160},
        TTimingCase{"OtherChunksSkipped",
                    MidiHeader(0, 1, 100) + "XFIH" + Bytes({0, 0, 0, 3, 1, 2, 3}) +
                        TMidiTrackWriter().Note(0, 200, 60).Chunk(),
                    200, 1000},
        TTimingCase{
            "EventsAfterEndOfTrackIgnored",
            MidiHeader(0, 1, 100) + RawTrack(Bytes({0x64, 0xFF, 0x2F, 0x00, 0x7F, 0x90, 60, 100})),
            100, 500},
        TTimingCase{"TrackWithoutEndOfTrack",
                    MidiHeader(0, 1, 100) + RawTrack(Bytes({0x64, 0x90, 60, 100})), 100, 500},
        TTimingCase{"SmpteIgnoresTempo",
                    MidiFile({TMidiTrackWriter().Tempo(0, 250000).Note(0, 2000, 60)}, kSmpte25By40),
                    2000, 2000},
        TTimingCase{"SmpteDropFrame",
                    MidiFile({TMidiTrackWriter().Note(0, 2997, 60)}, kSmpte2997By10), 2997,
                    9999.99}),
    [](const auto& info) { return info.param.Name; });

struct TBrokenCase {
  const char* Name;
  QByteArray File;
};

class BrokenMidiTest : public testing::TestWithParam<TBrokenCase> {};

TEST_P(BrokenMidiTest, IsRefused) {
  EXPECT_FALSE(ReadMidiTiming(GetParam().File));
}

QByteArray OneTrack(const QByteArray& body) {
  return MidiHeader(0, 1, 96) + RawTrack(body);
}

QByteArray TicksBeyondInt32() {
  QByteArray body;
  for (int i = 0; i < 9; ++i) body += MidiVariableLength(0x0FFFFFFF) + Bytes({0x90, 60, 0});
  return OneTrack(body);
}

QByteArray TooManyTracks() {
  QByteArray file = MidiHeader(1, 129, 96);
  for (int i = 0; i < 129; ++i) file += TMidiTrackWriter().Note(0, 10, 60).Chunk();
  return file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenMidiTest,
    testing::Values(
        TBrokenCase{"Empty", QByteArray()}, TBrokenCase{"HeaderTagOnly", "MThd"},
        TBrokenCase{"NotMidi", "RIFF\x10\0\0\0WAVEfmt "},
        TBrokenCase{"HeaderLengthSeven", "MThd" + Bytes({0, 0, 0, 7, 0, 0, 0, 1, 0, 96, 0})},
        TBrokenCase{"FormatThree", MidiHeader(3, 1, 96) + TMidiTrackWriter().Chunk()},
        TBrokenCase{"NoTracks", MidiHeader(0, 0, 96)},
        TBrokenCase{"DivisionZero", MidiHeader(0, 1, 0) + TMidiTrackWriter().Chunk()},
        TBrokenCase{"SmpteUnknownRate", MidiHeader(0, 1, 0xE928) + TMidiTrackWriter().Chunk()},
        TBrokenCase{"SmpteZeroTicks", MidiHeader(0, 1, 0xE700) + TMidiTrackWriter().Chunk()},
        TBrokenCase{"FewerTracksThanAnnounced",
                    MidiHeader(1, 2, 96) + TMidiTrackWriter().Note(0, 10, 60).Chunk()},
        TBrokenCase{"TrackLengthPastTheEnd",
                    MidiHeader(0, 1, 96) + "MTrk" + Bytes({0xFF, 0xFF, 0xFF, 0x00, 0, 0x90, 60})},
        TBrokenCase{"OtherChunkPastTheEnd",
                    MidiHeader(0, 1, 96) + "XFIH" + Bytes({0x7F, 0, 0, 0, 1})},
        TBrokenCase{"EventCutByTheChunkEnd", OneTrack(Bytes({0x00, 0x90, 60}))},
        TBrokenCase{"DeltaCutByTheChunkEnd", OneTrack(Bytes({0x81}))},
        TBrokenCase{"RunningStatusWithoutStatus", OneTrack(Bytes({0x00, 60, 100}))},
        TBrokenCase{"RunningStatusAfterMeta",
                    OneTrack(Bytes({0x00, 0x90, 60, 100, 0x00, 0xFF, 0x01, 0x00, 0x00, 60, 0}))},
        TBrokenCase{"FiveByteDelta", OneTrack(Bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 0}))},
        TBrokenCase{"SysexPastTheChunkEnd", OneTrack(Bytes({0x00, 0xF0, 0x7F, 1, 2}))},
        TBrokenCase{"MetaLengthPastTheChunkEnd",
                    OneTrack(Bytes({0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F, 'x'}))},
        TBrokenCase{"TempoOfTwoBytes", OneTrack(Bytes({0x00, 0xFF, 0x51, 0x02, 1, 2}))},
        TBrokenCase{"TempoZero", OneTrack(Bytes({0x00, 0xFF, 0x51, 0x03, 0, 0, 0}))},
        TBrokenCase{"EndOfTrackWithData", OneTrack(Bytes({0x00, 0xFF, 0x2F, 0x01, 0}))},
        TBrokenCase{"SystemCommonStatus", OneTrack(Bytes({0x00, 0xF4, 0x00}))},
        TBrokenCase{"TicksBeyondInt32", TicksBeyondInt32()},
        TBrokenCase{"TooManyTracks", TooManyTracks()}),
    [](const auto& info) { return info.param.Name; });

TEST(MidiTiming, RefusesEveryTruncationOfAValidFile) {
  const QByteArray file = ToneWithTempoChange();
  for (qsizetype size = 0; size < file.size(); ++size) {
    EXPECT_FALSE(ReadMidiTiming(QByteArrayView(file).first(size))) << "cut at " << size;
  }
}

TEST(MidiTiming, SurvivesRandomDamage) {
  const QByteArray file = MidiFile(
      {TMidiTrackWriter().Tempo(0, 400000).Raw(10, "\xF0\x03\x01\x02\xF7").Note(0, 300, 60),
       TMidiTrackWriter().Program(0, 19).Note(100, 500, 67)},
      96);
  QRandomGenerator random(20240611);
  int accepted = 0;
  for (int round = 0; round < 5000; ++round) {
    QByteArray damaged = file;
    for (int hit = random.bounded(1, 6); hit > 0; --hit) {
      damaged[random.bounded(int(damaged.size()))] = static_cast<char>(random.bounded(256));
    }
    // Copied so that a read past the end is a read past the allocation, which ASan sees.
    const std::vector<char> exact(damaged.begin(), damaged.end());
    if (const auto timing = ReadMidiTiming(QByteArrayView(exact.data(), exact.size()))) {
      ++accepted;
      EXPECT_GE(timing->LastTick, 0);
      EXPECT_TRUE(std::isfinite(timing->LengthMs) && timing->LengthMs >= 0);
    }
  }
  EXPECT_GT(accepted, 0) << "damage to note data alone leaves a valid file";
}

TEST(MidiTiming, SmpteFileBecomesTheSameMusicInTicksPerQuarter) {
  for (const std::uint16_t division : {kSmpte25By40, kSmpte2997By10}) {
    const QByteArray smpte = MidiFile(
        {TMidiTrackWriter().Tempo(0, 250000).Note(0, 3000, 60).Tempo(1000, 900000)}, division);
    const auto before = ReadMidiTiming(smpte);
    ASSERT_TRUE(before);
    const auto after = ReadMidiTiming(WithMetricalTiming(smpte, *before));
    ASSERT_TRUE(after) << "division " << division;
    EXPECT_EQ(after->SmpteFps, 0);
    EXPECT_EQ(after->LastTick, before->LastTick);
    EXPECT_NEAR(after->LengthMs, before->LengthMs, 1.0) << "division " << division;
  }
}

TEST(Rmid, UnwrapsTheDataChunk) {
  const QByteArray smf = ToneWithTempoChange() + "x";  // odd, so the form carries a pad byte
  EXPECT_EQ(UnwrapRmid(RmidFile(smf)), QByteArrayView(smf));

  // A chunk of odd length before the data is padded to an even length.
  const QByteArray withInfo = "RIFF" + Bytes({0, 0, 0, 0}) + "RMID" + "LIST" + Bytes({3, 0, 0, 0}) +
                              "abc" + Bytes({0}) + "data" + Bytes({int(smf.size()), 0, 0, 0}) + smf;
  EXPECT_EQ(UnwrapRmid(withInfo), QByteArrayView(smf));
}

TEST(Rmid, RefusesFormsWithoutValidData) {
  const QByteArray smf = ToneWithTempoChange();
  const QByteArray noData = "RIFF" + Bytes({12, 0, 0, 0}) + "RMIDLIST" + Bytes({0, 0, 0, 0});
  const QByteArray wave = RmidFile(smf).replace(8, 4, "WAVE");
  const QByteArray dataPastTheEnd = RmidFile(smf).chopped(2);
  const QByteArray hugeChunk =
      "RIFF" + Bytes({12, 0, 0, 0}) + "RMIDLIST" + Bytes({0xF0, 0xFF, 0xFF, 0xFF});
  for (const QByteArray& form : {noData, wave, dataPastTheEnd, hugeChunk, QByteArray("RIFF")}) {
    EXPECT_FALSE(UnwrapRmid(form)) << form.toHex().toStdString();
  }
}

}  // namespace
