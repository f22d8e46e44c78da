#pragma once
// The settings program as a child of the pet. The child is reaped only by this object, so its
// process id cannot name another process while the pet holds it.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pet/base/hresult.h"

class SettingsProcess {
 public:
  // Starts `program` with `arguments` (argv[1] on), in the program's own folder and with the
  // pet's environment. The system's error when the program cannot be executed.
  static HRESULT Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       std::unique_ptr<SettingsProcess>& process);
  ~SettingsProcess();
  SettingsProcess(const SettingsProcess&) = delete;
  SettingsProcess& operator=(const SettingsProcess&) = delete;

  // False once the child has ended (it is reaped then).
  bool Running();
  pid_t pid() const { return pid_; }

 private:
  explicit SettingsProcess(pid_t pid) : pid_(pid) {}
  pid_t pid_;
  bool reaped_ = false;
};
