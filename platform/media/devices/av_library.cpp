#include "platform/media/devices/av_library.h"

#include <dlfcn.h>

#include <QStringList>

#include "platform/media/devices/shared_library.h"

namespace {

struct TAvLoad {
  TAvLibrary library;
  QString failure;  // empty when every function was found
};

// One library of the version the device was built against, by its soname; the failures of
// those that cannot be opened are added to `failures`.
struct THandle {
  THandle(const char* soname, const QStringList& folders, QStringList& failures) : soname(soname) {
    QString why;
    handle = OpenSharedLibrary(soname, folders, why);
    if (handle == nullptr) failures << why;
  }
  QByteArray soname;
  void* handle = nullptr;
};

TAvLoad Load() {
  TAvLoad load;
  const QStringList folders = SharedLibraryFolders();
  QStringList failures;
  const THandle avformat("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR), folders,
                         failures);
  const THandle avcodec("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), folders, failures);
  const THandle avutil("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), folders, failures);
  const THandle swresample("libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR), folders,
                           failures);
#define VELMORA_AV_LOAD(from, function)                                                  \
  if (from.handle != nullptr) {                                                          \
    load.library.function =                                                              \
        reinterpret_cast<decltype(&::function)>(dlsym(from.handle, #function));          \
    if (load.library.function == nullptr) failures << from.soname + " lacks " #function; \
  }
  VELMORA_AV_FUNCTIONS(VELMORA_AV_LOAD)
#undef VELMORA_AV_LOAD
  load.failure = failures.join(QStringLiteral("; "));
  return load;
}

const TAvLoad& Loaded() {
  static const TAvLoad load = Load();
  return load;
}

}  // namespace

const TAvLibrary* AvLibrary() {
  return Loaded().failure.isEmpty() ? &Loaded().library : nullptr;
}

QString AvLibraryFailure() {
  return Loaded().failure;
}
