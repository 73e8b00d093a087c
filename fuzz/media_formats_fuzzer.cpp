// The open paths of the media device (FFmpeg's libraries) and the module device (libopenmpt)
// on a file of any bytes: a container, a raw stream and a module. FFmpeg recognises a format
// by its contents, helped by the name's extension.
#include "fuzz/fuzz_file.h"
#include "fuzz/open_and_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* name : {"fuzz.m4a", "fuzz.aac", "fuzz.wv", "fuzz.mod"}) {
    OpenAndRead(WriteFuzzFile(name, data, size));
  }
  return 0;
}
