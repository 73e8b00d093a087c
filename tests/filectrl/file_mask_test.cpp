#include "platform/filectrl/file_mask.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "platform/native_path.h"
#include "tests/support/qt_printers.h"

namespace {

struct TMaskCase {
  const char* name;
  const char* mask;
  QString file;
  bool matches;
};

void PrintTo(const TMaskCase& c, std::ostream* out) {
  *out << '"' << c.mask << "\" ~ \"" << c.file.toStdString() << '"';
}

class FileMaskMatch : public testing::TestWithParam<TMaskCase> {};

TEST_P(FileMaskMatch, MatchesTheWholeNameIgnoringCase) {
  const TMaskCase& c = GetParam();
  EXPECT_EQ(TFileMask(QString::fromUtf8(c.mask)).Matches(c.file), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileMaskMatch,
    testing::Values(
        // Whole names, ignoring case either way.
        TMaskCase{"star_dot_wav", "*.wav", "song.wav", true},
        TMaskCase{"upper_case_name", "*.wav", "SONG.WAV", true},
        TMaskCase{"upper_case_mask", "*.WAV", "song.wav", true},
        TMaskCase{"name_goes_on_after", "*.wav", "song.wav.bak", false},
        TMaskCase{"dot_missing", "*.wav", "songwav", false},
        TMaskCase{"star_matches_nothing", "*.wav", ".wav", true},
        TMaskCase{"part_of_the_name", "song", "my song", false},
        TMaskCase{"star_alone", "*", "anything at all", true},
        // Unicode letters fold too; "?" is one character, even outside the basic plane.
        TMaskCase{"accented_letters_fold", "été*", "ÉTÉ 1.wav", true},
        TMaskCase{"query_one_letter", "?.wav", "a.wav", true},
        TMaskCase{"query_not_two_letters", "?.wav", "ab.wav", false},
        TMaskCase{"query_not_nothing", "?.wav", ".wav", false},
        TMaskCase{"query_one_emoji", "?.wav", QString::fromUtf8("\xF0\x9F\x8E\xB5.wav"), true},
        // Blanks belong to the piece they are in.
        TMaskCase{"leading_blank_missing", " *.jpg", "a.jpg", false},
        TMaskCase{"leading_blank_there", " *.jpg", " a.jpg", true},
        TMaskCase{"blank_after_separator_missing", " *.jpg; *.avi", "movie.avi", false},
        TMaskCase{"blank_after_separator_there", " *.jpg; *.avi", " movie.avi", true},
        TMaskCase{"trailing_blank_missing", "*.jpg ", "a.jpg", false},
        // Several pieces: any of them.
        TMaskCase{"second_piece", "*.wav;*.mid", "a.MID", true},
        TMaskCase{"first_piece", "*.wav;*.mid", "a.wav", true},
        TMaskCase{"no_piece", "*.wav;*.mid", "a.midi", false},
        TMaskCase{"empty_last_piece", "*.wav;", "a.wav", true},
        TMaskCase{"empty_mask", "", "a.wav", false},
        TMaskCase{"separators_only", ";;", "a.wav", false},
        // Extensions among many, and beside other pieces.
        TMaskCase{"one_extension_of_many", "*.wav;*.FLAC;*.ogg;*.it", "b.flac", true},
        TMaskCase{"extension_is_the_last_part", "*.wav;*.it", "song.wit", false},
        TMaskCase{"extension_not_the_last_part", "*.wav;*.it", "a.it.part", false},
        TMaskCase{"extension_of_two_parts", "*.tar.gz", "a.TAR.GZ", true},
        TMaskCase{"extension_beside_a_pattern", "*.wav;a*", "abc", true},
        TMaskCase{"extension_with_a_query", "*.w?v", "a.wov", true},
        TMaskCase{"extension_not_utf8_name", "*.wav", DecodeFileName("\xFF.wav"), true},
        // Stars in the middle, taken anywhere they fit.
        TMaskCase{"stars_around_letters", "*a*b*c", "xaybzc", true},
        TMaskCase{"stars_last_letter_missing", "*a*b*c", "xaybz", false},
        TMaskCase{"stars_letters_in_another_order", "*a*b*c", "cba", false},
        TMaskCase{"star_ends_need_two_letters", "a*a", "a", false},
        TMaskCase{"star_between_nothing", "a*a", "aa", true},
        TMaskCase{"two_stars_together", "a**b", "ab", true},
        TMaskCase{"repeated_part", "*ab*ab", "abab", true},
        TMaskCase{"repeated_part_after_a_false_start", "*ab*ab", "aabab", true},
        TMaskCase{"query_not_two_letters_inside", "t?ck*", "track", false},
        TMaskCase{"query_last", "*.?", "x.y", true},
        // Characters special to other pattern languages are plain here.
        TMaskCase{"brackets_in_the_name", "*.wav", "[live] set.wav", true},
        TMaskCase{"brackets_no_class", "[ab].wav", "a.wav", false},
        TMaskCase{"brackets_plain", "[ab].wav", "[AB].wav", true},
        TMaskCase{"dot_plain", "a.b", "axb", false},
        TMaskCase{"bar_no_alternative", "(x)|y", "y", false},
        TMaskCase{"parentheses_and_bar_plain", "(x)|y", "(X)|Y", true},
        TMaskCase{"backslash_and_plus_plain", "\\d+", "\\D+", true},
        TMaskCase{"anchors_plain", "^$", "^$", true},
        TMaskCase{"quote_end_plain", "*\\E*", "a\\Eb", true},
        // Names with line breaks are still one name.
        TMaskCase{"star_over_a_line_break", "a*b", "a\nb", true},
        TMaskCase{"query_a_line_break", "a?b", "a\nb", true},
        // A byte that is not UTF-8 is one character of the name.
        TMaskCase{"byte_not_utf8_in_the_name", "*.wav", DecodeFileName("caf\xE9.wav"), true},
        TMaskCase{"query_a_byte_not_utf8", "caf?.wav", DecodeFileName("caf\xE9.wav"), true},
        TMaskCase{"byte_not_utf8_is_one_character", "caf??.wav", DecodeFileName("caf\xE9.wav"),
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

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
