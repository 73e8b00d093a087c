#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/dispatch.h"
#include "platform/media/player/media_backend.h"

// The player's states, numbered as the program's mode names are.
enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };
// How a play ended, as its completion notice says.
enum TMPNotifyValues { nvSuccessful, nvSuperseded, nvAborted, nvFailure };

// The hidden media player: opens a file through its backend and plays it asynchronously on
// the backend's sound out; completion notices arrive later through the message loop as
// OnNotify. Every command is given on the thread the player lives on (the window's). Observers hear
// what happened from its signals, all raised on the GUI thread in the order it happened; OnNotify
// and OnOutputBack stay the program's own single handlers.
class TMediaPlayer : public QObject {
  Q_OBJECT

 public:
  explicit TMediaPlayer(TMediaBackend backend, QObject* parent = nullptr);
  ~TMediaPlayer() override;  // closes the open medium

  const QString& FileName() const;
  void SetFileName(const QString& fileName);
  bool AutoRewind() const;
  void SetAutoRewind(bool autoRewind);
  // Which gain of its tags a file opened later plays at (the backend reads them); track gain
  // unless set.
  TGainMode GainMode() const;
  void SetGainMode(TGainMode mode);

  // Opens FileName aside and waits for it with the message loop running; throws
  // EMCIDeviceError, or EAbort when a newer Open or a Close supersedes it meanwhile.
  void Open();
  void Close();  // nothing when nothing is open; no notice
  void Play();   // throws "No MCI device open"; returns at once, asks for a notice
  void Pause();  // throws "No MCI device open"; waits until the sound has stopped; no notice
  // Moves the playing or paused medium to `ms` from its start (held within its length): the
  // sound goes on from there at once, or a paused one when Play resumes it. Whether it moved;
  // throws "No MCI device open". The play's notice stays the one it asked for.
  bool Seek(std::int64_t ms);

  // Why the sound out was lost (the last Open found none, or it failed during a play); empty
  // while it is there. While lost, the player looks for it every kOutputCheckMs and raises
  // OnOutputBack once an Open can find it again.
  QString OutputLost() const;
  static constexpr int kOutputCheckMs = 1000;

  TMPModes Mode() const;        // mpNotReady when nothing is open
  std::int64_t Length() const;  // milliseconds; throws "No MCI device open"
  // Milliseconds of the open medium heard, counted from its play's start: standing still
  // while paused, the length once played to its end; 0 when nothing is open or before a play.
  std::int64_t Position() const;
  // The volume of the player's sound on the sound server, 1.0 being the server's normal
  // volume; never waits. Once set, every medium opened later plays at it too.
  double Volume() const;
  void SetVolume(double volume);
  TMPNotifyValues NotifyValue() const;
  // Readies the backend's devices for the files named (a folder's list), so the first open of
  // a type that loads something first does not lengthen the gap before it; returns at once.
  void PrepareFor(const QStringList& names);

  TNotifyEvent OnNotify;
  TNotifyEvent OnOutputBack;

 signals:
  // A medium was opened, or the open one closed: its length and name are another now.
  void MediumChanged();
  // A play began: at the start of the medium, or where the last play of it ended.
  void Started();
  void Paused();
  void Resumed();
  // The play ended: heard to its end (nvSuccessful) or its sound out failed (nvFailure), raised
  // with its notice just before OnNotify; or Close cut it short (nvAborted), raised by Close.
  void Ended(TMPNotifyValues how);
  // Mode() answers another mode than when this was last raised: after a command, or when an
  // end arrives.
  void ModeChanged(TMPModes mode);
  // The sound server changed the volume by itself (the desktop's mixer): Volume() tells it.
  void VolumeChanged();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};
