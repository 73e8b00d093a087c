#include "tests/app/velmora_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "platform/forms/timer.h"
#include "platform/media/devices/media_devices.h"
#include "platform/media/player/media_player.h"
#include "tests/support/tone_writer.h"

#include "tests/support/recorded_errors.h"

VelmoraFixture::VelmoraFixture() : previousDir_(QDir::currentPath()) {
  RecordedErrors::Take();
  QDir().mkpath(Home());
  environment_.Set("HOME", QFile::encodeName(Home()));
  environment_.Unset("XDG_CONFIG_HOME");
}

VelmoraFixture::~VelmoraFixture() {
  // An open given up on ends aside; its output must be gone before the sink goes.
  gate_->ReleaseAll();
  form_.reset();
  EXPECT_TRUE(QTest::qWaitFor([this] { return sink_.LiveOutputs() == 0; }, 5000));
  QDir::setCurrent(previousDir_);
}

void VelmoraFixture::WriteSettings(const QString& optionLines) {
  QFile file(Path(QStringLiteral("velmora.ini")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QStringLiteral("[Options]\n%1\n").arg(optionLines).toUtf8());
}

TVelmora& VelmoraFixture::Start(const QString& workingDir) {
  QDir::setCurrent(workingDir.isEmpty() ? root_.path() : workingDir);
  TMediaBackend media = sink_.Backend(
      [this, open = GatedOpener(gate_, TMediaDevices().Opener())](const QString& path) {
        mediaCalls_ << QStringLiteral("open ") + QFileInfo(path).fileName();
        return open(path);
      });
  media.PrepareSources = [this](const QStringList& names) {
    mediaCalls_ << QStringLiteral("ready ") + names.join(u' ');
  };
  media.Clock = clock_;
  form_ = std::make_unique<TVelmora>(Path(QStringLiteral("velmora.ini")), drives_, media);
  Application->ShowHeldReport();  // the first thing the message loop does
  return *form_;
}

TVelmora& VelmoraFixture::StartShown() {
  TVelmora& form = Start();
  form.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  return form;
}

QString VelmoraFixture::MakeFolder(const QString& name, const QStringList& files) {
  QDir(root_.path()).mkpath(name);
  for (const QString& file : files) {
    QFile(Path(name + u'/' + file)).open(QIODevice::WriteOnly);
  }
  return Path(name);
}

QString VelmoraFixture::MakeTones(const QString& name, const QStringList& files,
                                  std::int64_t lengthMs) {
  const QString folder = MakeFolder(name, {});
  double frequency = 220;
  for (const QString& file : files) {
    TTone tone;
    tone.Frequency = frequency *= 1.5;
    tone.LengthMs = lengthMs;
    WriteTone(folder + u'/' + file, tone);
  }
  return folder;
}

bool VelmoraFixture::WaitFor(const std::function<bool()>& done) {
  return QTest::qWaitFor(done, 2000);
}

bool VelmoraFixture::MainFormShows() {
  return WaitFor([] { return Application->MainForm() && Application->MainForm()->isVisible(); });
}

void VelmoraFixture::PlayToEnd() {
  sink_.RunToEnd();
  Application->ProcessMessages();
}

void VelmoraFixture::Tick() {
  Application->Dispatch([this] { form_->Timer1Timer(); });
}

bool VelmoraFixture::OutputReturns() {
  sink_.SetUnreachable(QString());
  Application->ProcessMessages();  // the look starts from the message loop
  clock_->Advance(TMediaPlayer::kOutputCheckMs);
  return WaitFor([this] { return form_->MediaPlayer1->Mode() == mpPlaying; });
}

void VelmoraFixture::LoseSoundOut(const QString& reason) {
  sink_.SetUnreachable(reason);
  sink_.Output()->Fail(reason);
}

std::function<QTime()> VelmoraFixture::EveryHundredth() {
  return [n = 0]() mutable { return QTime(12, 0).addMSecs(10 * n++); };
}

QString VelmoraFixture::NextAfterGap() {
  PlayToEnd();
  EXPECT_TRUE(form_->Timer1->Enabled());
  Tick();
  return PlayerFileName();
}

QString VelmoraFixture::PlayerFileName() const {
  return form_->MediaPlayer1->FileName().section(u'/', -1);
}
