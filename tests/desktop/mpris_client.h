#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What a desktop's media controls do with a player: read its properties, call its methods and
// listen to its PropertiesChanged. Calls let the message loop run while they wait, so a
// service in the same process can answer.
class MprisClient : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kRoot = "org.mpris.MediaPlayer2";
  static constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";

  MprisClient(const QDBusConnection& bus, const QString& service);

  // Every property of `interface`; nested dictionaries (the metadata) as QVariantMap.
  QVariantMap Properties(const QString& interface) const;
  QVariant Property(const QString& interface, const QString& name) const;
  // Calls a method with `arguments`; returns the error name, empty on success.
  QString Call(const QString& interface, const QString& method,
               const QVariantList& arguments = {}) const;
  // Sets a property as a desktop does; returns the error name, empty on success.
  QString Set(const QString& interface, const QString& name, const QVariant& value) const;
  // Sends the call and returns at once; the reply comes to the returned call.
  QDBusPendingCall Send(const QString& interface, const QString& method) const;

  // The changed properties of each PropertiesChanged of the player so far, in order.
  const QList<QVariantMap>& Changes() const { return changes_; }
  // Waits until at least `count` have arrived (at most two seconds).
  bool WaitForChanges(qsizetype count) const;
  // The positions of each Seeked so far, in order.
  const QList<qlonglong>& Seeks() const { return seeks_; }

 private slots:
  void Changed(const QString& interface, const QVariantMap& changed, const QStringList&);
  void Seeked(qlonglong position) { seeks_ << position; }

 private:
  QDBusConnection bus_;
  QString service_;
  QList<QVariantMap> changes_;
  QList<qlonglong> seeks_;
};

// A dictionary from the bus with its nested dictionaries unpacked, recursively.
QVariantMap Unpacked(const QVariantMap& map);
