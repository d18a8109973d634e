#pragma once
// A command line read against a table of options, the same way for every mode of the program:
// "--name VALUE", "--name=VALUE", or for a short spelling "-n VALUE" and "-nVALUE"; a flag takes
// no value. Each row says what its option does to the mode's options (`Options`), so the parser,
// the usage texts and the shell's completion all read one table.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tagmora {

// What an option's value names, for the shell's completion: nothing it can list, a disk (an
// image file, a device or a folder), an image folder, a file, or one of the label stocks or
// sheet sizes.
enum class OptionValue { Word, Disk, Folder, File, Stock, Sheet };

// An option, a row of its mode's table. A value is kept as it is in `text` or handed to `take`,
// which checks it and answers the usage error (empty: taken). A flag sets `flag`.
template <typename Options>
struct CommandOption {
  std::string_view name = {};       // the long spelling: "--output"
  std::string_view shortName = {};  // "-o", or empty
  std::string_view value = {};      // the value's word in the help ("DEST"); empty for a flag
  std::optional<std::string> Options::*text = nullptr;
  std::string (*take)(std::string_view value, Options& options) = nullptr;
  bool Options::*flag = nullptr;  // a flag's field
  bool answers = false;           // a flag that is all the command does (--help): see ParseCommandOptions
  bool repeats = false;           // each time it is given adds a value; the others take one
  std::string_view help = {};     // its help line's words, wrapped by the usage text
  OptionValue names = OptionValue::Word;

  bool TakesValue() const { return !value.empty(); }
};

// What the shell's completion takes of an option: its spellings, whether it takes a value and
// what the value names.
struct OptionSpelling {
  std::string_view name, shortName;
  bool takesValue = false;
  OptionValue names = OptionValue::Word;
};

// The rows every mode's table ends with: -h, --help and, where the mode has a version to tell,
// -V, --version, each a flag that `answers`.
template <typename Options>
constexpr CommandOption<Options> HelpOption(bool Options::*flag) {
  return {.name = "--help", .shortName = "-h", .flag = flag, .answers = true, .help = "this text"};
}
template <typename Options>
constexpr CommandOption<Options> VersionOption(bool Options::*flag) {
  return {.name = "--version", .shortName = "-V", .flag = flag, .answers = true, .help = "the version"};
}

// An operand of a mode whose arguments that are no options are a list: each is added to `list`.
template <typename Options, std::vector<std::string> Options::*list>
std::string AddOperand(std::string_view argument, Options& options) {
  (options.*list).emplace_back(argument);
  return "";
}

template <typename Options>
std::vector<OptionSpelling> SpellingsOf(std::span<const CommandOption<Options>> table) {
  std::vector<OptionSpelling> spellings;
  for (const CommandOption<Options>& option : table)
    spellings.push_back({option.name, option.shortName, option.TakesValue(), option.names});
  return spellings;
}

namespace command_options {

inline bool IsLong(std::string_view spelling) {
  return spelling.starts_with("--");
}

inline std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// The option `argument` names and the spelling it uses, with the value it carries joined to it
// ("--name=VALUE", "-nVALUE"), if any. A flag's joined value is an error the caller words.
template <typename Options>
struct Match {
  const CommandOption<Options>* option = nullptr;
  std::string_view spelling;
  std::optional<std::string_view> joined;
};

template <typename Options>
Match<Options> MatchOption(std::span<const CommandOption<Options>> table, std::string_view argument) {
  for (const CommandOption<Options>& option : table) {
    for (const std::string_view spelling : {option.name, option.shortName}) {
      if (spelling.empty()) continue;
      if (argument == spelling) return {&option, spelling, std::nullopt};
      if (argument.size() <= spelling.size() || !argument.starts_with(spelling)) continue;
      if (!IsLong(spelling)) {
        if (option.TakesValue()) return {&option, spelling, argument.substr(spelling.size())};
      } else if (argument[spelling.size()] == '=') {
        return {&option, spelling, argument.substr(spelling.size() + 1)};
      }
    }
  }
  return {};
}

// The flag that `answers` given first among the options (not as a value, not after "--"), or
// null.
template <typename Options>
const CommandOption<Options>* AnswerAsked(std::span<const CommandOption<Options>> table,
                                          const std::vector<std::string>& arguments) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") break;
    const Match<Options> match = MatchOption(table, argument);
    if (match.option == nullptr) continue;
    if (match.option->answers && !match.joined) return match.option;
    if (match.option->TakesValue() && !match.joined) ++i;  // its value is no --help
  }
  return nullptr;
}

}  // namespace command_options

// Reads `arguments` into `options` (which start as their defaults) by the rows of `table`; an
// argument that is no option goes to `operand`, which answers a usage error or "" (it may begin
// with "-" after "--", and "-" alone is one). Returns "" or the usage error, in one line naming
// the problem: an unknown option, a value missing or not taken, a flag given a value, an option
// given twice (its two spellings are one option) unless it `repeats`.
// A flag that `answers` (--help, --version) is taken whatever else is there, but as an option's
// value; the first of them wins and nothing else is read. A value may begin with "-",
// but a long option of the table given where a value belongs ("--title --help") is refused as a
// value forgotten; "--title=--help" is the literal value. "--" ends the options.
template <typename Options>
std::string ParseCommandOptions(std::span<const CommandOption<Options>> table,
                                const std::vector<std::string>& arguments, Options& options,
                                std::string (*operand)(std::string_view argument, Options& options)) {
  using command_options::IsLong;
  using command_options::Match;
  using command_options::MatchOption;
  using command_options::Quoted;
  options = Options{};
  if (const CommandOption<Options>* answer = command_options::AnswerAsked(table, arguments)) {
    options.*(answer->flag) = true;
    return "";
  }
  // A word that can only be meant as one of the long options ("--help", "--start=3").
  const auto isLongOption = [&](std::string_view word) {
    const Match<Options> match = MatchOption(table, word);
    return match.option != nullptr && IsLong(match.spelling);
  };

  std::vector<Match<Options>> given;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      if (std::string error = operand(argument, options); !error.empty()) return error;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    const Match<Options> match = MatchOption(table, argument);
    const CommandOption<Options>* matched = match.option;
    if (matched == nullptr) return "unknown option " + Quoted(argument);
    const std::string spelling(match.spelling);
    // "option NAME given twice" when an option that may not be given again was given before.
    const auto givenTwice = [&]() -> std::string {
      if (matched->repeats) return "";
      for (const Match<Options>& earlier : given) {
        if (earlier.option != matched) continue;
        return "option " + spelling + " given twice" +
               (earlier.spelling != match.spelling
                    ? " (" + std::string(earlier.spelling) + " is the same option)"
                    : "");
      }
      return "";
    };
    if (!matched->TakesValue()) {
      if (match.joined) return "option " + spelling + " takes no value";
      if (std::string twice = givenTwice(); !twice.empty()) return twice;
      given.push_back(match);
      options.*(matched->flag) = true;
      continue;
    }
    std::string_view value;
    if (match.joined) {
      value = *match.joined;
    } else if (i + 1 >= arguments.size() || isLongOption(arguments[i + 1])) {
      return "option " + spelling + " needs a value";
    } else {
      value = arguments[++i];
    }
    if (std::string twice = givenTwice(); !twice.empty()) return twice;
    given.push_back(match);
    if (matched->text != nullptr) {
      options.*(matched->text) = std::string(value);
    } else if (std::string error = matched->take(value, options); !error.empty()) {
      return error;
    }
  }
  return "";
}

}  // namespace tagmora
