#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/e2e/heard.h"
#include "tests/e2e/player_process.h"
#include "tests/support/pulse_daemon.h"
#include "tests/support/tone_writer.h"

// One end-to-end test: its own sound server, a media folder it fills itself and the real
// player process, stopped before the server goes away.
class PlayerE2ETest : public testing::Test {
 protected:
  void SetUp() override;

  // Writes `tone` as `name` into the media folder; returns its path.
  QString WriteMedia(const QString& name, const TTone& tone) const;
  // The settings line that makes the player open the media folder at start-up.
  QString StartFolder() const;
  // Starts the player with these settings (offscreen unless `display` is given).
  void StartPlayer(
      const QStringList& options, const QString& display = QString(),
      TPlayerProcess::TSettingsPlace place = TPlayerProcess::TSettingsPlace::BesideTheProgram);
  // Listens until the first sound has gone on for `milliseconds`.
  THeard ListenUntilSoundFor(double milliseconds);
  // Listens until `spans` stretches of sound have been heard, the last followed by `silenceMs`
  // of silence (or until more than `spans` have begun).
  THeard ListenUntilEnded(std::size_t spans, double silenceMs, int timeoutMs);

  TPulseDaemon daemon;
  QTemporaryDir media;
  TPlayerProcess player{daemon.Server()};
};
