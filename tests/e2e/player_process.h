#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// The real velmora executable, run as its own process: copied into a private folder beside the
// velmora.ini the test writes (or, as for an installed program, with the settings in the
// configuration folder of a home of its own and none beside it), with the test's sound server
// and either the offscreen platform or an X display.
//
//   TPlayerProcess player(daemon.Server());
//   ASSERT_TRUE(player.Start({"Mode=2", "Dir=" + folder})) << player.Error().toStdString();
class TPlayerProcess {
 public:
  enum class TSettingsPlace { BesideTheProgram, UsersConfiguration };

  // The player's window as xdotool's search finds it by its title, and its client height when
  // not collapsed.
  static inline const QString kWindowTitle = QStringLiteral("Velmora\u00B7");
  static constexpr int kClientHeight = 304;

  explicit TPlayerProcess(const QString& pulseServer);
  ~TPlayerProcess();  // stops the player if it still runs
  TPlayerProcess(const TPlayerProcess&) = delete;
  TPlayerProcess& operator=(const TPlayerProcess&) = delete;

  // Writes the "Options" section from `options` ("Key=value" lines) and starts the player; on
  // the offscreen platform when `display` is empty, on that X display otherwise. The working
  // directory is the executable's folder, never a folder the settings name.
  bool Start(const QStringList& options, const QString& display = QString(),
             TSettingsPlace place = TSettingsPlace::BesideTheProgram);
  // Sets a variable of the player's environment, over the test's own, for the next Start.
  void SetEnvironment(const QString& name, const QString& value);
  const QString& Error() const { return error_; }
  // The executable's folder: its working directory.
  QString Folder() const { return dir_.path(); }

  bool Running() const;
  qint64 Pid() const;
  // Waits for the player to end by itself; false if it still runs after `timeoutMs`.
  bool WaitForExit(int timeoutMs);
  int ExitCode() const;
  QProcess::ExitStatus ExitStatus() const;
  // What the player wrote on standard error, for failure messages.
  QString ErrorOutput() const;

  // Ends the player from outside (terminate, then kill).
  void Stop();

 private:
  QString pulseServer_;
  QProcessEnvironment environment_;
  QTemporaryDir dir_;
  QString error_;
  std::unique_ptr<QProcess> process_;
};
