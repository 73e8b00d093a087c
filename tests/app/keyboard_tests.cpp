// The window without a mouse: the keys that open the pop-up menu over the control with the
// focus, the Tab order through the controls, and the focus frame that shows where it is.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/drive_combo_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/focus_frame.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/image.h"
#include "platform/forms/timer.h"
#include "platform/media/player/media_player.h"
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
QWidget* PausePicture(TVelmora& form) {
  return form.Image1;
}
QWidget* ExitButton(TVelmora& form) {
  return form.BitBtn1;
}

class KeyboardTest : public VelmoraFixture {
 protected:
  // A shown, expanded window on a folder of three tones, its window active.
  TVelmora& StartActive(const QString& collapsed = QStringLiteral("0")) {
    const QString music = MakeTones(
        QStringLiteral("music"),
        {QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("c.wav")}, 1000);
    WriteSettings(QStringLiteral("Mode=2\nMin=%1\nDir=%2").arg(collapsed, music));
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
  const ControlOf order[] = {DriveSelector, FolderList,   FileList,
                             ModeButton,    PausePicture, ExitButton};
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
    // And nowhere around the others, where they do not border on the control with the focus.
    const QRect frame = form.findChild<TFocusFrame*>()->geometry();
    for (const ControlOf other : order) {
      if (other(form) == expected) continue;
      const QRect elsewhere = other(form)->geometry();
      const QPoint beside(elsewhere.left() - 1, elsewhere.center().y());
      if (frame.contains(beside)) continue;
      EXPECT_NE(shown.pixelColor(beside), TFocusFrame::Colour()) << "step " << step;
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

// Space and Enter press every button the Tab key reaches; the pause picture is one of them.
TEST_F(KeyboardTest, SpaceAndEnterPressTheButtons) {
  struct {
    const char* name;
    ControlOf control;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } const presses[] = {
      {"Enter on the mode button", ModeButton, Qt::Key_Return, Qt::NoModifier},
      {"keypad Enter on the mode button", ModeButton, Qt::Key_Enter, Qt::KeypadModifier},
      {"Space on the pause picture", PausePicture, Qt::Key_Space, Qt::NoModifier},
      {"Enter on the pause picture", PausePicture, Qt::Key_Return, Qt::NoModifier},
      {"Enter on the exit button", ExitButton, Qt::Key_Return, Qt::NoModifier},
  };
  for (const auto& press : presses) {
    SCOPED_TRACE(press.name);
    TVelmora& form = StartActive();
    QWidget* control = press.control(form);
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, press.key, press.modifiers);
    Application->ProcessMessages();
    if (control == form.SpeedButton1) {
      EXPECT_EQ(form.SpeedButton1->Hint(), QStringLiteral("Mode 3 - Repeat"));
    } else if (control == form.Image1) {
      EXPECT_EQ(form.MediaPlayer1->Mode(), mpPaused);
      EXPECT_EQ(form.Image1->Hint(), QStringLiteral("PLAY"));
      QTest::keyClick(control, press.key, press.modifiers);  // and again: it resumes
      EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
    } else {
      EXPECT_TRUE(Application->Ending());
    }
  }
}

// Other keys and a held key do nothing on the pause picture, and a click leaves the focus be.
TEST_F(KeyboardTest, ThePausePictureTakesOnlyItsOwnKeys) {
  TVelmora& form = StartActive();
  form.FileListBox1->setFocus(Qt::TabFocusReason);
  QTest::mouseClick(form.Image1, Qt::LeftButton);
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPaused);
  EXPECT_EQ(QApplication::focusWidget(), form.FileListBox1);
  form.Image1->setFocus(Qt::TabFocusReason);
  for (const auto& [key, modifiers] :
       {std::pair(Qt::Key_A, Qt::NoModifier), std::pair(Qt::Key_Space, Qt::ControlModifier),
        std::pair(Qt::Key_Return, Qt::AltModifier)}) {
    QTest::keyClick(form.Image1, key, modifiers);
    EXPECT_EQ(form.MediaPlayer1->Mode(), mpPaused)
        << QKeySequence(key | modifiers).toString().toStdString();
  }
  QTest::keyEvent(QTest::Press, form.Image1, Qt::Key_Space, Qt::NoModifier);
  QKeyEvent held(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
  QApplication::sendEvent(form.Image1, &held);
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);  // once, however long it is held
}

// The collapsed window shows only its banner: the keyboard reaches none of the controls cut
// off, only the menu, which opens the window again.
TEST_F(KeyboardTest, TheCollapsedWindowsKeysAreTheMenus) {
  TVelmora& form = StartActive(QStringLiteral("1"));
  ASSERT_EQ(form.ClientHeight(), 15);
  QWidget* focused = QApplication::focusWidget();
  EXPECT_TRUE(focused == nullptr || focused == &form)
      << focused->metaObject()->className() << " has the focus";
  // Tab, Tab, Space once reached the hidden exit button and ended the program.
  for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Tab,
                            Qt::Key_Return, Qt::Key_Backtab, Qt::Key_Space}) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
    QTest::keyClick(target, key);
    focused = QApplication::focusWidget();
    EXPECT_TRUE(focused == nullptr || focused == &form)
        << focused->metaObject()->className() << " has the focus";
  }
  Application->ProcessMessages();
  EXPECT_FALSE(Application->Ending());
  EXPECT_EQ(form.SpeedButton1->Hint(), QStringLiteral("Mode 2 - Next"));
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  // The menu key opens the menu; Maximize brings the controls, and Tab walks them again.
  QTest::keyClick(&form, Qt::Key_Menu);
  ASSERT_TRUE(Menu().isVisible());
  QTest::keyClick(&Menu(), Qt::Key_Down);
  QTest::keyClick(&Menu(), Qt::Key_Down);  // Maximize
  QTest::keyClick(&Menu(), Qt::Key_Return);
  ASSERT_EQ(form.ClientHeight(), 304);
  QTest::keyClick(&form, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.DriveComboBox1);
}

