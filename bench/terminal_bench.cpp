// What the terminal is sent and what waiting costs:
//   - bytes for the first paint of a card window, a one-line scroll and a page,
//     from the screen writer (the same bytes lv writes to the terminal), beside
//     the floor an independent encoder finds for the first paint and a full
//     repaint of the page's cells;
//   - the CPU time lv spends waiting for a key, measured with getrusage over a
//     few idle seconds on a pseudo-terminal and scaled to a minute.
//
//   cmake --build build --target bench_terminal && build/bench/bench_terminal

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "MinimalEncoder.h"
#include "terminal/TerminalPc.h"
#include "terminal/internal/ScreenWriter.h"

namespace {

using lv::ScreenWriter;

constexpr int kCols = lv::kScreenCols;
constexpr int kRows = lv::kScreenRows;

// A card window as the viewer draws it: as wide as the screen, frame, title
// row, button bar, separator, 20 rows of text, card number.
struct CardScreen {
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(kCols * kRows * 2);

    void put(int x, int y, std::uint8_t ch, std::uint8_t attr) {
        cells[(y * kCols + x) * 2] = ch;
        cells[(y * kCols + x) * 2 + 1] = attr;
    }
    void text(int x, int y, const std::string& s, std::uint8_t attr) {
        for (char c : s) put(x++, y, static_cast<std::uint8_t>(c), attr);
    }
    // fullWidth: each text row's text runs to the frame.
    explicit CardScreen(int firstLine, bool fullWidth = false) {
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kCols; ++x) put(x, y, ' ', y == 0 || y == kRows - 1 ? 0x78 : 0x30);
        for (int y = 1; y < kRows - 1; ++y) {
            put(0, y, ' ', 0x78);
            put(kCols - 1, y, ' ', 0x78);
        }
        text(33, 0, "Lanternview Help", 0x70);
        text(2, 1, "Contents", 0x3F);
        text(12, 1, "Keys", 0x3F);
        text(18, 1, "Back", 0x3F);
        for (int x = 1; x < kCols - 1; ++x) put(x, 2, 0xC4, 0x30);
        for (int y = 3; y < kRows - 1; ++y) {
            const int line = firstLine + y - 3;
            std::string words = "Line " + std::to_string(line) + " of the card: the viewer shows one card at a time.";
            if (fullWidth) words = (words + " More words to the edge of the window.").substr(0, kCols - 4);
            text(2, y, words, 0x30);
            if (line % 4 == 0) text(40, y, "a link", 0x3F);
        }
        text(1, kRows - 1, "1", 0x78);   // the card number: the same while scrolling
    }
    const std::uint8_t* data() const { return cells.data(); }
};

std::vector<std::uint8_t> blank() {
    std::vector<std::uint8_t> c(kCols * kRows * 2);
    for (int i = 0; i < kCols * kRows; ++i) {
        c[i * 2] = ' ';
        c[i * 2 + 1] = 0x07;
    }
    return c;
}

