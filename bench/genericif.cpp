// What generic access costs: get and set of an attribute through the generic
// interface, by id and by name, beside the direct accessor and mutator on
// the same entity in the same run. The entity has no notifiee but the
// interface's adapter, which passes each change on to no generic reactor.
#include <cstdio>

#include "Harness.h"
#include "model/AradPhyLaneStatus.h"
#include "zok/GenericIf.h"
#include "zok/GenericValue.h"

namespace {

using bench::elapsedNs;
using bench::nsPerOp;
using bench::sink;
using namespace Corvane;
typedef Zok::GenericIf::AttributeOp Op;

long const ops = 2000;

// A direct call the way a call into the library is made.
__attribute__((noipa)) int directGet(AradPhyLaneStatus const& l) { return l.txMain(); }
__attribute__((noipa)) void directSet(AradPhyLaneStatus& l, int v) { l.txMainIs(v); }

void row(char const* what, double direct, double byId, double byName) {
  std::printf("| %s | %.1f | %.1f | %.1f |\n", what, direct, byId, byName);
}

}  // namespace

int main() {
  Zok::Ptr<AradPhyLaneStatus> lane = AradPhyLaneStatus::AradPhyLaneStatusIs(0);
  Zok::Ptr<Zok::GenericIf> gi = AradPhyLaneStatus::_fwkType()->genericIf_(lane.ptr(), false);
  Zok::String8 const name("txMain");
  Zok::ZokType* const intType = Zok::Builtin<int>::_fwkType();
  // Two values to alternate, so that every set is a change.
  int const a = 1, b = 2;
  Zok::Ptr<Zok::GenericIf> values[2] = {intType->genericIf(static_cast<void const*>(&a), false),
                                        intType->genericIf(static_cast<void const*>(&b), false)};

  double const getDirect = nsPerOp(ops, [&] {
    return elapsedNs([&] {
      for (long i = 0; i < ops; ++i) sink = sink + directGet(*lane);
    });
  });
  double const getById = nsPerOp(ops, [&] {
    return elapsedNs([&] {
      for (long i = 0; i < ops; ++i) sink = sink + gi->attributeOp(Op(0, 260), nullptr, nullptr)->isConst();
    });
  });
  double const getByName = nsPerOp(ops, [&] {
    return elapsedNs([&] {
      for (long i = 0; i < ops; ++i)
        sink = sink + gi->attributeOp(Op(0, gi->attributeId(name)), nullptr, nullptr)->isConst();
    });
  });
  double const setDirect = nsPerOp(ops, [&] {
    return elapsedNs([&] {
      for (long i = 0; i < ops; ++i) directSet(*lane, 1 + (i & 1));
    });
  });
  double const setById = nsPerOp(ops, [&] {
    return elapsedNs([&] {
      for (long i = 0; i < ops; ++i) gi->attributeOp(Op(128, 260), nullptr, values[i & 1]);
    });
  });
  double const setByName = nsPerOp(ops, [&] {
    return elapsedNs([&] {
      for (long i = 0; i < ops; ++i) gi->attributeOp(Op(128, gi->attributeId(name)), nullptr, values[i & 1]);
    });
  });
  double const lookup = nsPerOp(ops, [&] {
    return elapsedNs([&] {
      for (long i = 0; i < ops; ++i) sink = sink + gi->attributeId(name);
    });
  });

  std::printf("AradPhyLaneStatus::txMain (int), ns per call, every set a change:\n\n");
  std::printf("| operation | direct | generic by id | generic by name |\n| --- | ---: | ---: | ---: |\n");
  row("get", getDirect, getById, getByName);
  row("set", setDirect, setById, setByName);
  std::printf("\nattributeId(\"txMain\") alone: %.1f ns\n", lookup);
  return 0;
}
