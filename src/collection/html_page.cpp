#include "collection/html_page.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "collection/label_svg.h"
#include "platform/dos/cp437.h"
#include "platform/dos/dos_name.h"
#include "platform/dos_errors.h"

namespace tagmora {
namespace {

constexpr const char* kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data:">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Tagmora: disks</title>
<style>
body { font: 14px/1.4 sans-serif; margin: 0 1em 2em; background: #f4f4f0; color: #222; }
header { position: sticky; top: 0; z-index: 1; background: #f4f4f0; padding: .6em 0; border-bottom: 1px solid #ccc; }
#q { font: inherit; width: 24em; padding: .2em .4em; }
#count { margin-left: 1em; color: #555; }
.card { display: flex; flex-wrap: wrap; gap: 1em; background: #fff; border: 1px solid #ccc; border-radius: 6px;
        margin: 1em 0; padding: 1em; content-visibility: auto; contain-intrinsic-size: auto 200px; }
.card[hidden] { display: none; }
svg.label { flex: none; white-space: pre; }
svg.label .c { font-family: 'Nimbus Mono PS', 'Courier New', Courier, monospace; }
svg.label .t { font-family: 'Nimbus Roman', 'Times New Roman', Times, serif; }
svg.label .s { font-family: 'Nimbus Sans', Helvetica, Arial, sans-serif; }
.facts h2 { margin: 0; font-size: 1.2em; }
.facts p { margin: .1em 0; color: #444; }
.tree { flex-basis: 100%; font-family: monospace; }
.tree ul { list-style: none; margin: 0; padding-left: 1.4em; }
.tree li.hit > span.name, .tree li.hit > details > summary > span.name { background: #ffe26a; }
.size, .date, .long { color: #666; margin-left: 1em; }
</style>
</head>
<body>
<header><label>Find <input id="q" type="search" placeholder="*.EXE, SLOT?.SAV or a word" autofocus></label><span id="count"></span></header>
<main id="cards">
)";

// Each card keeps its disk's entries as data, [parent, name, long name, attributes, size, packed
// DOS date and time] in the walk's order (parent: the index of the directory entry the entry lies
// in, -1 the root); its tree is made of them when it is opened or shown with a match. The search
// follows find's rules (name_match.h): a pattern with * ? or . is a DOS mask on the 8.3 name, any
// other holds words, each of which one of the words of the 8.3 or long name begins with, in
// capitals as find folds them; a card shows when one of its entries matches one of the masks (when
// there are any) and every word. It runs a moment after the typing stops.
constexpr const char* kTail = R"(</main>
<script>
"use strict";
)";

// What follows the DOS capitals (dosCapitals, which the program writes before it) in the script.
constexpr const char* kScript = R"(
const folded = [[0x20, 0x17f], [0x386, 0x3ce], [0x400, 0x52f]];
function capitals(text) {
  let out = "";
  for (const c of text) {
    const code = c.codePointAt(0);
    const up = folded.some(([from, to]) => code >= from && code <= to) ? c.toUpperCase() : c;
    out += up.length === c.length ? up : c;
  }
  return out;
}
function wordsOf(text) {
  return text.split(/[^0-9A-Za-z\u0080-\u{10ffff}]+/u).filter(w => w).map(capitals);
}
function padded(name) {
  const dot = name.indexOf(".");
  const base = dot < 0 ? name : name.slice(0, dot), ext = dot < 0 ? "" : name.slice(dot + 1);
  return (base + "        ").slice(0, 8) + (ext + "   ").slice(0, 3);
}
function maskOf(text) {
  let upper = "";
  for (const c of text) upper += c < "\x80" ? c.toUpperCase() : dosCapitals[c] || c;
  const dot = upper.indexOf(".");
  const fill = (part, width) => {
    let out = "";
    for (const c of part) { if (out.length >= width) break; if (c === "*") return (out + "?".repeat(width)).slice(0, width); out += c; }
    return (out + " ".repeat(width)).slice(0, width);
  };
  return fill(dot < 0 ? upper : upper.slice(0, dot), 8) + fill(dot < 0 ? "" : upper.slice(dot + 1), 3);
}
function maskMatches(mask, name) {
  const p = padded(name);
  for (let i = 0; i < 11; ++i) if (mask[i] !== "?" && mask[i] !== p[i]) return false;
  return true;
}
const cards = Array.from(document.querySelectorAll(".card"));
const disks = new Map();
function disk(card) {
  let d = disks.get(card);
  if (!d) {
    const data = card.querySelector("script.entries");
    d = {entries: data ? JSON.parse(data.textContent) : [], words: null, hits: [], tree: null};
    disks.set(card, d);
  }
  return d;
}
function dateText(packed) {
  const day = packed >>> 16, clock = packed & 0xffff, two = n => String(n).padStart(2, "0");
  return day === 0 ? "" : (1980 + (day >> 9)) + "-" + two((day >> 5) & 15) + "-" + two(day & 31) + " " +
    two(clock >> 11) + ":" + two((clock >> 5) & 63);
}
function span(kind, text) {
  const s = document.createElement("span");
  s.className = kind;
  s.textContent = text;
  return s;
}
function buildTree(card, d) {
  const lists = new Map([[-1, document.createElement("ul")]]);
  d.items = [];
  d.entries.forEach(([parent, name, long, attributes, size, time], i) => {
    const li = document.createElement("li");
    li.dataset.name = name;
    li.dataset.long = long;
    const shown = [span("name", name)];
    if (long) shown.push(span("long", long));
    if (attributes & 0x10) {
      const details = document.createElement("details"), summary = document.createElement("summary"), ul = document.createElement("ul");
      summary.append(...shown, "\\");
      details.append(summary, ul);
      li.append(details);
      if (!lists.has(i)) lists.set(i, ul);
    } else {
      li.append(...shown, span("size", String(size)), span("date", dateText(time)));
    }
    (lists.get(parent) || lists.get(-1)).append(li);
    d.items.push(li);
  });
  d.tree = card.querySelector("details.tree");
  d.tree.append(lists.get(-1));
}
function showHits(card, d) {
  if (!d.items) buildTree(card, d);
  d.items.forEach(li => li.classList.remove("hit"));
  for (const i of d.hits) {
    const li = d.items[i];
    li.classList.add("hit");
    for (let up = li.parentElement; up && up !== card; up = up.parentElement) if (up.tagName === "DETAILS") up.open = true;
  }
  d.shownHits = d.hits;
}
function showLabel(card) {
  const data = card.querySelector("script.label");
  if (!data) return;
  data.insertAdjacentHTML("beforebegin", data.textContent);
  data.remove();
}
// A card in view (or near it) shows its label, and its tree when that has matches to show.
function show(card) {
  showLabel(card);
  const d = disks.get(card);
  if (d && d.hits !== d.shownHits && (d.hits.length > 0 || d.items)) showHits(card, d);
}
const seen = new IntersectionObserver(found => {
  for (const one of found) if (one.isIntersecting) show(one.target);
}, {rootMargin: "800px"});
for (const card of cards) {
  seen.observe(card);
  card.querySelector("details.tree")?.addEventListener("toggle", event => {
    const d = disk(card);
    if (event.target.open && !d.items) buildTree(card, d);
  });
}
function search(query) {
  const patterns = query.split(/\s+/).filter(p => p);
  const masks = patterns.filter(p => /[*?.]/.test(p)).map(maskOf);
  const words = patterns.filter(p => !/[*?.]/.test(p)).flatMap(p => wordsOf(p).length ? wordsOf(p) : ["\u0000"]);
  let shown = 0;
  for (const card of cards) {
    const hits = [];
    if (patterns.length > 0) {
      const d = disk(card);
      if (words.length && !d.words) d.words = d.entries.map(e => wordsOf(e[1] + " " + e[2]));
      d.entries.forEach((e, i) => {
        if ((masks.length === 0 || masks.some(m => maskMatches(m, e[1]))) &&
            words.every(w => d.words[i].some(o => o.startsWith(w)))) hits.push(i);
      });
    }
    if (disks.has(card)) disks.get(card).hits = hits;
    card.hidden = patterns.length > 0 && hits.length === 0;
    if (!card.hidden) ++shown;
  }
  document.getElementById("count").textContent = shown + " of " + cards.length + " disks";
  // The first cards shown are drawn now, the others as they come into view.
  let drawn = 0;
  seen.disconnect();
  for (const card of cards) {
    if (card.hidden) continue;
    if (drawn++ < 20) show(card);
    seen.observe(card);
  }
}
function decoded(text) {
  try { return decodeURIComponent(text); } catch (e) { return text; }
}
function fromAddress() {
  const match = /^#q=(.*)$/.exec(location.hash);
  const query = match ? decoded(match[1].replace(/\+/g, " ")) : "";
  document.getElementById("q").value = query;
  search(query);
}
let typing = 0;
document.getElementById("q").addEventListener("input", event => {
  history.replaceState(null, "", "#q=" + encodeURIComponent(event.target.value));
  clearTimeout(typing);
  typing = setTimeout(() => search(event.target.value), 200);
});
window.addEventListener("hashchange", fromAddress);
fromAddress();
</script>
</body>
</html>
)";

// The text as a JSON string that a page's data block may hold: "<", ">" and "&" escaped too, so
// that no name ends the block or reads as markup; a byte that is no UTF-8 as U+FFFD.
void AppendJson(std::string& out, std::string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      AppendUtf8(out, c);
    }
  }
  out += '"';
}

// The entries as the page's data: each directory's entries below the first directory entry of
// its path (a damaged disk may list one directory twice), so each entry is in the tree once.
std::string EntriesJson(const std::vector<TreeEntry>& entries) {
  std::unordered_map<Text, size_t> directories;  // a path, the index of its first directory entry
  std::string out = "[";
  for (size_t i = 0; i < entries.size(); ++i) {
    const TreeEntry& entry = entries[i];
    const size_t cut = entry.path.rfind('\\');
    const auto parent =
        cut == Text::npos || cut == 0 ? directories.end() : directories.find(entry.path.substr(0, cut));
    if ((entry.attribute & kAttrDirectory) != 0) directories.emplace(entry.path, i);
    out += i == 0 ? "[" : ",[";
    out += parent == directories.end() ? "-1" : std::to_string(parent->second);
    out += ',';
    AppendJson(out, Utf8FromCp437(entry.name));
    out += ',';
    AppendJson(out, entry.longName);
    out += ',' + std::to_string(entry.attribute) + ',' + std::to_string(entry.size) + ',' +
           std::to_string(entry.time) + ']';
  }
  return out + "]";
}

// The capitals a mask's letters beyond ASCII take, as find's masks make them (DosUpper: the code
// page's, "é" is "E"), for the page's search: "const dosCapitals = {"é": "E", ...};". A letter of
// no code page 437 form keeps itself, which no name holds, as find's matches none.
std::string DosCapitalsScript() {
  std::string out = "const dosCapitals = {";
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const uint8_t upper = DosUpper(static_cast<uint8_t>(byte));
    if (upper == byte) continue;
    if (out.back() != '{') out += ", ";
    AppendJson(out, Utf8FromCp437(std::string(1, static_cast<char>(byte))));
    out += ": ";
    AppendJson(out, Utf8FromCp437(std::string(1, static_cast<char>(upper))));
  }
  return out + "};";
}

}  // namespace

