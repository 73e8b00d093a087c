#pragma once

#include <sys/types.h>

#include <optional>

// What /proc says one thread of a process is doing: R running, S sleeping, D waiting
// uninterruptibly (as in a call a FUSE share has not answered), T stopped, Z ended but not yet
// collected; nothing once it is gone. A process's main thread has the process's id.
std::optional<char> ThreadState(pid_t process, pid_t thread);
