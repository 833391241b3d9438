/*
 * Raises the collections' refusals as framework exceptions whose texts name the entity concerned:
 * one function throws on every call, the other returns when the target is acceptable.
 */
#include "model/CollectionSupport.h"

#include "zok/Exception.h"
#include "zok/Text.h"

namespace Corvane {
namespace detail {

void throwReinstantiation(Zok::Name const& name, char const* parameter, Zok::String8 const& given,
                          Zok::String8 const& current) {
  // The header declares this function noreturn, so control must leave through this throw.
  Zok::throwNameInUseException(Zok::String8("Reinstantiating the entity with name ") + Zok::valueToStrep(name) +
                               " where constructor parameter attribute _" + parameter + " has a different value of " +
                               given + " than the current value of " + current + " not allowed");
}

void checkEntryTarget(Zok::Entity const& current, Zok::Entity const* target, char const* nullMessage,
                      char const* collection) {
  // Null is tested first because the name comparison dereferences target.
  if (!target) Zok::throwRangeException(nullMessage);
  // Names decide, not addresses: a different object of the same name passes.
  if (target->name() == current.name()) return;
  Zok::throwRangeException(Zok::String8("target named ") + Zok::valueToStrep(target->name()) + " for the entry of " +
                           Zok::valueToStrep(current.name()) + " in " + collection + " not allowed");
}

}  // namespace detail
}  // namespace Corvane
