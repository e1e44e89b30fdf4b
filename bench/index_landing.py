#!/usr/bin/env python3
"""How much of each info manual's index the imported card file holds, and where
its entries land.

Imports every info manual of --info-dir into a fresh library (lvtool import
info --all), reads each manual's index nodes itself (the format as the texinfo
manual's "Info Format Printindex" gives it, independently of lvtool), and reads
the card files back with `lvtool dump`:

  terms       distinct index terms of the manual, as the viewer compares them
              (ASCII case ignored, the " <N>" suffix dropped)
  keywords    how many of them are keywords of the card file
  share       keywords / terms

Then it chooses --samples entries at random across the manuals (those whose term
names one place and is not a node name, which wins) and checks that the keyword's
card line, as `lvtool dump` shows it, is the line the entry names: the keyword's
stored line must hold the indexed line's text. Beside it, in the same run, `info
--index-search` is asked for each sampled term, as a user of info would.

    bench/index_landing.py build/lvtool [--samples 50] [--seed 25] [--keep DIR]

Run it with an older lvtool to see the figures before a change.
"""

import argparse
import collections
import glob
import gzip
import os
import random
import re
import subprocess
import sys
import tempfile
import unicodedata

INDEX_MARKER = "\x00\x08[index\x00\x08]"
LINE_NUMBER = re.compile(r"^(.*?)\s*\(line\s+(\d+)\)\s*$")


def read_text(path):
    data = open(path, "rb").read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("latin-1")


def manual_files(main):
    """The main file and, for a split manual, its parts in the indirect table's order."""
    text = read_text(main)
    files = [text]
    m = re.search(r"\x1f\nIndirect:\n(.*?)\x1f", text, re.S)
    if m:
        folder = os.path.dirname(main)
        for line in m.group(1).splitlines():
            name = line.split(":")[0].strip()
            for candidate in (os.path.join(folder, name), os.path.join(folder, name + ".gz")):
                if os.path.exists(candidate):
                    files.append(read_text(candidate))
                    break
    return files


def nodes_of(texts):
    """{node name: text after its header line}."""
    nodes = {}
    for text in texts:
        for chunk in text.split("\x1f"):
            chunk = chunk.lstrip("\f")
            if chunk.startswith("\n"):
                chunk = chunk[1:]
            header, _, body = chunk.partition("\n")
            m = re.search(r"Node:\s*(\x7f[^\x7f]*\x7f|[^,\t]*)", header)
            if m and header.startswith("File:"):
                nodes[m.group(1).strip().strip("\x7f")] = body
    return nodes


def index_entries(nodes):
    """(term, node, line of the node's text) of every entry of every index node."""
    out = []
    for text in nodes.values():
        if INDEX_MARKER not in text:
            continue
        lines = text.split("\n")
        in_menu = False
        for i, line in enumerate(lines):
            if not in_menu:
                in_menu = line.startswith("* Menu:")
                continue
            if not line.startswith("* "):
                continue
            entry, number = line, None
            for k in range(i, min(i + 4, len(lines))):
                if k > i:
                    nxt = lines[k].strip()
                    if not nxt or lines[k].startswith("* "):
                        break
                    entry += " " + nxt
                m = LINE_NUMBER.match(entry)
                if m:
                    entry, number = m.group(1), int(m.group(2))
                    break
            if number is None:
                entry = line
            rest = entry[2:].strip()
            if rest.endswith("."):
                rest = rest[:-1]
            # The term ends at the last colon, unless only an earlier one leaves a node name.
            colons = [p for p, c in enumerate(rest) if c == ":"][::-1]
            chosen = None
            for p in colons:
                node = rest[p + 1:].strip().strip("\x7f")
                if not node:
                    continue
                if chosen is None:
                    chosen = p
                if node in nodes:
                    chosen = p
                    break
            if chosen is None:
                continue
            term = re.sub(r" <\d+>$", "", rest[:chosen].strip().strip("\x7f"))
            node = rest[chosen + 1:].strip().strip("\x7f")
            out.append((term, node, max((number or 2) - 2, 0)))
    return out


def fold(s):
    return "".join(chr(ord(c) - 32) if "a" <= c <= "z" else c for c in s)


def plain(s):
    """What the card shows of a text, for comparing: quotes and dashes as ASCII."""
    for a, b in (("\u2018", "'"), ("\u2019", "'"), ("\u201c", '"'), ("\u201d", '"'), ("\u2013", "-"),
                 ("\u2014", "--"), ("\u00a0", " ")):
        s = s.replace(a, b)
    return s


def stand_in(s):
    """A character code page 437 lacks as the importer shows it: its base letters."""
    return "".join(c for c in unicodedata.normalize("NFKD", s) if not unicodedata.combining(c))


def letters(s, n=16):
    return "".join(c.lower() for c in s if c.isascii() and c.isalnum())[:n]


