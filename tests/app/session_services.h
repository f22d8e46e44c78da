#pragma once
// A private D-Bus system bus and the stand-ins for the login manager (on it) and the screen saver
// (on the test's session bus), driven by the test.
#include <QProcess>
#include <string>

class SessionServices {
 public:
  // Starts the bus and the stand-ins; ready() is false when either did not come up.
  SessionServices();
  ~SessionServices();

  bool ready() const { return ready_; }
  // DBUS_SYSTEM_BUS_ADDRESS for the processes under test.
  const std::string& systemBusAddress() const { return address_; }

  // lock, unlock, suspend, resume, display-off or display-on; true once the signal is sent.
  bool Send(const std::string& command);

 private:
  QProcess bus_;
  QProcess services_;
  std::string address_;
  bool ready_ = false;
};
