#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The failures of the platform, each with the text the program shows for it.
class Exception : public std::exception {
 public:
  explicit Exception(QString message);
  const QString& Message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// A handler given up without a report: what it waited for was superseded by a newer action,
// or the program is ending.
class EAbort : public Exception {
 public:
  EAbort();
};

// A text that is not an integer: "'x' is not a valid integer value".
class EConvertError : public Exception {
 public:
  explicit EConvertError(const QString& text);
};

// A failed media command; the message is the device's own text.
class EMCIDeviceError : public Exception {
 public:
  using Exception::Exception;
  static EMCIDeviceError NoDeviceOpen();
};

// A media command that found no sound output to play on.
class ENoSoundOutput : public EMCIDeviceError {
 public:
  using EMCIDeviceError::EMCIDeviceError;
};

// No system timer left: "Not enough timers available".
class EOutOfResources : public Exception {
 public:
  EOutOfResources();
};

// A path given to the drive, folder or file list that names nothing there.
class EInvalidPath : public Exception {
 public:
  using Exception::Exception;
  static EInvalidPath FileName(const QString& path);  // "Invalid file name - %s"
  static EInvalidPath Folder();                       // "Invalid filename"
  static EInvalidPath Drive();                        // "Invalid drive"
};
