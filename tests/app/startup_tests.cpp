#include <QFile>
#include <QScreen>

#include "platform/banner/gif_animator.h"
#include "platform/banner/shadow_label.h"
#include "platform/filectrl/directory_list_box.h"
#include "platform/filectrl/drive_combo_box.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/image.h"
#include "platform/forms/timer.h"
#include "platform/media/devices/device_table.h"
#include "platform/media/player/media_player.h"
#include "tests/app/velmora_fixture.h"
#include "tests/support/recorded_errors.h"

namespace {

using StartupTest = VelmoraFixture;

TEST_F(StartupTest, NoSettingsFileGivesEveryDefault) {
  TVelmora& form = Start();
  EXPECT_EQ(form.FileListBox1->Mask(), PlayedTypesMask());
  EXPECT_FALSE(form.FocusOnPlay);
  EXPECT_EQ(form.SpeedButton1->Hint(), QStringLiteral("Mode 1 - Random"));
  EXPECT_EQ(form.Timer1->Interval(), 3000u);
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_EQ(form.DirectoryListBox1->Directory(), Home());  // the music folder: no ~/Music here
  EXPECT_EQ(form.ClientHeight(), form.GIF1->height());     // collapsed
  EXPECT_EQ(form.FullHeight, 304);
  EXPECT_EQ(form.FileListBox1->ItemIndex(), -1);
  EXPECT_TRUE(RecordedErrors::Take().isEmpty());
}

TEST_F(StartupTest, ModeSettingBecomesTheButtonsHint) {
  const struct {
    const char* mode;
    const char* hint;
  } cases[] = {
      {"1", "Mode 1 - Random"}, {"2", "Mode 2 - Next"}, {"3", "Mode 3 - Repeat"},
      {"4", "Mode 1 - Random"}, {"5", "Mode 4"},        {"12", "Mode 2 - Next"},
      {"0", "Mode -1"},         {"-2", "Mode -3"},      {"x", "Mode 1 - Random"},
  };
  for (const auto& c : cases) {
    WriteSettings(QStringLiteral("Mode=%1\nMin=0").arg(QLatin1String(c.mode)));
    TVelmora& form = Start();
    EXPECT_EQ(form.SpeedButton1->Hint(), QLatin1String(c.hint)) << "Mode=" << c.mode;
    RecordedErrors::Take();
  }
}

TEST_F(StartupTest, ModeOfZeroOrLessReportsTheConversionAndSkipsTheRest) {
  WriteSettings(QStringLiteral("Mode=0\nPause=7\nMin=1"));
  TVelmora& form = Start();
  EXPECT_EQ(RecordedErrors::Take(),
            QStringList{QStringLiteral("'-' is not a valid integer value.")});
  EXPECT_EQ(RecordedErrors::LastCaption(), Application->Title());
  EXPECT_EQ(form.Timer1->Interval(), 5000u);
  EXPECT_EQ(form.FullHeight, 0);
  EXPECT_EQ(form.GIF1->width(), 78);
  EXPECT_EQ(form.ClientHeight(), 304);  // not collapsed

  // The same error comes back on every click of the mode button.
  form.SpeedButton1->click();
  EXPECT_EQ(RecordedErrors::Take(),
            QStringList{QStringLiteral("'-' is not a valid integer value.")});
  EXPECT_EQ(form.SpeedButton1->Hint(), QStringLiteral("Mode -1"));
}

TEST_F(StartupTest, PauseSettingIsTheWholeGapInMilliseconds) {
  const struct {
    const char* pause;
    unsigned interval;
  } cases[] = {{"3", 3000},  {"0", 0},     {"66", 66000},   {"86400", 86400000},
               {"-1", 3000}, {"1 ", 3000}, {"0x10", 16000}, {"99999999", 2147483000}};
  for (const auto& c : cases) {
    WriteSettings(QStringLiteral("Pause=%1").arg(QLatin1String(c.pause)));
    EXPECT_EQ(Start().Timer1->Interval(), c.interval) << "Pause=" << c.pause;
  }
}

TEST_F(StartupTest, GainSettingChoosesWhichGainFilesPlayAt) {
  const struct {
    const char* gain;
    TGainMode mode;
  } cases[] = {{"0", TGainMode::Off},     {"1", TGainMode::Track},   {"2", TGainMode::Album},
               {"0x2", TGainMode::Album}, {"3", TGainMode::Track},   {"-1", TGainMode::Track},
               {"2 ", TGainMode::Track},  {"off", TGainMode::Track}, {"", TGainMode::Track}};
  for (const auto& c : cases) {
    WriteSettings(QStringLiteral("Gain=%1").arg(QLatin1String(c.gain)));
    EXPECT_EQ(static_cast<int>(Start().MediaPlayer1->GainMode()), static_cast<int>(c.mode))
        << "Gain=" << c.gain;
  }
}

TEST_F(StartupTest, WindowIsFixedOnTopWithoutCaptionButtons) {
  WriteSettings(QStringLiteral("Min=0"));
  TVelmora& form = Start();
  EXPECT_EQ(form.size(), QSize(109, 304));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("\u2022\u00B7Velmora\u00B7\u2022"));
  EXPECT_EQ(form.GIF1->width(), form.OuterWidth());
}

