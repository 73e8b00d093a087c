#include "tests/desktop/private_bus.h"

#include <QFile>

namespace {

// A session bus anyone in the test may own names on; no services are started on demand.
constexpr const char* kConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

}  // namespace

PrivateBus::PrivateBus() {
  const QString config = dir_.filePath(QStringLiteral("bus.conf"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(QString::fromLatin1(kConfig).arg(dir_.path()).toUtf8());
  file.close();
  // Its complaints (a root daemon cannot raise its file limit) go to a log beside it.
  daemon_.setStandardErrorFile(dir_.filePath(QStringLiteral("daemon.log")));
  daemon_.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                 QStringLiteral("--print-address=1")});
  // The daemon prints its address once it listens.
  while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
  }
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
  for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
  daemon_.kill();
  daemon_.waitForFinished();
}

QDBusConnection PrivateBus::Connect(const QString& name) {
  // Named after the bus too: a name still held elsewhere would give the old connection back.
  connections_ << name + u'@' + address_;
  return QDBusConnection::connectToBus(address_, connections_.last());
}
