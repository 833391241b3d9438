/*
 * Constructs and throws the framework's exceptions out of line, so that callers need only a
 * message and one function call.
 */
#include "zok/Exception.h"

namespace Zok {

void throwRangeException(char const* message) { throw RangeException(String8(message)); }
void throwRangeException(String8 const& message) { throw RangeException(message); }
void throwNameInUseException(String8 const& message) { throw NameInUseException(message); }
void throwInternalException(String8 const& message) { throw InternalException(message); }

}  // namespace Zok
