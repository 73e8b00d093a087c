// What screen readers are told of the window: the names, roles and descriptions Qt's
// accessibility interface gives each control as they change, and the press actions it offers.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "platform/banner/gif_animator.h"
#include "platform/banner/shadow_label.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/drive_combo_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/image.h"
#include "platform/media/player/media_player.h"
#include "tests/app/velmora_fixture.h"
#include "tests/support/recorded_errors.h"
#include "tests/support/tone_writer.h"

namespace {

QAccessibleInterface* Of(QObject* control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  EXPECT_NE(accessible, nullptr);
  return accessible;
}

QString NameOf(QObject* control) {
  return Of(control)->text(QAccessible::Name);
}

QString DescriptionOf(QObject* control) {
  return Of(control)->text(QAccessible::Description);
}

// Presses `control` as a screen reader does, through its accessible press action.
void Press(QObject* control) {
  QAccessibleActionInterface* actions = Of(control)->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  actions->doAction(QAccessibleActionInterface::pressAction());
}

class AccessibilityTest : public VelmoraFixture {
 protected:
  // A shown, expanded window playing the first of three one-second tones in Next mode.
  TVelmora& StartPlaying() {
    music_ = MakeTones(QStringLiteral("music"),
                       {QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("c.wav")},
                       1000);
    WriteSettings(QStringLiteral("Mode=2\nMin=0\nDir=%1").arg(music_));
    return StartShown();
  }

  // Makes the second file 3 minutes 25.7 seconds long and starts it.
  void PlayTheLongSecondFile() {
    TTone tone;
    tone.LengthMs = 3 * 60000 + 25700;
    tone.SampleRate = 8000;
    tone.Channels = 1;
    WriteTone(music_ + QStringLiteral("/b.wav"), tone);
    form_->FileListBox1->SetItemIndex(1);
    form_->myplay();
  }

  QString music_;
};

// One control as screen readers see it in a window just started on the first of three files.
struct NamedControl {
  const char* test;
  QObject* (*control)(TVelmora&);
  QAccessible::Role role;
  const char* name;
};

const NamedControl kNamedControls[] = {
    {"ModeButton", [](TVelmora& f) -> QObject* { return f.SpeedButton1; }, QAccessible::Button,
     "Mode 2 - Next"},
    {"PausePicture", [](TVelmora& f) -> QObject* { return f.Image1; }, QAccessible::Button,
     "PAUSE"},
    {"ExitButton", [](TVelmora& f) -> QObject* { return f.BitBtn1; }, QAccessible::Button, "Exit"},
    {"Banner", [](TVelmora& f) -> QObject* { return f.GIF1; }, QAccessible::Animation, "1 / 3"},
    {"PositionLabel", [](TVelmora& f) -> QObject* { return f.Lab1; }, QAccessible::StaticText,
     " 1 / 3 "},
    {"FolderList", [](TVelmora& f) -> QObject* { return f.DirectoryListBox1; }, QAccessible::List,
     "Folders"},
    {"FileList", [](TVelmora& f) -> QObject* { return f.FileListBox1; }, QAccessible::List,
     "Files"},
    {"Window", [](TVelmora& f) -> QObject* { return &f; }, QAccessible::Window, "Velmora"},
};

void PrintTo(const NamedControl& c, std::ostream* out) {
  *out << c.test;
}

class NamedControlTest : public AccessibilityTest,
                         public testing::WithParamInterface<NamedControl> {};

TEST_P(NamedControlTest, HasItsRoleAndName) {
  TVelmora& form = StartPlaying();
  QAccessibleInterface* accessible = Of(GetParam().control(form));
  EXPECT_EQ(accessible->role(), GetParam().role);
  EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Window, NamedControlTest, testing::ValuesIn(kNamedControls),
                         [](const testing::TestParamInfo<NamedControl>& info) {
                           return std::string(info.param.test);
                         });

TEST_F(AccessibilityTest, TheDriveSelectorIsLabelledDrivesAndNamedByTheDriveItShows) {
  TVelmora& form = StartPlaying();
  QAccessibleInterface* selector = Of(form.DriveComboBox1);
  EXPECT_EQ(selector->role(), QAccessible::ComboBox);
  EXPECT_EQ(selector->text(QAccessible::Name), form.DriveComboBox1->currentText());
  const auto labels = selector->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels.front().first->text(QAccessible::Name), QStringLiteral("Drives"));
}

TEST_F(AccessibilityTest, NamesFollowTheModeAndThePause) {
  TVelmora& form = StartPlaying();
  QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(NameOf(form.SpeedButton1), QStringLiteral("Mode 3 - Repeat"));

  QTest::mouseClick(form.Image1, Qt::LeftButton);
  ASSERT_EQ(form.MediaPlayer1->Mode(), mpPaused);
  EXPECT_EQ(NameOf(form.Image1), QStringLiteral("PLAY"));
  form.fPause->Action()->trigger();
  EXPECT_EQ(NameOf(form.Image1), QStringLiteral("PAUSE"));
}

TEST_F(AccessibilityTest, TheBannerTellsThePositionAndTheLengthAsItsHintWould) {
  TVelmora& form = StartPlaying();
  PlayTheLongSecondFile();
  // No mouse has been near the banner: the length is there all the same.
  EXPECT_EQ(NameOf(form.GIF1), QStringLiteral("2 / 3"));
  EXPECT_EQ(DescriptionOf(form.GIF1), QStringLiteral("Time=3m.25s."));

  QMouseEvent move(QEvent::MouseMove, QPoint(60, 5), form.GIF1->mapToGlobal(QPoint(60, 5)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(form.GIF1, &move);
  EXPECT_EQ(form.GIF1->Hint(), DescriptionOf(form.GIF1));
}

TEST_F(AccessibilityTest, TheBannerTellsNoLengthWhileNoFileIsOpen) {
  TVelmora& form = StartPlaying();
  ASSERT_FALSE(DescriptionOf(form.GIF1).isEmpty());
  QFile broken(music_ + QStringLiteral("/b.wav"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
  broken.close();
  form.FileListBox1->SetItemIndex(1);
  Application->Dispatch([&] { form.myplay(); });
  ASSERT_EQ(RecordedErrors::Take().size(), 1);  // the open failed
  EXPECT_EQ(DescriptionOf(form.GIF1), QString());
  EXPECT_EQ(NameOf(form.GIF1), QStringLiteral("1 / 3"));  // the label still shows the last one
  EXPECT_TRUE(RecordedErrors::Take().isEmpty());
}

TEST_F(AccessibilityTest, PressingTheModeButtonAdvancesTheMode) {
  TVelmora& form = StartPlaying();
  Press(form.SpeedButton1);
  EXPECT_TRUE(
      WaitFor([&] { return form.SpeedButton1->Hint() == QStringLiteral("Mode 3 - Repeat"); }));
}

TEST_F(AccessibilityTest, PressingThePausePicturePausesAndResumes) {
  TVelmora& form = StartPlaying();
  Press(form.Image1);
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPaused);
  EXPECT_EQ(form.fPause->Caption(), QStringLiteral("Play"));
  Press(form.Image1);
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(form.fPause->Caption(), QStringLiteral("Pause"));
}

TEST_F(AccessibilityTest, PressingTheExitButtonEndsTheMessageLoopWithCodeZero) {
  TVelmora& form = StartPlaying();
  QEventLoop loop;
  QTimer::singleShot(0, [&] { Press(form.BitBtn1); });
  QTimer::singleShot(2000, [&] { loop.exit(1); });
  EXPECT_EQ(loop.exec(), 0);
}

}  // namespace
