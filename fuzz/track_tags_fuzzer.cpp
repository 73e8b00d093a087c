// The tag reader on a file of any bytes, under the name of each tagged type: it returns what
// it could read and never fails, and a picture it takes is within its bound.
#include <cstdlib>

#include "fuzz/fuzz_file.h"
#include "platform/desktop/track_tags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* name : {"fuzz.mp3", "fuzz.flac", "fuzz.ogg", "fuzz.m4a", "fuzz.wav"}) {
    const TTrackTags tags = ReadTrackTags(WriteFuzzFile(name, data, size));
    if (tags.Cover.Data.size() > kMaxCoverBytes || tags.TrackNumber < 0) std::abort();
  }
  return 0;
}
