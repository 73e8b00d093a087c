// The player's signals: what each way of starting, pausing, resuming and ending a play raises,
// and in which order.
#include <gtest/gtest.h>

#include <functional>

#include "platform/forms/application.h"
#include "platform/media/player/media_player.h"
#include "tests/media/player/player_signals.h"
#include "tests/media/player/ramp_player_fixture.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recorded_errors.h"

namespace {

using TStep = std::function<void(RampPlayerFixture&)>;

struct TSignalCase {
  const char* name;
  TStep before;  // what happened already, its signals not counted
  TStep act;
  QStringList heard;  // once the message loop has delivered what the act posted
  friend void PrintTo(const TSignalCase& c, std::ostream* out) { *out << c.name; }
};

class PlayerSignalsTest : public RampPlayerFixture,
                          public testing::WithParamInterface<TSignalCase> {};

TEST_P(PlayerSignalsTest, SayWhatHappenedInOrder) {
  const TSignalCase& c = GetParam();
  if (c.before) c.before(*this);
  Application->ProcessMessages();
  log.Take();
  c.act(*this);
  Application->ProcessMessages();
  EXPECT_EQ(log.Take(), c.heard);
  RecordedErrors::Take();
}

const auto kPlaying = [](RampPlayerFixture& f) { f.OpenAndPlay(); };
const auto kPaused = [](RampPlayerFixture& f) {
  f.OpenAndPlay();
  f.player.Pause();
};
const auto kPlayedOut = [](RampPlayerFixture& f) {
  f.OpenAndPlay();
  f.PlayToEnd();
};
const QStringList kClosed = {"Ended Aborted", "Mode NotReady", "MediumChanged"};

INSTANTIATE_TEST_SUITE_P(
    Ways, PlayerSignalsTest,
    testing::Values(
        TSignalCase{"open",
                    {},
                    [](RampPlayerFixture& f) { f.Open(kSong); },
                    {"Mode Stopped", "MediumChanged"}},
        TSignalCase{"play",
                    [](RampPlayerFixture& f) { f.Open(kSong); },
                    [](RampPlayerFixture& f) { f.player.Play(); },
                    {"Started", "Mode Playing"}},
        TSignalCase{"pause",
                    kPlaying,
                    [](RampPlayerFixture& f) { f.player.Pause(); },
                    {"Paused", "Mode Paused"}},
        TSignalCase{"resume",
                    kPaused,
                    [](RampPlayerFixture& f) { f.player.Play(); },
                    {"Resumed", "Mode Playing"}},
        TSignalCase{"heard_to_the_end",
                    kPlaying,
                    [](RampPlayerFixture& f) { f.PlayToEnd(); },
                    {"Ended Successful", "Mode Stopped"}},
        TSignalCase{"sound_out_fails",
                    kPlaying,
                    [](RampPlayerFixture& f) { f.sink.Output()->Fail(QStringLiteral("gone")); },
                    {"Ended Failure", "Mode Stopped"}},
        TSignalCase{"close", kPlaying, [](RampPlayerFixture& f) { f.player.Close(); }, kClosed},
        TSignalCase{"close_while_paused", kPaused, [](RampPlayerFixture& f) { f.player.Close(); },
                    kClosed},
        TSignalCase{"close_after_the_end",
                    kPlayedOut,
                    [](RampPlayerFixture& f) { f.player.Close(); },
                    {"Mode NotReady", "MediumChanged"}},
        TSignalCase{"open_another_while_playing",
                    kPlaying,
                    [](RampPlayerFixture& f) { f.OpenAndPlay(kOther); },
                    {"Ended Aborted", "Mode NotReady", "MediumChanged", "Mode Stopped",
                     "MediumChanged", "Started", "Mode Playing"}},
        TSignalCase{"open_fails_while_playing", kPlaying,
                    [](RampPlayerFixture& f) { EXPECT_ANY_THROW(f.Open(kMissing)); }, kClosed},
        TSignalCase{"play_again_after_the_end",
                    kPlayedOut,
                    [](RampPlayerFixture& f) { f.player.Play(); },
                    {"Started", "Mode Playing"}},
        TSignalCase{"empty_file_ends_inside_play",
                    [](RampPlayerFixture& f) { f.Open(kEmpty); },
                    [](RampPlayerFixture& f) { f.player.Play(); },
                    {"Started", "Ended Successful"}},
        // The rest change nothing, so they say nothing.
        TSignalCase{
            "play_while_playing", kPlaying, [](RampPlayerFixture& f) { f.player.Play(); }, {}},
        TSignalCase{
            "pause_while_paused", kPaused, [](RampPlayerFixture& f) { f.player.Pause(); }, {}},
        TSignalCase{
            "pause_after_the_end", kPlayedOut, [](RampPlayerFixture& f) { f.player.Pause(); }, {}},
        TSignalCase{"play_on_a_failed_output",
                    [](RampPlayerFixture& f) {
                      f.OpenAndPlay();
                      f.sink.Output()->Fail(QStringLiteral("gone"));
                    },
                    [](RampPlayerFixture& f) { f.player.Play(); },
                    {}},
        TSignalCase{
            "close_with_nothing_open", {}, [](RampPlayerFixture& f) { f.player.Close(); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
