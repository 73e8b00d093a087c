// The test output itself: other suites rely on its clock, buffer and end report.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/media/player/decoder.h"
#include "platform/media/test_output/test_output.h"
#include "tests/media/player/synthetic_sources.h"

namespace {

using namespace std::chrono_literals;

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

// An output whose sink reports on their own thread, playing a ramp of `frames`; its end
// report says which thread made it.
struct TReportingOnItsOwn {
  explicit TReportingOnItsOwn(std::int64_t frames)
      : source(std::make_shared<TRampSource>(TMediaSource::TFormat{44100, 2}, frames)),
        decoder(source, std::make_shared<std::mutex>(), TDecoder::TFrom::Here) {
    sink.SetReportsOnOwnThread(true);
    output = std::make_unique<TTestAudioOutput>(sink);
    output->Open(source->Format());
    started = output->Start(decoder, [this](TAudioEnd how, const QString&) {
      end = how;
      thread = std::this_thread::get_id();
      ++count;
    });
  }
  bool WaitForReport() {
    for (int i = 0; i < 2000 && count == 0; ++i) std::this_thread::sleep_for(1ms);
    return count > 0;
  }

  TTestAudioSink sink;
  std::shared_ptr<TRampSource> source;
  TDecoder decoder;
  std::unique_ptr<TTestAudioOutput> output;
  std::optional<TAudioEnd> end;  // written before `count`
  std::thread::id thread;
  std::atomic<int> count = 0;
  bool started = false;
};

struct TReportCase {
  const char* name;
  std::int64_t frames;
  std::function<void(TTestAudioOutput&)> act;  // nothing: the Start itself
  bool awaited;                                // made before the call returns
  TAudioEnd end;
  friend void PrintTo(const TReportCase& c, std::ostream* out) { *out << c.name; }
};

class OwnThreadReportTest : public testing::TestWithParam<TReportCase> {};

TEST_P(OwnThreadReportTest, ComesFromTheReportThreadOnce) {
  const TReportCase& c = GetParam();
  TReportingOnItsOwn playing(c.frames);
  ASSERT_TRUE(playing.started);
  if (c.act) c.act(*playing.output);
  if (c.awaited) {
    EXPECT_EQ(playing.count, 1) << "not made before the call returned";
  }
  ASSERT_TRUE(playing.WaitForReport());
  EXPECT_EQ(playing.end, c.end);
  EXPECT_NE(playing.thread, std::this_thread::get_id());
  playing.output->RunToEnd();
  playing.output->Fail(QStringLiteral("again"));
  playing.output.reset();  // the report thread has made everything it was given
  EXPECT_EQ(playing.count, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OwnThreadReportTest,
    testing::Values(TReportCase{"start_of_a_finished_play", 0, {}, true, TAudioEnd::Heard},
                    TReportCase{"heard_to_the_end", 4410, [](TTestAudioOutput& o) { o.RunToEnd(); },
                                false, TAudioEnd::Heard},
                    TReportCase{"sound_out_fails", 4410,
                                [](TTestAudioOutput& o) { o.Fail(QStringLiteral("gone")); }, false,
                                TAudioEnd::Failed},
                    TReportCase{"end_at_the_next_pause", 4410,
                                [](TTestAudioOutput& o) {
                                  o.EndAtNextPause();
                                  o.Pause();
                                },
                                true, TAudioEnd::Heard}),
    [](const auto& info) { return std::string(info.param.name); });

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
