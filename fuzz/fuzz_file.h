#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// The fuzz bytes as a file named `name` in a folder of the process's own, removed at exit:
// the readers under test take files, not memory. Returns the file's path.
QString WriteFuzzFile(const char* name, const std::uint8_t* data, std::size_t size);
