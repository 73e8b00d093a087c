#pragma once

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// A private X server (Xvfb) for one test, on the first free display from :40 up, and real mouse
// clicks sent to it with xdotool. With no window manager a window sits where Qt put it, and
// xdotool places the pointer relative to the window's client area.
class TXDisplay {
 public:
  TXDisplay();
  ~TXDisplay();
  TXDisplay(const TXDisplay&) = delete;
  TXDisplay& operator=(const TXDisplay&) = delete;

  bool Ok() const { return error_.isEmpty(); }
  const QString& Error() const { return error_; }
  // The value of DISPLAY for clients, such as ":40".
  const QString& Name() const { return name_; }

  // The ids of the visible windows whose title matches the regular expression `title`.
  QStringList Windows(const QString& title) const;
  // The id of the first visible window whose title matches `title`, once it is mapped, or
  // empty when none has come within `timeoutMs`.
  QString WaitForWindow(const QString& title, int timeoutMs) const;
  // Presses and releases the left button at `point` of the window's client area; false when
  // xdotool failed.
  bool Click(const QString& window, QPoint point) const;

 private:
  bool StartOn(int display);
  // xdotool's standard output, or nothing when it failed.
  std::optional<QString> Xdotool(const QStringList& arguments) const;

  QString name_;
  QString error_;
  std::unique_ptr<QProcess> server_;
};
