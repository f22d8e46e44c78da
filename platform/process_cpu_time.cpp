#include "platform/process_cpu_time.h"

#include <fstream>
#include <sstream>
#include <string>

std::optional<std::uint64_t> ProcessCpuTicks(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(file, text)) return std::nullopt;
  // "pid (name) state ..." — the name may hold spaces and brackets, so fields count from the last ')'.
  const std::size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(nameEnd + 1));
  std::string field;
  // Fields 3 (state) to 13 come before utime (14) and stime (15).
  for (int index = 3; index <= 13; ++index)
    if (!(fields >> field)) return std::nullopt;
  std::uint64_t user = 0, system = 0;
  if (!(fields >> user >> system)) return std::nullopt;
  return user + system;
}
