#include "tests/media/player/player_signals.h"

#include <array>
#include <utility>

namespace {

const std::array<QString, 7> kModeNames = {QStringLiteral("NotReady"), QStringLiteral("Stopped"),
                                           QStringLiteral("Playing"),  QStringLiteral("Recording"),
                                           QStringLiteral("Seeking"),  QStringLiteral("Paused"),
                                           QStringLiteral("Open")};
const std::array<QString, 4> kEndNames = {QStringLiteral("Successful"),
                                          QStringLiteral("Superseded"), QStringLiteral("Aborted"),
                                          QStringLiteral("Failure")};

}  // namespace

PlayerSignalLog::PlayerSignalLog(const TMediaPlayer& player) {
  const auto say = [this](const QString& text) { return [this, text] { heard_ << text; }; };
  QObject::connect(&player, &TMediaPlayer::Started, &context_, say(QStringLiteral("Started")));
  QObject::connect(&player, &TMediaPlayer::Paused, &context_, say(QStringLiteral("Paused")));
  QObject::connect(&player, &TMediaPlayer::Resumed, &context_, say(QStringLiteral("Resumed")));
  QObject::connect(&player, &TMediaPlayer::MediumChanged, &context_,
                   say(QStringLiteral("MediumChanged")));
  QObject::connect(&player, &TMediaPlayer::Ended, &context_, [this](TMPNotifyValues how) {
    heard_ << QStringLiteral("Ended ") + kEndNames.at(how);
  });
  QObject::connect(&player, &TMediaPlayer::ModeChanged, &context_, [this](TMPModes mode) {
    heard_ << QStringLiteral("Mode ") + kModeNames.at(mode);
  });
}

QStringList PlayerSignalLog::Take() {
  return std::exchange(heard_, {});
}

QStringList PlayerSignalLog::TakePlays() {
  QStringList plays = Take();
  plays.removeIf([](const QString& text) {
    return text.startsWith(QStringLiteral("Mode ")) || text == QStringLiteral("MediumChanged");
  });
  return plays;
}