def dump(lvtool, card_file):
    """Keywords {folded word: (card, line)} and cards [lines] of a card file."""
    out = subprocess.run([lvtool, "dump", card_file], capture_output=True, text=True, check=True).stdout
    keywords, cards, card = {}, [], None
    section = None
    for line in out.split("\n"):
        if line.startswith("keywords (in the order of the index)"):
            section = "keywords"
            continue
        m = re.match(r"^card (\d+) ", line)
        if m:
            section, card = "card", int(m.group(1)) - 1
            while len(cards) <= card:
                cards.append([])
            continue
        if section == "keywords":
            m = re.match(r'^  "(.*)"\s+-> card (\d+)(?:, line (\d+))?$', line)
            if m:
                word = m.group(1).replace('\\"', '"').replace("\\\\", "\\")
                keywords[fold(word)] = (int(m.group(2)) - 1, int(m.group(3) or 1) - 1)
            elif not line.strip():
                section = None
        elif section == "card" and line.startswith("  | "):
            cards[card].append(re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", line[4:]))
    return keywords, cards


def info_finds(manual, term):
    r = subprocess.run(["info", "-f", manual, "--index-search=" + term, "-o", "/dev/null"],
                       capture_output=True, text=True, env=dict(os.environ, INFOPATH="/usr/share/info"))
    return r.returncode == 0


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("lvtool")
    p.add_argument("--info-dir", default="/usr/share/info")
    p.add_argument("--samples", type=int, default=50)
    p.add_argument("--seed", type=int, default=25)
    p.add_argument("--keep", help="import into this folder and keep it")
    a = p.parse_args()

    library = a.keep or tempfile.mkdtemp(prefix="index-landing-")
    env = dict(os.environ, INFOPATH=a.info_dir)
    subprocess.run([a.lvtool, "import", "info", "--all", "--into", library], env=env, check=True,
                   stdout=subprocess.DEVNULL)

    mains = sorted(f for f in glob.glob(os.path.join(a.info_dir, "*.info*"))
                   if not re.search(r"\.info-\d+(\.gz)?$", f))
    print(f"{'manual':<22} {'terms':>6} {'keywords':>9} {'share':>7}")
    samples, total_terms, total_keywords = [], 0, 0
    for main_file in mains:
        name = re.sub(r"\.info(\.gz)?$", "", os.path.basename(main_file))
        card_file = os.path.join(library, name + ".lvc")
        if not os.path.exists(card_file):
            continue
        nodes = nodes_of(manual_files(main_file))
        entries = index_entries(nodes)
        if not entries:
            continue
        keywords, cards = dump(a.lvtool, card_file)
        terms = {fold(plain(t)) for t, _, _ in entries}
        held = sum(1 for t in terms if t[:79].rstrip() in keywords)
        # Terms with a character code page 437 lacks are keywords in its stand-in.
        stand_ins = sum(1 for t in terms if t[:79].rstrip() not in keywords and
                        fold(stand_in(t))[:79].rstrip() in keywords)
        total_terms += len(terms)
        total_keywords += held + stand_ins
        share = 100.0 * (held + stand_ins) / len(terms)
        print(f"{name:<22} {len(terms):>6} {held + stand_ins:>9} {share:>6.1f}%" +
              (f"  ({stand_ins} in code page 437 stand-ins)" if stand_ins else ""))
        missing = sorted(t for t in terms if t[:79].rstrip() not in keywords and
                         fold(stand_in(t))[:79].rstrip() not in keywords)
        if missing:
            # Characters that code page 437 lacks and that no decomposition gives are
            # shown by the importer's own stand-ins, which this script does not know.
            print(f"{'':<22} not found as written: {', '.join(missing[:8])}" + (" ..." if len(missing) > 8 else ""))
        places = collections.Counter(fold(plain(t)) for t, _, _ in entries)
        names = {fold(n) for n in nodes}
        for term, node, line in entries:
            lines = nodes.get(node, "").split("\n")
            if places[fold(plain(term))] != 1 or fold(term) in names or line >= len(lines):
                continue
            text = lines[line]
            if len(letters(text)) < 6 or "*note" in text.lower() or "\x7f" in text:
                continue
            samples.append((name, term, plain(text), keywords, cards))
    print(f"{'all':<22} {total_terms:>6} {total_keywords:>9} {100.0 * total_keywords / max(total_terms, 1):>6.1f}%")

    random.Random(a.seed).shuffle(samples)
    chosen = samples[:a.samples]
    landed = found_by_info = 0
    for name, term, text, keywords, cards in chosen:
        place = keywords.get(fold(plain(term)))
        ok = False
        if place and place[0] < len(cards):
            card, line = place
            shown = cards[card][line] if line < len(cards[card]) else ""
            ok = letters(shown) == letters(text)
        landed += ok
        found_by_info += info_finds(name, term)
        if not ok:
            print(f"  not at its line: {name}: {term!r} -> {place}; want {text.strip()[:50]!r}")
    print(f"sampled entries (seed {a.seed}): {len(chosen)}; the keyword's line is the indexed line: "
          f"{landed} of {len(chosen)}; info --index-search finds the term: {found_by_info} of {len(chosen)}")
    if not a.keep:
        subprocess.run(["rm", "-rf", library])


if __name__ == "__main__":
    sys.exit(main())