std::string CardHtml(const PageCard& card) {
  std::string out = "<article class=\"card\" data-disk=\"" + EscapedMarkup(card.digest) + "\">";
  // Drawn when the card comes into view: tens of thousands of labels would hold the page's
  // loading for minutes. Its text is escaped, so that no name ends the block.
  if (!card.labelSvg.empty())
    out += "<script type=\"image/svg+xml\" class=\"label\">" + card.labelSvg + "</script>";
  out += "<div class=\"facts\"><h2>" +
         EscapedMarkup(card.volumeLabel.empty() ? "(no label)" : card.volumeLabel) + "</h2>";
  if (!card.serial.empty()) out += "<p class=\"serial\">" + EscapedMarkup(card.serial) + "</p>";
  out += "<p class=\"where\">" + EscapedMarkup(card.path) + " (" + EscapedMarkup(card.form) + ")</p>";
  if (!card.printed.empty()) out += "<p class=\"printed\">" + EscapedMarkup(card.printed) + "</p>";
  out += "</div>";
  if (card.entries != nullptr && card.survey != nullptr) {
    out += "<details class=\"tree\"><summary>" + std::to_string(card.survey->files) + " files, " +
           std::to_string(card.survey->directories) + " directories</summary></details>";
    out += "<script type=\"application/json\" class=\"entries\">" + EntriesJson(*card.entries) + "</script>";
  }
  return out + "</article>\n";
}

HtmlPageWriter::~HtmlPageWriter() {
  if (handle_ >= 0) files_.Discard(handle_);
}

int HtmlPageWriter::Put(const std::string& text) {
  size_t written = 0;
  const int code = files_.Write(handle_, text.data(), text.size(), written);
  return code != 0 ? code : written < text.size() ? kDiskWriteError : 0;
}

int HtmlPageWriter::Open() {
  if (const int code = files_.Create(path_, handle_); code != 0) {
    handle_ = -1;
    return code;
  }
  return Put(kHead);
}

int HtmlPageWriter::Add(const PageCard& card) {
  return Put(CardHtml(card));
}

int HtmlPageWriter::Close() {
  if (const int code = Put(kTail + DosCapitalsScript() + kScript); code != 0) return code;
  const int handle = handle_;
  handle_ = -1;
  return files_.Close(handle);
}

}  // namespace tagmora
