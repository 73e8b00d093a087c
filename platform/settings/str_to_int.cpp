#include "platform/settings/str_to_int.h"

#include <optional>

#include "platform/errors.h"

namespace {

constexpr int kMaxHexDigits = 8;
constexpr std::uint64_t kNegativeLimit = std::uint64_t{1} << 31;  // magnitude of INT32_MIN

bool IsBlank(QChar c) {
  return c.unicode() <= u' ';
}

int HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

std::optional<std::uint32_t> ParseHexPattern(QStringView digits) {
  if (digits.isEmpty() || digits.size() > kMaxHexDigits) return std::nullopt;
  std::uint32_t pattern = 0;
  for (const QChar c : digits) {
    const int digit = HexDigitValue(c.unicode());
    if (digit < 0) return std::nullopt;
    pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
  }
  return pattern;
}

// The magnitude, or nothing once it passes `limit`, so a long run of digits never wraps round.
std::optional<std::uint64_t> ParseDecimalMagnitude(QStringView digits, std::uint64_t limit) {
  if (digits.isEmpty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (const QChar c : digits) {
    const char16_t unit = c.unicode();
    if (unit < u'0' || unit > u'9') return std::nullopt;
    magnitude = magnitude * 10 + (unit - u'0');
    if (magnitude > limit) return std::nullopt;
  }
  return magnitude;
}

}  // namespace

bool TryStrToInt(const QString& text, std::int32_t& value) {
  QStringView rest(text);
  bool negative = false;
  bool hex = false;
  if (rest.size() >= 2 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X')) {
    // Read as "$" in place of "0x": no blanks or sign can come before it then.
    hex = true;
    rest = rest.sliced(2);
  } else {
    while (!rest.isEmpty() && IsBlank(rest.front())) rest = rest.sliced(1);
    if (!rest.isEmpty() && (rest.front() == u'+' || rest.front() == u'-')) {
      negative = rest.front() == u'-';
      rest = rest.sliced(1);
    }
    hex = rest.startsWith(u'$');
    if (hex) rest = rest.sliced(1);
  }

  if (hex) {
    const std::optional<std::uint32_t> pattern = ParseHexPattern(rest);
    if (!pattern) return false;
    value = static_cast<std::int32_t>(negative ? 0u - *pattern : *pattern);
    return true;
  }
  const std::optional<std::uint64_t> magnitude =
      ParseDecimalMagnitude(rest, negative ? kNegativeLimit : kNegativeLimit - 1);
  if (!magnitude) return false;
  const auto signedMagnitude = static_cast<std::int64_t>(*magnitude);
  value = static_cast<std::int32_t>(negative ? -signedMagnitude : signedMagnitude);
  return true;
}

std::int32_t StrToInt(const QString& text) {
  std::int32_t value = 0;
  if (!TryStrToInt(text, value)) throw EConvertError(text);
  return value;
}
