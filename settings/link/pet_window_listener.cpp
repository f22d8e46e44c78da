#include "settings/link/pet_window_listener.h"

#include <unistd.h>

#include "pet/base/window_messages.h"
#include "platform/control_receiver.h"

std::filesystem::path PetWindowListener::SocketPath(const std::filesystem::path& socketFolder, pid_t settingsProcess) {
  return socketFolder / ("Purrkey.Settings-" + std::to_string(settingsProcess) + ".ctl");
}

PetWindowListener::PetWindowListener(const std::filesystem::path& socketFolder, pid_t petProcess, Handlers handlers) {
  receiver_ = std::make_unique<ControlReceiver>(
      SocketPath(socketFolder, getpid()), [petProcess](pid_t peer) { return peer == petProcess; },
      [handlers = std::move(handlers)](const PostedMessage& message) {
        if (message.message == WM_SETTINGS_SHOW_PAGE && handlers.showPage) handlers.showPage(message.wParam);
        if (message.message == WM_CLOSE && handlers.close) handlers.close();
      });
}

PetWindowListener::~PetWindowListener() = default;
