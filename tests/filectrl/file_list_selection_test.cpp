// A file list with nothing selected shows no row as if it were selected, in the active window
// or another.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "platform/filectrl/file_list_box.h"
#include "tests/filectrl/folder_fixture.h"
#include "tests/support/list_input.h"

namespace {

// A window holding the list and a button to tab from, and another window that can take the
// activation away from it.
class FileListSelectionTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const QByteArray name : {"0.wav", "1.wav", "2.wav"}) folder.MakeFile(name);
    auto* layout = new QVBoxLayout(&window);
    list = new TFileListBox;
    button = new QPushButton(QStringLiteral("before"));
    layout->addWidget(button);
    layout->addWidget(list);
    list->SetMask(QStringLiteral("*.wav"));
    list->SetDirectory(folder.Path());
    window.resize(160, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(list->Count(), 3);
  }

  void Activate(QWidget& active) {
    active.show();
    active.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
  }

  // Pixels of the list's rows that are tinted: the list is silver with black text, so only a
  // row drawn in the highlight colour has any.
  int TintedPixels() const {
    const QImage image = list->viewport()->grab().toImage();
    int tinted = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor colour = image.pixelColor(x, y);
        const int spread = std::max({colour.red(), colour.green(), colour.blue()}) -
                           std::min({colour.red(), colour.green(), colour.blue()});
        if (spread > 16) ++tinted;
      }
    }
    return tinted;
  }

  TFolderFixture folder;
  QWidget window;
  QWidget other;
  TFileListBox* list = nullptr;
  QPushButton* button = nullptr;
};

struct TNoSelectionCase {
  const char* name;
  // Leaves the list with nothing selected.
  std::function<void(FileListSelectionTest&, TFileListBox&)> reach;
  bool active;
};

void PrintTo(const TNoSelectionCase& c, std::ostream* out) {
  *out << c.name << (c.active ? " in the active window" : " in an inactive window");
}

class NoSelectionLookTest : public FileListSelectionTest,
                            public testing::WithParamInterface<TNoSelectionCase> {
 public:
  void TabInto() {
    button->setFocus();
    QTest::keyClick(&window, Qt::Key_Tab);
  }
};

TEST_P(NoSelectionLookTest, DrawsNoRowAsSelected) {
  GetParam().reach(*this, *list);
  ASSERT_EQ(list->ItemIndex(), -1);
  ASSERT_NO_FATAL_FAILURE(Activate(GetParam().active ? window : other));
  EXPECT_EQ(TintedPixels(), 0);

  // The measure sees a selection, in either window.
  list->SetItemIndex(1);
  EXPECT_GT(TintedPixels(), 0);
}

const TNoSelectionCase kNoSelectionCases[] = {
    {"AfterTheRead", [](FileListSelectionTest&, TFileListBox&) {}, true},
    {"ClearedByTheProgram",
     [](FileListSelectionTest&, TFileListBox& list) {
       ClickRow(list, 2);
       list.SetItemIndex(-1);
     },
     true},
    {"TabbedInto",
     [](FileListSelectionTest& test, TFileListBox&) {
       static_cast<NoSelectionLookTest&>(test).TabInto();
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Active, NoSelectionLookTest, testing::ValuesIn(kNoSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Inactive, NoSelectionLookTest, testing::ValuesIn([] {
                           std::vector<TNoSelectionCase> cases(std::begin(kNoSelectionCases),
                                                               std::end(kNoSelectionCases));
                           for (TNoSelectionCase& c : cases) c.active = false;
                           return cases;
                         }()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
