// The media open path on a file of any bytes, under the name of each device's type: it opens
// or fails with EMCIDeviceError, and what opens reads a few blocks and rewinds.
#include "fuzz/fuzz_file.h"
#include "fuzz/open_and_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* name : {"fuzz.wav", "fuzz.mp3", "fuzz.mid"}) {
    OpenAndRead(WriteFuzzFile(name, data, size));
  }
  return 0;
}
