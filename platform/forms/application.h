#pragma once

#include <QString>
#include <functional>

class Exception;

// Handlers of the program: events carry no arguments the program uses.
using TNotifyEvent = std::function<void()>;

// The application object: title, message loop and the standard error report.
class TApplication {
 public:
  // Shows one failure to the user: caption and text (the message with "." appended).
  using TErrorReport = std::function<void(const QString& caption, const QString& text)>;

  // A QApplication must exist; the title comes from the executable's file name.
  explicit TApplication(const QString& executablePath);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  const QString& Title() const { return title_; }
  // The executable's folder, with a trailing "/".
  const QString& ExeDir() const { return exeDir_; }

  // Runs pending events, so handlers can run inside the caller.
  void ProcessMessages();
  // Runs the message loop until the main window closes; returns the exit code.
  int Run();

  // The one dispatch point: every event from the window system runs its handler here.
  // An Exception that leaves the handler abandons it and goes to the error report.
  void Dispatch(const TNotifyEvent& handler);
  // One report at a time: an error raised while a report is still open (by a timer, the
  // sound or the desktop) is not stacked on it.
  void ShowException(const Exception& error);

  // Tests record reports instead of blocking on a message box.
  void SetErrorReport(TErrorReport report);

  static QString TitleFromExecutable(const QString& executablePath);

 private:
  QString title_;
  QString exeDir_;
  TErrorReport report_;
  bool reporting_ = false;
};

// The one application object of the process, as the program knows it.
extern TApplication* Application;
