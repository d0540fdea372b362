/*
 * Sorts arguments into positional words and options by the given specs in one pass. An unknown
 * option, or a value-taking option at the very end, stops the parse with `problem` set, and
 * everything after "--" is positional.
 */
#include "tools/command_line.h"

bool ParseArgs(const std::vector<std::string>& args,
               const std::vector<OptionSpec>& specs, ParsedArgs* parsed,
               std::string* problem) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed->positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& s : specs) {
      // When two specs share a name, the last one wins.
      if (arg == s.name) spec = &s;
    }
    if (!spec) {
      *problem = "unknown option " + arg;
      return false;
    }
    std::string value;
    if (spec->takesValue) {
      if (i + 1 == args.size()) {
        *problem = arg + " needs a value";
        return false;
      }
      value = args[++i];
    }
    parsed->options[arg].push_back(value);
  }
  return true;
}
