// A short tour of the module: its nine types bound to their names, what the
// registration told the introspection registry, the enum's conversions, and
// entities in their directories telling a reactor about their changes, a
// change leaving for a peer as an attribute-log message, replicas at the
// other end of a connection kept in step with their sources, a directory
// tree mirrored and resynchronised after its peer reconnects, and attributes
// read and written by name through the generic interface.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <string>
#include <vector>
#include "attrlog/AradPhyConfigSa.h"
#include "attrlog/AradPhyStatusDirSa.h"
#include "attrlog/AradPhyStatusSa.h"

#include "model/AradManagedPhy.h"
#include "model/AradPhyConfig.h"
#include "model/AradPhyConfigDir.h"
#include "model/AradPhyConfigPtrDir.h"
#include "model/AradPhyConfigVersionConstants.h"
#include "model/AradPhyLaneStatus.h"
#include "model/AradPhyStatus.h"
#include "model/AradPhyStatusDir.h"
#include "model/AradPhyStatusPtrDir.h"
#include "zok/AttrLog.h"
#include "zok/Exception.h"
#include "zok/GenericIf.h"
#include "zok/GenericValue.h"
#include "zok/Runtime.h"
#include "zok/Text.h"
#include "zok/ZokAttr.h"
#include "zok/ZokType.h"

using namespace Corvane;