// Minimize moves the focus out of the controls it hides.
TEST_F(KeyboardTest, MinimizeTakesTheFocusFromTheControlsItHides) {
  TVelmora& form = StartActive();
  form.SpeedButton1->setFocus(Qt::TabFocusReason);
  form.fminClick();
  EXPECT_EQ(QApplication::focusWidget(), &form);
  QTest::keyClick(&form, Qt::Key_Space);
  EXPECT_EQ(form.SpeedButton1->Hint(), QStringLiteral("Mode 2 - Next"));
  form.fmaxClick();
  form.SpeedButton1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form.SpeedButton1, Qt::Key_Space);
  EXPECT_EQ(form.SpeedButton1->Hint(), QStringLiteral("Mode 3 - Repeat"));
}

// The font dialog answers Escape with Cancel and Enter with OK, wherever its focus is.
TEST_F(KeyboardTest, TheFontDialogClosesOnEscapeAndEnter) {
  struct {
    const char* name;
    Qt::Key key;
    bool listFocused;       // the family list, else the family's text box
    const char* confirmed;  // the dialog's font after it
  } const cases[] = {
      {"Escape in the text box", Qt::Key_Escape, false, "System"},
      {"Escape in the list", Qt::Key_Escape, true, "System"},
      {"Enter in the text box", Qt::Key_Return, false, "Liberation Serif"},
      {"Enter in the list", Qt::Key_Return, true, "Liberation Serif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TVelmora& form = StartActive();
    bool pressed = false;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      auto* chooser = dialog->findChild<QFontDialog*>();
      ASSERT_NE(chooser, nullptr);
      chooser->setCurrentFont(QFont(QStringLiteral("Liberation Serif")));
      QWidget* target = c.listFocused ? static_cast<QWidget*>(chooser->findChild<QListView*>())
                                      : chooser->findChild<QLineEdit*>();
      ASSERT_NE(target, nullptr);
      target->setFocus(Qt::TabFocusReason);
      QTest::keyClick(target, c.key);
      pressed = true;
    });
    // A dialog still up after the key is cancelled, so the test ends.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    bool stillUp = false;
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
      if (QWidget* dialog = QApplication::activeModalWidget()) {
        stillUp = true;
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
      }
    });
    giveUp.start(1000);
    form.fonts1Click();
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(stillUp);
    EXPECT_EQ(form.FontDialog1.Font().Name, QString::fromLatin1(c.confirmed));
    EXPECT_EQ(form.FileListBox1->font().family(), QString::fromLatin1(c.confirmed));
  }
}

}  // namespace
