#include "platform/desktop/play_order.h"

#include <array>
#include <utility>

namespace {

const std::array<std::pair<TLoopStatus, QString>, 3> kNames = {{
    {TLoopStatus::None, QStringLiteral("None")},
    {TLoopStatus::Track, QStringLiteral("Track")},
    {TLoopStatus::Playlist, QStringLiteral("Playlist")},
}};

}  // namespace

QString LoopStatusName(TLoopStatus loop) {
  for (const auto& [status, name] : kNames) {
    if (status == loop) return name;
  }
  return kNames.front().second;
}

std::optional<TLoopStatus> LoopStatusNamed(const QString& name) {
  for (const auto& [status, statusName] : kNames) {
    if (statusName == name) return status;
  }
  return std::nullopt;
}
