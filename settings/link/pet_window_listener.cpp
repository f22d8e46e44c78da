#include "settings/link/pet_window_listener.h"

#include <unistd.h>

#include "platform/control_client.h"
#include "platform/control_receiver.h"

std::filesystem::path PetWindowListener::SocketPath(const std::filesystem::path& socketFolder, pid_t settingsProcess) {
  return socketFolder / SettingsControlSocketName(settingsProcess);
}

PetWindowListener::PetWindowListener(const std::filesystem::path& socketFolder, pid_t petProcess, Handlers handlers) {
  receiver_ = std::make_unique<ControlReceiver>(
      SocketPath(socketFolder, getpid()), [petProcess](pid_t peer) { return peer == petProcess; },
      [handlers = std::move(handlers)](const ControlFrame& message) {
        if (message.message == control_message::kSettingsShowPage && handlers.showPage) handlers.showPage(message.wParam);
        if (message.message == control_message::kClose && handlers.close) handlers.close();
      });
}

PetWindowListener::~PetWindowListener() = default;
