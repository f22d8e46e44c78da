#pragma once
// The settings window's socket "Purrkey.Settings-<pid>.ctl", on which the pet posts its requests
// to show a page and to close. Only the pet's own process is heard.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

class LocalRequestServer;

class PetWindowListener {
 public:
  struct Handlers {
    std::function<void(std::uint64_t page)> showPage;
    std::function<void()> close;
  };

  // Throws HResultError when the socket cannot be created.
  PetWindowListener(const std::filesystem::path& socketFolder, pid_t petProcess, Handlers handlers);
  ~PetWindowListener();

  // The socket's name for this process.
  static std::filesystem::path SocketPath(const std::filesystem::path& socketFolder, pid_t settingsProcess);

 private:
  std::unique_ptr<LocalRequestServer> server_;
};
