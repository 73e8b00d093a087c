#pragma once

#include <QString>

// Opens the file on the device its type names: it opens or fails with EMCIDeviceError, and
// what opens reads a few blocks and rewinds. Aborts on anything else.
void OpenAndRead(const QString& path);
