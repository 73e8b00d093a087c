// Faults while the window plays: the file deleted or cut short under the player, the folder
// shown removed or renamed, its drive unmounted. The play ends or the next opens are reported,
// and the window answers the user's next choice.
#include <unistd.h>

#include <QFile>
#include <QTest>

#include "platform/filectrl/file_list_box.h"
#include "platform/forms/timer.h"
#include "platform/media/player/media_player.h"
#include "platform/native_path.h"
#include "tests/app/velmora_fixture.h"
#include "tests/filectrl/folder_fixture.h"
#include "tests/support/list_input.h"
#include "tests/support/mp3_writer.h"
#include "tests/support/recorded_errors.h"
#include "tests/support/tone_writer.h"

namespace {

constexpr std::int64_t kToneMs = 1000;

class PlayFaultsTest : public VelmoraFixture {
 protected:
  // A shown window in Next mode on a folder of three one-second tones of type `extension`;
  // the first is clicked and plays.
  TVelmora& StartPlaying(const QString& folder, const QString& extension = QStringLiteral("wav")) {
    QDir().mkpath(folder);
    for (const QString& name : {QStringLiteral("a."), QStringLiteral("b."), QStringLiteral("c.")}) {
      TTone tone;
      tone.LengthMs = kToneMs;
      const QString path = folder + u'/' + name + extension;
      if (extension == QStringLiteral("mp3")) {
        WriteMp3(path, tone);
      } else {
        WriteTone(path, tone);
      }
    }
    WriteSettings(QStringLiteral("Mode=2\nMin=0\nExt=*.%1\nDir=%2").arg(extension, folder));
    TVelmora& form = StartShown();
    ClickRow(*form.FileListBox1, 0);
    EXPECT_EQ(PlayerFileName(), QStringLiteral("a.") + extension);
    return form;
  }

  std::int64_t HeardMs() const {
    return sink_.Output()->HeardFrames() * 1000 / sink_.Output()->Format().SampleRate;
  }

  // The folder has gone from under the player: each next open fails and is reported, the
  // sequence stops once every file has failed, and another folder the user applies plays.
  void ExpectEachReportedThenAnotherFolderPlays() {
    PlayToEnd();
    QStringList expected;
    for (const QString& name :
         {QStringLiteral("b.wav"), QStringLiteral("c.wav"), QStringLiteral("a.wav")}) {
      ASSERT_TRUE(form_->Timer1->Enabled()) << "before " << name.toStdString();
      Tick();
      expected << QStringLiteral("Cannot open \"%1\": No such file or directory.").arg(name);
    }
    EXPECT_EQ(RecordedErrors::Take(), expected);
    EXPECT_EQ(form_->MediaPlayer1->Mode(), mpNotReady);
    EXPECT_FALSE(form_->Timer1->Enabled());
    const QString other = MakeTones(QStringLiteral("other"), {QStringLiteral("x.wav")});
    Application->Dispatch([this, &other] { form_->FileListBox1->ApplyFilePath(other); });
    EXPECT_EQ(RecordedErrors::Take(), QStringList());
    EXPECT_EQ(PlayerFileName(), QStringLiteral("x.wav"));
    EXPECT_EQ(form_->MediaPlayer1->Mode(), mpPlaying);
  }
};

TEST_F(PlayFaultsTest, AFileDeletedWhileItPlaysPlaysToItsEndAndTheNextFollows) {
  StartPlaying(Path(QStringLiteral("music")));
  sink_.Advance(200);
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("music/a.wav"))));
  PlayToEnd();
  EXPECT_EQ(HeardMs(), kToneMs);
  ASSERT_TRUE(form_->Timer1->Enabled());
  Tick();
  EXPECT_EQ(PlayerFileName(), QStringLiteral("b.wav"));
  EXPECT_EQ(RecordedErrors::Take(), QStringList());
}

class CutWhilePlayingTest : public PlayFaultsTest,
                            public testing::WithParamInterface<const char*> {};

TEST_P(CutWhilePlayingTest, EndsWhereTheFileNowEndsAndTheNextFollows) {
  const QString extension = QLatin1String(GetParam());
  StartPlaying(Path(QStringLiteral("music")), extension);
  sink_.Advance(200);
  QFile cut(Path(QStringLiteral("music/a.") + extension));
  ASSERT_TRUE(cut.resize(cut.size() / 4));
  PlayToEnd();
  EXPECT_GE(HeardMs(), 200);
  EXPECT_LT(HeardMs(), kToneMs);
  ASSERT_TRUE(form_->Timer1->Enabled());  // an end like any other: the gap follows
  Tick();
  EXPECT_EQ(PlayerFileName(), QStringLiteral("b.") + extension);
  EXPECT_EQ(form_->MediaPlayer1->Mode(), mpPlaying);
  EXPECT_EQ(RecordedErrors::Take(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Types, CutWhilePlayingTest, testing::Values("wav", "flac", "mp3"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(PlayFaultsTest, TheFolderShownRemovedStopsTheSequenceAfterAReportOfEachFile) {
  StartPlaying(Path(QStringLiteral("music")));
  ASSERT_TRUE(QDir(Path(QStringLiteral("music"))).removeRecursively());
  ExpectEachReportedThenAnotherFolderPlays();
}

TEST_F(PlayFaultsTest, TheFolderShownRenamedStopsTheSequenceAfterAReportOfEachFile) {
  StartPlaying(Path(QStringLiteral("music")));
  ASSERT_TRUE(QDir().rename(Path(QStringLiteral("music")), Path(QStringLiteral("moved"))));
  ExpectEachReportedThenAnotherFolderPlays();
}

// An unmount takes the drive from the mount table and leaves its mount point an empty folder.
TEST_F(PlayFaultsTest, ADriveUnmountedWhileShownStopsTheSequenceAfterAReportOfEachFile) {
  const QByteArray usb = EncodeFileName(Path(QStringLiteral("usb")));
  const QByteArray rootOnly = "/dev/vda / ext4 rw 0 0\n";
  const TMountTableFixture table(rootOnly + "/dev/sdb1 " + usb + " vfat rw 0 0\n");
  drives_ = table.Drives();
  TVelmora& form = StartPlaying(Path(QStringLiteral("usb/music")));
  table.Rewrite(rootOnly);
  ASSERT_TRUE(QDir(Path(QStringLiteral("usb/music"))).removeRecursively());
  ExpectEachReportedThenAnotherFolderPlays();
  // The folder list cannot go back onto the drive that is gone.
  Application->Dispatch([&form, &usb] { form.FileListBox1->ApplyFilePath(DecodeFileName(usb)); });
  EXPECT_EQ(RecordedErrors::Take(), QStringList{QStringLiteral("Invalid drive.")});
}

}  // namespace
