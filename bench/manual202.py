#!/usr/bin/env python3
"""Writes a texinfo manual of 202 nodes (Top, 11 chapters of 17 to 19 sections):
paragraphs of words drawn from a fixed vocabulary by a seeded generator, menus,
cross references, an index entry a node, a few examples. The same seed gives
the same bytes, so figures measured on it compare from run to run.

    bench/manual202.py OUT.texi
"""

import random
import sys

WORDS = """the a of to and in is that for it as with on by this be are or from at
which an not can when file line each its one two all any more than other if
command option output input text value number name card link window key page
list node first last next previous default used given shows reads writes set
program user screen buffer field record byte character column row table entry
search index keyword manual section chapter example format width height length
directory path error status signal process terminal colour frame title button
moves selects follows returns opens closes starts stops keeps makes takes gives
every whole part short long small large empty full new old same own only both
before after between within without under over into onto through about again
""".split()

CHAPTERS = 11
SECTIONS = [18, 17, 17, 17, 17, 17, 17, 17, 17, 17, 19]  # 190 sections: 202 nodes with Top and the chapters


def sentence(rng):
    words = [rng.choice(WORDS) for _ in range(rng.randint(6, 16))]
    words[0] = words[0].capitalize()
    if rng.random() < 0.15:
        words.insert(rng.randint(1, len(words) - 1), "@code{" + rng.choice(WORDS) + "}")
    return " ".join(words) + "."


def paragraph(rng, lines):
    return " ".join(sentence(rng) for _ in range(lines)) + "\n"


def section_name(c, s):
    return f"section{c + 1}_{s + 1}"


def chapter_name(c):
    return f"chapter{c + 1}"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: manual202.py OUT.texi")
    rng = random.Random(202)
    out = []
    w = out.append
    w("\\input texinfo\n@setfilename manual202.info\n@settitle Manual of 202 nodes\n\n")
    w("@node Top\n@top Manual of 202 nodes\n\n")
    w(paragraph(rng, 3) + "\n@menu\n")
    for c in range(CHAPTERS):
        w(f"* {chapter_name(c)}::  {rng.choice(WORDS)} {rng.choice(WORDS)}\n")
    w("@end menu\n\n")
    names = [section_name(c, s) for c in range(CHAPTERS) for s in range(SECTIONS[c])]
    for c in range(CHAPTERS):
        w(f"@node {chapter_name(c)}\n@chapter {chapter_name(c)}\n@cindex chapter {c + 1}\n\n")
        w(paragraph(rng, 4) + "\n@menu\n")
        for s in range(SECTIONS[c]):
            w(f"* {section_name(c, s)}::  {rng.choice(WORDS)} {rng.choice(WORDS)}\n")
        w("@end menu\n\n")
        for s in range(SECTIONS[c]):
            name = section_name(c, s)
            w(f"@node {name}\n@section {name}\n@cindex {rng.choice(WORDS)} {c + 1}.{s + 1}\n\n")
            for _ in range(rng.randint(2, 4)):
                w(paragraph(rng, rng.randint(2, 5)) + "\n")
            if rng.random() < 0.5:
                w("@example\n")
                for _ in range(rng.randint(2, 6)):
                    w("  " + " ".join(rng.choice(WORDS) for _ in range(rng.randint(2, 6))) + "\n")
                w("@end example\n\n")
            w(f"@xref{{{rng.choice(names)}}}, and @ref{{{rng.choice(names)}}}.\n\n")
    w("@bye\n")
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()
