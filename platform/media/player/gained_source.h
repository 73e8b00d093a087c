#pragma once

#include <memory>

#include "platform/media/source/media_source.h"

// `source` played at `factor`: its samples are scaled as they are read, before the decoder
// hands them on. A factor of exactly 1 gives `source` itself, so a file without a gain is
// played sample for sample as decoded.
std::unique_ptr<TMediaSource> WithGain(std::unique_ptr<TMediaSource> source, double factor);
