#include "platform/errors.h"

#include <utility>

Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

EAbort::EAbort() : Exception(QStringLiteral("Operation aborted")) {}

EConvertError::EConvertError(const QString& text)
    : Exception(QStringLiteral("'%1' is not a valid integer value").arg(text)) {}

EMCIDeviceError EMCIDeviceError::NoDeviceOpen() {
  return EMCIDeviceError(QStringLiteral("No MCI device open"));
}

EOutOfResources::EOutOfResources() : Exception(QStringLiteral("Not enough timers available")) {}

EInvalidPath EInvalidPath::FileName(const QString& path) {
  return EInvalidPath(QStringLiteral("Invalid file name - %1").arg(path));
}

EInvalidPath EInvalidPath::Folder() {
  return EInvalidPath(QStringLiteral("Invalid filename"));
}

EInvalidPath EInvalidPath::Drive() {
  return EInvalidPath(QStringLiteral("Invalid drive"));
}
