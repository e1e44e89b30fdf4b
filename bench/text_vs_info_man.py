#!/usr/bin/env python3
"""The imported text against what info and man show of the same manuals.

Imports every info manual of --info-dir (lvtool import info --all) and a sample
of --man-sample pages of sections 1 and 8 into a fresh library, reads the card
files back (lvtool decompile), and compares them with `info --subnodes -o -` of
each manual and `MANWIDTH=80 man -P cat` of each page (man-db sets lines two
columns narrower than MANWIDTH, so these are 78 columns, as the cards' and
as `man -d` tells), run in the same go:

  wide, prose     lines wider than the card's 78 columns that are not a wide
                  example or table of the manual itself (info's and man's own
                  lines wider than 78 count as preformatted; a menu entry never
                  does): their end is cut on the card
  wide, preformatted   the manual's own wide lines, which scroll sideways
  wide, a long word    lines that man fits only by hyphenating a word, which
                  the card keeps whole (a word is never broken)
  orphan punctuation   lines that begin with ) . , ; or : and are no line of
                  the manual
  words lost      words of the manual (runs of letters and digits, accents
                  and case folded) missing from the card file
  in order        words of the manual found in the same order
  characters      replaced by a stand-in and lost (shown as '?'), and the
                  lines whose columns a stand-in moved, as the import counts

The reference is read with the rewrites the importers document: `*Note X::`
shows `See X`, a menu entry `* Label: Node.` and a reference `*note Label:
Node.` show the label only, an index entry drops `(line N)`, a node's header
line and a man page's running title are left out. The same figures of info's
and man's own output are printed beside the card files' for comparison.

    bench/text_vs_info_man.py build/lvtool [--man-sample 200] [--keep DIR] [--show]

--show prints each wide prose line, orphan line and lost word with the manual
or page it is in, to find their causes.
"""

import argparse
import collections
import concurrent.futures
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import zlib

WIDTH = 78
CHARS = re.compile(r"(\d+) characters replaced, (\d+) lost, (\d+) lines? with columns moved")
ORPHAN = re.compile(r"^\s*[).,;:]")
HEAD = re.compile(r"^File: .*?,\s+Node: (.*?)(,\s+(Next|Prev|Up): |$)")
NOTE = re.compile(r"\*(?P<n>[Nn])ote(?P<ws>\s+)(?P<label>\x7f[^\x7f]*\x7f|[^:]*?)"
                  r"(?:::|:(?P<node>\s*(\([^)\s]*\))?\s*(\x7f[^\x7f]*\x7f|[^.,\t]*)))", re.S)
MENU = re.compile(r"^\* (\x7f[^\x7f]*\x7f|[^:]+?):( |\t)\s*(\([^)\s]*\))?(\x7f[^\x7f]*\x7f|[^.,\t]*)[.,\t]",
                  re.M)
LINE_NUMBER = re.compile(r"\s*\(line +\d+\)")
FOLD = str.maketrans({"\u2018": "'", "\u2019": "'", "\u201c": '"', "\u201d": '"',
                      "\u2010": "-", "\u2013": "-", "\u2014": "-", "\u2212": "-", "\u00a0": " "})


GREEK_TWO = {"THETA": "th", "PHI": "ph", "CHI": "ch", "PSI": "ps"}


def latin(c):
    """A letter in Latin letters, as the cards spell it: a Latin letter without
    its marks ('ø' -> 'o', 'đ' -> 'd'), a Greek letter by its name ('ω' -> 'o');
    other characters as they are."""
    if c.isascii():
        return c
    name = unicodedata.name(c, "")
    m = re.match(r"LATIN (SMALL|CAPITAL) LETTER ([A-Z])\b", name)
    if m:
        return m.group(2).lower()
    m = re.match(r"GREEK (SMALL|CAPITAL) LETTER (FINAL )?([A-Z]+)$", name)
    if m:
        return GREEK_TWO.get(m.group(3), m.group(3)[0]).lower()
    return c


def folded(text):
    t = unicodedata.normalize("NFKD", text.translate(FOLD))
    return "".join(latin(c) for c in t if not unicodedata.combining(c))


def key(text):
    """Text as compared: letters and digits, accents and case folded."""
    return "".join(c for c in folded(text) if c.isascii() and c.isalnum()).lower()


