// The renderer's frames in fixed scenarios: each starts from a terminal that shows one
// screen (or nothing yet) and brings it to the next. The scenario's `bytes` is the size of
// that one frame, the same in every run; the time is measured around the frame alone, the
// copy of the starting renderer outside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/vt/renderer.h"
#include "scenarios.h"

namespace plaxen {
namespace {

void put(TextScreen& screen, int row, int column, const std::string& codes, Attribute attribute) {
  for (const char code : codes) {
    screen.at(row, column++) = {static_cast<std::uint8_t>(code), attribute};
  }
}

// The dialogue's first screen: the title, the first instruction, the first prompt with
// the cursor after it.
TextScreen first_screen() {
  TextScreen screen;
  const std::vector<scenarios::Row> rows = scenarios::standard_run().rows;
  for (const scenarios::Row& row : {rows[0], rows[1], scenarios::Row{5, "a ? ", rows[2].colour}}) {
    put(screen, row.row, 1, row.text, static_cast<Attribute>(row.colour));
  }
  screen.cursor_row = 5;
  screen.cursor_column = 5;
  return screen;
}

// A full screen of text in a few colours, as the program prints it: the cursor hidden.
TextScreen printed_screen() {
  TextScreen screen;
  screen.cursor_visible = false;
  for (int row = 1; row <= screen_rows; ++row) {
    const std::string text = "row " + std::to_string(row) + ": a ? 1.5 b ? -2 c ? 3E+07 " +
                             std::string(static_cast<std::size_t>(row), '*');
    put(screen, row, 1, text, static_cast<Attribute>(9 + row % 6));
  }
  return screen;
}

// The print window one row up, a blank row at its bottom.
TextScreen scrolled(TextScreen screen) {
  for (int row = 1; row < window_bottom; ++row) {
    for (int column = 1; column <= screen_columns; ++column) {
      screen.at(row, column) = screen.at(row + 1, column);
    }
  }
  for (int column = 1; column <= screen_columns; ++column) {
    screen.at(window_bottom, column) = {32, 7};
  }
  return screen;
}

struct Scenario {
  Renderer renderer;  // as it stands before the frame
  TextScreen next;    // the screen the frame shows
};

Renderer shown(const TextScreen& screen, TerminalSize size = {}) {
  Renderer renderer(true, size);
  renderer.frame(screen);
  return renderer;
}

Scenario first_frame() { return {Renderer(true, {}), first_screen()}; }

// GNU screen without back colour erase: every cell written with its colours.
Scenario first_frame_without_background_colour_erase() {
  return {Renderer(true, {}, false), first_screen()};
}

Scenario repaint_after_resize_to_100x30() {
  Renderer renderer = shown(first_screen());
  renderer.resize({30, 100});
  return {renderer, first_screen()};
}

Scenario repaint_after_resize_to_80x25() {
  Renderer renderer = shown(first_screen(), {30, 100});
  renderer.resize({25, 80});
  return {renderer, first_screen()};
}

Scenario full_screen_first_frame() { return {Renderer(true, {}), printed_screen()}; }

Scenario nothing_changed() { return {shown(printed_screen()), printed_screen()}; }

// Row 10, column 40: in the colours the first frame wrote last (row 25's), or in its own
// row's colours, which need an SGR.
Scenario one_cell_elsewhere(bool own_colours) {
  TextScreen next = printed_screen();
  const Attribute attribute = next.at(own_colours ? 10 : 25, 1).attribute;
  next.at(10, 40) = {'X', attribute};
  return {shown(printed_screen()), next};
}
Scenario one_cell_elsewhere_in_the_current_colours() { return one_cell_elsewhere(false); }
Scenario one_cell_elsewhere_with_its_own_colours() { return one_cell_elsewhere(true); }

// The line editor's echo of a character at the end of the typed text.
Scenario character_typed_at_the_end_of_a_line() {
  TextScreen next = first_screen();
  put(next, 5, 5, "1", next.at(5, 1).attribute);
  next.cursor_column = 6;
  return {shown(first_screen()), next};
}

// The line editor's Esc over a typed line of 70 characters.
Scenario typed_line_erased() {
  TextScreen typed = first_screen();
  const Attribute attribute = typed.at(5, 1).attribute;
  put(typed, 5, 5, std::string(70, '7'), attribute);
  typed.cursor_column = 75;
  return {shown(typed), first_screen()};
}

Scenario one_scroll_with_a_new_row() {
  TextScreen next = scrolled(printed_screen());
  put(next, window_bottom, 1, "Redo from start", 14);
  return {shown(printed_screen()), next};
}

// Rows of numbered lines: the scroll changes one digit on every row, which a rewrite of
// cells would write one by one.
Scenario one_scroll_of_numbered_lines() {
  const auto line = [](int number) { return "line " + std::to_string(number % 10) + " of it all"; };
  TextScreen before;
  before.cursor_visible = false;
  for (int row = 1; row <= window_bottom; ++row) put(before, row, 1, line(row), 7);
  TextScreen next = scrolled(before);
  put(next, window_bottom, 1, line(window_bottom + 1), 7);
  return {shown(before), next};
}

void BM_Frame(benchmark::State& state, Scenario (*make)()) {
  const Scenario scenario = make();
  const std::size_t bytes = Renderer(scenario.renderer).frame(scenario.next).size();
  for (auto _ : state) {
    Renderer renderer = scenario.renderer;
    const auto start = std::chrono::steady_clock::now();
    std::string frame = renderer.frame(scenario.next);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(frame);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetLabel(std::to_string(bytes) + " bytes");  // exact, where the counter rounds to 2.149k
}

BENCHMARK_CAPTURE(BM_Frame, first_frame, &first_frame)->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame, first_frame_without_background_colour_erase,
                  &first_frame_without_background_colour_erase)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame, repaint_after_resize_to_100x30, &repaint_after_resize_to_100x30)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame, repaint_after_resize_to_80x25, &repaint_after_resize_to_80x25)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame, full_screen_first_frame, &full_screen_first_frame)->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame, nothing_changed, &nothing_changed)->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame, one_cell_elsewhere_in_the_current_colours,
                  &one_cell_elsewhere_in_the_current_colours)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame, one_cell_elsewhere_with_its_own_colours,
                  &one_cell_elsewhere_with_its_own_colours)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame, character_typed_at_the_end_of_a_line,
                  &character_typed_at_the_end_of_a_line)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame, typed_line_erased, &typed_line_erased)->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame, one_scroll_with_a_new_row, &one_scroll_with_a_new_row)->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame, one_scroll_of_numbered_lines, &one_scroll_of_numbered_lines)
    ->UseManualTime();

}  // namespace
}  // namespace plaxen
