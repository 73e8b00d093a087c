// The window as a desktop user meets it: Maximize after a failed start-up, the hints of an
// inactive window and of the names the lists cut, the window's place on the screen.
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "platform/banner/gif_animator.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/image.h"
#include "tests/app/velmora_fixture.h"
#include "tests/support/recorded_errors.h"

namespace {

constexpr int kToolTipTimeoutMs = 3000;

using WindowTest = VelmoraFixture;

TEST_F(WindowTest, MaximizeAfterAFailedStartUpShowsTheWholeWindow) {
  WriteSettings(QStringLiteral("Mode=0\nMin=1"));
  TVelmora& form = StartShown();
  ASSERT_EQ(RecordedErrors::Take().size(), 1);
  ASSERT_EQ(form.FullHeight, 0);  // the failure came before the height was saved

  form.fmax->Action()->trigger();
  EXPECT_EQ(form.ClientHeight(), TVelmora::kClientHeight);
  form.fmin->Action()->trigger();
  EXPECT_EQ(form.ClientHeight(), form.GIF1->height());
  form.fmax->Action()->trigger();
  EXPECT_EQ(form.ClientHeight(), TVelmora::kClientHeight);
  EXPECT_TRUE(form.isVisible());
}

TEST_F(WindowTest, MaximizeRestoresTheSavedHeightButNeverLessThanCollapsed) {
  WriteSettings(QStringLiteral("Min=1"));
  TVelmora& form = StartShown();
  const int collapsed = form.GIF1->height();
  const struct {
    int saved;
    int shown;
  } cases[] = {{304, 304}, {100, 100}, {collapsed, collapsed}, {5, collapsed}, {0, 304}};
  for (const auto& c : cases) {
    form.fminClick();
    form.FullHeight = c.saved;
    form.fmaxClick();
    EXPECT_EQ(form.ClientHeight(), c.shown) << "FullHeight " << c.saved;
  }
}

TEST_F(WindowTest, TheFramedWindowSitsInTheMiddleOfTheScreen) {
  for (const char* min : {"Min=0", "Min=1"}) {
    WriteSettings(QLatin1String(min));
    TVelmora& form = StartShown();
    const QRect frame = form.frameGeometry();
    const QPoint middle = form.screen()->availableGeometry().center();
    ASSERT_GT(frame.height(), form.height()) << "the test platform frames its windows";
    EXPECT_LE(std::abs(frame.center().x() - middle.x()), 1) << min;
    EXPECT_LE(std::abs(frame.center().y() - middle.y()), 1) << min;
  }
}

struct THintCase {
  const char* name;
  std::function<QWidget*(TVelmora&)> control;
  const char* hint;
};

void PrintTo(const THintCase& c, std::ostream* out) {
  *out << c.name;
}

// A shown, expanded window while another window of the desktop is active.
class InactiveWindowTest : public VelmoraFixture {
 protected:
  void TearDown() override { QToolTip::hideText(); }

  // Starts the window on `music` in Next mode, expanded, and activates another window.
  void ShowInactive(const QString& music) {
    WriteSettings(QStringLiteral("Mode=2\nMin=0\nDir=%1").arg(music));
    StartShown();
    other_.setGeometry(0, 0, 80, 80);
    other_.show();
    other_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other_));
    ASSERT_FALSE(form_->isActiveWindow());
  }

  QWidget other_;
};

// The same window playing a tone it shows selected (the banner gives the length of the
// selected file).
class InactiveHintTest : public InactiveWindowTest, public testing::WithParamInterface<THintCase> {
 protected:
  void SetUp() override {
    const QString music = MakeTones(QStringLiteral("music"), {QStringLiteral("a.wav")}, 61500);
    ASSERT_NO_FATAL_FAILURE(ShowInactive(music));
    form_->FileListBox1->SetItemIndex(0);
  }
};

TEST_P(InactiveHintTest, ShowsWhenTheMouseRestsOverIt) {
  QWidget* control = GetParam().control(*form_);
  QTest::mouseMove(form_->windowHandle(), control->mapTo(form_.get(), control->rect().center()));
  ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, kToolTipTimeoutMs))
      << "no tooltip over an inactive window";
  EXPECT_EQ(QToolTip::text(), QLatin1String(GetParam().hint));
  EXPECT_FALSE(form_->isActiveWindow());
}

INSTANTIATE_TEST_SUITE_P(
    Controls, InactiveHintTest,
    testing::Values(THintCase{"PausePicture", [](TVelmora& f) { return f.Image1; }, "PAUSE"},
                    THintCase{"ModeButton", [](TVelmora& f) { return f.SpeedButton1; },
                              "Mode 2 - Next"},
                    THintCase{"Banner", [](TVelmora& f) { return f.GIF1; }, "Time=1m.1s."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

const QString kLongFile = QStringLiteral("A file name far too long for the list to show.wav");
const QString kLongFolder = QStringLiteral("A folder name far too long for the list");

// A name the lists cut is read whole in a tooltip over its row, in an inactive window too.
class CutRowHintTest : public InactiveWindowTest {
 protected:
  void SetUp() override {
    const QString music =
        MakeTones(QStringLiteral("music"), {kLongFile, QStringLiteral("b.wav")}, 61500);
    ASSERT_TRUE(QDir(music).mkdir(kLongFolder));
    ASSERT_NO_FATAL_FAILURE(ShowInactive(music));
  }

  // Rests the mouse on the middle of the row showing `name`, scrolled into view.
  void RestOn(QListWidget* list, const QString& name) {
    const QList<QListWidgetItem*> rows = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1) << name.toStdString();
    list->scrollToItem(rows.first());
    const QRect row = list->visualItemRect(rows.first()) & list->viewport()->rect();
    QTest::mouseMove(form_->windowHandle(), list->viewport()->mapTo(form_.get(), row.center()));
  }

  static bool ShowsToolTip(const QString& text) {
    return QTest::qWaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == text; },
                           kToolTipTimeoutMs);
  }
};

TEST_F(CutRowHintTest, ACutFileNameIsShownWholeOverItsRow) {
  ASSERT_NO_FATAL_FAILURE(RestOn(form_->FileListBox1, kLongFile));
  EXPECT_TRUE(ShowsToolTip(kLongFile)) << "no whole name over the cut row";
  EXPECT_FALSE(form_->isActiveWindow());
}

TEST_F(CutRowHintTest, ACutFolderNameIsShownWholeOverItsRow) {
  ASSERT_NO_FATAL_FAILURE(RestOn(form_->DirectoryListBox1, kLongFolder));
  EXPECT_TRUE(ShowsToolTip(kLongFolder)) << "no whole name over the cut row";
  EXPECT_FALSE(form_->isActiveWindow());
}

// A name the row shows whole needs no tooltip: after the cut row's, none comes over it.
TEST_F(CutRowHintTest, ANameThatFitsHasNoToolTip) {
  ASSERT_NO_FATAL_FAILURE(RestOn(form_->FileListBox1, kLongFile));
  ASSERT_TRUE(ShowsToolTip(kLongFile));
  ASSERT_NO_FATAL_FAILURE(RestOn(form_->FileListBox1, QStringLiteral("b.wav")));
  EXPECT_FALSE(QTest::qWaitFor(
      [] { return QToolTip::isVisible() && QToolTip::text() != kLongFile; }, kToolTipTimeoutMs / 2))
      << QToolTip::text().toStdString();
}

}  // namespace
