#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <optional>

#include "tests/support/recording.h"

// A private PulseAudio server for one test: `pulseaudio -n` in a temporary runtime folder with
// a null sink (no rewinds, so what is recorded is what was played when it was played) and the
// native protocol on its own socket. A silent keep-alive stream keeps the sink's clock running
// and `parec` records the sink's monitor (s16, 44100 Hz, stereo) to a file from the start.
// While it lives PULSE_SERVER points the process at it; the destructor stops everything and
// restores PULSE_SERVER.
//
//   TPulseDaemon daemon;
//   ASSERT_TRUE(daemon.Ok()) << daemon.Error().toStdString();
//   ... play ...
//   TRecording heard = daemon.Recording();
//
// An unrecorded one has neither the recording nor the keep-alive: the recorder's short
// latency would set the sink's, which is left to the players instead.
class TPulseDaemon {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;
  static constexpr char kSink[] = "test_sink";

  enum class TMonitor { Recorded, Unrecorded };

  explicit TPulseDaemon(TMonitor monitor = TMonitor::Recorded);
  ~TPulseDaemon();
  TPulseDaemon(const TPulseDaemon&) = delete;
  TPulseDaemon& operator=(const TPulseDaemon&) = delete;

  bool Ok() const { return error_.isEmpty(); }
  const QString& Error() const { return error_; }
  // The value of PULSE_SERVER that reaches it.
  const QString& Server() const { return server_; }
  // The daemon's process id; 0 when it is not running.
  qint64 Pid() const;

  // The server goes away at once, as if it crashed.
  void Kill();
  // A fresh server on the same socket, as when the user starts it again; false when it does
  // not come up (Error() says why).
  bool Restart();

  // What the sink has played so far (the recording runs a few milliseconds behind).
  TRecording Recording() const;
  std::int64_t RecordedFrames() const;
  // Runs `pactl` against this server; its standard output, empty on failure.
  QString Pactl(const QStringList& arguments) const;
  // Whether a stream plays on the server (is there and not corked).
  bool StreamPlays() const;
  // The latency the sink is configured to now, as the streams on it leave it.
  std::optional<double> SinkLatencyMs() const;

 private:
  bool Start();
  // The keep-alive stream and the recording of the sink's monitor.
  bool StartRecording();
  std::unique_ptr<QProcess> Launch(const QString& program, const QStringList& arguments,
                                   const QString& input = QProcess::nullDevice(),
                                   const QString& output = QProcess::nullDevice());
  bool WaitUntilServing();
  bool WaitUntilRecording();

  const TMonitor monitor_;
  QTemporaryDir dir_;
  QString server_;
  QString recordingPath_;
  QProcessEnvironment environment_;
  QByteArray previousServer_;
  bool hadServer_ = false;
  QString error_;
  std::unique_ptr<QProcess> daemon_;
  std::unique_ptr<QProcess> keepAlive_;
  std::unique_ptr<QProcess> recorder_;
};
