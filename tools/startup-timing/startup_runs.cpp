/*
 * Gives each timed start its own folders and environment, then launches and reaps the process.
 * RunFolders makes a temporary tree and turns it into environment entries, which StartChild passes
 * on; WaitForChild collects the exit status. A SharedCache path given to RunFolders takes the
 * place of the run's own cache folder, so the SharedCache must outlive the children that use it.
 */
#include "tools/startup-timing/startup_runs.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "pet/base/hresult.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path MakeTemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "purrkey-startup.XXXXXX").string();
  // mkdtemp overwrites the X's in place, so `pattern` then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) ThrowHResult(HResultFromErrno());
  return pattern;
}

// A shader cache folder of Mesa's own would outlive the runs and warm every cold run after the
// first; without it Mesa keeps its cache in the run's cache folder.
bool IsReplaced(std::string_view entry) {
  // The "=" in each name keeps a longer variable with the same beginning from matching.
  for (std::string_view name : {"XDG_RUNTIME_DIR=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=",
                                "MESA_SHADER_CACHE_DIR=", "MESA_GLSL_CACHE_DIR="})
    if (entry.starts_with(name)) return true;
  return false;
}

}  // namespace

SharedCache::SharedCache(bool warm) {
  if (warm) path_ = MakeTemporaryFolder();
}

SharedCache::~SharedCache() {
  std::error_code ignored;  // as for RunFolders
  if (!path_.empty()) fs::remove_all(path_, ignored);
}

RunFolders::RunFolders(const fs::path& sharedCache) : root_(MakeTemporaryFolder()) {
  fs::create_directory(root_ / "runtime");
  fs::permissions(root_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directories(root_ / "data");
  fs::create_directories(root_ / "config");
  // A shared cache lies outside root_, so removing root_ leaves it for the next run.
  cache_ = sharedCache.empty() ? root_ / "cache" : sharedCache;
  fs::create_directories(cache_);
}

// A folder left in /tmp is no reason to stop measuring.
RunFolders::~RunFolders() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

std::vector<std::string> RunFolders::Environment() const {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (!IsReplaced(*entry)) entries.emplace_back(*entry);
  // The inherited values were dropped above, so no name appears twice.
  entries.push_back("XDG_RUNTIME_DIR=" + (root_ / "runtime").string());
  entries.push_back("XDG_DATA_HOME=" + (root_ / "data").string());
  entries.push_back("XDG_CONFIG_HOME=" + (root_ / "config").string());
  entries.push_back("XDG_CACHE_HOME=" + cache_.string());
  return entries;
}

pid_t StartChild(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, int outputFd) {
  // These arrays only borrow the strings' characters, and both must end in a null pointer.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  pid_t pid = -1;
  // posix_spawn returns its error instead of setting errno, and takes `program` as a path without
  // searching PATH.
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) ThrowHResult(HResultFromErrno(error));
  return pid;
}

int WaitForChild(pid_t pid) {
  int status = 0;
  // A signal arriving here can interrupt the wait, which then starts again.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) ThrowHResult(HResultFromErrno());
  // A child ended by SIGTERM (15) gives 143.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Sorted 1 2 3 4 has middle 2, giving (2 + 3) / 2 = 2.5.
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

StartupOptions ParseStartupOptions(int argc, char** argv) {
  StartupOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) {
      // atoi gives 0 for text without a leading number, which the check below rejects.
      options.runs = std::atoi(argv[++i]);
      if (options.runs < 1) ThrowHResult(E_INVALIDARG);
    } else if (argument == "--warm-cache") {
      options.warmCache = true;
    } else if (!argument.starts_with("--") && options.program.empty()) {
      options.program = argument;
    } else {
      // Also reached by "--runs" without a value and by a second positional argument.
      ThrowHResult(E_INVALIDARG);
    }
  }
  return options;
}
