// The file mask on any mask and name: the mask's text up to the first line break, the name
// after it. A mask without wildcards or ";" matches its own text.
#include <cstdlib>

#include "platform/filectrl/file_mask.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString input =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const qsizetype split = input.indexOf(u'\n');
  const QString maskText = split < 0 ? input : input.left(split);
  const QString name = split < 0 ? QString() : input.mid(split + 1);
  const TFileMask mask(maskText);
  mask.Matches(name);
  const bool plain = !maskText.contains(u'*') && !maskText.contains(u'?') &&
                     !maskText.contains(u';') && !maskText.isEmpty();
  if (plain && !mask.Matches(maskText)) std::abort();
  return 0;
}
