// The number conversion on any text: TryStrToInt and StrToInt agree on every input.
#include <cstdlib>

#include "platform/errors.h"
#include "platform/settings/str_to_int.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  std::int32_t value = 12345;
  const bool converted = TryStrToInt(text, value);
  if (!converted && value != 12345) std::abort();  // a failure leaves the value as it was
  try {
    if (StrToInt(text) != value || !converted) std::abort();
  } catch (const EConvertError&) {
    if (converted) std::abort();
  }
  return 0;
}
