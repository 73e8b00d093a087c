#pragma once

#include <QObject>
#include <functional>

// Runs `then` once, from the message loop, as soon as `condition` holds: a step of a test taken
// while the handler it started still waits. Looked at every 5 ms while `context` lives.
void OnceWhen(QObject& context, std::function<bool()> condition, std::function<void()> then);
