#include "platform/media/av_library.h"

#include <dlfcn.h>

#include <string>

namespace {

// The libraries of the versions the device was built against, by their sonames.
struct THandles {
  void* avformat = dlopen("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR), RTLD_LAZY);
  void* avcodec = dlopen("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), RTLD_LAZY);
  void* avutil = dlopen("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), RTLD_LAZY);
  void* swresample =
      dlopen("libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR), RTLD_LAZY);
};

bool Load(TAvLibrary& library) {
  const THandles handles;
  bool all = true;
#define VELMORA_AV_LOAD(from, function)                                              \
  library.function =                                                                 \
      handles.from == nullptr                                                        \
          ? nullptr                                                                  \
          : reinterpret_cast<decltype(&::function)>(dlsym(handles.from, #function)); \
  all = all && library.function != nullptr;
  VELMORA_AV_FUNCTIONS(VELMORA_AV_LOAD)
#undef VELMORA_AV_LOAD
  return all;
}

}  // namespace

const TAvLibrary* AvLibrary() {
  static TAvLibrary library;
  static const bool loaded = Load(library);
  return loaded ? &library : nullptr;
}
