#include "platform/filectrl/file_mask.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "platform/native_path.h"
#include "tests/support/qt_printers.h"

namespace {

struct TMaskCase {
  const char* mask;
  QString name;
  bool matches;
};

void PrintTo(const TMaskCase& c, std::ostream* out) {
  *out << '"' << c.mask << "\" ~ \"" << c.name.toStdString() << '"';
}

class FileMaskMatch : public testing::TestWithParam<TMaskCase> {};

TEST_P(FileMaskMatch, MatchesTheWholeNameIgnoringCase) {
  const TMaskCase& c = GetParam();
  EXPECT_EQ(TFileMask(QString::fromUtf8(c.mask)).Matches(c.name), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileMaskMatch,
    testing::Values(
        // Whole names, ignoring case either way.
        TMaskCase{"*.wav", "song.wav", true}, TMaskCase{"*.wav", "SONG.WAV", true},
        TMaskCase{"*.WAV", "song.wav", true}, TMaskCase{"*.wav", "song.wav.bak", false},
        TMaskCase{"*.wav", "songwav", false}, TMaskCase{"*.wav", ".wav", true},
        TMaskCase{"song", "my song", false}, TMaskCase{"*", "anything at all", true},
        // Unicode letters fold too; "?" is one character, even outside the basic plane.
        TMaskCase{"été*", "ÉTÉ 1.wav", true}, TMaskCase{"?.wav", "a.wav", true},
        TMaskCase{"?.wav", "ab.wav", false}, TMaskCase{"?.wav", ".wav", false},
        TMaskCase{"?.wav", QString::fromUtf8("\xF0\x9F\x8E\xB5.wav"), true},
        // Blanks belong to the piece they are in.
        TMaskCase{" *.jpg", "a.jpg", false}, TMaskCase{" *.jpg", " a.jpg", true},
        TMaskCase{" *.jpg; *.avi", "movie.avi", false},
        TMaskCase{" *.jpg; *.avi", " movie.avi", true}, TMaskCase{"*.jpg ", "a.jpg", false},
        // Several pieces: any of them.
        TMaskCase{"*.wav;*.mid", "a.MID", true}, TMaskCase{"*.wav;*.mid", "a.wav", true},
        TMaskCase{"*.wav;*.mid", "a.midi", false}, TMaskCase{"*.wav;", "a.wav", true},
        TMaskCase{"", "a.wav", false}, TMaskCase{";;", "a.wav", false},
        // Stars in the middle, taken anywhere they fit.
        TMaskCase{"*a*b*c", "xaybzc", true}, TMaskCase{"*a*b*c", "xaybz", false},
        TMaskCase{"*a*b*c", "cba", false}, TMaskCase{"a*a", "a", false},
        TMaskCase{"a*a", "aa", true}, TMaskCase{"a**b", "ab", true},
        TMaskCase{"*ab*ab", "abab", true}, TMaskCase{"*ab*ab", "aabab", true},
        TMaskCase{"t?ck*", "track", false}, TMaskCase{"*.?", "x.y", true},
        // Characters special to other pattern languages are plain here.
        TMaskCase{"*.wav", "[live] set.wav", true}, TMaskCase{"[ab].wav", "a.wav", false},
        TMaskCase{"[ab].wav", "[AB].wav", true}, TMaskCase{"a.b", "axb", false},
        TMaskCase{"(x)|y", "y", false}, TMaskCase{"(x)|y", "(X)|Y", true},
        TMaskCase{"\\d+", "\\D+", true}, TMaskCase{"^$", "^$", true},
        TMaskCase{"*\\E*", "a\\Eb", true},
        // Names with line breaks are still one name.
        TMaskCase{"a*b", "a\nb", true}, TMaskCase{"a?b", "a\nb", true},
        // A byte that is not UTF-8 is one character of the name.
        TMaskCase{"*.wav", DecodeFileName("caf\xE9.wav"), true},
        TMaskCase{"caf?.wav", DecodeFileName("caf\xE9.wav"), true},
        TMaskCase{"caf??.wav", DecodeFileName("caf\xE9.wav"), false}));

TEST(FileMask, KeepsItsTextAsGiven) {
  for (const QString& text :
       {QStringLiteral(" *.jpg; *.avi"), QStringLiteral(""), QStringLiteral("*.wav;*.mid")}) {
    EXPECT_EQ(TFileMask(text).Text(), text);
  }
}

// Any text without wildcards or ";" is a mask that matches exactly itself, in either case,
// however strange its characters.
TEST(FileMask, PlainTextMatchesItself) {
  const QStringList texts = {
      QStringLiteral("(?i)x"), QStringLiteral("[z-a]"), QStringLiteral("\\Q\\E\\"),
      QStringLiteral("a{2,}"), QStringLiteral("$^.+|"), QString(QChar(0xD800)) + u'x',
      QString(QChar(0xDC81)),  QStringLiteral("Ωmega"), QString(QChar(0))};
  for (const QString& text : texts) {
    const TFileMask mask(text);
    EXPECT_TRUE(mask.Matches(text)) << text.toStdString();
    EXPECT_TRUE(mask.Matches(text.toUpper())) << text.toStdString();
    EXPECT_FALSE(mask.Matches(text + u'x')) << text.toStdString();
  }
}

// Patterns that make a backtracking matcher take exponential time still come back.
TEST(FileMask, ManyStarsAgainstALongNameComeBack) {
  const QString name(250, u'a');
  const TFileMask mask(QStringLiteral("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b"));
  EXPECT_FALSE(mask.Matches(name));
  EXPECT_TRUE(mask.Matches(name + u'b'));
}

}  // namespace
