// Temporary files and named pipes for the end-to-end tests.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace e2e {

// A file or a named pipe for one test, removed at its end.
class TemporaryPath {
 public:
  TemporaryPath() {
    char name[] = "/tmp/plaxen-e2e-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) ::close(fd);
    path_ = name;
  }
  ~TemporaryPath() { ::unlink(path_.c_str()); }
  TemporaryPath(const TemporaryPath&) = delete;
  TemporaryPath& operator=(const TemporaryPath&) = delete;
  const std::string& path() const { return path_; }
  void write(std::string_view bytes) const {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  // Makes the path a named pipe, opened here for reading and writing so that neither
  // end waits for the other; the program reads from it until the test writes.
  int make_fifo() {
    ::unlink(path_.c_str());
    if (::mkfifo(path_.c_str(), 0600) != 0) return -1;
    return ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  }

 private:
  std::string path_;
};

}  // namespace e2e
