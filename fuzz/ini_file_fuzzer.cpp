// The settings reader on a settings file of any bytes.
#include <cstdlib>

#include "fuzz/fuzz_file.h"
#include "platform/settings/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TIniFile ini(WriteFuzzFile("velmora.ini", data, size));
  const QString options = QStringLiteral("Options");
  for (const char* key : {"Ext", "Dir", "Mode", "Pause", "Focus", "Min"}) {
    const QString name = QLatin1String(key);
    const QString text = ini.ReadString(options, name, QString());
    if (text.size() > TIniFile::kMaxValueLength) std::abort();
    ini.ReadInteger(options, name, 1);
    ini.ReadBool(options, name, true);
  }
  return 0;
}
