#pragma once

#include <QString>
#include <optional>

// How the player goes on after a track, as the desktop's media controls see it.
enum class TLoopStatus { None, Track, Playlist };

struct TPlayOrder {
  bool Shuffle = false;
  TLoopStatus Loop = TLoopStatus::None;

  bool operator==(const TPlayOrder&) const = default;
};

// "None", "Track" or "Playlist", as the bus names them.
QString LoopStatusName(TLoopStatus loop);
std::optional<TLoopStatus> LoopStatusNamed(const QString& name);
