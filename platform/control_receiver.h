#pragma once
// The receiving end of a control socket for posted messages, which never blocks the UI thread:
// connections are accepted and read as their bytes arrive, each within its own deadline, at most
// a few at a time, and only from the one peer process the owner accepts.
#include <sys/types.h>

#include <QObject>
#include <chrono>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>

#include "platform/control_frame.h"

class QSocketNotifier;
class QTimer;

class ControlReceiver : public QObject {
 public:
  using PeerCheck = std::function<bool(pid_t peer)>;
  using Receiver = std::function<void(const ControlFrame&)>;

  static constexpr int kMaxConnections = 4;
  static constexpr std::chrono::milliseconds kRequestDeadline{1000};

  // Listens on `socketPath` (0600, replacing a stale socket). Throws HResultError when the socket
  // cannot be created. A connection whose peer fails `acceptPeer`, that sends a malformed
  // frame, or that is not complete within the deadline is closed without effect.
  ControlReceiver(std::filesystem::path socketPath, PeerCheck acceptPeer, Receiver receiver);
  ~ControlReceiver() override;

 private:
  struct Connection;
  void AcceptPending();
  void ReadFrom(Connection* connection);
  void Drop(Connection* connection);

  std::filesystem::path path_;
  PeerCheck acceptPeer_;
  Receiver receiver_;
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::list<std::unique_ptr<Connection>> connections_;
};
