// The window without a mouse: the keys that open the pop-up menu over the control with the
// focus, the Tab order through the controls, and the focus frame that shows where it is.
#include <QApplication>
#include <QImage>
#include <QTest>

#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/drive_combo_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/focus_frame.h"
#include "platform/forms/glyph_button.h"
#include "tests/app/velmora_fixture.h"

namespace {

using ControlOf = QWidget* (*)(TVelmora&);

QWidget* DriveSelector(TVelmora& form) {
  return form.DriveComboBox1;
}
QWidget* FolderList(TVelmora& form) {
  return form.DirectoryListBox1;
}
QWidget* FileList(TVelmora& form) {
  return form.FileListBox1;
}
QWidget* ModeButton(TVelmora& form) {
  return form.SpeedButton1;
}
QWidget* ExitButton(TVelmora& form) {
  return form.BitBtn1;
}

class KeyboardTest : public VelmoraFixture {
 protected:
  // A shown, expanded window on a folder of three tones, its window active.
  TVelmora& StartActive() {
    const QString music = MakeTones(
        QStringLiteral("music"),
        {QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("c.wav")}, 1000);
    WriteSettings(QStringLiteral("Mode=2\nMin=0\nDir=%1").arg(music));
    TVelmora& form = StartShown();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    return form;
  }

  QMenu& Menu() { return form_->PopupMenu1.Menu(); }
};

// One way of opening the menu from the keyboard, with one control holding the focus.
struct MenuKeyCase {
  const char* test;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  ControlOf focused;
};

const MenuKeyCase kMenuKeyCases[] = {
    {"MenuKeyInTheFileList", Qt::Key_Menu, Qt::NoModifier, FileList},
    {"ShiftF10InTheFileList", Qt::Key_F10, Qt::ShiftModifier, FileList},
    {"ShiftF10InTheFolderList", Qt::Key_F10, Qt::ShiftModifier, FolderList},
    {"ShiftF10OnTheDriveSelector", Qt::Key_F10, Qt::ShiftModifier, DriveSelector},
    {"MenuKeyOnTheDriveSelector", Qt::Key_Menu, Qt::NoModifier, DriveSelector},
    {"ShiftF10OnTheModeButton", Qt::Key_F10, Qt::ShiftModifier, ModeButton},
    {"MenuKeyOnTheExitButton", Qt::Key_Menu, Qt::NoModifier, ExitButton},
};

void PrintTo(const MenuKeyCase& c, std::ostream* out) {
  *out << c.test;
}

class MenuKeyTest : public KeyboardTest, public testing::WithParamInterface<MenuKeyCase> {};

TEST_P(MenuKeyTest, OpensTheMenuOverTheControlWithTheFocus) {
  TVelmora& form = StartActive();
  QWidget* control = GetParam().focused(form);
  control->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), control);
  QTest::keyClick(control, GetParam().key, GetParam().modifiers);
  ASSERT_TRUE(Menu().isVisible());
  // The menu hangs from a point of the control, centred on it.
  const QRect controlOnScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
  const QPoint top(Menu().geometry().center().x(), Menu().geometry().top());
  EXPECT_TRUE(controlOnScreen.contains(top))
      << "menu at " << top.x() << "," << top.y() << ", control at " << controlOnScreen.x() << ","
      << controlOnScreen.y();
  Menu().hide();
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeyTest, testing::ValuesIn(kMenuKeyCases),
                         [](const testing::TestParamInfo<MenuKeyCase>& info) {
                           return std::string(info.param.test);
                         });

TEST_F(KeyboardTest, OtherKeysOpenNoMenu) {
  TVelmora& form = StartActive();
  form.FileListBox1->setFocus(Qt::TabFocusReason);
  for (const auto& [key, modifiers] :
       {std::pair(Qt::Key_F10, Qt::NoModifier), std::pair(Qt::Key_F10, Qt::ControlModifier),
        std::pair(Qt::Key_F9, Qt::ShiftModifier)}) {
    QTest::keyClick(form.FileListBox1, key, modifiers);
    EXPECT_FALSE(Menu().isVisible()) << QKeySequence(key | modifiers).toString().toStdString();
  }
}

TEST_F(KeyboardTest, ShiftF10InTheMenuCommandsTheWindow) {
  TVelmora& form = StartActive();
  form.FileListBox1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form.FileListBox1, Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_TRUE(Menu().isVisible());
  QTest::keyClick(&Menu(), Qt::Key_Down);  // Minimize
  QTest::keyClick(&Menu(), Qt::Key_Return);
  EXPECT_EQ(form.ClientHeight(), 15);
}

TEST_F(KeyboardTest, TabWalksTheControlsAndTheFrameFollowsTheFocus) {
  TVelmora& form = StartActive();
  const ControlOf order[] = {DriveSelector, FolderList, FileList, ModeButton, ExitButton};
  form.DriveComboBox1->setFocus(Qt::TabFocusReason);
  for (std::size_t step = 0; step < std::size(order) * 2; ++step) {
    QWidget* expected = order[step % std::size(order)](form);
    ASSERT_EQ(QApplication::focusWidget(), expected) << "step " << step;
    const QImage shown = form.grab().toImage();
    // The frame lies in the margin around the control, left and right of its middle.
    const QRect at = expected->geometry();
    for (const QPoint outside :
         {QPoint(at.left() - 1, at.center().y()),
          QPoint(std::min(at.right() + 1, form.width() - 1), at.center().y())}) {
      EXPECT_EQ(shown.pixelColor(outside), TFocusFrame::Colour())
          << "step " << step << " at " << outside.x() << "," << outside.y();
    }
    // And nowhere around the others.
    for (const ControlOf other : order) {
      if (other(form) == expected) continue;
      const QRect elsewhere = other(form)->geometry();
      EXPECT_NE(shown.pixelColor(elsewhere.left() - 1, elsewhere.center().y()),
                TFocusFrame::Colour())
          << "step " << step;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
}

TEST_F(KeyboardTest, SpaceOnTheModeButtonAdvancesTheMode) {
  TVelmora& form = StartActive();
  form.SpeedButton1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form.SpeedButton1, Qt::Key_Space);
  EXPECT_EQ(form.SpeedButton1->Hint(), QStringLiteral("Mode 3 - Repeat"));
}

TEST_F(KeyboardTest, ClickingTheModeButtonLeavesTheFocusWhereItWas) {
  TVelmora& form = StartActive();
  form.FileListBox1->setFocus(Qt::TabFocusReason);
  QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(form.SpeedButton1->Hint(), QStringLiteral("Mode 3 - Repeat"));
  EXPECT_EQ(QApplication::focusWidget(), form.FileListBox1);
}

}  // namespace
