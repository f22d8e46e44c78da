#pragma once
// The pet window's control socket, "Purrkey-<handle>.ctl" in the runtime folder, answered on the
// UI thread through the request dispatcher. The handle is the window's X id; the X server gives
// the window a new id when it is recreated (a change of its stacking flag does that on the next
// show), so the socket moves to the current id whenever a settings program is started.
#include <cstdint>
#include <memory>

class ControlListener;
class PetApp;
struct ControlRequest;

// The answer to a control request (see AnswerControlRequest of the dispatcher).
std::int64_t AnswerControlRequest(PetApp& app, const ControlRequest& request);

class PetControlSocket {
 public:
  // Throws HResultError when the socket cannot be created.
  explicit PetControlSocket(PetApp& app);
  ~PetControlSocket();
  PetControlSocket(const PetControlSocket&) = delete;
  PetControlSocket& operator=(const PetControlSocket&) = delete;

  // The handle to give a settings program started now, with the socket listening under it (the
  // earlier handle when the socket cannot be moved to the window's new id).
  std::uint64_t HandleForLaunch();

 private:
  void Listen();

  PetApp& app_;
  std::uint64_t handle_ = 0;
  std::unique_ptr<ControlListener> listener_;
};
