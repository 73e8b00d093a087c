#include "tests/support/scoped_environment.h"

#include <QtGlobal>
#include <algorithm>

TScopedEnvironment::~TScopedEnvironment() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      qputenv(name.constData(), *value);
    } else {
      qunsetenv(name.constData());
    }
  }
}

void TScopedEnvironment::Set(const char* name, const QByteArray& value) {
  Save(name);
  qputenv(name, value);
}

void TScopedEnvironment::Unset(const char* name) {
  Save(name);
  qunsetenv(name);
}

void TScopedEnvironment::Save(const char* name) {
  const bool saved = std::any_of(saved_.begin(), saved_.end(),
                                 [name](const auto& entry) { return entry.first == name; });
  if (saved) return;
  saved_.emplace_back(name, qEnvironmentVariableIsSet(name)
                                ? std::optional<QByteArray>(qgetenv(name))
                                : std::nullopt);
}
