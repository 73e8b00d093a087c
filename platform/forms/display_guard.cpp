#include "platform/forms/display_guard.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct THeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};

struct TGuardState {
  std::mutex lock;
  QByteArray program;
  QtMessageHandler previous = nullptr;
  std::vector<THeldMessage> held;
};

TGuardState& State() {
  static TGuardState state;
  return state;
}

// What Qt said of each platform it tried, in one line; without any display named, that is why.
QByteArray Reason(const std::vector<THeldMessage>& held) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
  QStringList reasons;
  for (const THeldMessage& message : held) {
    // A plugin that was found but did not start has said why already.
    if (!message.category.starts_with("qt.qpa") || message.text.contains(u"even though")) continue;
    reasons << QString(message.text).remove(QStringLiteral(" in \"\"")).trimmed();
  }
  if (reasons.isEmpty()) return "no platform plugin of Qt could be started";
  return reasons.join(QStringLiteral("; ")).toLocal8Bit();
}

void HoldOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  TGuardState& state = State();
  const std::lock_guard hold(state.lock);
  if (type != QtFatalMsg) {
    state.held.push_back({type, context.category != nullptr ? context.category : "", text});
    return;
  }
  std::fprintf(stderr, "%s: no display could be opened: %s\n", state.program.constData(),
               Reason(state.held).constData());
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

TDisplayGuard::TDisplayGuard(const QByteArray& program) {
  TGuardState& state = State();
  const std::lock_guard hold(state.lock);
  state.program = program;
  state.previous = qInstallMessageHandler(HoldOrEnd);
}

TDisplayGuard::~TDisplayGuard() {
  TGuardState& state = State();
  std::vector<THeldMessage> held;
  {
    const std::lock_guard hold(state.lock);
    qInstallMessageHandler(state.previous);
    held.swap(state.held);
  }
  for (const THeldMessage& message : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
    qt_message_output(message.type, context, message.text);
  }
}
