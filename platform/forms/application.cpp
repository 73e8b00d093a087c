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

// What the report of `error` says: its message as a sentence.
QString ReportText(const Exception& error) {
  return error.Message() + u'.';
}

}  // namespace

TApplication::TApplication(const QString& executablePath)
    : title_(TitleFromExecutable(executablePath)),
      exeDir_(QFileInfo(executablePath).absolutePath()) {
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
  holdingReports_ = true;
  creating_ = true;
  Dispatch(onCreate);
  creating_ = false;
  showWhileCreating_.stop();
  for (const TNotifyEvent& handler : std::exchange(afterCreation_, {})) {
    if (!terminated_) Dispatch(handler);
  }
  holdingReports_ = false;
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
  if (!openReport_.isEmpty()) return;
  openReport_ = ReportText(error);
  if (!holdingReports_) {
    Report(openReport_);
    return;
  }
  held_ = true;
  QMetaObject::invokeMethod(
      qApp, [this] { ShowHeldReport(); }, Qt::QueuedConnection);
}

void TApplication::ShowHeldReport() {
  if (!std::exchange(held_, false)) return;
  Report(openReport_);
}

void TApplication::Report(const QString& text) {
  const auto done = qScopeGuard([this] { openReport_.clear(); });
  if (report_) {
    report_(title_, text);
  } else {
    ShowErrorBox(text);
  }
}

// Over the main form, so it is seen with the window it is about; on its own while the form is
// out of sight, where a window manager would hide it with the form.
void TApplication::ShowErrorBox(const QString& text) {
  const bool inSight = mainForm_ && mainForm_->isVisible() && !mainForm_->isMinimized();
  QMessageBox box(QMessageBox::Critical, title_, text, QMessageBox::Ok,
                  inSight ? mainForm_.data() : nullptr);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box_ = &box;
  box.exec();
}

void TApplication::WithdrawReport(const Exception& error) {
  if (openReport_.isEmpty() || openReport_ != ReportText(error)) return;
  if (std::exchange(held_, false)) {
    openReport_.clear();
  } else if (box_) {
    box_->close();
  }
}

void TApplication::SetErrorReport(TErrorReport report) {
  report_ = std::move(report);
}
