#include <gtest/gtest.h>

#include "platform/native_path.h"

namespace {

TEST(NativePathTest, EveryNameConvertsBackToItsExactBytes) {
  const QByteArray names[] = {
      "song.wav",
      "caf\xC3\xA9 \xE2\x99\xAB.wav",  // valid UTF-8
      "\xF0\x9F\x8E\xB5 note.mid",     // outside the basic plane
      "latin1 caf\xE9.wav",            // a lone Latin-1 byte
      "\xFF\xFE\x80",                  // no UTF-8 at all
      "cut \xE2\x99",                  // a sequence cut short
      "\xC0\xAF overlong",             // an overlong form
      "\xED\xA0\x80 surrogate",        // an encoded surrogate
      "\xF0\x9F\x8E\xB5\xDC",          // a real pair next to a carried byte
      "\xEF\xBB\xBF bom\xEF\xBB\xBF",  // byte-order marks belong to the name
      "",
  };
  for (const QByteArray& bytes : names) {
    EXPECT_EQ(EncodeFileName(DecodeFileName(bytes)), bytes) << bytes.toHex().constData();
  }
}

TEST(NativePathTest, ValidNamesAreOrdinaryTextAndOthersShowReplacements) {
  EXPECT_EQ(DecodeFileName("caf\xC3\xA9"), QStringLiteral("caf\u00E9"));
  EXPECT_EQ(DisplayFileName(DecodeFileName("caf\xE9.wav")), QStringLiteral("caf\uFFFD.wav"));
  const QString music = DecodeFileName("\xF0\x9F\x8E\xB5");
  EXPECT_EQ(DisplayFileName(music), music);
}

}  // namespace
