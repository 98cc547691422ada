#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "decoder_reads.h"
#include "platform/vt/key_decoder.h"

namespace plaxen {

void PrintTo(const Key& key, std::ostream* out) {
  static constexpr const char* kinds[] = {"char", "ext", "end", "glyph"};
  *out << kinds[static_cast<int>(key.kind)] << "(0x" << std::hex << int{key.code} << ")";
}

namespace {

Key ch(std::uint8_t code) { return {Key::Kind::character, code}; }
Key ext(std::uint8_t scan_code) { return {Key::Kind::extended, scan_code}; }
Key glyph(std::uint8_t code) { return {Key::Kind::glyph, code}; }

using decoder_reads::decode_with_replies;
using decoder_reads::Decoded;
using decoder_reads::pause;

struct Case {
  std::vector<std::string> reads;  // the bytes of each read, or `pause`
  std::vector<Key> keys;
};

// Every key the decoder gives.
std::vector<Key> decode(const std::vector<std::string>& reads, std::uint8_t erase = 127) {
  return decode_with_replies(reads, erase).keys;
}

void check(const std::vector<Case>& cases, std::uint8_t erase = 127) {
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& read : c.reads) shown += testing::PrintToString(read) + " ";
    EXPECT_EQ(decode(c.reads, erase), c.keys) << "reads " << shown;
  }
}

TEST(KeyDecoder, CharactersAndControlCodes) {
  check({
      {{"a1 ~"}, {ch('a'), ch('1'), ch(' '), ch('~')}},
      {{"\r"}, {ch(13)}},   // Enter
      {{"\n"}, {ch(10)}},   // Ctrl-Enter, Ctrl-J
      {{"\x7f"}, {ch(8)}},  // the erase character is Backspace
      {{"\x08"}, {ch(8)}},  // Ctrl-H
      {{"\x03"}, {ch(3)}},  // Ctrl-C (and Ctrl-Break)
      {{"\t"}, {ch(9)}},
      {{"\x1c\x1d\x1e\x1f"}, {ch(28), ch(29), ch(30), ch(31)}},
      {{std::string(1, '\0')}, {ext(0x03)}},  // Ctrl-2: the null key
  });
}

TEST(KeyDecoder, EraseCharacterOfTheTerminal) {
  // Backspace sends ^H: DEL is then the Delete key.
  check({{{"\x08\x7f"}, {ch(8), ext(0x53)}}}, 8);
  // Some other erase character: it is Backspace, and DEL still is too.
  check({{{"\x15\x7f"}, {ch(8), ch(8)}}}, 0x15);
}

