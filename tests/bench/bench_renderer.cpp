// The renderer's frames: time per frame, and bytes per frame for the cases that matter on
// a slow line (nothing changed, one cell, typing, a scroll, a full repaint).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/renderer.h"

namespace plaxen {
namespace {

void put(TextScreen& screen, int row, int column, const std::string& codes, Attribute attribute) {
  for (const char code : codes) {
    screen.at(row, column++) = {static_cast<std::uint8_t>(code), attribute};
  }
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

void scroll_window(TextScreen& screen) {
  for (int row = 1; row < window_bottom; ++row) {
    for (int column = 1; column <= screen_columns; ++column) {
      screen.at(row, column) = screen.at(row + 1, column);
    }
  }
  for (int column = 1; column <= screen_columns; ++column) {
    screen.at(window_bottom, column) = {32, screen.attribute};
  }
}

void report_bytes(benchmark::State& state, double bytes) {
  state.counters["bytes_per_frame"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}

void BM_NothingChanged(benchmark::State& state) {
  const TextScreen screen = printed_screen();
  Renderer renderer(true, {});
  renderer.frame(screen);
  double bytes = 0;
  for (auto _ : state) bytes += static_cast<double>(renderer.frame(screen).size());
  report_bytes(state, bytes);
}
BENCHMARK(BM_NothingChanged);

// One cell far from the last one changes: in the colours last written (argument 0), or in
// the colours of its row, which mostly need an SGR of their own (argument 1).
void BM_OneCellElsewhere(benchmark::State& state) {
  TextScreen screen = printed_screen();
  Renderer renderer(true, {});
  renderer.frame(screen);
  const bool row_colours = state.range(0) == 1;
  double bytes = 0;
  int step = 0;
  for (auto _ : state) {
    const int row = 1 + (step * 7) % 25;
    const int column = 40 + (step * 13) % 40;
    ++step;
    const Attribute attribute = row_colours ? screen.at(row, 1).attribute : Attribute{14};
    screen.at(row, column) = {static_cast<std::uint8_t>('A' + step % 26), attribute};
    bytes += static_cast<double>(renderer.frame(screen).size());
  }
  report_bytes(state, bytes);
}
BENCHMARK(BM_OneCellElsewhere)->Arg(0)->Arg(1);

void BM_CharacterTyped(benchmark::State& state) {
  TextScreen screen = printed_screen();
  screen.cursor_visible = true;
  screen.cursor_row = 5;
  screen.cursor_column = 20;
  Renderer renderer(true, {});
  renderer.frame(screen);
  double bytes = 0;
  char typed = 'a';
  for (auto _ : state) {
    // In the colours of the prompt before it.
    screen.at(screen.cursor_row, screen.cursor_column) = {
        static_cast<std::uint8_t>(typed), screen.at(screen.cursor_row, 1).attribute};
    ++screen.cursor_column;
    bytes += static_cast<double>(renderer.frame(screen).size());
    if (screen.cursor_column > screen_columns) {
      // Back to the start of the line, outside the measurement.
      state.PauseTiming();
      screen.cursor_column = 20;
      typed = typed == 'a' ? 'b' : 'a';
      renderer.frame(screen);
      state.ResumeTiming();
    }
  }
  report_bytes(state, bytes);
}
BENCHMARK(BM_CharacterTyped);

void BM_ScrollWithANewLine(benchmark::State& state) {
  TextScreen screen = printed_screen();
  Renderer renderer(true, {});
  renderer.frame(screen);
  double bytes = 0;
  int line = 0;
  for (auto _ : state) {
    scroll_window(screen);
    put(screen, window_bottom, 1, "Redo from start " + std::to_string(++line), 14);
    bytes += static_cast<double>(renderer.frame(screen).size());
  }
  report_bytes(state, bytes);
}
BENCHMARK(BM_ScrollWithANewLine);

void BM_FullRepaint(benchmark::State& state) {
  const TextScreen screen = printed_screen();
  Renderer renderer(true, {});
  double bytes = 0;
  for (auto _ : state) {
    renderer.invalidate();
    bytes += static_cast<double>(renderer.frame(screen).size());
  }
  report_bytes(state, bytes);
}
BENCHMARK(BM_FullRepaint);

}  // namespace
}  // namespace plaxen
