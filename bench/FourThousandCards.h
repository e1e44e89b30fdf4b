#pragma once
// The card source of the largest card file: 4096 cards (the most a card file
// holds), each with a keyword "wordN", six lines of nine words and two links.

#include <iterator>
#include <string>

namespace lv::bench {

inline std::string fourThousandCards() {
    static const char* const kWords[] = {"the", "card", "viewer", "shows", "a", "link", "to",
                                         "another", "file", "and", "keys", "move", "between",
                                         "links", "of", "text", "window", "screen", "help",
                                         "press", "Enter", "follow", "it"};
    std::string s = "@title Benchmark\n@bar\n [First](!first){Alt-F}  [Back](!back){Alt-B}  "
                    "[Quit](!quit){Alt-Q}\n";
    unsigned seed = 1;
    const auto word = [&] {
        seed = seed * 1103515245 + 12345;
        return std::string(kWords[(seed >> 16) % std::size(kWords)]);
    };
    for (int i = 0; i < 4096; ++i) {
        const std::string n = std::to_string(i);
        s += "@card c" + n + " Card " + n + "\n@keywords word" + n + "\n";
        for (int line = 0; line < 6; ++line) {
            for (int w = 0; w < 9; ++w) s += word() + ' ';
            s += "\n";
        }
        s += "See [the next card](#c" + std::to_string((i + 1) % 4096) + ") or [the first](#c0).\n";
    }
    return s;
}

}  // namespace lv::bench
