#include "support/CallLogView.h"

#include "zok/Runtime.h"
#include "zok/ZokType.h"

namespace support {

std::vector<std::string> logEntries(std::vector<std::string> const& prefixes, std::size_t from) {
  std::vector<std::string> out;
  for (std::string& e : Zok::CallLog::global().entries(from)) {
    bool keep = prefixes.empty();
    for (auto const& p : prefixes) keep = keep || e.compare(0, p.size(), p) == 0;
    if (keep) out.push_back(std::move(e));
  }
  return out;
}

std::vector<std::string> logArguments(std::string const& prefix) {
  std::vector<std::string> out;
  for (auto const& e : logEntries({prefix + " "})) {
    std::string rest = e.substr(prefix.size() + 1);
    out.push_back(rest.substr(0, rest.find(' ')));
  }
  return out;
}

std::vector<std::string> corvaneDerivedTypes(char const* baseQualifiedName) {
  std::vector<std::string> out;
  Zok::ZokType* base = Zok::ZokType::typeNode(Zok::Name(baseQualifiedName));
  if (!base) return out;
  for (auto const& t : base->derivedTypes()) {
    std::string name = t->qualifiedName().string().str();
    if (name.compare(0, 9, "Corvane::") == 0) out.push_back(name);
  }
  return out;
}

}  // namespace support
