// The arguments of one setupdat command: its options (each known to the
// command, some with a value, some repeatable) and the rest in order.
#ifndef TOOLS_COMMAND_LINE_H_
#define TOOLS_COMMAND_LINE_H_

#include <map>
#include <string>
#include <vector>

struct KnownOption {
  const char* name;  // "-o", "--media"
  bool takesValue;
};

struct ParsedArgs {
  std::vector<std::string> positional;
  std::map<std::string, std::vector<std::string>> options;  // flags: ""

  bool Has(const std::string& name) const { return options.count(name) != 0; }
  std::vector<std::string> Values(const std::string& name) const {
    auto it = options.find(name);
    return it == options.end() ? std::vector<std::string>() : it->second;
  }
};

// False with `problem` for an unknown option or one without its value.
// After "--" every argument is positional.
bool ParseArgs(const std::vector<std::string>& args,
               const std::vector<KnownOption>& options, ParsedArgs* parsed,
               std::string* problem);

#endif  // TOOLS_COMMAND_LINE_H_