void BM_FirstPaint(benchmark::State& state) {
    const CardScreen card(1);
    const auto found = blank();
    std::size_t bytes = 0;
    for (auto _ : state) {
        ScreenWriter w;
        std::string out = w.clear();
        out += w.update(found.data(), 0, 0);
        out += w.update(card.data(), 1, 3);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    const double floor = static_cast<double>(lv::bench::minimalPaintBytes(card.data(), 1, 3));
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["floor_bytes"] = floor;
    state.counters["x_floor"] = static_cast<double>(bytes) / floor;
}
BENCHMARK(BM_FirstPaint);

// Bytes sent for going from the card shown from line from to the card shown
// from line to, after the first paint (and the move to from when from is not 1).
void scroll(benchmark::State& state, int from, int to, bool fullWidth = false) {
    const CardScreen first(1, fullWidth);
    const CardScreen before(from, fullWidth);
    const CardScreen after(to, fullWidth);
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ScreenWriter w;
        w.clear();
        w.update(first.data(), 1, 3);
        w.update(before.data(), 1, 3);
        state.ResumeTiming();
        const std::string out = w.update(after.data(), 1, 3);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    // The same cells painted on a fresh terminal.
    ScreenWriter fresh;
    const std::string repaint = fresh.clear() + fresh.update(after.data(), 1, 3);
    state.counters["repaint_bytes"] = static_cast<double>(repaint.size());
}

void BM_LineScroll(benchmark::State& state) { scroll(state, 1, 2); }
BENCHMARK(BM_LineScroll);

// A text row as wide as the window scrolled in, the first time (the scroll
// region is set) and the next. The peers' bytes for a line are measured beside
// lv's on the same text by bench/keys.py.
void BM_LineScrollFullRow(benchmark::State& state) { scroll(state, 1, 2, true); }
BENCHMARK(BM_LineScrollFullRow);

void BM_NextLineScrollFullRow(benchmark::State& state) { scroll(state, 2, 3, true); }
BENCHMARK(BM_NextLineScrollFullRow);

void BM_Page(benchmark::State& state) { scroll(state, 1, 21); }
BENCHMARK(BM_Page);

// A writer kept from key to key, as in the viewer: the card moved by `by` lines
// down and back up in turn, the time and bytes of one move.
void inTurn(benchmark::State& state, int by) {
    const CardScreen there(1, true);
    const CardScreen back(1 + by, true);
    ScreenWriter w;
    w.clear();
    w.update(there.data(), 1, 3);
    std::size_t bytes = 0;
    bool down = true;
    for (auto _ : state) {
        const std::string& out = w.update((down ? back : there).data(), 1, 3);
        bytes += out.size();
        down = !down;
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

void BM_LineScrollsInTurn(benchmark::State& state) { inTurn(state, 1); }
BENCHMARK(BM_LineScrollsInTurn);

void BM_PagesInTurn(benchmark::State& state) { inTurn(state, 21); }
BENCHMARK(BM_PagesInTurn);

double cpuSeconds(const rusage& r) {
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// A child waits for a key on a pseudo-terminal for idleSeconds; it reports the
// CPU it used meanwhile.
void BM_IdleCpu(benchmark::State& state) {
    const int idleSeconds = 5;
    double perMinuteMs = 0;
    for (auto _ : state) {
        int master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        int report[2];
        if (pipe(report) != 0) std::abort();
        const pid_t pid = fork();
        if (pid == 0) {
            const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
            lv::TerminalEnv env;
            env.term = "xterm-256color";
            env.utf8 = true;
            lv::TerminalPc pc(slave, env);
            pc.readKey();   // full screen, first paint
            rusage before{}, after{};
            getrusage(RUSAGE_SELF, &before);
            pc.readKey();   // idle until the next key
            getrusage(RUSAGE_SELF, &after);
            const double used = cpuSeconds(after) - cpuSeconds(before);
            [[maybe_unused]] ssize_t n = write(report[1], &used, sizeof used);
            _exit(0);
        }
        // Drain the child's output so it never blocks on a full pseudo-terminal.
        std::thread drain([master] {
            char buf[4096];
            while (read(master, buf, sizeof buf) > 0) {
            }
        });
        [[maybe_unused]] ssize_t w1 = write(master, "a", 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
        [[maybe_unused]] ssize_t w2 = write(master, "q", 1);
        double used = 0;
        [[maybe_unused]] ssize_t r = read(report[0], &used, sizeof used);
        const double idle = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        waitpid(pid, nullptr, 0);
        close(master);
        drain.join();
        close(report[0]);
        close(report[1]);
        perMinuteMs = used * 1000.0 * 60.0 / idle;
        state.SetIterationTime(idle);
    }
    state.counters["cpu_ms_per_idle_minute"] = perMinuteMs;
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
