#include "app/velmora.h"
#include "platform/forms/timer.h"
#include "platform/media/media_player.h"

void TVelmora::MediaPlayer1Notify() {
  if (MediaPlayer1->NotifyValue() == nvSuccessful) Timer1->SetEnabled(true);
}

void TVelmora::Timer1Timer() {
  Timer1->SetEnabled(false);
  mytimer();
  myplay();
}
