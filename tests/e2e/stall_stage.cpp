#include "tests/e2e/stall_stage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include "tests/e2e/heard.h"
#include "tests/e2e/player_layout.h"

namespace {

// A healthy share lists a small folder in milliseconds; the folder list shows it by then.
constexpr int kSettleMs = 1000;
constexpr double kSilenceAfterMs = 300;

QStringList PlayInListOrder(const QString& folder, int gapSeconds) {
  return {QStringLiteral("Mode=2"), QStringLiteral("Pause=%1").arg(gapSeconds),
          QStringLiteral("Min=0"), QStringLiteral("Dir=") + folder};
}

}  // namespace

TStallStage::TStallStage(const TPulseDaemon& daemon, TPlayerProcess& player, const QString& source,
                         int longestStallSeconds)
    : share(source, longestStallSeconds),
      daemon_(daemon),
      player_(player),
      source_(QDir(source).canonicalPath()) {
  if (!display.Ok()) {
    Fail(display.Error());
  } else if (!share.Ok()) {
    Fail(share.Error());
  }
}

bool TStallStage::Fail(const QString& why) {
  if (error_.isEmpty()) error_ = why;
  return false;
}

QString TStallStage::OnShare(const QString& name) const {
  return name.isEmpty() ? share.MountPoint() : share.MountPoint() + u'/' + name;
}

bool TStallStage::Write(const QString& name, const TTone& tone) {
  const QString path = source_ + u'/' + name;
  if (!QDir().mkpath(QFileInfo(path).path())) return Fail(QStringLiteral("cannot make ") + path);
  WriteTone(path, tone);
  return true;
}

bool TStallStage::Start(const QString& folder, int gapSeconds) {
  if (!Ok()) return false;
  QElapsedTimer clock;
  clock.start();
  if (!player_.Start(PlayInListOrder(folder, gapSeconds), display.Name())) {
    return Fail(player_.Error());
  }
  window_ = display.WaitForWindow(TPlayerProcess::kWindowTitle, kTimeoutMs);
  windowShownAfterMs_ = clock.elapsed();
  if (window_.isEmpty()) return Fail(QStringLiteral("no window; ") + player_.ErrorOutput());
  watch = std::make_unique<TWindowWatch>(display.Name(), window_);
  return watch->Ok() || Fail(watch->Error());
}

bool TStallStage::WaitUntilHeld() {
  return QTest::qWaitFor([&] { return share.Held() > 0; }, kTimeoutMs) ||
         Fail(QStringLiteral("the player never waited in the share"));
}

bool TStallStage::StopServer() {
  stoppedServer_ = std::make_unique<TStoppedServer>(daemon_);
  return stoppedServer_->Ok() || Fail(QStringLiteral("the sound server did not stop"));
}

bool TStallStage::Click(QPoint at) {
  return display.Click(window_, at) || Fail(QStringLiteral("xdotool did not click"));
}

bool TStallStage::ClickFile(int row) {
  return Click(PlayerLayout::FileRow(row));
}

// A click highlights a folder without opening it; End goes to the last, Return opens it.
bool TStallStage::OpenLastFolder() {
  return (display.Focus(window_) && Click(PlayerLayout::kFirstFolder) &&
          display.Keys({QStringLiteral("End"), QStringLiteral("Return")})) ||
         Fail(QStringLiteral("xdotool did not open the folder"));
}

bool TStallStage::ClickAFileWhileReadsHang() {
  if (!Write(QStringLiteral("a.wav"), kFirstTone) ||
      !Write(QStringLiteral("b.wav"), kClickedTone) || !Start(OnShare(), 60)) {
    return false;
  }
  const THeard heard = ListenUntil(
      daemon_,
      [](const THeard& heard) {
        return heard.spans.size() == 1 && heard.TrailingSilenceMs() >= kSilenceAfterMs;
      },
      kTimeoutMs);
  if (heard.spans.size() != 1) return Fail(QStringLiteral("the first file was not heard"));
  if (!share.Stall(TStallingShare::TStall::Reads)) return Fail(share.Error());
  watch->BeginStretch();
  return ClickFile(1) && WaitUntilHeld();
}

bool TStallStage::OpenAFolderWhileListingsHang() {
  for (std::size_t file = 0; file < std::size(kFolderTones); ++file) {
    if (!Write(QStringLiteral("album/%1.wav").arg(file + 1), kFolderTones[file])) {
      return false;
    }
  }
  if (!Start(OnShare(), 1)) return false;
  QTest::qWait(kSettleMs);
  if (!share.Stall(TStallingShare::TStall::Listings)) return Fail(share.Error());
  watch->BeginStretch();
  return OpenLastFolder() && WaitUntilHeld();
}

bool TStallStage::StartOnAHungShare() {
  if (!Write(QStringLiteral("a.wav"), kFirstTone)) return false;
  if (!share.Stall(TStallingShare::TStall::Everything)) return Fail(share.Error());
  if (!Start(OnShare(), 1)) return false;
  watch->BeginStretch();
  return true;
}

bool TStallStage::PauseWithTheServerStopped() {
  if (!Write(QStringLiteral("playing.wav"), kPlayingTone) || !Start(source_, 60)) return false;
  const THeard heard = ListenUntil(
      daemon_,
      [](const THeard& heard) {
        return !heard.spans.empty() &&
               heard.Ms(heard.recording.Frames() - heard.spans[0].begin) >= kSilenceAfterMs;
      },
      kTimeoutMs);
  if (heard.spans.empty()) return Fail(QStringLiteral("the file was not heard"));
  if (!StopServer()) return false;
  watch->BeginStretch();
  return Click(PlayerLayout::kPausePicture);
}