namespace {

void showTypes() {
  std::cout << "Types bound to their names:\n";
  char const* const names[] = {"Corvane::AradManagedPhy",      "Corvane::AradPhyConfig",
                               "Corvane::AradPhyLaneStatus",   "Corvane::AradPhyConfigVersionConstants",
                               "Corvane::AradPhyStatus",       "Corvane::AradPhyConfigDir",
                               "Corvane::AradPhyConfigPtrDir", "Corvane::AradPhyStatusDir",
                               "Corvane::AradPhyStatusPtrDir"};
  for (char const* name : names) {
    // typeNode can give null for a name, which is why t is tested before its attributes are
    // counted.
    Zok::ZokType* t = Zok::ZokType::typeNode(Zok::Name(name));
    std::cout << "  " << name << ": " << (t ? "bound" : "missing");
    if (t) std::cout << ", " << t->attributeQIteratorConst().size() << " attributes";
    std::cout << "\n";
  }
}

void showRegistration() {
  std::cout << "Registration of AradPhyStatus, its own attributes:\n";
  for (auto const& a : AradPhyStatus::_fwkType()->attributeQIteratorConst()) {
    // Passes over the ids below 386 except 154: 153 and 385 are skipped, 154 and 386 are printed.
    if (a->attribId() < 386 && a->attribId() != 154) continue;
    std::cout << "  " << a->attribId() << " " << a->name() << " : "
              << (a->valueType() ? a->valueType()->name().string().str() : "?") << "\n";
  }
}

void showEnum() {
  std::cout << "AradManagedPhy:\n";
  for (unsigned v = 0; v <= 5; ++v) {
    try {
      // AradManagedPhyInstance checks the number and throws RangeException for one it does not
      // accept. The handler then uses a plain cast, which checks nothing, to show what stringValue
      // makes of such a number.
      AradManagedPhy p = AradManagedPhyInstance(v);
      std::cout << "  " << v << " -> " << p << ", quoted " << valueToStrep(p) << "\n";
    } catch (Zok::RangeException const& e) {
      std::cout << "  " << v << " -> range error \"" << e.what() << "\", printed as " << stringValue(AradManagedPhy(v))
                << "\n";
    }
  }
  // The single quotes belong to the text: strepToValue reads the quoted form that valueToStrep
  // writes, not the bare name.
  std::cout << "  text 'bcm84848' reads back as " << Zok::strepToValue<AradManagedPhy>("'bcm84848'") << "\n";
  std::cout << "  configuration versions " << int(AradPhyConfigVersionConstants::min()) << " to "
            << int(AradPhyConfigVersionConstants::max()) << "\n";
}

// Prints every change it hears of.
class Printer : public AradPhyStatus::Notifiee {
 public:
  void onLaneStatus(unsigned char lane) override {
    // The same callback serves adding and removing and carries only the lane number, so the lane
    // is looked up again: a null result means that it is gone. The cast to int matters in the
    // output, where an unsigned char would print as a character.
    Zok::Ptr<AradPhyLaneStatus> l = zokRawNotifier()->laneStatus(lane);
    std::cout << "  heard: " << name() << " lane " << int(lane) << (l ? " added" : " removed") << "\n";
  }
  void onPllRange() override { std::cout << "  heard: " << name() << " pllRange " << notifier()->pllRange() << "\n"; }
  void onPhyState() override {
    std::cout << "  heard: " << name() << " phyState " << stringValue(notifier()->phyState()) << "\n";
  }
};

class DirPrinter : public AradPhyConfigDir::Notifiee {
 public:
  void onPhyConfig(Zok::Name n) override {
    std::cout << "  heard: " << name() << " " << n << (notifier()->phyConfig(n) ? " created" : " deleted") << "\n";
  }
};

// Hands a newly made object to a Ptr. The Ptr must take its reference before referencesDec(1)
// gives up the one the object was created with; in the reverse order the count could reach zero
// and the caller would get a dead object.
template <class T>
Zok::Ptr<T> made(T* p) {
  Zok::Ptr<T> owner(p);
  p->referencesDec(1);
  return owner;
}

void showEntities() {
  std::cout << "Entities:\n";
  Zok::Ptr<AradPhyConfigDir> configs = aradPhyConfigDirFactory(Zok::Name("configs"));
  Zok::Ptr<DirPrinter> dirPrinter = made(new DirPrinter);
  // Attached before the first element is made, so that the printer also hears of the creation of
  // et1.
  dirPrinter->notifierIs(configs);
  dirPrinter->isRegisteredNotifieeIs(true);
  Zok::Ptr<MdioUbex::UbexDesc> ubex = MdioUbex::UbexDesc::UbexDescIs(Zok::Name("mdio0"));
  Zok::Ptr<AradPhyConfig> config = configs->phyConfigIs(Zok::Name("et1"), ubex, "bcm", "1.2");
  config->managedPhyIs(bcm84328);
  try {
    // The name et1 exists with "bcm", and this call asks for it with "other". The directory
    // returns an existing element only for matching arguments, so it throws NameInUseException
    // instead of changing the element or making a second one.
    configs->phyConfigIs(Zok::Name("et1"), ubex, "other", "1.2");
  } catch (Zok::NameInUseException const& e) {
    std::cout << "  refused: " << e.what() << "\n";
  }

  Zok::Ptr<AradPhyStatusDir> statuses = aradPhyStatusDirFactory(Zok::Name("statuses"));
  Zok::Ptr<AradPhyStatus> status = statuses->phyStatusIs(Zok::Name("et1"), Hardware::Phy::mdioClause45, config,
                                                         Zok::Ptr<Interface::EthPhyIntfStatus>());
  Zok::Ptr<Printer> printer = made(new Printer);
  printer->notifierIs(status);
  printer->isRegisteredNotifieeIs(true);
  // laneStatusIs creates the lane and returns it, so the value can be set in the same expression:
  // lanes 0 to 3 get 40 to 43. The printer reports the four lanes as added but has no handler for
  // txMain.
  for (unsigned char lane = 0; lane < 4; ++lane) status->laneStatusIs(lane)->txMainIs(40 + lane);
  status->pllRangeIs(3);
  status->pllRangeIs(3);  // unchanged: nobody hears of it
  status->phyStateIs(Hardware::Phy::PhyStatus::phyStateUp);
  std::cout << "  " << status->name() << " has " << status->laneStatusColl().members()
            << " lanes, configuration version " << status->phyConfigVersion() << "\n";

  Zok::Ptr<AradPhyStatusPtrDir> refs = aradPhyStatusPtrDirFactory(Zok::Name("refs"));
  refs->phyStatusIs(status);
  std::cout << "  pointer directory refers to " << refs->phyStatus(Zok::Name("et1"))->fullName() << "\n";
  // Both printers are still registered here, so these deletions are heard as well: lane 3 as
  // removed and et1 as deleted. The local config keeps its own reference to the configuration
  // after the directory lets go of it.
  status->laneStatusDel(3);
  configs->phyConfigDel(Zok::Name("et1"));
}

void showAttrLog() {
  std::cout << "Attribute log:\n";
  Zok::Ptr<Zok::NboAttrLog::Demuxer> end = Zok::NboAttrLog::Demuxer::DemuxerIs("to-peer");
  // No peer is connected to this end, so what the adapter writes stays in its output, where the
  // bytes and the messages can be looked at. The adapter has to exist before managedPhyIs is
  // called, or the change would have nobody to write it.
  Zok::Ptr<AradPhyConfig> config =
      AradPhyConfig::AradPhyConfigIs(Zok::Name("et2"), Zok::Ptr<MdioUbex::UbexDesc>(), "bcm", "1.2");
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> sa = end->stateAdapterIs(config, Zok::Entity::BitSet());
  std::printf("  %s is entity 0x%llx on this connection\n", config->name().cString(),
              static_cast<unsigned long long>(sa->entityId().value()));

  config->managedPhyIs(bcm84848);
  std::cout << "  managedPhyIs(bcm84848) wrote:";
  // The byte is promoted to int for printf and shows as two hex digits; through std::cout a
  // uint8_t would print as a character. Mixing the two keeps its order because the standard
  // streams are synchronised by default.
  for (std::uint8_t b : end->out()->committed()) std::printf(" %02x", b);
  std::cout << "\n";
  for (Zok::NboAttrLog::Message const& m : end->out()->pendingMessages()) {
    // The value travels as a plain int, which is how the enum managedPhy is read here;
    // AradManagedPhyInstance turns it back into the enum below and checks its range on the way.
    int const value = m.valueIn()->nextint();
    std::printf("    entity id     0x%llx\n", static_cast<unsigned long long>(m.entityId.value()));
    std::cout << "    attribute id  " << m.attrId << " (" << config->attributeString(m.attrId) << ")\n"
              << "    flag          " << (m.flag ? "true" : "false") << "\n"
              << "    width code    " << m.width << "\n"
              << "    record code   " << m.record << "\n"
              << "    final         " << (m.final ? "true" : "false") << "\n"
              << "    value         " << m.valueSize << " bytes: " << value << " ("
              << stringValue(AradManagedPhyInstance(value)) << ")\n";
  }
  end->reactorDel(sa->entityId());
}

// Moves what each end wrote to the other and applies it there.
void pump(Zok::NboAttrLog::Demuxer* a, Zok::NboAttrLog::Demuxer* b) {
  // The four results are added, not joined with ||, so that every call runs in each pass; || would
  // stop at the first non-zero one. The operands of + may be evaluated in any order, which does no
  // harm: if a dispatch runs before the flush that feeds it, the flush makes the sum non-zero and
  // another pass follows. The loop ends after a pass in which nothing moved.
  while (a->out()->flush() + b->out()->flush() + a->dispatch() + b->dispatch()) {
  }
}

// The second line is indented by the length of the label, so callers pass labels of equal width,
// such as "source " with its trailing space beside "replica". The two references may be null and
// then print as none.
void showSide(char const* label, Zok::Ptr<AradPhyConfig> const& c, Zok::Ptr<AradPhyStatus> const& s) {
  std::cout << "  " << label << ": " << c->fullName() << " managedPhy " << c->managedPhy() << ", model \"" << c->model()
            << "\", txAlwaysEnabledAt10g " << (c->txAlwaysEnabledAt10g() ? "true" : "false") << "\n"
            << "  " << std::string(std::strlen(label), ' ') << "  " << s->fullName() << " pllRange " << s->pllRange()
            << ", phyState " << stringValue(s->phyState()) << ", pcsBer " << s->pcsBer().value() << ", anegDebugState "
            << (s->anegDebugState() ? s->anegDebugState()->name().string().str() : "none") << ", phyConfig "
            << (s->phyConfig() ? s->phyConfig()->fullName().str() : "none") << "\n";
}

void showReplicas() {
  std::cout << "Replicas across a connection:\n";
  Zok::Ptr<Zok::NboAttrLog::Demuxer> here = Zok::NboAttrLog::Demuxer::DemuxerIs("here");
  Zok::Ptr<Zok::NboAttrLog::Demuxer> there = Zok::NboAttrLog::Demuxer::DemuxerIs("there");
  Zok::NboAttrLog::Demuxer::connect(here.ptr(), there.ptr());
  Zok::Ptr<AradPhyConfig> config =
      AradPhyConfig::AradPhyConfigIs(Zok::Name("et3"), Zok::Ptr<MdioUbex::UbexDesc>(), "bcm", "1.2");
  Zok::Ptr<AradPhyStatus> status = AradPhyStatus::AradPhyStatusIs(Zok::Name("et3"), Hardware::Phy::mdioClause45, config,
                                                                  Zok::Ptr<Interface::EthPhyIntfStatus>());
  // Creation records: the configuration first, so that the status's
  // reference to it names its replica at the other end.
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> configSa = here->stateAdapterIs(config, Zok::Entity::BitSet());
  configSa->doSerializeOrphan();
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> statusSa = here->stateAdapterIs(status, Zok::Entity::BitSet());
  statusSa->doSerializeOrphan();
  pump(here.ptr(), there.ptr());
  // The cast gives null both when no replica exists under that id and when it is of another type,
  // so the one test below covers both.
  Zok::Ptr<AradPhyConfig> configReplica(dynamic_cast<AradPhyConfig*>(there->replica(configSa->entityId()).ptr()));
  Zok::Ptr<AradPhyStatus> statusReplica(dynamic_cast<AradPhyStatus*>(there->replica(statusSa->entityId()).ptr()));
  if (!configReplica || !statusReplica) {
    std::cout << "  no replicas made\n";
    return;
  }
  showSide("source ", config, status);
  showSide("replica", configReplica, statusReplica);
  // Compares addresses, which is telling because both ends live in this process: the replica must
  // refer to the object made at the far end, not to the source configuration.
  std::cout << "  the status replica refers to the configuration's replica: "
            << (statusReplica->phyConfig().ptr() == configReplica.ptr() ? "yes" : "no") << "\n";

  config->managedPhyIs(bcm84848);
  config->modelIs("BCM84848 rev B");
  config->txAlwaysEnabledAt10gIs(true);
  status->pllRangeIs(5);
  status->phyStateIs(Hardware::Phy::PhyStatus::phyStateUp);
  status->pcsBerIs(U22(1234));
  status->anegDebugStateIs(Zok::Name("aneg0"));
  // Read before pumping, so that the difference leaves out the creation records applied earlier.
  // The changes above reach the other end only through pump.
  unsigned long const before = there->dispatched();
  pump(here.ptr(), there.ptr());
  std::cout << "  after seven changes, " << there->dispatched() - before << " messages applied at the other end:\n";
  showSide("source ", config, status);
  showSide("replica", configReplica, statusReplica);
  here->reactorDel(statusSa->entityId());
  here->reactorDel(configSa->entityId());
}

// Prints a status directory: each status, its lanes and a reading of each.
void showTree(char const* label, Zok::Ptr<AradPhyStatusDir> const& dir) {
  std::cout << "  " << label << ":";
  // The iterator itself is the loop condition and turns false at the end, so an empty directory
  // prints just its label. Lane keys are cast to int to print as numbers.
  for (auto it = dir->phyStatusIteratorConst(); it; ++it) {
    std::cout << " " << it.key().string().str() << " (pllRange " << it.ptr()->pllRange() << "; lanes";
    for (auto l = it.ptr()->laneStatusIteratorConst(); l; ++l) {
      std::cout << " " << int(l.key()) << ":" << l.ptr()->txMain() << "/\"" << l.ptr()->vgaBiasReduced().str() << "\"";
    }
    std::cout << ")";
  }
  std::cout << "\n";
}

// Runs the scheduled flow-outs and moves what they wrote, until none waits.
void drain(Zok::NboAttrLog::Demuxer* a, Zok::NboAttrLog::Demuxer* b) {
  // The body runs at least once, so output that is already written moves even when no flow-out is
  // scheduled. The test comes after pump because messages arriving there may schedule more work.
  // Only the flow-outs of a are run; b takes part through pump alone.
  do {
    a->runFlowOuts();
    pump(a, b);
  } while (a->scheduledFlowOuts());
}

void showMirroredTree() {
  std::cout << "A directory tree mirrored, then resynchronised after a reconnect:\n";
  Zok::Ptr<Zok::NboAttrLog::Demuxer> here = Zok::NboAttrLog::Demuxer::DemuxerIs("here");
  Zok::Ptr<Zok::NboAttrLog::Demuxer> there = Zok::NboAttrLog::Demuxer::DemuxerIs("there");
  Zok::NboAttrLog::Demuxer::connect(here.ptr(), there.ptr());
  Zok::Ptr<AradPhyStatusDir> dir = AradPhyStatusDir::AradPhyStatusDirIs(Zok::Name("ports"));
  auto addStatus = [&dir](char const* name, int pll) {
    Zok::Ptr<AradPhyStatus> s =
        dir->phyStatusIs(Zok::Name(name), Hardware::Phy::mdioClause45, Zok::Ptr<Hardware::Phy::PhyConfig>(),
                         Zok::Ptr<Interface::EthPhyIntfStatus>());
    s->pllRangeIs(pll);
    return s;
  };
  Zok::Ptr<AradPhyStatus> et1 = addStatus("et1", 3);
  et1->laneStatusIs(0)->txMainIs(10);
  et1->laneStatusIs(1)->vgaBiasReducedIs("low");
  addStatus("et2", 4)->laneStatusIs(0)->txMainIs(-2);

  // The directory introduces itself and announces its tree; each new
  // element's adapter sends the element's whole state through the walk.
  Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> dirSa = here->stateAdapterIs(dir, Zok::Entity::BitSet());
  dirSa->doSerializeOrphan();
  dirSa->zokInstantiateSerialize();
  // drain is needed here rather than pump, because the state of the elements leaves through
  // scheduled flow-outs, which pump does not run.
  drain(here.ptr(), there.ptr());
  Zok::Ptr<AradPhyStatusDir> replica(dynamic_cast<AradPhyStatusDir*>(there->replica(dirSa->entityId()).ptr()));
  if (!replica) {
    std::cout << "  no replica made\n";
    return;
  }
  showTree("source ", dir);
  showTree("replica", replica);

  // The connection drops: what the source writes meanwhile never arrives.
  dir->phyStatusDel(Zok::Name("et2"));
  addStatus("et3", 7)->laneStatusIs(2)->txMainIs(99);
  et1->laneStatusDel(1);
  et1->laneStatusIs(0)->txMainIs(11);
  // The two ends stay joined; the outage is played by throwing away what the source has written
  // before anything flushes it. The scheduled flow-outs are run and discarded too, or they would
  // reach the replica with the next drain and it would not be stale.
  here->out()->committedDel();
  while (here->scheduledFlowOuts()) {
    here->runFlowOuts();
    here->out()->committedDel();
  }
  // The source now holds et1 with lane 0 at 11, and et3 with lane 2 at 99. The replica still has
  // et2, lane 1 of et1, and 10 on lane 0.
  std::cout << "  while the peer was away the source changed; the replica is stale:\n";
  showTree("source ", dir);
  showTree("replica", replica);

  // The peer is back: every adapter of the tree walks its whole state
  // again. The collections go out between begin and end markers, and the
  // replica deletes what was not resent.
  auto resync = [&here](Zok::Ptr<Zok::Entity::ZokNboAttrLogSa> const& sa) {
    // This only schedules the walk; nothing is sent until drain runs the flow-outs.
    here->createFlowOut(Zok::Ptr<Zok::StreamAdapter>(sa), Zok::ConnectDesc(), false, 0);
  };
  resync(dirSa);
  Zok::Ptr<Zok::NboAttrLog::Out const> out(here->out());
  for (auto s = dir->phyStatusIteratorConst(); s; ++s) {
    // Each entity is asked for its adapter on this particular output, and one that has none is
    // passed over. Going from the directory to the statuses to the lanes schedules containers
    // ahead of what they contain.
    if (auto sa = s.ptr()->zokNboAttrLogSa(out)) resync(sa);
    for (auto l = s.ptr()->laneStatusIteratorConst(); l; ++l) {
      if (auto sa = l.ptr()->zokNboAttrLogSa(out)) resync(sa);
    }
  }
  drain(here.ptr(), there.ptr());
  std::cout << "  resynchronised:\n";
  showTree("source ", dir);
  showTree("replica", replica);
  // Nothing is pumped after this point, so emptying the source would not empty the replica; each
  // side is cleared by its own call.
  dir->phyStatusDelAll();
  replica->phyStatusDelAll();
}

// A small command line over an entity tree: "get <type> <path> <attribute>"
// and "set <type> <path> <attribute> <value>", every value in its text form.
// It knows no attribute: names go through the generic interface, and the
// value type of a set comes from the type's attribute table.
void runCommand(std::vector<std::string> const& words) {
  // A get needs four words and a set five. Any first word other than get takes the set branch.
  std::cout << "  >";
  for (std::string const& w : words) std::cout << " " << w;
  std::cout << "\n    ";
  try {
    Zok::ZokType* type = Zok::ZokType::typeNode(Zok::Name(words.at(1).c_str()));
    if (!type) throw Zok::RangeException("no such type");
    Zok::Ptr<Zok::GenericIf> entity = type->genericIfFromStrep(words.at(2), false);
    Zok::String8 const attribute(words.at(3));
    Zok::AttributeId const id = entity->attributeId(attribute);
    if (words[0] == "get") {
      // The first argument of AttributeOp tells the two uses apart: 0 here reads, 128 in the other
      // branch writes. A get may return null, which prints as none.
      Zok::Ptr<Zok::GenericIf> v = entity->attributeOp(Zok::GenericIf::AttributeOp(0, id), nullptr, nullptr);
      std::cout << attribute << " (" << id << ") = " << (v ? v->strRep() : Zok::String8("none")) << "\n";
    } else {
      Zok::ZokType* valueType = type->type_Attr()->attr(Zok::Name(attribute))->valueType().ptr();
      // The text is parsed by the attribute's own value type before the entity is touched. Text
      // that the type rejects, as "seven" should be for a number, throws here, so the attribute
      // keeps its old value.
      Zok::Ptr<Zok::GenericIf> v = valueType->genericIfFromStrep(words.at(4), false);
      entity->attributeOp(Zok::GenericIf::AttributeOp(128, id), nullptr, v);
      std::cout << attribute << " (" << id << ") set to " << v->strRep() << "\n";
    }
  } catch (Zok::GenericIfException const& e) {
    // Both handlers print the reason and return, so a failed command does not stop the ones after
    // it.
    std::cout << "error: " << e.what() << "\n";
  } catch (Zok::Exception const& e) {
    std::cout << "error: " << e.what() << "\n";
  }
}

void showGenericAccess() {
  std::cout << "Generic access by name:\n";
  // A directory made from a generic argument list, and a status inserted
  // into it the same way.
  Zok::GenericIf::List args;
  Zok::Name const dirName("ports");
  // The value is passed as an untyped address, so the compiler cannot check it: the object pointed
  // to must be exactly of the type whose genericIf is called, here a Zok::Name.
  args.newMember(Zok::Name::_fwkType()->genericIf(static_cast<void const*>(&dirName), false));
  Zok::Ptr<Zok::GenericIf> ports =
      AradPhyStatusDir::_fwkType()->genericIf(Zok::GenericIf::List_::List_Is(args, false).ptr(), false);
  Zok::GenericIf::List element;
  Zok::Name const et1("et1");
  Hardware::Phy::MdioClause const clause = Hardware::Phy::mdioClause45;
  element.newMember(Zok::Name::_fwkType()->genericIf(static_cast<void const*>(&et1), false));
  element.newMember(Hardware::Phy::_fwkType_MdioClause()->genericIf(static_cast<void const*>(&clause), false));
  // Inserting into a collection is the same write operation as setting a plain attribute, with the
  // argument list as the value. The list holds only the name and the clause, where the typed
  // phyStatusIs call also takes a configuration and an interface status.
  ports->attributeOp(Zok::GenericIf::AttributeOp(128, ports->attributeId("phyStatus")), nullptr,
                     Zok::GenericIf::List_::List_Is(element, false));

  // The order matters: the second get of pllRange shows the 7 stored by the set before it. Paths
  // and the enum value carry single quotes inside the string, while numbers are bare. The last
  // three try a value that is no number, a status that was not created and an unknown attribute.
  std::vector<std::vector<std::string>> const commands = {
      {"get", "Corvane::AradPhyStatus", "'ports/et1'", "pllRange"},
      {"set", "Corvane::AradPhyStatus", "'ports/et1'", "pllRange", "7"},
      {"get", "Corvane::AradPhyStatus", "'ports/et1'", "pllRange"},
      {"set", "Corvane::AradPhyStatus", "'ports/et1'", "debugStateSnapshotTimestamp", "12.5"},
      {"set", "Corvane::AradPhyStatus", "'ports/et1'", "phyState", "'phyStateUp'"},
      {"get", "Corvane::AradPhyStatus", "'ports/et1'", "phyState"},
      {"get", "Corvane::AradPhyStatus", "'ports/et1'", "phyConfigVersion"},
      {"set", "Corvane::AradPhyStatus", "'ports/et1'", "pllRange", "seven"},
      {"get", "Corvane::AradPhyStatus", "'ports/et2'", "pllRange"},
      {"get", "Corvane::AradPhyStatus", "'ports/et1'", "noSuchAttribute"},
  };
  for (auto const& c : commands) runCommand(c);
}

}  // namespace

int main() {
  showTypes();
  showRegistration();
  showEnum();
  showEntities();
  showAttrLog();
  showReplicas();
  showMirroredTree();
  showGenericAccess();
  return 0;
}
