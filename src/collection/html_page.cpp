#include "collection/html_page.h"

#include <cstdio>
#include <map>
#include <set>

#include "collection/label_svg.h"
#include "platform/dos/cp437.h"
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
header { position: sticky; top: 0; background: #f4f4f0; padding: .6em 0; border-bottom: 1px solid #ccc; }
#q { font: inherit; width: 24em; padding: .2em .4em; }
#count { margin-left: 1em; color: #555; }
.card { display: flex; flex-wrap: wrap; gap: 1em; background: #fff; border: 1px solid #ccc; border-radius: 6px;
        margin: 1em 0; padding: 1em; }
.card[hidden] { display: none; }
svg.label { flex: none; white-space: pre; }
.facts h2 { margin: 0; font-size: 1.2em; }
.facts p { margin: .1em 0; color: #444; }
.tree { flex-basis: 100%; font-family: monospace; }
.tree ul { list-style: none; margin: 0; padding-left: 1.4em; }
.tree li.hit > span.name, .tree li.hit > details > summary { background: #ffe26a; }
.size, .date, .long { color: #666; margin-left: 1em; }
</style>
</head>
<body>
<header><label>Find <input id="q" type="search" placeholder="*.EXE, SLOT?.SAV or a word" autofocus></label><span id="count"></span></header>
<main id="cards">
)";

// The search, by find's rules: a pattern with * ? or . is a DOS mask on the 8.3 name, any other a
// word that one of the words of the 8.3 or long name begins with; a card shows when one of its
// entries matches one of the masks (when there are any) and every word.
constexpr const char* kTail = R"(</main>
<script>
"use strict";
function padded(name) {
  const dot = name.indexOf(".");
  const base = dot < 0 ? name : name.slice(0, dot), ext = dot < 0 ? "" : name.slice(dot + 1);
  return (base + "        ").slice(0, 8) + (ext + "   ").slice(0, 3);
}
function maskOf(text) {
  const upper = text.toUpperCase(), dot = upper.indexOf(".");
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
function wordsOf(text) {
  return text.split(/[^0-9A-Za-z\u0080-\uffff]+/).filter(w => w).map(w => w.replace(/[a-z]/g, c => c.toUpperCase()));
}
function search(query) {
  const patterns = query.split(/\s+/).filter(p => p);
  const masks = patterns.filter(p => /[*?.]/.test(p)).map(maskOf);
  const words = patterns.filter(p => !/[*?.]/.test(p)).map(w => w.replace(/[a-z]/g, c => c.toUpperCase()));
  let shown = 0;
  const cards = document.querySelectorAll(".card");
  for (const card of cards) {
    let any = false;
    for (const entry of card.querySelectorAll("li")) {
      const name = entry.dataset.name, own = wordsOf(name + " " + (entry.dataset.long || ""));
      const hit = patterns.length > 0 && (masks.length === 0 || masks.some(m => maskMatches(m, name))) &&
                  words.every(w => own.some(o => o.startsWith(w)));
      entry.classList.toggle("hit", hit);
      if (hit) {
        any = true;
        for (let up = entry.parentElement; up && up !== card; up = up.parentElement) if (up.tagName === "DETAILS") up.open = true;
      }
    }
    card.hidden = patterns.length > 0 && !any;
    if (!card.hidden) ++shown;
  }
  document.getElementById("count").textContent = shown + " of " + cards.length + " disks";
}
function fromAddress() {
  const match = /^#q=(.*)$/.exec(location.hash);
  const query = match ? decodeURIComponent(match[1].replace(/\+/g, " ")) : "";
  document.getElementById("q").value = query;
  search(query);
}
document.getElementById("q").addEventListener("input", event => {
  history.replaceState(null, "", "#q=" + encodeURIComponent(event.target.value));
  search(event.target.value);
});
window.addEventListener("hashchange", fromAddress);
fromAddress();
</script>
</body>
</html>
)";

std::string DateText(uint32_t packed) {
  const uint32_t day = packed >> 16, clock = packed & 0xFFFF;
  if (day == 0) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", 1980 + (day >> 9), (day >> 5) & 15, day & 31,
                clock >> 11, (clock >> 5) & 63);
  return text;
}

// The entries below `parent` ("" the root), each directory folding its own. A damaged disk may
// list one directory twice (two entries, one path): its entries go below the first of them only,
// so that every entry is written once.
void TreeHtml(const std::multimap<std::string, const TreeEntry*>& byParent, const std::string& parent,
              std::set<std::string>& written, std::string& out) {
  out += "<ul>";
  if (!written.insert(parent).second) {
    out += "</ul>";
    return;
  }
  const auto [first, last] = byParent.equal_range(parent);
  for (auto it = first; it != last; ++it) {
    const TreeEntry& entry = *it->second;
    const std::string name = EscapedMarkup(Utf8FromCp437(entry.name));
    const std::string longName = EscapedMarkup(entry.longName);
    out.append("<li data-name=\"").append(name).append("\" data-long=\"").append(longName).append("\">");
    const std::string shown = "<span class=\"name\">" + name + "</span>" +
                              (longName.empty() ? "" : "<span class=\"long\">" + longName + "</span>");
    if ((entry.attribute & kAttrDirectory) != 0) {
      out += "<details><summary>" + shown + "\\</summary>";
      TreeHtml(byParent, Utf8FromCp437(entry.path), written, out);
      out += "</details>";
    } else {
      out += shown + "<span class=\"size\">" + std::to_string(entry.size) + "</span><span class=\"date\">" +
             DateText(entry.time) + "</span>";
    }
    out += "</li>";
  }
  out += "</ul>";
}

}  // namespace

std::string CardHtml(const PageCard& card) {
  std::string out = "<article class=\"card\" data-disk=\"" + EscapedMarkup(card.digest) + "\">";
  out += card.labelSvg;
  out += "<div class=\"facts\"><h2>" +
         EscapedMarkup(card.volumeLabel.empty() ? "(no label)" : card.volumeLabel) + "</h2>";
  if (!card.serial.empty()) out += "<p class=\"serial\">" + EscapedMarkup(card.serial) + "</p>";
  out += "<p class=\"where\">" + EscapedMarkup(card.path) + " (" + EscapedMarkup(card.form) + ")</p>";
  if (!card.printed.empty()) out += "<p class=\"printed\">" + EscapedMarkup(card.printed) + "</p>";
  out += "</div>";
  if (card.entries != nullptr && card.survey != nullptr) {
    std::multimap<std::string, const TreeEntry*> byParent;
    for (const TreeEntry& entry : *card.entries) {
      const std::string path = Utf8FromCp437(entry.path);
      byParent.emplace(path.substr(0, path.rfind('\\')), &entry);
    }
    out += "<details class=\"tree\"><summary>" + std::to_string(card.survey->files) + " files, " +
           std::to_string(card.survey->directories) + " directories</summary>";
    std::set<std::string> written;
    TreeHtml(byParent, "", written, out);
    out += "</details>";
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
  ++cards_;
  return Put(CardHtml(card));
}

int HtmlPageWriter::Close() {
  if (const int code = Put(kTail); code != 0) return code;
  const int handle = handle_;
  handle_ = -1;
  return files_.Close(handle);
}

}  // namespace tagmora
