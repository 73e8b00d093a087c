// The sound server stops while the window plays: the user is told once, the window answers,
// and once the server is back the cut file plays again from its start and the sequence goes on.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/velmora.h"
#include "platform/filectrl/file_list_box.h"
#include "platform/forms/glyph_button.h"
#include "platform/forms/timer.h"
#include "platform/media/player/media_player.h"
#include "tests/support/list_input.h"
#include "tests/support/pulse_daemon.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recorded_errors.h"
#include "tests/support/tone_writer.h"

namespace {

constexpr int kNoticeTimeoutMs = 5000;

TEST(ServerRestart, TheCutFilePlaysAgainUnaskedOnceTheServerIsBack) {
  TPulseDaemon daemon;
  ASSERT_TRUE(daemon.Ok()) << daemon.Error().toStdString();
  QTemporaryDir dir;
  const QString music = dir.filePath(QStringLiteral("music"));
  QDir().mkpath(music);
  const std::pair<const char*, std::int64_t> files[] = {
      {"a.wav", 1500}, {"b.wav", 200}, {"c.wav", 200}};
  for (const auto& [name, lengthMs] : files) {
    TTone tone;
    tone.LengthMs = lengthMs;
    WriteTone(music + u'/' + QLatin1String(name), tone);
  }
  QFile settings(dir.filePath(QStringLiteral("velmora.ini")));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(QStringLiteral("[Options]\nMode=2\nMin=0\nPause=1\nDir=%1\n").arg(music).toUtf8());
  settings.close();
  RecordedErrors::Take();

  TVelmora form(settings.fileName());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_EQ(form.MediaPlayer1->Mode(), mpPlaying);  // a.wav, from start-up

  daemon.Kill();
  // The notice is posted from the output's thread and arrives through the message loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.MediaPlayer1->NotifyValue() == nvFailure; },
                              kNoticeTimeoutMs));
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpStopped);
  EXPECT_FALSE(form.Timer1->Enabled());
  const QStringList errors = RecordedErrors::Take();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral("No sound output is reachable: ")))
      << errors[0].toStdString();

  // The window answers while the player waits for the server, and says nothing more.
  QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(form.SpeedButton1->Hint(), QStringLiteral("Mode 3 - Repeat"));
  QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
  QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
  QTest::qWait(2 * TMediaPlayer::kOutputCheckMs);
  EXPECT_EQ(RecordedErrors::Take(), QStringList());
  EXPECT_EQ(form.MediaPlayer1->Mode(), mpStopped);

  ASSERT_TRUE(daemon.Restart()) << daemon.Error().toStdString();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return form.MediaPlayer1->Mode() == mpPlaying; }, kNoticeTimeoutMs));
  EXPECT_EQ(form.MediaPlayer1->FileName().section(u'/', -1), QStringLiteral("a.wav"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Timer1->Enabled(); }, kNoticeTimeoutMs));
  EXPECT_EQ(form.MediaPlayer1->NotifyValue(), nvSuccessful);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return form.MediaPlayer1->FileName().section(u'/', -1) == QStringLiteral("b.wav"); },
      kNoticeTimeoutMs));
  EXPECT_EQ(RecordedErrors::Take(), QStringList());
}

}  // namespace
