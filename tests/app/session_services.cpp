/*
 * Starts a private message bus, then a helper process that learns the bus address from its
 * environment, and drives the helper with lines of text. The constructor waits for a first line
 * from each process before it goes on, and a failure on the way leaves ready_ false. Send writes a
 * command and waits for the matching "done" line. The destructor stops the helper before the bus
 * it uses.
 */
#include "tests/app/session_services.h"

#include <QProcessEnvironment>

namespace {

constexpr int kStartMs = 120000;  // a loaded machine may take its time

}  // namespace

SessionServices::SessionServices() {
  bus_.start(QStringLiteral("dbus-daemon"),
             {QStringLiteral("--config-file=" SYSTEM_BUS_CONFIG), QStringLiteral("--nofork"),
              QStringLiteral("--print-address")});
  if (!bus_.waitForStarted(kStartMs) || !bus_.waitForReadyRead(kStartMs)) return;
  address_ = bus_.readLine().trimmed().toStdString();
  if (address_.empty()) return;

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromStdString(address_));
  services_.setProcessEnvironment(environment);
  services_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  services_.start(QStringLiteral(FAKE_SESSION_SERVICES), {});
  if (!services_.waitForStarted(kStartMs) || !services_.waitForReadyRead(kStartMs)) return;
  ready_ = services_.readLine().trimmed() == "ready";
}

SessionServices::~SessionServices() {
  for (QProcess* process : {&services_, &bus_}) {
    if (process->state() == QProcess::NotRunning) continue;
    process->closeWriteChannel();
    process->terminate();
    if (!process->waitForFinished(5000)) process->kill();
    process->waitForFinished(5000);
  }
}

bool SessionServices::Send(const std::string& command) {
  services_.write(QByteArray::fromStdString(command + "\n"));
  if (!services_.waitForBytesWritten(kStartMs)) return false;
  while (services_.canReadLine() || services_.waitForReadyRead(kStartMs)) {
    // waitForReadyRead can return with part of a line, so the loop goes on until the line is
    // whole. Lines other than the expected answer are dropped.
    if (!services_.canReadLine()) continue;
    if (services_.readLine().trimmed().toStdString() == "done " + command) return true;
  }
  return false;
}
