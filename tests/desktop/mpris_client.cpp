#include "tests/desktop/mpris_client.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QTest>

namespace {

constexpr const char* kPath = "/org/mpris/MediaPlayer2";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

}  // namespace

QVariantMap Unpacked(const QVariantMap& map) {
  QVariantMap result;
  for (auto it = map.begin(); it != map.end(); ++it) {
    QVariant value = it.value();
    if (value.canConvert<QDBusArgument>()) {
      const auto argument = value.value<QDBusArgument>();
      if (argument.currentType() == QDBusArgument::MapType) {
        value = Unpacked(qdbus_cast<QVariantMap>(argument));
      }
    }
    result.insert(it.key(), value);
  }
  return result;
}

MprisClient::MprisClient(const QDBusConnection& bus, const QString& service)
    : bus_(bus), service_(service) {
  bus_.connect(service_, QString::fromLatin1(kPath), QString::fromLatin1(kProperties),
               QStringLiteral("PropertiesChanged"), this,
               SLOT(Changed(QString, QVariantMap, QStringList)));
  bus_.connect(service_, QString::fromLatin1(kPath), QString::fromLatin1(kPlayer),
               QStringLiteral("Seeked"), this, SLOT(Seeked(qlonglong)));
}

QVariantMap MprisClient::Properties(const QString& interface) const {
  QDBusMessage call =
      QDBusMessage::createMethodCall(service_, QString::fromLatin1(kPath),
                                     QString::fromLatin1(kProperties), QStringLiteral("GetAll"));
  call << interface;
  const QDBusMessage reply = bus_.call(call, QDBus::BlockWithGui);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return Unpacked(qdbus_cast<QVariantMap>(reply.arguments().first().value<QDBusArgument>()));
}

QVariant MprisClient::Property(const QString& interface, const QString& name) const {
  return Properties(interface).value(name);
}

namespace {

QString ErrorOf(const QDBusMessage& reply) {
  if (reply.type() == QDBusMessage::ReplyMessage) return {};
  return reply.errorName().isEmpty() ? QStringLiteral("no reply") : reply.errorName();
}

}  // namespace

QString MprisClient::Call(const QString& interface, const QString& method,
                          const QVariantList& arguments) const {
  QDBusMessage call =
      QDBusMessage::createMethodCall(service_, QString::fromLatin1(kPath), interface, method);
  call.setArguments(arguments);
  return ErrorOf(bus_.call(call, QDBus::BlockWithGui));
}

QString MprisClient::Set(const QString& interface, const QString& name,
                         const QVariant& value) const {
  QDBusMessage call =
      QDBusMessage::createMethodCall(service_, QString::fromLatin1(kPath),
                                     QString::fromLatin1(kProperties), QStringLiteral("Set"));
  call << interface << name << QVariant::fromValue(QDBusVariant(value));
  return ErrorOf(bus_.call(call, QDBus::BlockWithGui));
}

QDBusPendingCall MprisClient::Send(const QString& interface, const QString& method) const {
  return bus_.asyncCall(
      QDBusMessage::createMethodCall(service_, QString::fromLatin1(kPath), interface, method));
}

bool MprisClient::WaitForChanges(qsizetype count) const {
  return QTest::qWaitFor([&] { return changes_.size() >= count; }, 2000);
}

void MprisClient::Changed(const QString& interface, const QVariantMap& changed,
                          const QStringList&) {
  if (interface == QLatin1String(kPlayer)) changes_ << Unpacked(changed);
}