def words(text):
    """The runs of letters and digits of text, accents and case folded; a word
    man hyphenated at a line end (U+2010) is one word."""
    text = folded(re.sub("\u2010\n\\s*", "", text))
    return [w.lower() for w in re.findall(r"[A-Za-z0-9]+", text)]


# --- card files ---------------------------------------------------------------

def unlinked(line):
    """A card source line as shown: link markup and escapes removed."""
    out, i = [], 0
    while i < len(line):
        c = line[i]
        if c == "\\" and i + 1 < len(line):
            out.append(line[i + 1])
            i += 2
        elif c == "[":
            i += 1
        elif c == "]" and i + 1 < len(line) and line[i + 1] == "(":
            close = line.find(")", i + 2)
            i = close + 1 if close >= 0 else len(line)
            if i < len(line) and line[i] == "{":  # a hot key
                i = line.find("}", i) + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_cards(lvtool, lvc, work):
    """[(title, [lines])] of a card file."""
    lvs = os.path.join(work, os.path.basename(lvc) + ".lvs")
    subprocess.run([lvtool, "decompile", lvc, "-o", lvs], check=True, stdout=subprocess.DEVNULL)
    cards = []
    with open(lvs, encoding="utf-8") as f:
        for raw in f.read().split("\n"):
            if raw.startswith("@card "):
                parts = raw.split(" ", 2)
                cards.append((parts[2] if len(parts) > 2 else parts[1], []))
            elif raw.startswith("@@"):
                cards[-1][1].append(unlinked(raw[1:])) if cards else None
            elif raw.startswith("@"):
                continue
            elif cards:
                cards[-1][1].append(unlinked(raw))
    return cards


def nodes_of(cards):
    """Card text gathered by node (NAME, NAME (2)...), the head lines (those
    before the first card's first blank line) apart."""
    nodes = collections.OrderedDict()
    for title, lines in cards:
        name = re.sub(r" \(\d+\)$", "", title)
        node = nodes.setdefault(name, {"head": [], "body": [], "heads": None})
        if node["heads"] is None:  # later cards repeat as many, without the blank line
            node["heads"] = next((i for i, l in enumerate(lines) if not l.strip()), 1)
        head = node["heads"]
        node["head"] += lines[:head]
        node["body"] += lines[head:]
    return nodes


# --- references -----------------------------------------------------------------

def info_nodes(path):
    out = subprocess.run(["info", "--subnodes", "-o", "-", "-f", path], capture_output=True,
                         env=dict(os.environ, LC_ALL="C.UTF-8")).stdout.decode("utf-8", "replace")
    nodes = collections.OrderedDict()
    lines = []
    for line in out.split("\n"):
        m = HEAD.match(line)
        if m:
            lines = nodes.setdefault(m.group(1), [])
        else:
            lines.append(line)
    return nodes


def info_as_shown(text):
    """Reference text with the documented rewrites of references and menus."""
    def note(m):
        # The lines stay as they are: what the reference drops keeps its line ends.
        node = m.group("node") or ""
        return (("See" if m.group("n") == "N" else "see") + m.group("ws") + m.group("label").strip("\x7f") +
                "\n" * node.count("\n"))
    text = NOTE.sub(note, text)
    text = re.sub(r"\b([Ss]ee)\s+[Ss]ee(?=\s)", r"\1", text)
    text = LINE_NUMBER.sub("", text)
    text = MENU.sub(lambda m: "* " + m.group(1).strip("\x7f") + ": ", text)
    return text.replace("\x7f", "")


def man_text(page):
    # man-db formats MANWIDTH=N at N - 2 columns.
    out = subprocess.run(["man", "-P", "cat", "-l", page], capture_output=True,
                         env=dict(os.environ, MANWIDTH=str(WIDTH + 2), LC_ALL="C.UTF-8",
                                  MAN_KEEP_FORMATTING="")).stdout.decode("utf-8", "replace")
    lines = out.split("\n")
    while lines and not lines[0].strip():
        lines.pop(0)
    return lines[1:]  # the running title


# --- comparing -----------------------------------------------------------------

