// What observers of the window hear: every way the window starts, pauses, resumes or ends a
// play raises the player's signal for it, and the mode button's clicks raise the window's.
#include <QTest>

#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/image.h"
#include "platform/media/player/media_player.h"
#include "tests/app/velmora_fixture.h"
#include "tests/media/player/player_signals.h"
#include "tests/support/list_input.h"
#include "tests/support/recorded_errors.h"

namespace {

class WindowSignalsTest;
using TWindowStep = std::function<void(WindowSignalsTest&, TVelmora&)>;

struct TWindowCase {
  const char* name;
  TWindowStep before;  // from the first file playing; its signals not counted
  TWindowStep act;
  QStringList plays;    // the player's starts, pauses, resumes and ends, in order
  int modeChanges = 0;  // the window's PlayModeChanged
  friend void PrintTo(const TWindowCase& c, std::ostream* out) { *out << c.name; }
};

// A shown window playing the first of three tones in Next mode; a folder beside it has more.
class WindowSignalsTest : public VelmoraFixture, public testing::WithParamInterface<TWindowCase> {
 public:
  using VelmoraFixture::LoseSoundOut;
  using VelmoraFixture::OutputReturns;
  using VelmoraFixture::PlayToEnd;
  using VelmoraFixture::Tick;

  const QString& Other() const { return other_; }

 protected:
  void SetUp() override {
    const QStringList files = {QStringLiteral("a.wav"), QStringLiteral("b.wav"),
                               QStringLiteral("c.wav")};
    const QString music = MakeTones(QStringLiteral("music"), files);
    other_ = MakeTones(QStringLiteral("other"), files);
    WriteSettings(QStringLiteral("Mode=2\nMin=0\nDir=%1").arg(music));
    StartShown();
    ASSERT_EQ(form_->MediaPlayer1->Mode(), mpPlaying);
  }

  QString other_;
};

TEST_P(WindowSignalsTest, SayWhatTheWindowDid) {
  const TWindowCase& c = GetParam();
  TVelmora& form = *form_;
  int modeChanges = 0;
  QObject::connect(&form, &TVelmora::PlayModeChanged, [&modeChanges] { ++modeChanges; });
  if (c.before) c.before(*this, form);
  Application->ProcessMessages();
  PlayerSignalLog log(*form.MediaPlayer1);
  modeChanges = 0;
  c.act(*this, form);
  Application->ProcessMessages();
  EXPECT_EQ(log.TakePlays(), c.plays);
  EXPECT_EQ(modeChanges, c.modeChanges);
  RecordedErrors::Take();
}

const auto kPaused = [](WindowSignalsTest&, TVelmora& form) {
  QTest::mouseClick(form.Image1, Qt::LeftButton);
};
const auto kInTheGap = [](WindowSignalsTest& t, TVelmora&) { t.PlayToEnd(); };

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowSignalsTest,
    testing::Values(
        TWindowCase{"picking_a_file",
                    {},
                    [](WindowSignalsTest&, TVelmora& form) { ClickRow(*form.FileListBox1, 2); },
                    {"Ended Aborted", "Started"}},
        TWindowCase{"changing_folder",
                    {},
                    [](WindowSignalsTest& t, TVelmora& form) {
                      form.DirectoryListBox1->SetDirectory(t.Other());
                    },
                    {"Ended Aborted", "Started"}},
        TWindowCase{"the_end_of_a_file",
                    {},
                    [](WindowSignalsTest& t, TVelmora&) { t.PlayToEnd(); },
                    {"Ended Successful"}},
        TWindowCase{"the_end_of_the_gap",
                    kInTheGap,
                    [](WindowSignalsTest& t, TVelmora&) { t.Tick(); },
                    {"Started"}},
        TWindowCase{"the_pause_picture", {}, kPaused, {"Paused"}},
        TWindowCase{"the_pause_picture_again", kPaused, kPaused, {"Resumed"}},
        TWindowCase{"the_menus_pause",
                    {},
                    [](WindowSignalsTest&, TVelmora& form) { form.fPause->OnClick(); },
                    {"Paused"}},
        TWindowCase{"the_menus_play",
                    kPaused,
                    [](WindowSignalsTest&, TVelmora& form) { form.fPause->OnClick(); },
                    {"Resumed"}},
        TWindowCase{"the_sound_out_lost",
                    {},
                    [](WindowSignalsTest& t, TVelmora&) {
                      t.LoseSoundOut(QStringLiteral("Connection terminated"));
                    },
                    {"Ended Failure"}},
        TWindowCase{"the_sound_out_back",
                    [](WindowSignalsTest& t, TVelmora&) {
                      t.LoseSoundOut(QStringLiteral("Connection terminated"));
                    },
                    [](WindowSignalsTest& t, TVelmora&) { EXPECT_TRUE(t.OutputReturns()); },
                    {"Started"}},
        TWindowCase{"the_mode_button",
                    {},
                    [](WindowSignalsTest&, TVelmora& form) {
                      QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
                    },
                    {},
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