TEST_F(StartupTest, ControlsSitAtTheirPlaces) {
  WriteSettings(QStringLiteral("Min=0"));
  TVelmora& form = Start();
  const struct {
    QWidget* control;
    QRect place;
  } cases[] = {
      {form.Image1, {39, 270, 34, 34}},           {form.SpeedButton1, {2, 270, 33, 32}},
      {form.FileListBox1, {2, 128, 106, 139}},    {form.DriveComboBox1, {2, 16, 106, 20}},
      {form.DirectoryListBox1, {2, 38, 106, 87}}, {form.BitBtn1, {75, 270, 33, 32}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.control->geometry(), c.place) << c.control->metaObject()->className();
  EXPECT_EQ(form.GIF1->geometry(), QRect(0, 0, 109, 15));
  EXPECT_EQ(form.Lab1->pos(), QPoint(0, 0));
  EXPECT_EQ(form.Lab1->Caption(), QStringLiteral(" 0 / 0 "));
}

TEST_F(StartupTest, ModeButtonCyclesRandomNextRepeat) {
  WriteSettings(QStringLiteral("Min=0"));
  TVelmora& form = Start();
  QStringList seen;
  for (int i = 0; i < 3; ++i) {
    form.SpeedButton1->click();
    seen << form.SpeedButton1->Hint();
  }
  EXPECT_EQ(seen, QStringList({QStringLiteral("Mode 2 - Next"), QStringLiteral("Mode 3 - Repeat"),
                               QStringLiteral("Mode 1 - Random")}));
  form.SpeedButton1->SetHint(QStringLiteral("Mode 4"));
  form.SpeedButton1->click();
  EXPECT_EQ(form.SpeedButton1->Hint(), QStringLiteral("Mode 4"));
}

TEST_F(StartupTest, MissingStartFolderFallsBackToTheMusicFolderSilently) {
  QDir(Home()).mkdir(QStringLiteral("Music"));
  WriteSettings(QStringLiteral("Dir=%1").arg(Path(QStringLiteral("gone"))));
  TVelmora& form = Start();
  EXPECT_EQ(form.DirectoryListBox1->Directory(), Home() + QStringLiteral("/Music"));
  EXPECT_TRUE(RecordedErrors::Take().isEmpty());
}

// However the start folder is reached, the window's construction is one action: it reads the
// mount table once, for the drive selector, the folder list and every handler they raise.
TEST_F(StartupTest, TheWindowsConstructionReadsTheMountTableOnce) {
  const QString music = MakeTones(QStringLiteral("music"), {QStringLiteral("a.wav")});
  MakeTones(QStringLiteral("home/Music"), {QStringLiteral("b.wav")});
  const struct {
    const char* Name;
    QString Settings;
    QString WorkingDir;
  } cases[] = {
      {"FolderElsewhere", QStringLiteral("Dir=%1").arg(music), QString()},
      {"FolderIsTheWorkingDir", QStringLiteral("Dir=%1").arg(music), music},
      {"FileInTheFolder", QStringLiteral("Dir=%1/a.wav").arg(music), QString()},
      {"MissingFolder", QStringLiteral("Dir=%1/gone").arg(music), QString()},
      {"MusicFolder", QString(), QString()},
  };
  for (const auto& c : cases) {
    int reads = 0;
    drives_ = std::make_shared<TDriveSource>(
        [&reads, table = MountTableFile(QStringLiteral("/proc/self/mounts"))] {
          ++reads;
          return table();
        });
    WriteSettings(c.Settings);
    Start(c.WorkingDir);
    EXPECT_EQ(reads, 1) << c.Name;
    EXPECT_FALSE(PlayerFileName().isEmpty()) << c.Name;
  }
}

TEST_F(StartupTest, MaskComesFromExtBeforeTheFirstRead) {
  const QString music =
      MakeFolder(QStringLiteral("music"),
                 {QStringLiteral("a.wav"), QStringLiteral("b.mid"), QStringLiteral("c.jpg")});
  WriteSettings(QStringLiteral("Ext=*.mid;*.wav\nMode=3\nDir=%1").arg(music));
  TVelmora& form = Start();
  EXPECT_EQ(form.DirectoryListBox1->Directory(), music);
  EXPECT_EQ(form.FileListBox1->Count(), 2);
}

// Out of the box the music folder lists whatever the player plays; an "Ext" that is set is the
// mask exactly as written, an empty one included.
TEST_F(StartupTest, WithoutExtEveryPlayedTypeIsListedAndASetExtIsTheMask) {
  MakeFolder(QStringLiteral("home/Music"),
             {QStringLiteral("a.mp3"), QStringLiteral("b.FLAC"), QStringLiteral("c.ogg"),
              QStringLiteral("d.wav"), QStringLiteral("e.mid"), QStringLiteral("f.xm"),
              QStringLiteral("g.m4a"), QStringLiteral("h.jpg"), QStringLiteral("i.txt"),
              QStringLiteral("j"), QStringLiteral("k.wav.part")});
  const QString everyPlayed = QStringLiteral("a.mp3 b.FLAC c.ogg d.wav e.mid f.xm g.m4a");
  const struct {
    const char* settings;
    QString listed;
  } cases[] = {
      {nullptr, everyPlayed},  // no settings file
      {"", everyPlayed},       // a file without Ext
      {"Mode=2", everyPlayed},
      {"Ext=", QString()},                     // set, and empty
      {"Ext=*.wav", QStringLiteral("d.wav")},  // the old default, as written
      {"ext=*.MP3;*.flac", QStringLiteral("a.mp3 b.FLAC")},
      {"Ext=*.jpg;j", QStringLiteral("h.jpg j")},  // not played, listed as asked
  };
  for (const auto& c : cases) {
    QFile::remove(Path(QStringLiteral("velmora.ini")));
    if (c.settings != nullptr) WriteSettings(QLatin1String(c.settings));
    TVelmora& form = Start();
    QStringList listed;
    for (int row = 0; row < form.FileListBox1->Count(); ++row) {
      listed << form.FileListBox1->item(row)->text();
    }
    EXPECT_EQ(listed.join(u' '), c.listed) << "settings: " << (c.settings ? c.settings : "none");
    RecordedErrors::Take();  // the empty files do not play
  }
}

// A type whose first open loads a library is loaded while the file before it plays: each list
// read is handed to the devices before any of its files opens.
TEST_F(StartupTest, EachListReadIsHandedToTheDevicesBeforeItsFilesOpen) {
  const QString music = MakeTones(QStringLiteral("music"), {"a.wav", "b.wav"});
  const QString other = MakeTones(QStringLiteral("other"), {"c.wav"});
  WriteSettings(QStringLiteral("Mode=2\nDir=%1").arg(music));
  TVelmora& form = Start();
  ASSERT_TRUE(WaitFor([&] { return mediaCalls_.contains(QStringLiteral("open a.wav")); }));
  const qsizetype opened = mediaCalls_.indexOf(QStringLiteral("open a.wav"));
  EXPECT_EQ(mediaCalls_.value(opened - 1), QStringLiteral("ready a.wav b.wav"))
      << mediaCalls_.join(u',').toStdString();

  mediaCalls_.clear();
  form.DirectoryListBox1->SetDirectory(other);
  EXPECT_EQ(mediaCalls_.value(0), QStringLiteral("ready c.wav"))
      << mediaCalls_.join(u',').toStdString();
}

}  // namespace
