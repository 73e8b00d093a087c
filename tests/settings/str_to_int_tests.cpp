#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/errors.h"
#include "platform/settings/str_to_int.h"

namespace {

struct Conversion {
  QString text;
  std::optional<std::int32_t> expected;  // nothing: not a number
};

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

const Conversion kConversions[] = {
    {"-3", -3},
    {" 7", 7},
    {"0x1F", 31},
    {"0X1f", 31},
    {"$1F", 31},
    {"$1f", 31},
    {"-$1F", -31},
    {"+$10", 16},
    {"-$10", -16},
    {"+5", 5},
    {"0", 0},
    {"-0", 0},
    {"$0", 0},
    {"0x0", 0},
    {"00000000000000000042", 42},
    {"2147483647", kMax},
    {"-2147483648", kMin},
    {"$7FFFFFFF", kMax},
    {"$12345678", 0x12345678},
    {"$00000001", 1},
    {"$FFFFFFFF", -1},  // eight digits are a 32-bit pattern
    {"$80000000", kMin},
    {"-$80000000", kMin},
    {"-$FFFFFFFF", 1},
    {"\t7", 7},  // every code up to the blank is skipped, tabs and line breaks too
    {"\r\n 8", 8},
    {" \t -9", -9},
    {QString(QChar(u'\0')) + "6", 6},
    {"   $A", 10},
    {"12ab", std::nullopt},
    {"7 ", std::nullopt},
    {"7\t", std::nullopt},
    {"", std::nullopt},
    {" ", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {"$", std::nullopt},
    {"-$", std::nullopt},
    {"$123456789", std::nullopt},  // nine hexadecimal digits
    {"$000000001", std::nullopt},
    {"$1G", std::nullopt},
    {"$ 1", std::nullopt},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},  // far beyond 32 bits must not wrap round
    {"0x", std::nullopt},
    {"0x 1F", std::nullopt},
    {"0x-1", std::nullopt},
    {" 0x1F", std::nullopt},  // "0x" counts only at the very start
    {"-0x1F", std::nullopt},
    {"0x123456789", std::nullopt},
    {"x1", std::nullopt},
    {"--1", std::nullopt},
    {"+-1", std::nullopt},
    {"- 1", std::nullopt},
    {"1e3", std::nullopt},
    {"1.5", std::nullopt},
    {"1,000", std::nullopt},
    {"yes", std::nullopt},
    {QString(QChar(u'\u00A0')) + "7", std::nullopt},  // a no-break space is no blank
    {QString(QChar(u'\u0663')), std::nullopt},        // a digit outside ASCII
    {QString(QChar(u'\uFF11')), std::nullopt},
    {QString("7") + QChar(u'\0'), std::nullopt},
};

TEST(StrToIntTest, ConvertsExactlyTheNumbersOfThePlatformRule) {
  for (const Conversion& conversion : kConversions) {
    SCOPED_TRACE(conversion.text.toStdString());
    constexpr std::int32_t kUntouched = 123456;
    std::int32_t value = kUntouched;
    const bool converted = TryStrToInt(conversion.text, value);
    ASSERT_EQ(converted, conversion.expected.has_value());
    if (conversion.expected) {
      EXPECT_EQ(value, *conversion.expected);
      EXPECT_EQ(StrToInt(conversion.text), *conversion.expected);
    } else {
      EXPECT_EQ(value, kUntouched);
      EXPECT_THROW(StrToInt(conversion.text), EConvertError);
    }
  }
}

TEST(StrToIntTest, TheErrorNamesTheTextAsGiven) {
  const QString texts[] = {"-", "12ab", "", " 0x1F"};
  for (const QString& text : texts) {
    try {
      StrToInt(text);
      ADD_FAILURE() << "no error for " << text.toStdString();
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
  }
}

}  // namespace
