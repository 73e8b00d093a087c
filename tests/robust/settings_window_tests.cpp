// Start-up with settings files of every odd kind: the window opens with the settings the
// file really holds, and the defaults for what it does not.
#include <QFile>

#include "platform/banner/gif_animator.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/timer.h"
#include "platform/media/devices/device_table.h"
#include "tests/app/velmora_fixture.h"
#include "tests/support/recorded_errors.h"

namespace {

struct TOddSettings {
  const char* Name;
  QByteArray Content;
  // What the window takes from it.
  QString Mask;
  QString ModeHint;
  int Interval;
  bool FocusOnPlay;
};

const QByteArray kLong(10000, 'x');
// The mask without an "Ext" in [Options].
const QString kNoExt = PlayedTypesMask();

// All of a literal, NUL bytes included.
template <std::size_t N>
QByteArray Bytes(const char (&text)[N]) {
  return QByteArray(text, N - 1);
}

const TOddSettings kOddSettings[] = {
    {"BinaryBytes",
     Bytes("\x00\x01\xFE\xFF\x80\n[Options]\nJunk=\x00\x7F\x9C\nExt=*.mid\nMode=2\n"
           "\x00=\x01\nPause=5\nFocus=1\n"),
     QStringLiteral("*.mid"), QStringLiteral("Mode 2 - Next"), 5000, true},
    {"TenThousandCharacterLines",
     "[Options]\n" + kLong + "\nJunk=" + kLong + "\n" + kLong + "=1\nExt=*.au\nMode=3\n",
     QStringLiteral("*.au"), QStringLiteral("Mode 3 - Repeat"), 3000, false},
    {"ATenThousandCharacterMaskIsCut", "[Options]\nExt=" + kLong + "\n", QString(255, u'x'),
     QStringLiteral("Mode 1 - Random"), 3000, false},
    {"DuplicateSectionsAndKeys",
     "[Options]\nMode=2\nmode=3\n[Other]\nExt=*.flac\n[OPTIONS]\nExt=*.mid\nMode=1\n", kNoExt,
     QStringLiteral("Mode 2 - Next"), 3000, false},
    {"NoTrailingNewline", "[Options]\nExt=*.ogg\nPause=7", QStringLiteral("*.ogg"),
     QStringLiteral("Mode 1 - Random"), 7000, false},
    {"CrlfLineEnds", "[Options]\r\nExt=*.ogg\r\nMode=3\r\nPause=2\r\n", QStringLiteral("*.ogg"),
     QStringLiteral("Mode 3 - Repeat"), 2000, false},
    {"ByteOrderMark", "\xEF\xBB\xBF[Options]\nExt=*.opus\nMode=2\n", QStringLiteral("*.opus"),
     QStringLiteral("Mode 2 - Next"), 3000, false},
    {"ByteOrderMarkWithCrlfAndNoLastLineEnd", "\xEF\xBB\xBF[Options]\r\nFocus=1\r\nPause=1", kNoExt,
     QStringLiteral("Mode 1 - Random"), 1000, true},
    {"OnlyNoise", Bytes("\xFF\xFE\x00\x00[\n=\n]]=[[\n"), kNoExt, QStringLiteral("Mode 1 - Random"),
     3000, false},
};

class OddSettingsTest : public VelmoraFixture, public testing::WithParamInterface<TOddSettings> {};

TEST_P(OddSettingsTest, StartsWithWhatTheFileHolds) {
  const TOddSettings& odd = GetParam();
  QFile file(Path(QStringLiteral("velmora.ini")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(odd.Content);
  file.close();
  TVelmora& form = Start();
  EXPECT_EQ(RecordedErrors::Take(), QStringList());
  EXPECT_EQ(form.FileListBox1->Mask(), odd.Mask);
  EXPECT_EQ(form.SpeedButton1->Hint(), odd.ModeHint);
  EXPECT_EQ(form.Timer1->Interval(), odd.Interval);
  EXPECT_EQ(form.FocusOnPlay, odd.FocusOnPlay);
  EXPECT_EQ(form.FileListBox1->Directory(), Home());    // no "Dir": the music folder
  EXPECT_EQ(form.ClientHeight(), form.GIF1->height());  // "Min" was never given: collapsed
}

INSTANTIATE_TEST_SUITE_P(Files, OddSettingsTest, testing::ValuesIn(kOddSettings),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