class Figures:
    def __init__(self, show=False):
        self.c = collections.Counter()
        self.show = show
        self.where = ""

    def count_chars(self, summary):
        """Adds the characters an import's summary line counts."""
        m = CHARS.search(summary)
        if m:
            for name, n in zip(("replaced", "chars lost", "moved"), m.groups()):
                self.c[name] += int(n)

    def note(self, what, text):
        if self.show:
            print(f"  {self.where}: {what}: {text}")

    def compare(self, ref_lines, ref_text, card_lines, head_lines=()):
        """ref_lines: the manual's lines as info or man shows them; ref_text:
        the same with the importers' documented rewrites."""
        c = self.c
        ref_lines = [l.expandtabs() for l in ref_lines]
        shown = [l.expandtabs() for l in ref_text.split("\n")]
        ref_wide = collections.Counter(key(l.replace(" ", "_")) for l in shown
                                       if len(l) > WIDTH and not l.lstrip().startswith("* "))
        starts = collections.Counter(key(l) for l in shown if ORPHAN.match(l))
        # Words man hyphenated at a line end, which the card has whole.
        hyphenated = {key(a + b) for a, b in re.findall("(\\S+)\u2010\n\\s*(\\S+)", ref_text)}
        c["ref lines"] += len(ref_lines)
        c["ref wide"] += sum(1 for l in ref_lines if len(l) > WIDTH)
        c["ref orphan"] += sum(1 for l in ref_lines if ORPHAN.match(l))
        for line in head_lines:
            c["lines"] += 1
            if len(line) > WIDTH:
                c["wide head"] += 1
                c["cut"] += len(words(line[WIDTH:]))
                self.note("wide head", line)
        for line in card_lines:
            c["lines"] += 1
            if len(line) > WIDTH:
                k = key(line.replace(" ", "_"))
                pre = ref_wide[k] > 0
                if pre:
                    ref_wide[k] -= 1
                    c["wide pre"] += 1
                elif hyphenated and any(key(w) in hyphenated for w in line.split()):
                    c["wide word"] += 1
                    self.note("wide word", line)
                else:
                    c["wide menu" if line.lstrip().startswith("* ") else "wide text"] += 1
                    c["cut"] += len(words(line[WIDTH:]))
                    self.note("wide", line)
            if ORPHAN.match(line):
                s = key(line)
                if starts[s] > 0:
                    starts[s] -= 1
                else:
                    c["orphan"] += 1
                    self.note("orphan", line)
        ref = words(ref_text)
        card = words("\n".join(card_lines))
        have = collections.Counter(card)
        lost = collections.Counter(ref) - have
        c["words"] += len(ref)
        c["lost"] += sum(lost.values())
        if lost:
            self.note("lost", " ".join(sorted(lost.elements())))
        sm = difflib.SequenceMatcher(None, ref, card, autojunk=False)
        c["in order"] += sum(b.size for b in sm.get_matching_blocks())

    def wide_prose(self):
        return self.c["wide head"] + self.c["wide menu"] + self.c["wide text"]


def compare_info(lvtool, library, info_dir, work, fig):
    for name in sorted(os.listdir(library)):
        if not name.endswith(".lvc") or name == "dir.lvc" or "." in name[:-4]:
            continue
        manual = name[:-4]
        source = next((os.path.join(info_dir, manual + ext) for ext in (".info.gz", ".info", ".gz", "")
                       if os.path.isfile(os.path.join(info_dir, manual + ext))), None)
        if not source:
            continue
        ref = info_nodes(source)
        cards = nodes_of(read_cards(lvtool, os.path.join(library, name), work))
        for node, lines in ref.items():
            fig.where = f"{manual} {node}"
            got = cards.get(node)
            if got is None:
                continue
            fig.compare(lines, info_as_shown("\n".join(lines)), got["body"], got["head"])


def man_sample(count):
    """tmux, find and ls, and pages chosen by a hash of their names, so that
    the sample stays the same when other pages come and go."""
    pages = []
    for section in ("1", "8"):
        folder = f"/usr/share/man/man{section}"
        if os.path.isdir(folder):
            pages += [os.path.join(folder, p) for p in sorted(os.listdir(folder))]
    wanted = [p for p in pages if os.path.basename(p).split(".")[0] in ("tmux", "find", "ls")]
    rest = sorted((p for p in pages if p not in wanted), key=lambda p: zlib.crc32(os.path.basename(p).encode()))
    return wanted + rest[:max(0, count - len(wanted))]


