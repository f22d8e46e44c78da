#pragma once
// An open POSIX file descriptor closed when it goes out of scope, and whole writes to one.
#include <string_view>

#include "pet/base/hresult.h"

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();
  int get() const { return fd_; }
  // Gives up ownership: the descriptor stays open.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now, reporting the error a deferred write may surface only here.
  HRESULT Close();

 private:
  int fd_;
};

// Writes every byte, retrying interrupted and partial writes.
HRESULT WriteAll(int fd, std::string_view bytes);
