// Draws the program's pictures into the given folder (the project's assets/).
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/make_pictures/banner_gif.h"
#include "tools/make_pictures/dib_writer.h"
#include "tools/make_pictures/drawings.h"

namespace {

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  try {
    WriteFile(folder + "/velmora.ico", EncodeIco16(DrawIcon()));
    WriteFile(folder + "/mode.bmp", EncodeBmp16(DrawModeGlyph()));
    WriteFile(folder + "/exit.bmp", EncodeBmp16(DrawExitGlyph()));
    WriteBannerGif(folder + "/banner.gif");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
  return 0;
}
