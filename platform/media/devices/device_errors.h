#pragma once

#include <QString>

#include "platform/errors.h"

// The texts the media devices give when a file cannot be opened. Each names the file by the
// last component of its path, as a person sees it.
QString MediaDisplayName(const QString& path);

EMCIDeviceError NoDeviceForType(const QString& extension);  // extension without the dot
EMCIDeviceError CannotOpenFile(const QString& path, int error);
EMCIDeviceError NotAFile(const QString& path);
// Names the file's kind by its type: "is not a valid FLAC file".
EMCIDeviceError NotValidFile(const QString& path);
EMCIDeviceError NoSoundfontInstalled(const QString& folder);
// `why` names the libraries looked for and why each failed (AvLibraryFailure).
EMCIDeviceError NoMediaLibraries(const QString& path, const QString& why);
