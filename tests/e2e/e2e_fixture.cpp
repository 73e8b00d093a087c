#include "tests/e2e/e2e_fixture.h"

#include <QDir>

namespace {

constexpr int kFirstSoundTimeoutMs = 15000;

}  // namespace

void PlayerE2ETest::SetUp() {
  ASSERT_TRUE(daemon.Ok()) << daemon.Error().toStdString();
  ASSERT_TRUE(media.isValid());
}

QString PlayerE2ETest::WriteMedia(const QString& name, const TTone& tone) const {
  return WriteTone(media.filePath(name), tone);
}

QString PlayerE2ETest::StartFolder() const {
  return QStringLiteral("Dir=") + QDir(media.path()).canonicalPath();
}

void PlayerE2ETest::StartPlayer(const QStringList& options, const QString& display,
                                TPlayerProcess::TSettingsPlace place) {
  ASSERT_TRUE(player.Start(options, display, place)) << player.Error().toStdString();
}

THeard PlayerE2ETest::ListenUntilSoundFor(double milliseconds) {
  return ListenUntil(
      daemon,
      [&](const THeard& heard) {
        return !heard.spans.empty() &&
               heard.Ms(heard.recording.Frames() - heard.spans.front().begin) >= milliseconds;
      },
      kFirstSoundTimeoutMs + int(milliseconds));
}

THeard PlayerE2ETest::ListenUntilEnded(std::size_t spans, double silenceMs, int timeoutMs) {
  return ListenUntil(
      daemon,
      [&](const THeard& heard) {
        return heard.spans.size() > spans ||
               (heard.spans.size() == spans && heard.TrailingSilenceMs() >= silenceMs);
      },
      timeoutMs);
}
