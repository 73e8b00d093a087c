#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/dispatch.h"
#include "platform/media/media_backend.h"

// The player's states, numbered as the program's mode names are.
enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };
// How a play ended, as its completion notice says.
enum TMPNotifyValues { nvSuccessful, nvSuperseded, nvAborted, nvFailure };

// The hidden media player: opens a file through its backend and plays it asynchronously on
// the backend's sound out; completion notices arrive later through the message loop as
// OnNotify.
class TMediaPlayer : public QObject {
  Q_OBJECT

 public:
  explicit TMediaPlayer(TMediaBackend backend, QObject* parent = nullptr);
  ~TMediaPlayer() override;  // closes the open medium

  const QString& FileName() const;
  void SetFileName(const QString& fileName);
  bool AutoRewind() const;
  void SetAutoRewind(bool autoRewind);

  void Open();   // throws EMCIDeviceError; waits until done
  void Close();  // nothing when nothing is open; no notice
  void Play();   // throws "No MCI device open"; returns at once, asks for a notice
  void Pause();  // throws "No MCI device open"; waits until the sound has stopped; no notice

  // Why the sound out was lost (the last Open found none, or it failed during a play); empty
  // while it is there. While lost, the player looks for it every kOutputCheckMs and raises
  // OnOutputBack once an Open can find it again.
  QString OutputLost() const;
  static constexpr int kOutputCheckMs = 1000;

  TMPModes Mode() const;        // mpNotReady when nothing is open
  std::int64_t Length() const;  // milliseconds; throws "No MCI device open"
  TMPNotifyValues NotifyValue() const;

  TNotifyEvent OnNotify;
  TNotifyEvent OnOutputBack;

 signals:
  // A medium was opened, or the open one closed: its length and name are another now.
  void MediumChanged();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};
