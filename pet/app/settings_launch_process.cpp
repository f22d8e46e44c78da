#include "pet/app/settings_launch_process.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

HRESULT SettingsProcess::Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                               std::unique_ptr<SettingsProcess>& process) {
  const std::string path = program.string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  SpawnActions actions;
  const std::string folder = program.parent_path().string();
  if (const int error = posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str()); error != 0)
    return HResultFromErrno(error);
  pid_t pid = -1;
  // glibc reports a failed exec (missing or non-executable program) as the spawn's result.
  if (const int error = posix_spawn(&pid, path.c_str(), actions.get(), nullptr, argv.data(), environ); error != 0)
    return HResultFromErrno(error);
  process.reset(new SettingsProcess(pid));
  return S_OK;
}

bool SettingsProcess::Running() {
  if (reaped_) return false;
  int status = 0;
  const pid_t result = waitpid(pid_, &status, WNOHANG);
  if (result == 0) return true;
  reaped_ = true;  // ended, or no longer our child at all
  return false;
}

// A child still running is left to run; the system reaps it when the pet has exited.
SettingsProcess::~SettingsProcess() { Running(); }