def compare_man(lvtool, library, pages, work, fig):
    def imported(page):
        base = os.path.basename(page)
        out = os.path.join(library, (base[:-3] if base.endswith(".gz") else base) + ".lvc")
        # One at a time, since each joins the library's directory.
        r = subprocess.run([lvtool, "import", "man", page, "--into", library], capture_output=True)
        fig.count_chars(r.stdout.decode("utf-8", "replace"))
        return out if r.returncode == 0 and os.path.exists(out) else None
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        refs = pool.map(man_text, pages)
        files = [imported(p) for p in pages]
        refs = list(refs)
    for page, lvc, ref in zip(pages, files, refs):
        if not lvc:
            print(f"  {page}: not imported", file=sys.stderr)
            continue
        cards = read_cards(lvtool, lvc, work)
        fig.where = os.path.basename(page)
        # The sections' cards in order, without the options' own after them.
        body = []
        for _, lines in cards:
            if lines and lines[0].startswith("From ") and lines[0].endswith(":"):
                break
            body += lines
        fig.compare(ref, "\n".join(ref), body)


def dir_figures(lvtool, library, work, show):
    path = os.path.join(library, "dir.lvc")
    if not os.path.exists(path):
        return 0, 0
    lines = [l for _, ls in read_cards(lvtool, path, work) for l in ls]
    wide = [l for l in lines if len(l) > WIDTH]
    for l in wide if show else ():
        print(f"  dir.lvc: wide: {l}")
    return len(lines), len(wide)


def report(name, fig):
    c = fig.c
    pct = lambda a, b: f"{100.0 * a / b:.2f}%" if b else "-"
    print(f"{name}:")
    print(f"  lines                  {c['lines']:>8}   {name} itself: {c['ref lines']}")
    print(f"  wide, prose            {fig.wide_prose():>8}   (head {c['wide head']}, menu {c['wide menu']}, "
          f"text {c['wide text']})   {name} itself: {c['ref wide']} wider than {WIDTH}")
    print(f"  wide, preformatted     {c['wide pre']:>8}   as wide in {name} itself")
    if c["wide word"]:
        print(f"  wide, a long word      {c['wide word']:>8}   a word {name} hyphenates to fit, kept whole")
    print(f"  orphan punctuation     {c['orphan']:>8}   {name} itself: {c['ref orphan']} lines begin so")
    print(f"  words                  {c['words']:>8}")
    print(f"  words lost             {c['lost']:>8}   {pct(c['lost'], c['words'])}")
    print(f"  words cut from sight   {c['cut']:>8}   past column {WIDTH} of the wide prose lines")
    print(f"  words in order         {c['in order']:>8}   {pct(c['in order'], c['words'])}")
    print(f"  characters replaced    {c['replaced']:>8}   lost {c['chars lost']}; "
          f"lines with columns moved {c['moved']}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("lvtool")
    ap.add_argument("--info-dir", default="/usr/share/info")
    ap.add_argument("--man-sample", type=int, default=200)
    ap.add_argument("--keep", help="leave the library and card sources in this folder")
    ap.add_argument("--show", action="store_true", help="print each line and word counted against the cards")
    args = ap.parse_args()
    for tool in ("info", "man"):
        if not shutil.which(tool):
            print(f"{tool} not installed: nothing to compare")
            return 0
    lvtool = os.path.abspath(args.lvtool)
    work = args.keep or tempfile.mkdtemp(prefix="lv-text-")
    library = os.path.join(work, "library")
    sources = os.path.join(work, "sources")
    os.makedirs(sources, exist_ok=True)
    env = dict(os.environ, INFOPATH=args.info_dir)
    imported = subprocess.run([lvtool, "import", "info", "--all", "--into", library], env=env, check=False,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    info, man = Figures(args.show), Figures(args.show)
    # The last line sums up every manual.
    info.count_chars(imported.stdout.decode("utf-8", "replace").strip().split("\n")[-1])
    compare_info(lvtool, library, args.info_dir, sources, info)
    pages = man_sample(args.man_sample)
    compare_man(lvtool, library, pages, sources, man)
    dir_lines, dir_wide = dir_figures(lvtool, library, sources, args.show)
    report("info", info)
    report(f"man ({len(pages)} pages)", man)
    print(f"dir.lvc: {dir_lines} lines, {dir_wide} wider than {WIDTH}")
    if not args.keep:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
