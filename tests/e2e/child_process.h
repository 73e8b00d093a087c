#pragma once

class QProcess;

// Ends a child process the polite way first: terminate, and kill it if it does not go in time.
void EndChildProcess(QProcess& process);
