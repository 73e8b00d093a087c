#pragma once

#include <QByteArray>
#include <optional>
#include <utility>
#include <vector>

// Environment variables set or removed for as long as it lives; each goes back to what it was.
class TScopedEnvironment {
 public:
  TScopedEnvironment() = default;
  ~TScopedEnvironment();
  TScopedEnvironment(const TScopedEnvironment&) = delete;
  TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

  void Set(const char* name, const QByteArray& value);
  void Unset(const char* name);

 private:
  void Save(const char* name);

  // Each variable's value before the first change, nullopt when it was not set.
  std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};
