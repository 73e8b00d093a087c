// The player's signals: what each way of starting, pausing, resuming and ending a play raises,
// and in which order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/errors.h"
#include "platform/media/media_player.h"
#include "platform/media/test_output.h"
#include "tests/media/player_signals.h"
#include "tests/media/synthetic_sources.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recorded_errors.h"

namespace {

const QString kSong = QStringLiteral("/music/song.wav");     // two seconds
const QString kOther = QStringLiteral("/music/other.wav");   // two seconds
const QString kEmpty = QStringLiteral("/music/empty.wav");   // no frame at all
const QString kMissing = QStringLiteral("/music/gone.wav");  // will not open

struct SignalsFixture : testing::Test {
  SignalsFixture() {
    TMediaPlayer::SetSourceOpener([](const QString& path) -> std::unique_ptr<TMediaSource> {
      if (path == kMissing) throw EMCIDeviceError(QStringLiteral("Cannot open ") + path);
      return std::make_unique<TRampSource>(TMediaSource::TFormat{44100, 2},
                                           path == kEmpty ? 0 : 2 * 44100, 4096);
    });
  }
  ~SignalsFixture() override { TMediaPlayer::SetSourceOpener({}); }

  void Open(const QString& path) {
    player.SetFileName(path);
    player.Open();
  }
  void OpenAndPlay(const QString& path = kSong) {
    Open(path);
    player.Play();
  }
  void PlayToEnd() { sink.RunToEnd(); }

  TTestAudioSink sink;  // outlives the player's outputs
  TMediaPlayer player;
  PlayerSignalLog log{player};
};

using TStep = std::function<void(SignalsFixture&)>;

struct TSignalCase {
  const char* name;
  TStep before;  // what happened already, its signals not counted
  TStep act;
  QStringList heard;  // once the message loop has delivered what the act posted
  friend void PrintTo(const TSignalCase& c, std::ostream* out) { *out << c.name; }
};

class PlayerSignalsTest : public SignalsFixture, public testing::WithParamInterface<TSignalCase> {};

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

const auto kPlaying = [](SignalsFixture& f) { f.OpenAndPlay(); };
const auto kPaused = [](SignalsFixture& f) {
  f.OpenAndPlay();
  f.player.Pause();
};
const auto kPlayedOut = [](SignalsFixture& f) {
  f.OpenAndPlay();
  f.PlayToEnd();
};
const QStringList kClosed = {"Ended Aborted", "Mode NotReady", "MediumChanged"};

INSTANTIATE_TEST_SUITE_P(
    Ways, PlayerSignalsTest,
    testing::Values(
        TSignalCase{"open",
                    {},
                    [](SignalsFixture& f) { f.Open(kSong); },
                    {"Mode Stopped", "MediumChanged"}},
        TSignalCase{"play",
                    [](SignalsFixture& f) { f.Open(kSong); },
                    [](SignalsFixture& f) { f.player.Play(); },
                    {"Started", "Mode Playing"}},
        TSignalCase{"pause",
                    kPlaying,
                    [](SignalsFixture& f) { f.player.Pause(); },
                    {"Paused", "Mode Paused"}},
        TSignalCase{"resume",
                    kPaused,
                    [](SignalsFixture& f) { f.player.Play(); },
                    {"Resumed", "Mode Playing"}},
        TSignalCase{"heard_to_the_end",
                    kPlaying,
                    [](SignalsFixture& f) { f.PlayToEnd(); },
                    {"Ended Successful", "Mode Stopped"}},
        TSignalCase{"sound_out_fails",
                    kPlaying,
                    [](SignalsFixture& f) { f.sink.Output()->Fail(QStringLiteral("gone")); },
                    {"Ended Failure", "Mode Stopped"}},
        TSignalCase{"close", kPlaying, [](SignalsFixture& f) { f.player.Close(); }, kClosed},
        TSignalCase{"close_while_paused", kPaused, [](SignalsFixture& f) { f.player.Close(); },
                    kClosed},
        TSignalCase{"close_after_the_end",
                    kPlayedOut,
                    [](SignalsFixture& f) { f.player.Close(); },
                    {"Mode NotReady", "MediumChanged"}},
        TSignalCase{"open_another_while_playing",
                    kPlaying,
                    [](SignalsFixture& f) { f.OpenAndPlay(kOther); },
                    {"Ended Aborted", "Mode NotReady", "MediumChanged", "Mode Stopped",
                     "MediumChanged", "Started", "Mode Playing"}},
        TSignalCase{"open_fails_while_playing", kPlaying,
                    [](SignalsFixture& f) { EXPECT_ANY_THROW(f.Open(kMissing)); }, kClosed},
        TSignalCase{"play_again_after_the_end",
                    kPlayedOut,
                    [](SignalsFixture& f) { f.player.Play(); },
                    {"Started", "Mode Playing"}},
        TSignalCase{"empty_file_ends_inside_play",
                    [](SignalsFixture& f) { f.Open(kEmpty); },
                    [](SignalsFixture& f) { f.player.Play(); },
                    {"Started", "Ended Successful"}},
        // The rest change nothing, so they say nothing.
        TSignalCase{"play_while_playing", kPlaying, [](SignalsFixture& f) { f.player.Play(); }, {}},
        TSignalCase{"pause_while_paused", kPaused, [](SignalsFixture& f) { f.player.Pause(); }, {}},
        TSignalCase{
            "pause_after_the_end", kPlayedOut, [](SignalsFixture& f) { f.player.Pause(); }, {}},
        TSignalCase{"play_on_a_failed_output",
                    [](SignalsFixture& f) {
                      f.OpenAndPlay();
                      f.sink.Output()->Fail(QStringLiteral("gone"));
                    },
                    [](SignalsFixture& f) { f.player.Play(); },
                    {}},
        TSignalCase{
            "close_with_nothing_open", {}, [](SignalsFixture& f) { f.player.Close(); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
