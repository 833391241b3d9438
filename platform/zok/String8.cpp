/*
 * Turns values into text and reads that text back. The valueToStrep forms put a value between
 * double quotes and escape what would end it early, and sequenceToValue undoes this. The readers
 * move the caller's cursor forward past what they accept and raise a range error with the column
 * where reading failed.
 */
#include "zok/String8.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <vector>

#include "zok/Entity.h"
#include "zok/Text.h"

namespace Zok {

std::ostream& operator<<(std::ostream& os, String8 const& s) { return os << s.str(); }
std::ostream& operator<<(std::ostream& os, Name const& n) { return os << n.string(); }

String8 format(char const* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list copy;
  // The measuring pass consumes its argument list, so it runs on a copy and the second pass still
  // has ap unread. An empty result or a formatting error gives an empty string.
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::vector<char> buf(n > 0 ? n + 1 : 1);
  if (n > 0) std::vsnprintf(buf.data(), buf.size(), fmt, ap);
  va_end(ap);
  return String8(buf.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
}

namespace {

String8 quoted(std::string const& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return String8(out);
}

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void skipSpace(String8::IteratorConst& it, String8::IteratorConst const& end) {
  while (it != end && isSpace(*it)) ++it;
}

}  // namespace

String8 valueToStrep(String8 const& s) { return quoted(s.str()); }
String8 valueToStrep(Name const& n) { return quoted(n.string().str()); }
String8 valueToStrep(Entity const* e) { return e ? quoted(e->fullName().str()) : String8("null"); }

void needString(String8::IteratorConst& it, String8::IteratorConst const& end, char const* piece) {
  // Matching moves a private cursor, so after a mismatch the caller's is still where it was. The
  // piece ": " accepts ":x" as well as ":   x".
  String8::IteratorConst at = it;
  for (char const* p = piece; *p; ++p) {
    if (*p == ' ') {
      skipSpace(at, end);
      continue;
    }
    if (at == end || *at != *p) {
      throwRangeException(format("expected \"%s\" at column %lld", piece, static_cast<long long>(at.pos())));
    }
    ++at;
  }
  it = at;
}

String8 sequenceToValue(String8::IteratorConst& it, String8::IteratorConst const& end, String8*) {
  skipSpace(it, end);
  std::string token;
  if (it != end && (*it == '\'' || *it == '"')) {
    char quote = *it;
    ++it;
    while (it != end && *it != quote) {
      if (*it == '\\') {
        ++it;
        if (it == end) break;
      }
      token += *it;
      ++it;
    }
    if (it == end) {
      throwRangeException(format("unterminated string at column %lld", static_cast<long long>(it.pos())));
    }
    ++it;
    return String8(token);
  }
  static char const stops[] = ",:(){}'\"";
  // The stop character stays unread for the caller, and a token may be empty: at "," nothing is
  // taken. strchr also finds the terminator, so a zero byte ends the token too.
  while (it != end && !isSpace(*it) && !std::strchr(stops, *it)) {
    token += *it;
    ++it;
  }
  return String8(token);
}

}  // namespace Zok
