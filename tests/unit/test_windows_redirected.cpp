// Redirected standard input on Windows: a disk file read in blocks, its position after the
// last completed line at every moment and after the last byte used at the end; a pipe read
// byte by byte with its CR LF taken as one line end; a missing handle.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/windows/redirected_input.h"

namespace plaxen::windows {
namespace {

// The bytes of the keys `input` gives, up to `count` keys or to its end.
std::string take(HandleInput& input, std::size_t count) {
  std::string bytes;
  while (bytes.size() < count) {
    const std::optional<Key> key = input.next_key();
    if (!key || key->kind == Key::Kind::end_of_input) break;
    bytes += static_cast<char>(key->code);
  }
  return bytes;
}

// A temporary file holding `bytes`, open for reading at its start; deleted when closed.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& bytes) {
    wchar_t folder[MAX_PATH];
    wchar_t name[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    ::GetTempFileNameW(folder, L"plx", 0, name);
    handle_ = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    DWORD written = 0;
    ::WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::SetFilePointer(handle_, 0, nullptr, FILE_BEGIN);
  }
  ~TemporaryFile() { ::CloseHandle(handle_); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  HANDLE handle() const { return handle_; }
  DWORD position() const { return ::SetFilePointer(handle_, 0, nullptr, FILE_CURRENT); }

 private:
  HANDLE handle_;
};

class Pipe {
 public:
  Pipe() { ::CreatePipe(&read_end_, &write_end_, nullptr, 0); }
  ~Pipe() {
    ::CloseHandle(read_end_);
    close_writer();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void write(const std::string& bytes) {
    DWORD written = 0;
    ::WriteFile(write_end_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
  void close_writer() {
    if (write_end_ != nullptr) ::CloseHandle(write_end_);
    write_end_ = nullptr;
  }
  HANDLE reader() const { return read_end_; }

 private:
  HANDLE read_end_ = nullptr;
  HANDLE write_end_ = nullptr;
};

TEST(WindowsRedirectedInput, FilePositionAfterTheLastLineAndAtTheEndAfterTheLastByte) {
  struct Case {
    const char* name;
    std::size_t keys;
    std::string bytes;    // the keys' bytes: CR LF comes as one 13
    DWORD while_running;  // the position with the reader still running (or killed)
    DWORD given_back;     // the position after `give_back`
  };
  const std::string file = "1\r\n2\r3\n45";
  const Case cases[] = {
      {"nothing taken", 0, "", 0, 0},
      {"inside the first line", 1, "1", 0, 1},
      {"after a CR LF", 2, "1\r", 3, 3},
      {"inside the second line", 3, "1\r2", 3, 4},
      {"after a CR followed by another byte", 4, "1\r2\r", 5, 5},
      {"after a lone LF", 6, "1\r2\r3\n", 7, 7},
      {"to the end, inside a line", 9, "1\r2\r3\n45", 7, 9},
  };
  for (const Case& c : cases) {
    TemporaryFile temporary(file);
    {
      HandleInput input(temporary.handle());
      EXPECT_EQ(take(input, c.keys), c.bytes) << c.name;
      EXPECT_TRUE(input.key_waiting()) << c.name;
      EXPECT_EQ(temporary.position(), c.while_running) << c.name;
      input.give_back();
    }
    EXPECT_EQ(temporary.position(), c.given_back) << c.name;
  }
}

TEST(WindowsRedirectedInput, SecondReaderOfAFileGoesOnWhereTheFirstStopped) {
  std::string lines;
  for (int line = 0; line < 1500; ++line) lines += std::to_string(line) + "\n";  // > 4096 bytes
  TemporaryFile file(lines);
  std::string first;
  {
    HandleInput input(file.handle());
    first = take(input, 5000);
    input.give_back();
  }
  HandleInput second(file.handle());
  EXPECT_EQ(first + take(second, lines.size()), lines);
  EXPECT_EQ(second.next_key(), (Key{Key::Kind::end_of_input, 0}));
}

TEST(WindowsRedirectedInput, PipeReadByteByByteWithItsCrLfAsOneLineEnd) {
  {
    Pipe pipe;
    pipe.write("7\r\n8");
    {
      HandleInput input(pipe.reader());
      EXPECT_EQ(take(input, 2), "7\r") << "the LF was there: taken with the CR";
      input.give_back();
    }
    pipe.close_writer();
    HandleInput next(pipe.reader());
    EXPECT_TRUE(next.key_waiting());
    EXPECT_EQ(take(next, 10), "8") << "nothing was read ahead";
    EXPECT_EQ(next.next_key(), (Key{Key::Kind::end_of_input, 0}));
  }
  {
    Pipe pipe;
    pipe.write("5\r");
    HandleInput input(pipe.reader());
    EXPECT_EQ(take(input, 2), "5\r");
    EXPECT_FALSE(input.key_waiting());
    pipe.write("\n6\n");
    EXPECT_TRUE(input.key_waiting()) << "the 6 after the skipped LF";
    EXPECT_EQ(take(input, 2), "6\n") << "an LF that came later is still the CR's";
  }
  {
    Pipe pipe;
    pipe.write("9\r");
    {
      HandleInput input(pipe.reader());
      EXPECT_EQ(take(input, 2), "9\r");
      pipe.write("\n4");
      input.give_back();
    }
    HandleInput next(pipe.reader());
    EXPECT_EQ(take(next, 1), "4") << "the LF that came before the end went with the run";
  }
}

TEST(WindowsRedirectedInput, MissingHandleIsInputThatHasEnded) {
  for (HANDLE missing : {HANDLE{nullptr}, INVALID_HANDLE_VALUE}) {
    HandleInput input(missing);
    EXPECT_TRUE(input.key_waiting());
    EXPECT_EQ(input.next_key(), (Key{Key::Kind::end_of_input, 0}));
    input.give_back();
  }
}

}  // namespace
}  // namespace plaxen::windows
