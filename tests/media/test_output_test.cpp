// The test output itself: other suites rely on its clock, buffer and end report.
#include <gtest/gtest.h>

#include <optional>

#include "platform/media/decoder.h"
#include "platform/media/test_output.h"
#include "tests/media/synthetic_sources.h"

namespace {

struct TEndRecord {
  int count = 0;
  std::optional<TAudioEnd> end;
  QString message;
};

TAudioOutput::TEndHandler Recorder(TEndRecord& record) {
  return [&record](TAudioEnd end, const QString& message) {
    ++record.count;
    record.end = end;
    record.message = message;
  };
}

// One output playing a ramp, with its end reports recorded.
struct TPlaying {
  TPlaying(int rate, int channels, std::int64_t frames)
      : output(sink),
        source(std::make_shared<TRampSource>(TMediaSource::TFormat{rate, channels}, frames)),
        decoder(source, std::make_shared<std::mutex>(), TDecoder::TFrom::Here) {
    output.Open(source->Format());
    started = output.Start(decoder, Recorder(record));
  }

  TTestAudioSink sink;
  TTestAudioOutput output;
  std::shared_ptr<TRampSource> source;
  TDecoder decoder;
  TEndRecord record;
  bool started = false;
};

class ClockTest : public testing::TestWithParam<int> {};

// Many short steps add up to exactly the frames of the time passed, at any rate.
TEST_P(ClockTest, StepsOfOneMillisecondAddUpExactly) {
  const int rate = GetParam();
  TPlaying playing(rate, 2, 10 * rate);
  ASSERT_TRUE(playing.started);
  for (int i = 0; i < 3000; ++i) playing.output.Advance(1);
  EXPECT_EQ(playing.output.HeardFrames(), 3 * rate);
  EXPECT_EQ(playing.record.count, 0);
}

INSTANTIATE_TEST_SUITE_P(Rates, ClockTest, testing::Values(8000, 11025, 22050, 44100, 48000),
                         testing::PrintToStringParamName());

TEST(TestAudioOutput, StopDropsTheBufferAndReportsNothing) {
  TPlaying playing(44100, 2, 44100);
  TTestAudioOutput& output = playing.output;
  output.Advance(100);
  const std::int64_t heard = output.HeardFrames();
  EXPECT_GT(output.BufferedFrames(), 0);
  output.Stop();
  EXPECT_EQ(output.BufferedFrames(), 0);
  output.RunToEnd();
  EXPECT_EQ(output.HeardFrames(), heard);
  EXPECT_FALSE(output.Playing());
  EXPECT_EQ(playing.record.count, 0);
}

TEST(TestAudioOutput, FailReportsOnceAndLaterStartsFail) {
  TPlaying playing(44100, 1, 44100);
  TEndRecord& record = playing.record;
  playing.output.Fail(QStringLiteral("Connection terminated"));
  playing.output.RunToEnd();
  EXPECT_EQ(record.count, 1);
  EXPECT_EQ(record.end, TAudioEnd::Failed);
  EXPECT_EQ(record.message, QStringLiteral("Connection terminated"));
  EXPECT_FALSE(playing.output.Start(playing.decoder, Recorder(record)));
  EXPECT_EQ(record.count, 1);
}

TEST(TestAudioSink, ReachesTheNewestOfItsOwnOutputs) {
  TTestAudioSink sink;
  TTestAudioSink other;
  EXPECT_EQ(sink.Output(), nullptr);
  auto first = sink.Outputs()();
  auto second = sink.Outputs()();
  auto elsewhere = other.Outputs()();
  first->Open({});
  second->Open({});
  elsewhere->Open({});
  EXPECT_EQ(sink.Output(), second.get());
  EXPECT_EQ(other.Output(), elsewhere.get());
  second.reset();
  EXPECT_EQ(sink.Output(), first.get());
  EXPECT_EQ(sink.OpenedCount(), 2);
  EXPECT_EQ(other.OpenedCount(), 1);
}

}  // namespace
