#include "genericif/GenericIfSupport.h"

namespace Corvane {
namespace detail {

void throwNoEntity(char const* typeName) { Zok::throwRangeException(Zok::format("%s: no entity", typeName)); }

}  // namespace detail
}  // namespace Corvane
