// Writes the program's bash completion to standard output, from the tables the program reads its
// command lines with: the modes (modes.h) and each mode's options, the label stocks, the sheets
// and the image forms' endings. The build runs it, so a new option, stock or form is completed
// without a word written here.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

#include "model/command_options.h"
#include "modes.h"
#include "platform/image_forms.h"
#include "platform/text.h"
#include "proof/label_stock.h"

namespace {

using tagmora::OptionSpelling;
using tagmora::OptionValue;

// _tagmora_value KIND completes a value (or an argument that is no option) by what it names;
// _tagmora works out the mode from the first word, then completes the value of the option before
// the cursor, an option, or the mode's other arguments. "--" ends the options.
constexpr const char* kScript =
    R"(# bash completion for tagmora                              -*- shell-script -*-
# Made from the program's own tables when it was built.

# The files whose names end in one of the image forms' endings, in any case (a KryoFlux stream
# set's first file by "00.0.raw", which follows no dot), and folders; as _filedir completes them.
_tagmora_disks() {
  local IFS=$'\n' quoted reset toks
  _tilde "${cur-}" || return
  _quote_readline_by_ref "${cur-}" quoted
  reset=$(shopt -po noglob)
  set -o noglob
  toks=($(compgen -f -o plusdirs -X '!*@({endings})' -- $quoted))
  IFS=' '
  $reset
  IFS=$'\n'
  if ((${#toks[@]} != 0)); then
    compopt -o filenames 2>/dev/null
    COMPREPLY+=("${toks[@]}")
  fi
}

_tagmora_value() {
  case $1 in
    disk)
      if [[ $cur == /dev/* ]]; then _filedir; else _tagmora_disks; fi ;;
    folder) _filedir -d ;;
    file) _filedir ;;
    stock) COMPREPLY=($(compgen -W '{stocks}' -- "$cur")) ;;
    sheet) COMPREPLY=($(compgen -W '{sheets}' -- "$cur")) ;;
    *) COMPREPLY=() ;;
  esac
}

_tagmora() {
  local cur prev words cword split
  _init_completion -s || return

  local mode='' first=1 after=0 i
  if ((cword > 1)); then
    case ${words[1]} in
      {modeNames}) mode=${words[1]}; first=2 ;;
    esac
  fi
  for ((i = first; i < cword; i++)); do [[ ${words[i]} == -- ]] && after=1; done

  local options operands
  case $mode in
{modes}  esac

  if ((after == 0)) && [[ $cur == -* ]]; then
    ((cword == 1)) && options+=' {modeWords}'
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  elif [[ -z $mode ]] && ((cword == 1)); then
    COMPREPLY=($(compgen -W '{modeWords}' -- "$cur"))
  else
    _tagmora_value "$operands"
  fi
} &&
  complete -F _tagmora tagmora
)";

// The word _tagmora_value takes for what a value names.
const char* KindWord(OptionValue names) {
  switch (names) {
    case OptionValue::Disk: return "disk";
    case OptionValue::Folder: return "folder";
    case OptionValue::File: return "file";
    case OptionValue::Stock: return "stock";
    case OptionValue::Sheet: return "sheet";
    case OptionValue::Word: break;
  }
  return "word";
}

// The words of `list` (separated by blanks), each as `spelled` gives it, joined by `separator`.
std::string Joined(std::string_view list, std::string_view separator,
                   std::string (*spelled)(std::string_view word) = nullptr) {
  std::string joined;
  for (size_t at = 0; at < list.size();) {
    const size_t end = std::min(list.find(' ', at), list.size());
    const std::string_view word = list.substr(at, end - at);
    if (!word.empty()) {
      joined += (joined.empty() ? "" : std::string(separator)) +
                (spelled != nullptr ? spelled(word) : std::string(word));
    }
    at = end + 1;
  }
  return joined;
}

// A glob pattern that matches `ending` in any case, a letter at a time: ".Td0" as ".[tT][dD]0".
std::string AnyCase(std::string_view ending) {
  std::string pattern;
  for (const char ch : ending) {
    const auto byte = static_cast<unsigned char>(ch);
    if (std::isalpha(byte) != 0) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(byte));
      pattern += static_cast<char>(std::toupper(byte));
      pattern += ']';
    } else {
      pattern += ch;
    }
  }
  return pattern;
}

// One mode's branch of `case $mode`: its options, what its other arguments name, and for each
// option that takes a value, that value's completion when it is the word before the cursor.
std::string ModeBranch(const tagmora::Mode& mode) {
  std::string words;
  std::string values;
  for (const OptionSpelling& option : mode.options()) {
    std::string spellings(option.shortName);
    if (!spellings.empty()) spellings += ' ';
    spellings += option.name;
    words += (words.empty() ? "" : " ") + spellings;
    if (option.takesValue) {
      values += "          " + Joined(spellings, "|") + ") _tagmora_value " + KindWord(option.names) +
                "; return ;;\n";
    }
  }
  std::string branch = "    " + (mode.name.empty() ? std::string("''") : std::string(mode.name)) + ")\n";
  branch += "      options='" + words + "'\n";
  branch += "      operands=" + std::string(KindWord(mode.operands)) + "\n";
  if (!values.empty())
    branch += "      if ((after == 0)); then\n        case $prev in\n" + values + "        esac\n      fi\n";
  return branch + "      ;;\n";
}

}  // namespace

int main() {
  std::string modes;
  std::string modeWords;
  for (const tagmora::Mode& mode : tagmora::kModes) {
    modes += ModeBranch(mode);
    if (!mode.name.empty()) modeWords += (modeWords.empty() ? "" : " ") + std::string(mode.name);
  }
  const std::string stocks = tagmora::StockNames(" ");
  const std::string sheets = std::string(tagmora::SheetName(tagmora::DiskSize::Size525)) + " " +
                             std::string(tagmora::SheetName(tagmora::DiskSize::Size35));
  const std::string endings = Joined(tagmora::EndingsOf(), "|", AnyCase);
  const std::string modeNames = Joined(modeWords, "|");
  const std::string script = tagmora::ExpandFields(kScript, {{"{endings}", endings},
                                                             {"{stocks}", stocks},
                                                             {"{sheets}", sheets},
                                                             {"{modeNames}", modeNames},
                                                             {"{modeWords}", modeWords},
                                                             {"{modes}", modes}});
  std::fputs(script.c_str(), stdout);
  return std::fflush(stdout) != 0 || std::ferror(stdout) != 0 ? 1 : 0;
}
