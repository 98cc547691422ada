#include "app/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace plaxen {
namespace {

using Action = CommandLineChoice::Action;

CommandLineChoice choose(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "plaxen");
  return choose_action(arguments);
}

TEST(CommandLine, NoArgumentsRunsTheDialogue) {
  const CommandLineChoice choice = choose({});
  EXPECT_EQ(choice.action, Action::run);
  EXPECT_EQ(choice.text, "");
  // The program name alone, or even an empty argv, is a plain run.
  EXPECT_EQ(choose_action(std::vector<const char*>{}).action, Action::run);
}

TEST(CommandLine, VersionNamesTheProjectVersionAndTheLicence) {
  const CommandLineChoice choice = choose({"--version"});
  EXPECT_EQ(choice.action, Action::print);
  EXPECT_EQ(choice.exit_status, 0);
  // The first line alone, as scripts read it; then the holder and the licence.
  EXPECT_TRUE(std::regex_search(choice.text, std::regex("^plaxen [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << choice.text;
  EXPECT_NE(choice.text.find("\nCopyright (C) 2026 the plaxen authors.\n"), std::string::npos);
  EXPECT_NE(choice.text.find("\nLicense MIT: "), std::string::npos);
  EXPECT_EQ(choice.text.back(), '\n');
}

TEST(CommandLine, HelpFitsTheTerminalAndNamesWhatItMust) {
  const CommandLineChoice choice = choose({"--help"});
  EXPECT_EQ(choice.action, Action::print);
  EXPECT_EQ(choice.exit_status, 0);
  EXPECT_EQ(choice.text.rfind("Usage: plaxen\n", 0), 0u);
  ASSERT_FALSE(choice.text.empty());
  EXPECT_EQ(choice.text.back(), '\n');
  // Readable in an 80-column terminal without wrapping: no tabs, no line over 79.
  std::istringstream lines(choice.text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    EXPECT_LE(line.size(), 79u) << "line " << number << ": " << line;
    EXPECT_EQ(line.find('\t'), std::string::npos) << "line " << number;
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "trailing blank on line " << number;
  }
  for (const char* needed :
       {"--help", "--version", "Exit status", "Ctrl-C", "Esc", "| plaxen", "plaxen(1)"}) {
    EXPECT_NE(choice.text.find(needed), std::string::npos) << needed;
  }
}

TEST(CommandLine, EverythingElseIsRefusedInOneLineNamingHelp) {
  struct Case {
    std::vector<const char*> arguments;
    std::string named;  // the argument the message must quote
  };
  const std::vector<Case> cases = {
      // Near misses of the options, and short forms that do not exist.
      {{"--hel"}, "'--hel'"},
      {{"--help=all"}, "'--help=all'"},
      {{"--VERSION"}, "'--VERSION'"},
      {{"-H"}, "'-H'"},
      {{"-v"}, "'-v'"},
      {{"-hx"}, "'-hx'"},
      {{"---"}, "'---'"},
      {{"-"}, "'-'"},
      // Operands: the program reads no files, and `--` makes options operands.
      {{"input.txt"}, "'input.txt'"},
      {{""}, "''"},
      {{"--", "x"}, "'x'"},
      {{"--", "--help"}, "'--help'"},
      {{"--", "--"}, "'--'"},
      // An option with company: the first argument that does not belong is named.
      {{"--version", "x"}, "'x'"},
      {{"x", "--help"}, "'x'"},
      {{"-h", "--version", "x"}, "'x'"},
      // Control bytes would break the line or act on the terminal.
      {{"a\nb\x1b[2J"}, "'a?b?[2J'"},
  };
  for (const Case& c : cases) {
    const CommandLineChoice choice = choose(c.arguments);
    const std::string& text = choice.text;
    SCOPED_TRACE(text);
    EXPECT_EQ(choice.action, Action::refuse);
    EXPECT_EQ(choice.exit_status, 2);
    EXPECT_EQ(text.rfind("plaxen: ", 0), 0u);
    EXPECT_NE(text.find(c.named), std::string::npos);
    EXPECT_NE(text.find("--help"), std::string::npos);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "not exactly one line";
  }
}

TEST(CommandLine, ShortFormsAndTheEndOfOptionsAreTakenAsPeopleTypeThem) {
  const std::string help = choose({"--help"}).text;
  const std::string version = choose({"--version"}).text;
  struct Case {
    std::vector<const char*> arguments;
    Action action;
    const std::string& text;
  };
  const std::string none;
  const Case cases[] = {
      {{"-h"}, Action::print, help},
      {{"-V"}, Action::print, version},
      {{"-hh", "--help"}, Action::print, help},
      {{"--version", "--"}, Action::print, version},
      {{"--"}, Action::run, none},
  };
  for (const Case& c : cases) {
    const CommandLineChoice choice = choose(c.arguments);
    SCOPED_TRACE(c.arguments.front());
    EXPECT_EQ(choice.action, c.action);
    EXPECT_EQ(choice.exit_status, 0);
    EXPECT_EQ(choice.text, c.text);
  }
}

TEST(CommandLine, HelpAndVersionTogetherAreRefusedAsACombination) {
  const std::vector<std::vector<const char*>> lines = {
      {"--help", "--version"}, {"-V", "-h"}, {"-hV"}, {"--version", "-h", "--"}};
  for (const std::vector<const char*>& line : lines) {
    const CommandLineChoice choice = choose(line);
    SCOPED_TRACE(line.front());
    EXPECT_EQ(choice.action, Action::refuse);
    EXPECT_EQ(choice.exit_status, bad_usage_status);
    EXPECT_EQ(choice.text,
              "plaxen: --help and --version cannot be combined; see 'plaxen --help'\n");
  }
}

// What a stream received, read back from the start.
std::string contents(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
  return text;
}

// A text that cannot be written is a failure the user is told of; a refusal keeps its
// status whatever becomes of its message.
TEST(CommandLine, WriteErrorsAreReportedWithStatus1) {
  struct Case {
    const char* name;
    std::vector<const char*> arguments;
    const char* output_path;  // opened for writing, or for reading only where "r" follows
    const char* mode;
    int status;
    std::string errors;  // what standard error gets ("" for the refusal: its own line)
  };
  const Case cases[] = {
      {"help to a full disk",
       {"--help"},
       "/dev/full",
       "w",
       1,
       "plaxen: write error: No space left on device\n"},
      {"version to a full disk",
       {"--version"},
       "/dev/full",
       "w",
       1,
       "plaxen: write error: No space left on device\n"},
  // The web build's C library (musl) fails the write without setting errno.
#ifdef __EMSCRIPTEN__
      {"help to a stream not open for writing",
       {"--help"},
       "/dev/null",
       "r",
       1,
       "plaxen: write error\n"},
#else
      {"help to a stream not open for writing",
       {"--help"},
       "/dev/null",
       "r",
       1,
       "plaxen: write error: Bad file descriptor\n"},
#endif
      {"help written", {"--help"}, "/dev/null", "w", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* output = std::fopen(c.output_path, c.mode);
    std::FILE* errors = std::tmpfile();
    ASSERT_NE(output, nullptr);
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(deliver_choice(choose(c.arguments), output, errors), c.status);
    EXPECT_EQ(contents(errors), c.errors);
    std::fclose(output);
    std::fclose(errors);
  }
  // A bad argument whose message cannot be written still ends with status 2.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(deliver_choice(choose({"--bad"}), stdout, full), bad_usage_status);
  std::fclose(full);
}

}  // namespace
}  // namespace plaxen
