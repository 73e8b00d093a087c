#include "platform/filectrl/list_look.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/drive_combo_box.h"
#include "platform/filectrl/file_list_box.h"
#include "tests/support/qt_printers.h"

namespace {

TEST(ListLook, TheThreeListsStartBoldArialOnSilver) {
  std::unique_ptr<QWidget> lists[] = {std::make_unique<TFileListBox>(),
                                      std::make_unique<TDirectoryListBox>(),
                                      std::make_unique<TDriveComboBox>()};
  for (const auto& list : lists) {
    const char* name = list->metaObject()->className();
    EXPECT_EQ(list->font().family(), QStringLiteral("Arial")) << name;
    EXPECT_EQ(list->font().pixelSize(), 11) << name;
    EXPECT_TRUE(list->font().bold()) << name;
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(Qt::black)) << name;
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0)) << name;
  }
}

TEST(ListLook, TheFolderListsRowsStartAtSixteenPixels) {
  EXPECT_EQ(TDirectoryListBox().ItemHeight(), 16);
}

}  // namespace
