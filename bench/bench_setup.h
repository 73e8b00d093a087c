#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

#include "tests/e2e/player_process.h"
#include "tests/support/pulse_daemon.h"

// Things every benchmark of the real player does: settings that play the start folder once in
// list order, and waiting for the first sound on the sink's clock.
QStringList PlayFolderOnce(const QString& folder);
// The first loud frame at or after `from`, waiting for it up to `timeoutMs`.
std::optional<std::int64_t> WaitForSoundFrom(const TPulseDaemon& daemon, std::int64_t from,
                                             int timeoutMs);
// Stops the benchmark with a message when a set-up step failed.
void Require(bool ok, const QString& what);

// Another player started on a file with a server's address, to measure beside the player.
struct TReference {
  QString Name;
  QString Program;
  QStringList Arguments;
};
TReference PaplayOn(const QString& file);
TReference MpvOn(const QString& file);
std::unique_ptr<QProcess> StartReference(const TReference& reference, const QString& server);
