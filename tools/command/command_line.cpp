/*
 * Sorts a command's arguments into positional words and options in one left-to-right pass. Each
 * option keeps one entry per occurrence, an empty string for a flag, so repeated options
 * accumulate.
 */
#include "tools/command/command_line.h"

bool ParseArgs(const std::vector<std::string>& args,
               const std::vector<KnownOption>& options, ParsedArgs* parsed,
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
    const KnownOption* known = nullptr;
    for (const KnownOption& option : options) {
      if (arg == option.name) known = &option;
    }
    if (!known) {
      *problem = "unknown option " + arg;
      return false;
    }
    std::string value;
    if (known->takesValue) {
      if (i + 1 == args.size()) {
        *problem = arg + " needs a value";
        return false;
      }
      // The next argument is taken as the value even when it begins with '-'.
      value = args[++i];
    }
    parsed->options[arg].push_back(value);
  }
  return true;
}
