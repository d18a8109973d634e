# The page of a run's disks in a real browser (headless Chromium, started here with a profile of
# its own): a card per disk, the search taken from the page's address narrowing the cards, a
# crafted name shown as its characters and never as markup, and nothing asked from elsewhere.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v mformat >/dev/null || fail "mtools is not installed"
browser=$(command -v chromium-headless-shell || true)
[[ -n "$browser" ]] || fail "chromium-headless-shell is not installed"
set -e

box="$E2E_WORK/box"
mkdir -p "$box"
echo "text" >"$E2E_WORK/t"
mformat -f 1440 -C -v GAMES -i "$box/games.img" ::
mmd -i "$box/games.img" ::/GAMES ::/GAMES/ARCADE
mcopy -i "$box/games.img" "$E2E_WORK/t" ::/GAMES/ARCADE/BRIXEL.EXE
mformat -f 720 -C -v EVIL -i "$box/evil.img" ::
mcopy -i "$box/evil.img" "$E2E_WORK/t" ::/ABCDEFGH.JS
mcopy -i "$box/evil.img" "$E2E_WORK/t" ::/LETTER.DOC
# A name no tool would write: its stored 8.3 bytes made "<SCRIPT>.JS".
python3 - "$box/evil.img" <<'PY'
import sys
path = sys.argv[1]
data = open(path, "rb").read()
assert data.count(b"ABCDEFGHJS ") == 1
open(path, "wb").write(data.replace(b"ABCDEFGHJS ", b"<SCRIPT>JS "))
PY

mcopy -i "$box/games.img" "$E2E_WORK/t" "::/Café Menu.txt"
# A tree A\A\A... 24 levels deep whose every directory entry is copied into a second slot of its
# directory: two entries, one cluster, the same path, at every level.
mformat -f 720 -C -v LOOPY -i "$box/loopy.img" ::
deep=""
for level in $(seq 24); do deep="$deep/A"; mmd -i "$box/loopy.img" "::$deep"; done
python3 - "$box/loopy.img" <<'PY'
import struct, sys
path = sys.argv[1]
d = bytearray(open(path, "rb").read())
bps, spc, reserved, fats, roots = struct.unpack_from("<HBHBH", d, 11)
per_fat = struct.unpack_from("<H", d, 22)[0]
root = (reserved + fats * per_fat) * bps
data = root + roots * 32
def copy(at, size):
    entry = None
    for i in range(0, size, 32):
        e = d[at + i:at + i + 32]
        if e[0:11] == b"A          " and e[11] & 0x10:
            entry = bytes(e)
        if e[0] == 0:
            d[at + i:at + i + 32] = entry
            return struct.unpack_from("<H", entry, 26)[0]
    raise SystemExit("no free slot")
cluster = copy(root, roots * 32)
for level in range(23):
    cluster = copy(data + (cluster - 2) * spc * bps, spc * bps)
open(path, "wb").write(d)
PY

run_batch --dry-run --catalogue "$E2E_WORK/box.html" "$box/games.img" "$box/evil.img" "$box/loopy.img"
assert_eq 0 "$status" "batch status: $(cat "$E2E_WORK/err")"
! grep -Eq 'https?:|src=' "$E2E_WORK/box.html" || fail "the page names somewhere else: $(grep -Eo 'https?:[^"]*|src=[^ ]*' "$E2E_WORK/box.html")"
(($(stat -c %s "$E2E_WORK/box.html") < 100000)) || fail "the page of three disks is $(stat -c %s "$E2E_WORK/box.html") bytes"

# The page as the browser leaves it once its script has run, for an address.
dom() {
  local sandbox=()
  [[ $(id -u) -eq 0 ]] && sandbox=(--no-sandbox)
  rm -rf "$E2E_WORK/profile"
  timeout 60 "$browser" "${sandbox[@]}" --user-data-dir="$E2E_WORK/profile" --virtual-time-budget=3000 \
    --dump-dom "file://$E2E_WORK/box.html$1" 2>/dev/null
}

check() {  # check ADDRESS PYTHON
  dom "$1" >"$E2E_WORK/dom.html"
  python3 - "$E2E_WORK/dom.html" "$2" <<'PY' || fail "the page at $1"
import sys
from html.parser import HTMLParser

class Cards(HTMLParser):
    def __init__(self):
        super().__init__()
        self.cards, self.scripts, self.text, self.count, self.counting = [], 0, [], "", False
    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.counting = attrs.get("id") == "count"
        if tag == "script" and attrs.get("type") not in ("application/json", "image/svg+xml"):
            self.scripts += 1
        if tag == "article" and "data-disk" in attrs:
            self.cards.append({"digest": attrs["data-disk"], "hidden": "hidden" in attrs, "hits": [], "label": False})
        if tag == "svg" and self.cards and "label" in (attrs.get("class") or "").split():
            self.cards[-1]["label"] = True
        if tag == "li" and self.cards and "hit" in (attrs.get("class") or "").split():
            self.cards[-1]["hits"].append(attrs["data-name"])
    def handle_endtag(self, tag):
        self.counting = False
    def handle_data(self, data):
        self.text.append(data)
        if self.counting:
            self.count += data

page = Cards()
page.feed(open(sys.argv[1], encoding="utf-8").read())
text = "".join(page.text)
cards = page.cards
exec(sys.argv[2])
PY
}

check "" '
assert len(cards) == 3, cards
assert page.count == "3 of 3 disks", page.count
assert all(c["label"] for c in cards), "a card in view without its label"
assert all(len(c["digest"]) == 64 for c in cards), cards
assert not any(c["hidden"] for c in cards), cards
assert page.scripts == 1, page.scripts
assert "<SCRIPT>.JS" in text, "the crafted name is not shown as its characters"
'
check "#q=BRIXEL" '
assert [c["hidden"] for c in cards] == [False, True, True], cards
assert cards[0]["hits"] == ["BRIXEL.EXE"], cards
assert page.count == "1 of 3 disks", page.count
'
check "#q=*.JS" '
assert [c["hidden"] for c in cards] == [True, False, True], cards
assert cards[1]["hits"] == ["<SCRIPT>.JS"], cards
assert page.scripts == 1, page.scripts
'
check "#q=?ETTER.DOC" '
assert [c["hidden"] for c in cards] == [True, False, True], cards
assert cards[1]["hits"] == ["LETTER.DOC"], cards
'
# A mask's letters in capitals as find makes them (DOS's: é is E), and a letter DOS names cannot
# hold matching none.
check "#q=LETT%C3%A9R.DOC" '
assert [c["hidden"] for c in cards] == [True, False, True], cards
assert cards[1]["hits"] == ["LETTER.DOC"], cards
'
check "#q=%C5%81*.*" '
assert all(c["hidden"] for c in cards), cards
'
# Words split as find splits them, in capitals beyond A-Z; a search address that is no escape.
check "#q=caf%C3%89%20menu" '
assert [c["hidden"] for c in cards] == [False, True, True], cards
assert len(cards[0]["hits"]) == 1, cards
'
check "#q=%" '
assert all(c["hidden"] for c in cards), cards
assert page.count == "0 of 3 disks", page.count
'
check "#q=nothing%20here" '
assert all(c["hidden"] for c in cards), cards
'
# Every entry of the disk whose entries are copied is on its card once.
check "#q=A." '
assert [c["hidden"] for c in cards] == [True, True, False], cards
assert cards[2]["hits"] == ["A"] * 48, cards[2]
'
pass
