// The reader of redirected input over an input in memory: every move of a file's position,
// and a pipe whose next byte cannot be looked at or that cannot tell whether a byte waits
// (other systems, devices, wine's pipes), which the real pipes of the platform tests
// never are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/redirected_reader.h"

namespace plaxen {
namespace {

// A file holding `come`, or a pipe where the bytes of `come` have come so far.
class MemorySource final : public RedirectedSource {
 public:
  MemorySource(std::string bytes, bool file) : come(std::move(bytes)), file_(file) {}

  bool reads_ahead() const override { return file_; }
  bool read_waits() const override { return waits; }
  std::optional<std::size_t> read_at(std::int64_t offset, std::span<std::uint8_t> block) override {
    const std::size_t from = std::min(come.size(), static_cast<std::size_t>(offset));
    const std::size_t count = std::min(block.size(), come.size() - from);
    std::copy_n(come.begin() + static_cast<std::ptrdiff_t>(from), count, block.begin());
    return count;
  }
  std::optional<std::size_t> read_byte(std::uint8_t& byte) override {
    if (taken < come.size()) {
      byte = static_cast<std::uint8_t>(come[taken++]);
      return 1;
    }
    if (writer_gone) return 0;
    return std::nullopt;
  }
  void set_position(std::int64_t position) override { positions.push_back(position); }
  Peek peek() override {
    if (!can_peek) return {};
    if (taken < come.size()) return {Peek::Seen::byte, static_cast<std::uint8_t>(come[taken])};
    return {writer_gone ? Peek::Seen::end : Peek::Seen::nothing_yet};
  }
  Waiting waiting() override {
    if (!can_poll) return Waiting::unknown;
    return taken < come.size() || writer_gone ? Waiting::yes : Waiting::no;
  }

  std::string come;
  std::size_t taken = 0;  // a pipe's bytes read
  bool writer_gone = false;
  bool can_peek = true;
  bool can_poll = true;
  bool waits = false;
  std::vector<std::int64_t> positions;  // every position set, in order

 private:
  bool file_;
};

// The keys' bytes, taken as the platform takes them: while one is waiting.
std::string take_waiting(RedirectedReader& reader) {
  std::string taken;
  while (reader.key_waiting()) {
    reader.read();
    const std::optional<Key> key = reader.next_key();
    if (!key || key->kind != Key::Kind::character) break;
    taken += static_cast<char>(key->code);
  }
  return taken;
}

// The position moves once per completed line, to just after its line end, and at the end
// to just after the last byte used; never by reading ahead.
TEST(RedirectedReader, FilePositionMovesOncePerCompletedLine) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string keys;
    std::vector<std::int64_t> moves;  // the positions set, `give_back`'s last
  };
  const std::string split = std::string(4095, '7');  // its CR ends the first block
  const Case cases[] = {
      {"line ends of every kind", "12\r\n3\n\r4", "12\r3\n\r4", {4, 6, 7, 8}},
      {"a CR LF split by the block end", split + "\r\n8\n", split + "\r8\n", {4097, 4099, 4099}},
      {"no line end", "12", "12", {2}},
  };
  for (const Case& c : cases) {
    MemorySource file(c.bytes, true);
    RedirectedReader reader(file, 0);
    EXPECT_EQ(take_waiting(reader), c.keys) << c.name;
    reader.give_back();
    EXPECT_EQ(file.positions, c.moves) << c.name;
  }
}

// Where a pipe's next byte cannot be looked at, the LF of a CR LF is still taken when it
// comes during the run, and left for the next reader when it comes after the last CR.
TEST(RedirectedReader, PipeWhoseNextByteCannotBeSeen) {
  struct Case {
    const char* name;
    bool can_peek;
    std::string before;  // come before the keys are taken
    std::string after;   // come once they have been, just before the run ends
    std::string keys;
    std::string left;  // what stays for the next reader
  };
  const Case cases[] = {
      {"an LF read next is the CR's", false, "1\r\n2", "", "1\r2", ""},
      {"another byte read next is a key", false, "1\rx", "", "1\rx", ""},
      {"the last line's LF, not seen", false, "1\r", "\nrest", "1\r", "\nrest"},
      {"the last line's LF, seen", true, "1\r", "\nrest", "1\r", "rest"},
  };
  for (const Case& c : cases) {
    MemorySource pipe(c.before, false);
    pipe.can_peek = c.can_peek;
    RedirectedReader reader(pipe, 0);
    EXPECT_EQ(take_waiting(reader), c.keys) << c.name;
    pipe.come += c.after;
    reader.give_back();
    EXPECT_EQ(pipe.come.substr(pipe.taken), c.left) << c.name;
  }
}

// A device that cannot tell whether a byte waits is read as if one did, its read waiting:
// after a CR nothing is read ahead to look for the LF.
TEST(RedirectedReader, InputThatCannotTellWhetherAByteWaits) {
  MemorySource device("1\r", false);
  device.can_peek = false;
  device.can_poll = false;
  device.waits = true;
  RedirectedReader reader(device, 0);
  EXPECT_EQ(reader.next_key(), (Key{Key::Kind::character, '1'}));
  EXPECT_EQ(reader.next_key(), (Key{Key::Kind::character, '\r'}));
  EXPECT_TRUE(reader.key_waiting());
  EXPECT_EQ(device.taken, 2u) << "nothing read to see whether a key waits";
  device.come += "\n2";
  device.writer_gone = true;
  EXPECT_EQ(reader.next_key(), std::nullopt) << "the LF, taken with the CR";
  EXPECT_EQ(reader.next_key(), (Key{Key::Kind::character, '2'}));
  EXPECT_EQ(reader.next_key(), (Key{Key::Kind::end_of_input, 0}));
}

}  // namespace
}  // namespace plaxen
