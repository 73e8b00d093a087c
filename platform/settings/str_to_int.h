#pragma once

#include <QString>
#include <cstdint>

// The platform's text-to-integer conversion. A text beginning with "0x" or "0X" reads as if those
// two characters were "$". Then characters up to and including the blank (codes 0 to 32, so tabs
// and line breaks too) are skipped, an optional "+" or "-" follows, then either decimal digits or
// "$" and one to eight hexadecimal digits, and nothing after them. Decimal values must fit 32
// bits; hexadecimal digits are a 32-bit pattern, so "$FFFFFFFF" is -1.

// False, with `value` left as it was, when the text is not such a number.
bool TryStrToInt(const QString& text, std::int32_t& value);
// Throws EConvertError ("'text' is not a valid integer value") when the text is not a number.
std::int32_t StrToInt(const QString& text);
