#include "platform/forms/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopeGuard>
#include <utility>

#include "platform/errors.h"

TApplication* Application = nullptr;

namespace {

constexpr int kMaxTitleLength = 63;

void ShowMessageBox(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

}  // namespace

TApplication::TApplication(const QString& executablePath)
    : title_(TitleFromExecutable(executablePath)),
      exeDir_(QFileInfo(executablePath).absolutePath()),
      report_(ShowMessageBox) {
  if (!exeDir_.endsWith(u'/')) exeDir_ += u'/';
  showWhileCreating_.setSingleShot(true);
  showWhileCreating_.setInterval(kShowWhileCreatingMs);
  QObject::connect(&showWhileCreating_, &QTimer::timeout, [this] {
    // Shown by the program itself, or hidden on purpose: left as it is.
    if (mainForm_ && !mainForm_->testAttribute(Qt::WA_WState_ExplicitShowHide)) mainForm_->show();
  });
  QCoreApplication::setApplicationName(title_);
  Application = this;
}

TApplication::~TApplication() {
  if (Application == this) Application = nullptr;
}

QString TApplication::TitleFromExecutable(const QString& executablePath) {
  const QString base = QFileInfo(executablePath).completeBaseName();
  if (base.isEmpty()) return base;
  return (base.left(1) + base.mid(1).toLower()).left(kMaxTitleLength);
}

void TApplication::ProcessMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int TApplication::Run() {
  if (!terminated_) QApplication::exec();
  return 0;
}

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::exit(0);
}

void TApplication::Create(const TNotifyEvent& onCreate) {
  creating_ = true;
  Dispatch(onCreate);
  creating_ = false;
  showWhileCreating_.stop();
  for (const TNotifyEvent& handler : std::exchange(afterCreation_, {})) {
    if (!terminated_) Dispatch(handler);
  }
}

void TApplication::DispatchAfterCreation(const TNotifyEvent& handler) {
  if (creating_) {
    afterCreation_.push_back(handler);
  } else {
    Dispatch(handler);
  }
}

void TApplication::LongWaitBegins() {
  if (creating_ && !showWhileCreating_.isActive()) showWhileCreating_.start();
}

void TApplication::ShowException(const Exception& error) {
  if (reporting_) return;
  reporting_ = true;
  const auto done = qScopeGuard([this] { reporting_ = false; });
  report_(title_, error.Message() + u'.');
}

void TApplication::SetErrorReport(TErrorReport report) {
  report_ = std::move(report);
}
