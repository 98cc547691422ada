// The keys of the terminfo entries `linux` (the Linux console), `vt100` and `ansi`, each
// capability as `infocmp -1` lists it: the key of its name, or what another meaning of the
// same bytes makes of it, and why. Where the machine has infocmp, the tables are held
// against its entries, so that a key the tables miss fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "decoder_reads.h"
#include "platform/vt/key_decoder.h"

namespace plaxen {
namespace {

Key ch(std::uint8_t code) { return {Key::Kind::character, code}; }
Key ext(std::uint8_t scan_code) { return {Key::Kind::extended, scan_code}; }

struct Capability {
  const char* name;
  const char* bytes;  // as infocmp writes them: \E, ^X, \177
  std::optional<Key> key;
  const char* after = "";  // bytes that always follow in use (a mouse report's three)
};

struct Entry {
  const char* term;
  std::vector<Capability> keys;
};

const std::vector<Entry> entries = {
    {"linux",
     {
         {"kb2", "\\E[G", std::nullopt},  // keypad 5: no key without Num Lock, as on the PC
         {"kbs", "^?", ch(8)},
         {"kcbt", "\\E^I", ext(0x0F)},  // Shift-Tab; Esc Tab is taken as that, not Alt-Tab
         {"kcub1", "\\E[D", ext(0x4B)},
         {"kcud1", "\\E[B", ext(0x50)},
         {"kcuf1", "\\E[C", ext(0x4D)},
         {"kcuu1", "\\E[A", ext(0x48)},
         {"kdch1", "\\E[3~", ext(0x53)},
         {"kend", "\\E[4~", ext(0x4F)},
         {"kf1", "\\E[[A", ext(0x3B)},
         {"kf2", "\\E[[B", ext(0x3C)},
         {"kf3", "\\E[[C", ext(0x3D)},
         {"kf4", "\\E[[D", ext(0x3E)},
         {"kf5", "\\E[[E", ext(0x3F)},
         {"kf6", "\\E[17~", ext(0x40)},
         {"kf7", "\\E[18~", ext(0x41)},
         {"kf8", "\\E[19~", ext(0x42)},
         {"kf9", "\\E[20~", ext(0x43)},
         {"kf10", "\\E[21~", ext(0x44)},
         {"kf11", "\\E[23~", ext(0x85)},  // also the console's Shift-F1
         {"kf12", "\\E[24~", ext(0x86)},  // and Shift-F2
         // F13 to F20 are what the console's keymap sends for Shift-F3 to Shift-F10.
         {"kf13", "\\E[25~", ext(0x56)},
         {"kf14", "\\E[26~", ext(0x57)},
         {"kf15", "\\E[28~", ext(0x58)},
         {"kf16", "\\E[29~", ext(0x59)},
         {"kf17", "\\E[31~", ext(0x5A)},
         {"kf18", "\\E[32~", ext(0x5B)},
         {"kf19", "\\E[33~", ext(0x5C)},
         {"kf20", "\\E[34~", ext(0x5D)},
         {"khome", "\\E[1~", ext(0x47)},
         {"kich1", "\\E[2~", ext(0x52)},
         {"kmous", "\\E[M", std::nullopt, " !!"},  // an X10 mouse report, dropped whole
         {"knp", "\\E[6~", ext(0x51)},
         {"kpp", "\\E[5~", ext(0x49)},
         {"kspd", "^Z", ch(0x1A)},
     }},
    // The VT100 has PF1-PF4 and no F5-F10: the entry names keys of the keypad in
    // application mode F0 and F5-F10. They type their characters, which a number entry
    // has a use for; F-keys do nothing here.
    {"vt100",
     {
         {"ka1", "\\EOq", ch('1')},     {"ka3", "\\EOs", ch('3')},
         {"kb2", "\\EOr", ch('2')},     {"kbs", "^H", ch(8)},
         {"kc1", "\\EOp", ch('0')},     {"kc3", "\\EOn", ch('.')},
         {"kcub1", "\\EOD", ext(0x4B)}, {"kcud1", "\\EOB", ext(0x50)},
         {"kcuf1", "\\EOC", ext(0x4D)}, {"kcuu1", "\\EOA", ext(0x48)},
         {"kent", "\\EOM", ch(13)},     {"kf0", "\\EOy", ch('9')},
         {"kf1", "\\EOP", ext(0x3B)},   {"kf2", "\\EOQ", ext(0x3C)},
         {"kf3", "\\EOR", ext(0x3D)},   {"kf4", "\\EOS", ext(0x3E)},
         {"kf5", "\\EOt", ch('4')},     {"kf6", "\\EOu", ch('5')},
         {"kf7", "\\EOv", ch('6')},     {"kf8", "\\EOl", ch(',')},
         {"kf9", "\\EOw", ch('7')},     {"kf10", "\\EOx", ch('8')},
     }},
    {"ansi",
     {
         {"kbs", "^H", ch(8)},
         {"kcbt", "\\E[Z", ext(0x0F)},
         {"kcub1", "\\E[D", ext(0x4B)},
         {"kcud1", "\\E[B", ext(0x50)},
         {"kcuf1", "\\E[C", ext(0x4D)},
         {"kcuu1", "\\E[A", ext(0x48)},
         {"khome", "\\E[H", ext(0x47)},
         {"kich1", "\\E[L", ext(0x52)},  // Insert (st sends it for Ctrl-Insert)
     }},
};

// The bytes of a terminfo string as infocmp writes it.
std::string bytes_of(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '^' && i + 1 < text.size()) {
      const char next = text[++i];
      bytes += static_cast<char>(next == '?' ? 0x7F : next & 0x1F);
    } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'E') {
      bytes += '\033';
      ++i;
    } else if (c == '\\' && i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7') {
      bytes += static_cast<char>(std::stoi(text.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else if (c == '\\' && i + 1 < text.size()) {
      bytes += text[++i];
    } else {
      bytes += c;
    }
  }
  return bytes;
}

TEST(TerminfoKeys, EachKeyOfTheEntriesDecodesAsItsTableSays) {
  for (const Entry& entry : entries) {
    for (const Capability& key : entry.keys) {
      const std::vector<Key> keys = decoder_reads::decode_with_replies(
                                        {bytes_of(key.bytes) + key.after, decoder_reads::pause})
                                        .keys;
      const std::vector<Key> expected = key.key ? std::vector<Key>{*key.key} : std::vector<Key>{};
      EXPECT_EQ(keys, expected) << entry.term << " " << key.name << "=" << key.bytes;
    }
  }
}

// The key capabilities of `term` by name, from infocmp; empty when it cannot say.
std::map<std::string, std::string> capabilities_of(const std::string& term) {
  std::map<std::string, std::string> found;
  FILE* pipe = ::popen(("infocmp -1 " + term + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return found;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    text.erase(0, text.find_first_not_of(" \t"));
    const std::size_t equals = text.find('=');
    if (!text.starts_with('k') || equals == std::string::npos) continue;
    found[text.substr(0, equals)] = text.substr(equals + 1, text.rfind(',') - equals - 1);
  }
  ::pclose(pipe);
  return found;
}

TEST(TerminfoKeys, TheTablesHoldEveryKeyOfTheMachinesEntries) {
  for (const Entry& entry : entries) {
    const std::map<std::string, std::string> machine = capabilities_of(entry.term);
    if (machine.empty()) GTEST_SKIP() << "no infocmp, or no " << entry.term << " entry";
    std::map<std::string, std::string> table;
    for (const Capability& key : entry.keys) table[key.name] = key.bytes;
    EXPECT_EQ(table, machine) << entry.term;
  }
}

}  // namespace
}  // namespace plaxen
