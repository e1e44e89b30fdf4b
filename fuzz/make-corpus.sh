#!/usr/bin/env bash
# Seed corpora for the fuzz targets, made from the project's own card sources:
# every .lvs under examples/ and fuzz/seeds/, one generated source large
# enough for two card index leaf pages and a keyword tree of several nodes,
# the card files lvtool builds from them, terminal key sequences and screens.
#
#   fuzz/make-corpus.sh LVTOOL OUTDIR
# leaves OUTDIR/{cardfile,lvtool,source,import,keys,screen,pane}/.
set -euo pipefail
export LC_ALL=C

lvtool=${1:?usage: make-corpus.sh LVTOOL OUTDIR}
out=${2:?usage: make-corpus.sh LVTOOL OUTDIR}
root=$(cd "$(dirname "$0")/.." && pwd)

rm -rf "$out"
mkdir -p "$out"/{cardfile,lvtool,source,import,keys,screen,pane,work}

sources=()
for dir in "$root/examples" "$root/fuzz/seeds"; do
  [[ -d $dir ]] || continue
  while IFS= read -r -d '' f; do sources+=("$f"); done < <(find "$dir" -name '*.lvs' -print0 | sort -z)
done

# Cards 1 to 70 chained by links, each with keywords: more than one leaf page of
# the card index and more than one node of the keyword tree.
many="$out/work/many.lvs"
{
  echo "@title Many cards"
  echo "@bar"
  echo "[First](#c1){Alt-F} [Next](!next){Alt-N} [Prev](!prev){Alt-P}"
  for i in $(seq 1 70); do
    echo "@card c$i Card $i"
    echo "@keywords word$i, k$((i * 7 % 71))x, Alpha_$i"
    echo "This is card $i. Go to [the next](#c$(( i % 70 + 1 ))), [the first](#c1) or [the copy](=g,N=$i)."
    for l in $(seq 1 $(( i % 30 ))); do echo "line $l of card $i"; done
  done
} > "$many"
sources+=("$many")

for src in "${sources[@]}"; do
  base=$(basename "$src" .lvs)
  cp "$src" "$out/source/$base.lvs"
  if "$lvtool" build "$src" -o "$out/work/$base.lvc" 2>/dev/null; then
    cp "$out/work/$base.lvc" "$out/cardfile/$base.lvc"
    cp "$out/work/$base.lvc" "$out/lvtool/$base.lvc"
  fi
done

# Key input: byte 0 picks the terminal family (bit 7: not UTF-8), then chunks
# of (length - 1, milliseconds since the last chunk, bytes).
keys() {
  local name=$1 head=$2
  shift 2
  {
    printf "\\x$head"
    while (($#)); do
      local s=$1 dt=$2
      shift 2
      printf "\\x$(printf %02x $(( ${#s} - 1 )))\\x$(printf %02x "$dt")"
      printf '%s' "$s"
    done
  } > "$out/keys/$name"
}
keys arrows 00 $'\e[A\e[B\e[C\e[D' 0 $'\eOA\eOB' 30 $'\e[1;5C\e[1;2D' 5
keys pages 01 $'\e[5~\e[6~\e[1~\e[4~\e[H\e[F' 0 $'\e[2~\e[3~' 40
keys linux 02 $'\e[[A\e[[E\e[11~\e[24~' 0 $'\eOP\eOQ\eOR\eOS' 3
keys alt 03 $'\ex\eq\e1\e=' 0 $'\e' 0 'x' 2 $'\e' 0 'b' 60
keys esc 04 $'\e' 30 $'\e\e' 10 $'\e[' 10 'A' 50
keys utf8 05 'éàü─│' 0 $'\xc3' 0 $'\xa9' 1
keys meta 85 $'\xe1\xf8\xb1' 0 'plain' 30
keys control 00 $'\x7f\x08\t\r\n\x00\x01\x1c' 0 $'\e[Z\e[1;5P' 0
keys long 00 $'\e[1;2;3;4;5;6;7;8;9;10;11;12;13~' 0 $'\e[<0;12;5M' 0 $'\e]0;x\a' 0

# Screens: the first 4000 bytes of each card file as cells, and a blank frame.
for f in "$out"/cardfile/*.lvc; do
  [[ -e $f ]] || continue
  { printf '\x02\x50\x19'; head -c 4000 "$f"; printf '\x05\x14'; } > "$out/screen/$(basename "$f" .lvc)"
done
{ printf '\x82\x50\x19'; head -c 4000 /dev/zero | tr '\0' ' '; printf '\x00\x00'; } > "$out/screen/blank"

# Documentation to import: the project's Markdown (byte 0 even) and the info
# manuals the importer's tests use (byte 0 odd).
for f in "$root"/*.md "$root"/docs/*.md; do
  [[ -e $f ]] && { printf '\x00'; cat "$f"; } > "$out/import/md-$(basename "$f" .md)"
done
for f in "$root"/tests/import/info/*.info; do
  [[ -e $f ]] && { printf '\x01'; cat "$f"; } > "$out/import/info-$(basename "$f" .info)"
done

# Pane captures: first row and column, then capture-pane -p -e output.
pane() { { printf "\\x$2\\x$3"; printf '%b' "$4"; } > "$out/pane/$1"; }
pane plain 00 00 'shell prompt $ ls\nfile one  file two\n'
pane colours 00 00 '\e[1;31mred\e[0m \e[44;33mon blue\e[0m \e[7mreverse\e[27m \e[5;4mblink\e[0m\n'
pane indexed 02 05 '\e[38;5;196mx\e[48;5;21my\e[38;2;10;200;30mz\e[49;39m\n\n\n'
pane wide 00 00 'wide \xe6\xbc\xa2\xe5\xad\x97 combining e\xcc\x81 box \xe2\x94\x80\xe2\x94\x82\n'
pane long 00 00 "$(printf 'x%.0s' $(seq 1 200))\\n$(printf 'row\\n%.0s' $(seq 1 40))"

rm -rf "$out/work"
for d in cardfile lvtool source import keys screen pane; do
  echo "$d: $(find "$out/$d" -type f | wc -l) seeds"
done
