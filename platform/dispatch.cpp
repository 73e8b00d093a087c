#include "platform/dispatch.h"

#include <QString>
#include <exception>

#include "platform/errors.h"

namespace {

TDispatchPoint* processDispatchPoint = nullptr;

}  // namespace

TDispatchPoint::TDispatchPoint() {
  processDispatchPoint = this;
}

TDispatchPoint::~TDispatchPoint() {
  if (processDispatchPoint == this) processDispatchPoint = nullptr;
}

void TDispatchPoint::Dispatch(const TNotifyEvent& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (const EAbort&) {
    // Superseded or ending: nothing to report.
  } catch (const Exception& error) {
    ShowException(error);
  } catch (const std::exception& error) {
    // Not one of ours, but the program goes on all the same.
    ShowException(Exception(QString::fromLocal8Bit(error.what())));
  }
}

void DispatchEvent(const TNotifyEvent& handler) {
  if (processDispatchPoint) processDispatchPoint->Dispatch(handler);
}

void NotifyLongWait() {
  if (processDispatchPoint) processDispatchPoint->LongWaitBegins();
}

bool ProgramEnding() {
  return processDispatchPoint && processDispatchPoint->Ending();
}
