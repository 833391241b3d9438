// Helpers to read the framework's call log in tests.
#pragma once

#include <string>
#include <vector>

namespace support {

// The kept entries of the call log, from position `from` on, that start
// with one of the prefixes (all of them when none is given).
std::vector<std::string> logEntries(std::vector<std::string> const& prefixes = {}, std::size_t from = 0);

// The second word of every entry that starts with `prefix` (e.g. the type
// names of "newType X").
std::vector<std::string> logArguments(std::string const& prefix);

// The qualified names of the types in t's derived-type queue that are in
// namespace Corvane, in queue order.
std::vector<std::string> corvaneDerivedTypes(char const* baseQualifiedName);

}  // namespace support
