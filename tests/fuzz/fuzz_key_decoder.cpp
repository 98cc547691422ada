// Terminal bytes through the key decoder, cut into reads at arbitrary points, with a pause
// (expire) now and then, and a terminal's reply now and then after a pause. The input is
// the erase character, then records: a control byte (bits 0-3: the number of bytes of the
// read that follows, bit 4: take the keys after the read, bit 5: a pause after it, bits
// 6-7 of a burst's first record: a reply before it) and the bytes of the read.
//
// Aborts when the keys break what the console relies on:
// - every key is a character code 1-255 or a PC extended scan code, never the end of input;
// - between two pauses there are never more keys than bytes, and exactly one key per byte
//   when no byte starts a sequence or a UTF-8 character;
// - after a pause and the keys it gives, nothing is left buffered;
// - the reads between two pauses give the keys and replies their bytes give in one piece
//   to a new decoder: how the bytes were cut, what came before the pause, and a reply
//   before them change nothing, and the reply is taken as it is.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vt/key_decoder.h"

namespace {

using plaxen::Key;
using plaxen::KeyDecoder;
using plaxen::TerminalReply;

struct Reply {
  std::string_view bytes;
  TerminalReply reply;
};
// The replies a terminal sends to the queries at start, by bits 6-7 of a control byte.
const std::vector<Reply>& replies() {
  static const std::vector<Reply> all = {
      {"\033[?64;1;2;6;22c", {TerminalReply::Kind::device_attributes, {}}},
      {"\033P1$r2 q\033\\", {TerminalReply::Kind::setting, "2 q"}},
      {"\033P0$r\a", {TerminalReply::Kind::setting, ""}},
  };
  return all;
}

struct Read {
  std::string_view bytes;
  bool take_keys = false;
};
// The reads from one pause (or the start) to the next pause (or the end).
struct Burst {
  std::vector<Read> reads;
  std::string bytes;             // all the reads' bytes in order
  const Reply* reply = nullptr;  // sent before the reads
};
struct Decoded {
  std::vector<Key> keys;
  std::vector<TerminalReply> replies;
};

std::vector<Burst> bursts_of(std::string_view records) {
  std::vector<Burst> bursts(1);
  while (!records.empty()) {
    const auto control = static_cast<std::uint8_t>(records.front());
    records.remove_prefix(1);
    const std::string_view bytes = records.substr(0, control & 0x0Fu);
    records.remove_prefix(bytes.size());
    const unsigned reply = control >> 6u;
    if (bursts.back().reads.empty() && reply != 0) bursts.back().reply = &replies()[reply - 1];
    bursts.back().reads.push_back({bytes, (control & 0x10u) != 0});
    bursts.back().bytes.append(bytes);
    if ((control & 0x20u) != 0) bursts.emplace_back();
  }
  return bursts;
}

[[noreturn]] void fail(const char* what, const Burst& burst) {
  std::fprintf(stderr, "key decoder: %s; the bytes since the last pause%s:", what,
               burst.reply != nullptr ? ", after a reply" : "");
  for (const char byte : burst.bytes)
    std::fprintf(stderr, " %02X", static_cast<unsigned char>(byte));
  std::fprintf(stderr, "\n");
  std::abort();
}

// The extended keys of the PC keyboard: the BIOS scan codes of Alt, Ctrl and Shift chords
// and of the keys beyond the typewriter block.
bool is_pc_scan_code(std::uint8_t code) {
  const auto in = [code](unsigned first, unsigned last) { return code >= first && code <= last; };
  return code == 0x01 || code == 0x03 || in(0x0E, 0x1C) || in(0x1E, 0x35) || code == 0x37 ||
         in(0x3B, 0xA6);
}

bool is_valid(Key key) {
  switch (key.kind) {
    case Key::Kind::character: return key.code != 0;  // the null key is extended code 3
    case Key::Kind::glyph: return key.code != 0;
    case Key::Kind::extended: return is_pc_scan_code(key.code);
    case Key::Kind::end_of_input: return false;
  }
  return false;
}

void take(KeyDecoder& decoder, std::optional<Key> key, Decoded& decoded) {
  for (; key; key = decoder.next_key()) decoded.keys.push_back(*key);
  while (std::optional<TerminalReply> reply = decoder.next_reply()) {
    decoded.replies.push_back(std::move(*reply));
  }
}

// The keys and replies of the burst as the reads bring them, ending with the pause.
Decoded read_burst(KeyDecoder& decoder, const Burst& burst) {
  Decoded decoded;
  if (burst.reply != nullptr) decoder.feed(burst.reply->bytes);
  for (const Read& read : burst.reads) {
    decoder.feed(read.bytes);
    if (read.take_keys) take(decoder, decoder.next_key(), decoded);
  }
  take(decoder, decoder.expire(), decoded);
  if (decoder.buffered()) fail("bytes left buffered after a pause", burst);
  return decoded;
}

// The keys and replies of the burst's bytes in one piece to a new decoder, the reply
// before them first.
Decoded in_one_piece(std::uint8_t erase_character, const Burst& burst) {
  KeyDecoder decoder(erase_character);
  Decoded decoded;
  if (burst.reply != nullptr) decoded.replies.push_back(burst.reply->reply);
  decoder.feed(burst.bytes);
  take(decoder, decoder.next_key(), decoded);
  take(decoder, decoder.expire(), decoded);
  return decoded;
}

bool starts_nothing(std::string_view bytes) {
  for (const char byte : bytes) {
    if (byte == 0x1B || static_cast<unsigned char>(byte) >= 0x80) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t erase_character = data[0];
  const std::string_view records(reinterpret_cast<const char*>(data) + 1, size - 1);

  KeyDecoder decoder(erase_character);
  for (const Burst& burst : bursts_of(records)) {
    const Decoded decoded = read_burst(decoder, burst);
    const std::vector<Key>& keys = decoded.keys;
    for (const Key key : keys) {
      if (!is_valid(key)) fail("a key that is no character and no PC scan code", burst);
    }
    if (keys.size() > burst.bytes.size()) fail("more keys than bytes", burst);
    if (starts_nothing(burst.bytes) && keys.size() != burst.bytes.size()) {
      fail("not one key per byte in bytes that start no sequence", burst);
    }
    const Decoded whole = in_one_piece(erase_character, burst);
    if (keys != whole.keys) {
      fail("the keys depend on how the bytes were cut, on what came before or on a reply", burst);
    }
    if (decoded.replies != whole.replies) {
      fail("the replies depend on how the bytes were cut or on what came before", burst);
    }
  }
  return 0;
}
