// Starts the interactive pet beside this tool with fresh runtime and data folders on the current
// display, waits until it answers on its control socket, then sends the queries one after the
// other, as the settings program does, and prints the median, 99th percentile and longest round
// trip of each kind. Every round trip is one connection: connect, request, answer.
// purrkey-control-round-trip [--requests N]
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/control_client.h"
#include "platform/data_folders.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Kind {
  const char* name;
  ControlFrame frame;
};

// Returns the first match in whatever order the folder lists its entries, which is enough because
// the runtime folder is fresh and serves one pet. Empty until the pet has made its socket.
std::optional<fs::path> FindPetSocket(const fs::path& runtime) {
  for (const fs::directory_entry& entry : fs::directory_iterator(runtime)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("Purrkey-") && name.ends_with(".ctl")) return entry.path();
  }
  return std::nullopt;
}

// A socket file alone does not count: the pet must also give a nonzero state, and no answer is
// treated like a zero one. The deadline is checked only between attempts, so the last attempt may
// end after it.
std::optional<fs::path> WaitUntilAnswering(const fs::path& runtime, std::chrono::seconds timeout) {
  const ControlFrame state{control_message::kPetState, 0, 0, {}};
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    if (const std::optional<fs::path> socket = FindPetSocket(runtime))
      if (SendControlFrame(*socket, state, std::chrono::milliseconds(1500)).value_or(0) != 0) return socket;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

// Sorts the caller's values in place and needs at least one of them. A share picks the value at
// that fraction of the count, rounded down: of 10000 values the median is at index 5000 and the
// 99th percentile at 9900. The cap keeps a share of 1 inside the vector.
void Report(const char* name, std::vector<double>& micros, int failures) {
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double share) { return micros[std::min(micros.size() - 1, std::size_t(share * micros.size()))]; };
  std::printf("%-22s %6zu requests  median %7.1f us  p99 %7.1f us  max %8.1f us  failed %d\n", name, micros.size(),
              at(0.5), at(0.99), micros.back(), failures);
}

}  // namespace

int main(int argc, char** argv) {
  int requests = 10000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--requests") == 0 && i + 1 < argc) {
      // Text that is not a number reads as 0 and becomes 1, so Report has a value to show.
      requests = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: purrkey-control-round-trip [--requests N]\n");
      return 2;
    }
  }
  // A writable array, because mkdtemp puts the folder's final name into it.
  char pattern[] = "/tmp/purrkey-round-trip.XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern;
  fs::create_directories(root / "runtime");
  fs::permissions(root / "runtime", fs::perms::owner_all);
  fs::create_directories(root / "data");
  // Set before the spawn, since the pet inherits its folders through environ. This keeps its
  // socket and data apart from those of a pet already running.
  setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);

  const std::string pet = (ExecutableFolder() / "Purrkey").string();
  char* petArgv[] = {const_cast<char*>(pet.c_str()), nullptr};
  pid_t pid = -1;
  // posix_spawn returns the error number itself, so any nonzero result means no pet was started.
  if (posix_spawn(&pid, pet.c_str(), nullptr, nullptr, petArgv, environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", pet.c_str());
    return 1;
  }
  int status = 1;
  if (const std::optional<fs::path> socket = WaitUntilAnswering(root / "runtime", std::chrono::seconds(60))) {
    const Kind kinds[] = {
        {"state", {control_message::kPetState, 0, 0, {}}},
        {"rendered skin (0)", {control_message::kPetRenderedSkin, 0, 0, {}}},
        {"shape value (live, 6)", {control_message::kPetShapeValue, 6, 0, {}}},
    };
    for (const Kind& kind : kinds) {
      std::vector<double> micros;
      micros.reserve(requests);
      int failures = 0;
      for (int i = 0; i < requests; ++i) {
        const auto start = Clock::now();
        const bool answered = SendControlFrame(*socket, kind.frame, std::chrono::milliseconds(1500)).has_value();
        // A failed request is timed as well, so the time it took counts in the percentiles besides
        // being counted as failed.
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (!answered) ++failures;
      }
      Report(kind.name, micros, failures);
    }
    // Reached once the pet has answered and the queries have run; failed requests show in the
    // report but do not change the exit status.
    status = 0;
  } else {
    std::fprintf(stderr, "the pet did not answer on its control socket\n");
  }
  kill(pid, SIGTERM);
  // Waits for the pet to end before its folders are removed, so it cannot write into them during
  // the removal.
  waitpid(pid, nullptr, 0);
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return status;
}
