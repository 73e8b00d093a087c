#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/dispatch.h"

// The application object: title, message loop, the process's dispatch point and the standard
// error report.
class TApplication : public TDispatchPoint {
 public:
  // Shows one failure to the user: caption and text (the message with "." appended).
  using TErrorReport = std::function<void(const QString& caption, const QString& text)>;

  // A QApplication must exist; the title comes from the executable's file name.
  explicit TApplication(const QString& executablePath);
  ~TApplication() override;

  const QString& Title() const { return title_; }
  // The executable's folder, with a trailing "/".
  const QString& ExeDir() const { return exeDir_; }

  // Runs pending events, so handlers can run inside the caller.
  void ProcessMessages();
  // Runs the message loop until the main window closes; returns the exit code. Returns at once
  // when the program was ended before (during a wait of the window's creation).
  int Run();
  // Ends the program once control is back in the message loop, and every wait under way.
  void Terminate();

  // Runs the creation of a window's contents (its OnCreate) at the dispatch point. A window
  // shown early, by a wait of its creation, raises its first events (DispatchAfterCreation)
  // once the creation has ended, in the order they would have come after it.
  void Create(const TNotifyEvent& onCreate);
  // Runs `handler` at the dispatch point now, or once the creation under way has ended.
  void DispatchAfterCreation(const TNotifyEvent& handler);

  // The first form made, while it lives: shown when a handler of its creation has waited for
  // kShowWhileCreatingMs, so a slow start-up never leaves the program without a window.
  QWidget* MainForm() const { return mainForm_; }
  void SetMainForm(QWidget* form) { mainForm_ = form; }
  void LongWaitBegins() override;
  bool Ending() const override { return terminated_; }
  static constexpr int kShowWhileCreatingMs = 250;

  // One report at a time: an error raised while a report is still open (by a timer, the
  // sound or the desktop) is not stacked on it. One raised while a window is created is held
  // until the message loop runs, so it shows over the window, which the user sees first.
  void ShowException(const Exception& error) override;
  // Shows now the report held since a creation, if any; the message loop does it by itself.
  void ShowHeldReport();
  // Closes the report of `error` if it is the one open (or held): what it said is over.
  void WithdrawReport(const Exception& error);

  // Tests record reports instead of blocking on a message box; an empty report brings the
  // message box back.
  void SetErrorReport(TErrorReport report);

  static QString TitleFromExecutable(const QString& executablePath);

 private:
  void Report(const QString& text);
  void ShowErrorBox(const QString& text);

  QString title_;
  QString exeDir_;
  TErrorReport report_;
  QString openReport_;  // the text of the report open, or held; empty while none is
  bool held_ = false;
  QPointer<QWidget> box_;
  bool terminated_ = false;
  bool creating_ = false;
  bool holdingReports_ = false;  // from a creation's start until its first events are handled
  QTimer showWhileCreating_;
  std::vector<TNotifyEvent> afterCreation_;
  QPointer<QWidget> mainForm_;
};

// The one application object of the process, as the program knows it.
extern TApplication* Application;
