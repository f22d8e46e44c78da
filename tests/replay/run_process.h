#pragma once
// Runs a program of the build as a child process and collects its exit code and error output.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/temp_folder.h"

struct ProcessResult {
  int exitCode = -1;
  std::string errorOutput;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments) {
  const std::filesystem::path errors =
      std::filesystem::temp_directory_path() / ("purrkey-stderr-" + std::to_string(getpid()));
  const pid_t child = fork();
  if (child == 0) {
    const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errorFile, STDERR_FILENO);
    const int nothing = open("/dev/null", O_WRONLY);
    dup2(nothing, STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  ProcessResult result;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.errorOutput = ReadWholeFile(errors);
  std::filesystem::remove(errors);
  return result;
}

// A fresh, empty folder for one test's files, under a name no other run has.
inline std::filesystem::path FreshFolder(const std::string& name) { return MakeTempFolder("purrkey-" + name); }
