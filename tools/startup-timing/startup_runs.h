#pragma once
// What both start-up timers share: fresh per-run folders, starting a child with them, and medians.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// Runtime (0700), data, config and cache folders for one child, removed with the object. Given a
// shared cache folder the child uses that one instead, so the GL driver's shader cache stays warm.
class RunFolders {
 public:
  explicit RunFolders(const std::filesystem::path& sharedCache = {});
  ~RunFolders();
  RunFolders(const RunFolders&) = delete;
  RunFolders& operator=(const RunFolders&) = delete;

  // name=value entries for the child: the current environment with the XDG folders replaced.
  std::vector<std::string> Environment() const;

 private:
  std::filesystem::path root_;
  std::filesystem::path cache_;
};

// The cache folder every run shares with --warm-cache, removed with the object; empty without.
class SharedCache {
 public:
  explicit SharedCache(bool warm);
  ~SharedCache();
  SharedCache(const SharedCache&) = delete;
  SharedCache& operator=(const SharedCache&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Starts `program` with `arguments` and `environment`; standard output goes to outputFd unless it
// is negative. Throws HResultError when the process cannot be started.
pid_t StartChild(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, int outputFd = -1);

// The child's exit code, 128 + signal when a signal ended it.
int WaitForChild(pid_t pid);

double Median(std::vector<double> values);

struct StartupOptions {
  int runs = 9;
  bool warmCache = false;  // one shared cache folder, warmed by an unmeasured first run
  std::string program;     // the positional argument, when given
};

// --runs N, --warm-cache and one optional positional argument; throws HResultError(E_INVALIDARG)
// on anything else.
StartupOptions ParseStartupOptions(int argc, char** argv);