TEST(KeyDecoder, XtermNormalAndApplicationCursorKeys) {
  check({
      // Normal cursor mode, then application mode.
      {{"\x1b[A\x1b[B\x1b[C\x1b[D"}, {ext(0x48), ext(0x50), ext(0x4D), ext(0x4B)}},
      {{"\x1bOA\x1bOB\x1bOC\x1bOD"}, {ext(0x48), ext(0x50), ext(0x4D), ext(0x4B)}},
      {{"\x1b[H\x1b[F\x1bOH\x1bOF"}, {ext(0x47), ext(0x4F), ext(0x47), ext(0x4F)}},
      // The editing keypad.
      {{"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}, {ext(0x52), ext(0x53), ext(0x49), ext(0x51)}},
      {{"\x1b[Z"}, {ext(0x0F)}},  // Shift-Tab
  });
}

TEST(KeyDecoder, XtermFunctionKeys) {
  check({
      {{"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {ext(0x3B), ext(0x3C), ext(0x3D), ext(0x3E)}},
      {{"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"},
       {ext(0x3F), ext(0x40), ext(0x41), ext(0x42), ext(0x43), ext(0x44)}},
      {{"\x1b[23~\x1b[24~"}, {ext(0x85), ext(0x86)}},
      // Shift, Ctrl, Alt with F1 (CSI 1;m P) and with F5 and F10 (CSI n;m ~).
      {{"\x1b[1;2P\x1b[1;5P\x1b[1;3P"}, {ext(0x54), ext(0x5E), ext(0x68)}},
      {{"\x1b[15;2~\x1b[15;5~\x1b[15;3~"}, {ext(0x58), ext(0x62), ext(0x6C)}},
      {{"\x1b[21;2~\x1b[21;5~\x1b[21;3~"}, {ext(0x5D), ext(0x67), ext(0x71)}},
      {{"\x1b[1;2S\x1b[1;5S\x1b[1;3S"}, {ext(0x57), ext(0x61), ext(0x6B)}},
      // Shift, Ctrl, Alt with F11 and F12.
      {{"\x1b[23;2~\x1b[24;2~\x1b[23;5~\x1b[24;5~\x1b[23;3~\x1b[24;3~"},
       {ext(0x87), ext(0x88), ext(0x89), ext(0x8A), ext(0x8B), ext(0x8C)}},
      // Two modifiers: Alt outranks Ctrl, Ctrl outranks Shift; Meta counts as Alt.
      {{"\x1b[1;6P\x1b[1;7P\x1b[1;4P\x1b[1;9P"}, {ext(0x5E), ext(0x68), ext(0x68), ext(0x68)}},
  });
}

TEST(KeyDecoder, XtermModifiedEditingKeys) {
  check({
      {{"\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[6;5~\x1b[1;5H\x1b[5;5~"},
       {ext(0x73), ext(0x74), ext(0x75), ext(0x76), ext(0x77), ext(0x84)}},
      {{"\x1b[1;5A\x1b[1;5B\x1b[2;5~\x1b[3;5~"}, {ext(0x8D), ext(0x91), ext(0x92), ext(0x93)}},
      {{"\x1b[1;3A\x1b[1;3D\x1b[3;3~"}, {ext(0x98), ext(0x9B), ext(0xA3)}},
      // Shift with an editing key is the key itself, as on the PC.
      {{"\x1b[1;2A\x1b[1;2H\x1b[3;2~"}, {ext(0x48), ext(0x47), ext(0x53)}},
  });
}

TEST(KeyDecoder, Vt220AndLinuxConsoleKeys) {
  check({
      // VT220 editing keypad: Find (Home), Insert, Remove, Select (End), Prev, Next.
      {{"\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~"},
       {ext(0x47), ext(0x52), ext(0x53), ext(0x4F), ext(0x49), ext(0x51)}},
      // With Ctrl, as tmux sends them: Ctrl-End (erase to the end) and Ctrl-Home.
      {{"\x1b[4;5~\x1b[1;5~"}, {ext(0x75), ext(0x77)}},
      // The Linux console's F1-F5; its Shift-F1 and Shift-F2 are F11 and F12.
      {{"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
       {ext(0x3B), ext(0x3C), ext(0x3D), ext(0x3E), ext(0x3F)}},
      {{"\x1b[25~\x1b[34~"}, {ext(0x56), ext(0x5D)}},  // Shift-F3, Shift-F10
  });
}

TEST(KeyDecoder, RxvtKeys) {
  check({
      {{"\x1b[7~\x1b[8~\x1b[11~\x1b[14~"}, {ext(0x47), ext(0x4F), ext(0x3B), ext(0x3E)}},
      // Ctrl with the arrows as SS3 a-d, Shift with them as CSI a-d.
      {{"\x1bOa\x1bOb\x1bOc\x1bOd"}, {ext(0x8D), ext(0x91), ext(0x74), ext(0x73)}},
      {{"\x1b[a\x1b[d"}, {ext(0x48), ext(0x4B)}},
      // ^ marks Ctrl, $ marks Shift, @ marks both.
      {{"\x1b[7^\x1b[8^\x1b[5^\x1b[6^"}, {ext(0x77), ext(0x75), ext(0x84), ext(0x76)}},
      {{"\x1b[11^\x1b[21^\x1b[23$\x1b[24$\x1b[24^"},
       {ext(0x5E), ext(0x67), ext(0x87), ext(0x88), ext(0x8A)}},
      {{"\x1b[25^\x1b[23@\x1b[2$"}, {ext(0x60), ext(0x89), ext(0x52)}},
      // Alt as Esc before the key's sequence.
      {{"\x1b\x1b[A\x1b\x1b[11~\x1b\x1bOd"}, {ext(0x98), ext(0x68), ext(0x9B)}},
  });
}

TEST(KeyDecoder, StKeys) {
  check({
      // Outside the application keypad mode: Insert, Delete, Ctrl-End (erase to the end).
      {{"\x1b[4h\x1b[P\x1b[J"}, {ext(0x52), ext(0x53), ext(0x75)}},
      // Ctrl-Insert (IL, Insert here), Ctrl-Delete; Shift with Delete, End and Home is the
      // key itself.
      {{"\x1b[L\x1b[M\x1b[2K\x1b[K\x1b[2J"},
       {ext(0x52), ext(0x93), ext(0x53), ext(0x4F), ext(0x47)}},
      // Home and End as in xterm and VT220, Ctrl-Home as Home.
      {{"\x1b[H\x1b[4~"}, {ext(0x47), ext(0x4F)}},
      // Other parameters are no key of these.
      {{"\x1b[3h\x1b[4J\x1b[1K"}, {}},
  });
}

TEST(KeyDecoder, TmuxAndScreenKeys) {
  // Both send Home and End as CSI 1~ and 4~, F1-F4 as SS3, and xterm's modifier forms.
  check({
      {{"\x1b[1~\x1b[4~\x1bOP\x1bOS\x1b[15~"},
       {ext(0x47), ext(0x4F), ext(0x3B), ext(0x3E), ext(0x3F)}},
      {{"\x1bOA\x1b[1;5D\x1b[1;5C\x1b[6;5~"}, {ext(0x48), ext(0x73), ext(0x74), ext(0x76)}},
      // The application keypad.
      {{"\x1bOp\x1bOy\x1bOn\x1bOM"}, {ch('0'), ch('9'), ch('.'), ch(13)}},
  });
}

TEST(KeyDecoder, AltWithLettersDigitsAndKeys) {
  check({
      {{"\x1b"
        "a\x1bz\x1bQ\x1bm"},
       {ext(0x1E), ext(0x2C), ext(0x10), ext(0x32)}},
      {{"\x1b"
        "1\x1b"
        "9\x1b"
        "0\x1b-\x1b="},
       {ext(0x78), ext(0x80), ext(0x81), ext(0x82), ext(0x83)}},
      {{"\x1b\x7f\x1b\r"}, {ext(0x0E), ext(0x1C)}},  // Alt-Backspace, Alt-Enter
      // Alt with a key that has no PC code is no key.
      {{"\x1b!x"}, {ch('x')}},
  });
}

TEST(KeyDecoder, LoneEscapeAfterThePause) {
  check({
      {{"\x1b"}, {}},
      {{"\x1b", pause}, {ch(27)}},
      {{"\x1b", pause, "a"}, {ch(27), ch('a')}},
      {{"\x1b\x1b", pause}, {ch(27), ch(27)}},
      // Esc followed by a control or a non-ASCII byte is Esc and that key.
      {{"\x1b\x03"}, {ch(27), ch(3)}},
      // A cut-off introducer is Alt with its character; a cut-off sequence is nothing.
      {{"\x1b[", pause}, {ext(0x1A)}},
      {{"\x1bO", pause}, {ext(0x18)}},
      {{"\x1b[1;", pause, "x"}, {ch('x')}},
      {{"\x1b\x1b[", pause}, {ch(27), ext(0x1A)}},
  });
}

TEST(KeyDecoder, SequencesSplitAcrossReads) {
  check({
      {{"\x1b", "[", "A"}, {ext(0x48)}},
      {{"\x1b[1", ";5", "D"}, {ext(0x73)}},
      {{"x\x1b[2", "4;3~y"}, {ch('x'), ext(0x8C), ch('y')}},
      {{"\x1bO", "P"}, {ext(0x3B)}},
      {{"\x1b", "a"}, {ext(0x1E)}},
      {{"\x1b", "\x1b", "[", "B"}, {ext(0xA0)}},
      {{"\x1b[[", "E"}, {ext(0x3F)}},
      {{"\xc3", "\xa9"}, {glyph(0x82)}},
      {{"\xe2\x99", "\xa5"}, {glyph(3)}},
  });
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  check({
      {{"\x1b[?1;2c"
        "a"},
       {ch('a')}},                           // a device attributes report
      {{"\x1b[200~x\x1b[201~"}, {ch('x')}},  // paste brackets
      {{"\x1b[99~\x1b[E\x1b[I\x1b[O"}, {}},  // no such key, keypad 5, focus in and out
      {{"\x1b[1;2 q\x1bOz\x1b[[Z"}, {}},
      {{"\x1b[12;40R"}, {}},  // no F3 with a modifier this large
      // A byte that cannot continue a sequence ends it and counts as itself.
      {{"\x1b[1\r"}, {ch(13)}},
      {{"\x1b[1\x1b[A"}, {ext(0x48)}},
      // An overlong sequence is skipped to its final byte, across reads.
      {{"\x1b[" + std::string(40, '1'), std::string(40, '2') + "~z"}, {ch('z')}},
  });
}

TEST(KeyDecoder, Utf8Input) {
  check({
      // A character with a glyph is a glyph key of its code, never a control key.
      {{"\xc3\xa9"}, {glyph(0x82)}},                            // é
      {{"\xe2\x98\xba\xe2\x8c\x82"}, {glyph(1), glyph(0x7F)}},  // ☺ ⌂
      {{"\xe2\x99\xa5\xe2\x99\xaa"}, {glyph(3), glyph(13)}},    // ♥ ♪
      {{"\xc2\xa0\xc3\x9f"}, {glyph(0xFF), glyph(0xE1)}},       // no-break space, ß
      // Characters without a glyph in the code page are dropped.
      {{"\xe2\x82\xac"
        "a\xf0\x9f\x98\x80"
        "b"},
       {ch('a'), ch('b')}},    // € 😀
      {{"\xe2\x80\x87"}, {}},  // the figure space of code 0: no character key 0
      // Bytes that are no UTF-8 pass as their codes.
      {{"\x80\xff"}, {ch(0x80), ch(0xFF)}},
      {{"\xe9"
        "a"},
       {ch(0xE9), ch('a')}},
      {{"\xc0\xaf"}, {ch(0xC0), ch(0xAF)}},                              // overlong
      {{"\xed\xa0\x80"}, {ch(0xED), ch(0xA0), ch(0x80)}},                // a surrogate
      {{"\xf4\x90\x80\x80"}, {ch(0xF4), ch(0x90), ch(0x80), ch(0x80)}},  // past U+10FFFF
      {{"\xe2\x99"}, {}},
      {{"\xe2\x99", pause}, {ch(0xE2), ch(0x99)}},
  });
}

TEST(KeyDecoder, KeysDoNotDependOnHowReadsSplitTheBytes) {
  // Byte soup rich in the pieces of sequences, decoded whole and in random pieces.
  constexpr std::string_view pieces[] = {"\x1b", "[",    "O",    "1",    "5", ";",
                                         "~",    "A",    "a",    "$",    "^", "\x7f",
                                         "\xc3", "\xa9", "\xe2", "\x98", " "};
  std::mt19937 random(7);
  const auto pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    for (int i = 0; i < 40; ++i) bytes += pieces[pick(std::size(pieces))];
    std::vector<std::string> reads;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t length = 1 + pick(6);
      reads.push_back(bytes.substr(at, length));
      at += length;
    }
    reads.push_back(pause);
    EXPECT_EQ(decode(reads), decode({bytes, pause})) << testing::PrintToString(bytes);
  }
}

// The terminal's replies as the keyboard's bytes bring them: before, between and after
// keys, in either order, cut at every byte, ended by ST or BEL, too long, or not a reply
// at all (Alt-P).
const std::string decrqss = "\033P1$r2 q\033\\";  // a steady block
const std::string decrqss_bel = "\033P1$r4 q\a";  // a steady underline, ended by BEL
const std::string unknown_request = "\033P0$r\033\\";
const std::string da1 = "\033[?64;1;2;6;9;15;16;17;18;21;22;28c";
const std::string over_long = "\033P1$r" + std::string(3000, '7') + " q\033\\";
const std::string over_long_da1 = "\033[?" + std::string(200, '1') + "c";

struct ReplyCase {
  const char* name;
  std::vector<std::string> reads;  // `pause`: no further byte came in time
  std::vector<Key> keys;
  std::vector<std::string> replies;  // "DA1", or the setting a DECRQSS reply reported
};

const std::vector<ReplyCase> reply_cases = {
    {"both, in the order asked", {decrqss + da1}, {}, {"2 q", "DA1"}},
    {"both, DA1 first", {da1 + decrqss}, {}, {"DA1", "2 q"}},
    {"keys around and between",
     {"a" + decrqss + "b\r" + da1 + "\033[A"},
     {ch('a'), ch('b'), ch(13), ext(0x48)},
     {"2 q", "DA1"}},
    {"DA1 first, keys between",
     {"1" + da1 + "2" + decrqss + "3"},
     {ch('1'), ch('2'), ch('3')},
     {"DA1", "2 q"}},
    {"ended by BEL", {decrqss_bel + "x" + da1}, {ch('x')}, {"4 q", "DA1"}},
    {"ended by BEL, DA1 first", {da1 + decrqss_bel + "x"}, {ch('x')}, {"DA1", "4 q"}},
    {"a request the terminal does not know", {unknown_request + da1}, {}, {"", "DA1"}},
    {"late, after keys and a pause",
     {"ab", pause, decrqss, pause, "c" + da1},
     {ch('a'), ch('b'), ch('c')},
     {"2 q", "DA1"}},
    {"over-long: dropped whole", {"a" + over_long + "b" + da1}, {ch('a'), ch('b')}, {"DA1"}},
    {"over-long DA1: dropped whole", {over_long_da1 + "b" + decrqss}, {ch('b')}, {"2 q"}},
    {"unended, then DA1", {"\033P1$r2 q" + da1 + "z"}, {ch('z')}, {"DA1"}},
    {"cut off by a pause", {"\033P1$r2 q", pause, "z"}, {ch('z')}, {}},
    // Alt-P from the keyboard is ESC P and no reply's bytes after it.
    {"Alt-P alone", {"\033P", pause}, {ext(0x19)}, {}},
    // A keyboard sends the key after Alt-P after a pause; at once, the bytes are a DCS.
    {"Alt-P, then keys",
     {"\033P", pause, "x\033P", pause, "1x"},
     {ext(0x19), ch('x'), ext(0x19), ch('1'), ch('x')},
     {}},
    {"ESC P and text at once: a DCS, dropped", {"\033Px\033\\y\033P1x", pause}, {ch('y')}, {}},
    {"a reply's start cut off by a pause", {"\033P1$", pause, "z"}, {ch('z')}, {}},
    {"Alt-P, then the replies", {"\033P", pause, decrqss + da1}, {ext(0x19)}, {"2 q", "DA1"}},
    {"Alt-P with the replies behind it", {"\033P" + da1 + decrqss}, {ext(0x19)}, {"DA1", "2 q"}},
};

TEST(KeyDecoder, RepliesAreTakenWheneverTheyComeAndNeverTyped) {
  for (const ReplyCase& c : reply_cases) {
    decoder_reads::expect_at_every_cut(c.name, c.reads, {c.keys, c.replies});
  }
}

// While the replies are expected, a start of one waits the reply timeout, so that a
// reply a slow link brings a byte at a time is whole; DA1 ends the expectation. A reply
// on its way waits that long in any case, and a key's start the Esc timeout.
TEST(KeyDecoder, RepliesThatTrickleInWaitTheReplyTimeout) {
  KeyDecoder decoder;
  decoder.expect_replies(true);
  EXPECT_EQ(decoder.timeout_ms(), -1);
  const std::string replies = decrqss + da1;
  for (std::size_t i = 0; i + 1 < replies.size(); ++i) {
    decoder.feed(replies.substr(i, 1));
    EXPECT_EQ(decoder.next_key(), std::nullopt);
    if (i + 1 == decrqss.size()) continue;  // between the two
    EXPECT_EQ(decoder.timeout_ms(), KeyDecoder::reply_timeout_ms) << "after byte " << i;
  }
  EXPECT_TRUE(decoder.replies_expected());
  decoder.feed(replies.substr(replies.size() - 1));
  EXPECT_EQ(decoder.next_key(), std::nullopt);
  EXPECT_FALSE(decoder.replies_expected());
  EXPECT_EQ(decoder.next_reply(), (TerminalReply{TerminalReply::Kind::setting, "2 q"}));
  EXPECT_EQ(decoder.next_reply(), (TerminalReply{TerminalReply::Kind::device_attributes, {}}));

  // No longer expected: a lone Esc, or ESC P, is a key's start.
  for (const std::string start : {"\033", "\033P"}) {
    decoder.feed(start);
    EXPECT_EQ(decoder.timeout_ms(), KeyDecoder::escape_timeout_ms);
    decoder.clear();
  }
  decoder.feed("\033P1$r");
  EXPECT_EQ(decoder.timeout_ms(), KeyDecoder::reply_timeout_ms);
  decoder.feed(std::string(200, '1'));
  EXPECT_EQ(decoder.next_key(), std::nullopt);
  EXPECT_EQ(decoder.timeout_ms(), KeyDecoder::reply_timeout_ms) << "in an over-long reply";
}

// Discarding the keys typed ahead keeps the replies, whole and on their way.
TEST(KeyDecoder, ClearKeepsTheReplies) {
  KeyDecoder decoder;
  decoder.feed("ab" + decrqss + "c\033P1$r6");
  decoder.clear();
  decoder.feed(" q\033\\d");
  EXPECT_EQ(decoder.next_key(), ch('d'));
  EXPECT_EQ(decoder.next_reply(), (TerminalReply{TerminalReply::Kind::setting, "2 q"}));
  EXPECT_EQ(decoder.next_reply(), (TerminalReply{TerminalReply::Kind::setting, "6 q"}));
  EXPECT_EQ(decoder.next_reply(), std::nullopt);
}

TEST(KeyDecoder, BufferedAndClear) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.buffered());
  decoder.feed("\x1b[1");
  EXPECT_EQ(decoder.next_key(), std::nullopt);
  EXPECT_TRUE(decoder.buffered());
  decoder.clear();
  EXPECT_FALSE(decoder.buffered());
  decoder.feed("A");
  EXPECT_EQ(decoder.next_key(), ch('A'));

  // Keys that a pause decoded count as buffered until taken.
  decoder.feed("\x1b\x1b");
  EXPECT_EQ(decoder.expire(), ch(27));
  EXPECT_TRUE(decoder.buffered());
  EXPECT_EQ(decoder.next_key(), ch(27));
  EXPECT_FALSE(decoder.buffered());
}

}  // namespace
}  // namespace plaxen
