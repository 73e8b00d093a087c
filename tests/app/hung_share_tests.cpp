// The window on a share that stops answering (a FUSE pass-through that holds its listings, or
// every call): a folder opened there leaves the window taking commands and plays once the share
// answers, a newer folder change wins over one still waiting, and a start-up whose folder hangs
// shows the window meanwhile.
#include <QTest>
#include <memory>

#include "platform/banner/shadow_label.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/image.h"
#include "platform/media/player/media_player.h"
#include "tests/app/velmora_fixture.h"
#include "tests/support/list_input.h"
#include "tests/support/once_when.h"
#include "tests/support/recorded_errors.h"
#include "tests/support/stalling_share.h"

namespace {

using TStall = TStallingShare::TStall;

class HungShareTest : public VelmoraFixture {
 protected:
  void SetUp() override {
    source_ = MakeTones(QStringLiteral("source"), {QStringLiteral("x.wav")});
    MakeTones(QStringLiteral("source/album"), {QStringLiteral("a.wav"), QStringLiteral("b.wav")});
    share_ = std::make_unique<TStallingShare>(source_);
    ASSERT_TRUE(share_->Ok()) << share_->Error().toStdString();
  }
  void TearDown() override {
    share_->Release();
    form_.reset();
  }

  // Settings for Next mode on the share's `folder`, the whole window shown.
  void PlayFromTheShare(const QString& folder) {
    WriteSettings(QStringLiteral("Mode=2\nMin=0\nDir=%1").arg(OnTheShare(folder)));
  }
  QString OnTheShare(const QString& folder) const {
    return folder.isEmpty() ? share_->MountPoint() : share_->MountPoint() + u'/' + folder;
  }

  // Runs `meanwhile` from the message loop once a call waits in the hung share, then lets the
  // share answer.
  void WhileTheShareHangs(QObject& context, std::function<void()> meanwhile) {
    OnceWhen(
        context, [this] { return share_->Held() > 0; },
        [this, meanwhile] {
          ran_ = true;
          meanwhile();
          EXPECT_TRUE(share_->Release());
        });
  }

  static void OpenFolder(TVelmora& form, const QString& name) {
    DoubleClickRow(*form.DirectoryListBox1, ShownTexts(*form.DirectoryListBox1).indexOf(name));
  }

  QString source_;
  std::unique_ptr<TStallingShare> share_;
  bool ran_ = false;
};

TEST_F(HungShareTest, AFolderOpenedWhileTheShareHangsLeavesTheWindowTakingCommands) {
  PlayFromTheShare(QString());
  TVelmora& form = StartShown();
  ASSERT_EQ(PlayerFileName(), QStringLiteral("x.wav"));
  ASSERT_TRUE(share_->Stall(TStall::Listings));
  WhileTheShareHangs(form, [&] {
    // The lists still show the folder before, whole, and the pause picture answers.
    EXPECT_EQ(form.DirectoryListBox1->Directory(), OnTheShare(QString()));
    EXPECT_EQ(ShownTexts(*form.FileListBox1), QStringList{"x.wav"});
    QTest::mouseClick(form.Image1, Qt::LeftButton);
    EXPECT_EQ(form.MediaPlayer1->Mode(), mpPaused);
  });
  OpenFolder(form, QStringLiteral("album"));
  EXPECT_TRUE(ran_) << "the folder was opened without waiting";
  EXPECT_EQ(form.DirectoryListBox1->Directory(), OnTheShare(QStringLiteral("album")));
  EXPECT_EQ(ShownTexts(*form.FileListBox1), (QStringList{"a.wav", "b.wav"}));
  EXPECT_EQ(PlayerFileName(), QStringLiteral("a.wav"));
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 1 / 2 "));
  EXPECT_EQ(RecordedErrors::Take(), QStringList{});
}

TEST_F(HungShareTest, ANewerFolderChangeWinsOverOneStillWaiting) {
  const QString local = MakeTones(QStringLiteral("local"), {QStringLiteral("c.wav")});
  PlayFromTheShare(QString());
  TVelmora& form = StartShown();
  ASSERT_TRUE(share_->Stall(TStall::Listings));
  OnceWhen(
      form, [this] { return share_->Held() > 0; },
      [&] {
        ran_ = true;
        Application->Dispatch([&] { form.FileListBox1->ApplyFilePath(local); });
      });
  OpenFolder(form, QStringLiteral("album"));
  ASSERT_TRUE(ran_);
  EXPECT_EQ(form.DirectoryListBox1->Directory(), local);
  EXPECT_EQ(PlayerFileName(), QStringLiteral("c.wav"));
  // The share's late answer changes nothing.
  ASSERT_TRUE(share_->Release());
  QTest::qWait(100);
  EXPECT_EQ(form.DirectoryListBox1->Directory(), local);
  EXPECT_EQ(ShownTexts(*form.FileListBox1), QStringList{"c.wav"});
  EXPECT_EQ(PlayerFileName(), QStringLiteral("c.wav"));
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 1 / 1 "));
  EXPECT_EQ(RecordedErrors::Take(), QStringList{});
}

TEST_F(HungShareTest, AStartUpOnAShareThatAnswersNothingShowsTheWindowMeanwhile) {
  PlayFromTheShare(QStringLiteral("album"));
  ASSERT_TRUE(share_->Stall(TStall::Everything));
  QObject context;
  bool shown = false;
  WhileTheShareHangs(context, [&] { shown = MainFormShows(); });
  TVelmora& form = Start();
  EXPECT_TRUE(ran_) << "the start-up did not wait for the share";
  EXPECT_TRUE(shown) << "no window while the start-up waited";
  EXPECT_EQ(PlayerFileName(), QStringLiteral("a.wav"));
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 1 / 2 "));
}

}  // namespace
