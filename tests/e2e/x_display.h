#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "tests/support/run_program.h"

// A private X server (Xvfb) for one test, on the first free display from :40 up, and real mouse
// clicks and keys sent to it with xdotool (through XTEST, as a user's hand would). With no
// window manager a window sits where Qt put it; one can be started to frame the windows.
// xdotool places the pointer relative to the window's client area.
class TXDisplay {
 public:
  static constexpr QSize kScreenSize{800, 600};

  // A screen of `depth` bits a pixel.
  explicit TXDisplay(int depth = 24);
  ~TXDisplay();
  TXDisplay(const TXDisplay&) = delete;
  TXDisplay& operator=(const TXDisplay&) = delete;

  bool Ok() const { return error_.isEmpty(); }
  const QString& Error() const { return error_; }
  // The value of DISPLAY for clients, such as ":40".
  const QString& Name() const { return name_; }
  // The X server's process id.
  qint64 ServerPid() const { return server_ ? server_->Pid() : 0; }
  // The ids of the visible windows whose title matches the regular expression `title`.
  QStringList Windows(const QString& title) const;
  // The id of the first visible window whose title matches `title`, once it is mapped, or
  // empty when none has come within `timeoutMs`.
  QString WaitForWindow(const QString& title, int timeoutMs) const;
  // Presses and releases `button` (1 left, 3 right) at `point` of the window's client area;
  // false when xdotool failed.
  bool Click(const QString& window, QPoint point, int button = 1) const;
  // Moves the pointer to `point` of the window's client area.
  bool MoveMouse(const QString& window, QPoint point) const;
  // Presses and releases each key (X key names such as "Down" or "Return") where the keyboard
  // goes: the focused window, or a menu that holds the keyboard.
  bool Keys(const QStringList& keys) const;
  // Gives the keyboard focus to the window and waits until it has it.
  bool Focus(const QString& window) const;
  QString FocusedWindow() const;

  // The window's client area on the screen, once it is mapped.
  std::optional<QRect> Geometry(const QString& window) const;
  bool Viewable(const QString& window) const;
  // The frame a window manager put round the window (_NET_FRAME_EXTENTS), once it is there.
  std::optional<QMargins> FrameExtents(const QString& window) const;
  // The visible windows of the process `pid` (those that name it in _NET_WM_PID).
  QStringList VisibleWindowsOf(qint64 pid) const;

  // Another client's window on the display (an xmessage), focused; its id, empty on failure.
  QString OpenOtherWindow();
  // Starts a window manager (openbox) that frames every window; false when it did not come.
  bool StartWindowManager();

 private:
  bool StartOn(int display, int depth);
  // A tool's standard output (xdotool, xwininfo, xprop), or nothing when it failed.
  std::optional<QString> Tool(const QString& program, const QStringList& arguments) const;
  std::optional<QString> Xdotool(const QStringList& arguments) const;
  // Starts a client of the display; false when it did not start.
  bool StartClient(const QString& program, const QStringList& arguments);
  // "DISPLAY=" and the display's name, for the programs started on it.
  QString DisplayVariable() const;

  QString name_;
  QString error_;
  std::unique_ptr<TSpawnedProgram> server_;
  // Clients the display started for the test, ended before the server.
  std::vector<std::unique_ptr<TSpawnedProgram>> clients_;
};
