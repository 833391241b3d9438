// Loading the module while the introspection registry is ready: the
// registration runs once, inside the static initializer, creating the type
// objects in its own fetch order and describing every type to the registry.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>

#include "support/CallLogView.h"
#include "zok/Runtime.h"
#include "zok/ZokAttr.h"
#include "zok/ZokType.h"

namespace {

class StartupReady : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Zok::IntrospectionReactor::readyIs(true);
    Zok::Entity::_fwkType();
    start_ = Zok::CallLog::global().added();
    module_ = dlopen(CORVANE_MODULE_PATH, RTLD_NOW);
  }
  static std::vector<std::string> log(std::vector<std::string> const& prefixes) {
    return support::logEntries(prefixes, start_);
  }
  // The registry's entries for one type: from its handleType up to the next.
  static std::vector<std::string> typeSection(std::string const& qualified) {
    std::vector<std::string> all = log({"handle", "defNoninstantiatingAttr"});
    auto first = std::find_if(all.begin(), all.end(), [&](std::string const& e) {
      return e.compare(0, 11 + qualified.size(), "handleType " + qualified) == 0;
    });
    auto last = std::find_if(first == all.end() ? first : first + 1, all.end(),
                             [](std::string const& e) { return e.compare(0, 11, "handleType ") == 0; });
    return std::vector<std::string>(first, last);
  }
  static std::size_t start_;
  static void* module_;
};
std::size_t StartupReady::start_ = 0;
void* StartupReady::module_ = nullptr;

TEST_F(StartupReady, RegistersOnceWithTypesCreatedInFetchOrder) {
  ASSERT_NE(nullptr, module_) << dlerror();
  EXPECT_EQ((std::vector<std::string>{"global", "ready"}), log({"global", "ready"}));

  std::vector<std::string> created;
  for (auto const& n : support::logArguments("newType"))
    if (n.compare(0, 4, "Arad") == 0) created.push_back(n);
  EXPECT_EQ((std::vector<std::string>{"AradManagedPhy", "AradPhyConfig", "AradPhyConfigDir", "AradPhyConfigPtrDir",
                                      "AradPhyConfigVersionConstants", "AradPhyLaneStatus", "AradPhyStatus",
                                      "AradPhyStatusDir", "AradPhyStatusPtrDir"}),
            created);
  EXPECT_EQ((std::vector<std::string>{"Corvane::AradPhyConfigDir", "Corvane::AradPhyConfigPtrDir",
                                      "Corvane::AradPhyLaneStatus", "Corvane::AradPhyStatusDir",
                                      "Corvane::AradPhyStatusPtrDir"}),
            support::corvaneDerivedTypes("Zok::Entity"));

  // The types, in registration order, each with its base.
  EXPECT_EQ((std::vector<std::string>{
                "handleNameSpace Corvane",
                "handleType AradManagedPhy null",
                "handleType AradPhyConfig Hardware::Phy::PhyConfig",
                "handleType AradPhyLaneStatus Zok::Entity",
                "handleType AradPhyConfigVersionConstants null",
                "handleType AradPhyStatus Hardware::Phy::PhyStatus",
                "handleType AradPhyConfigDir Zok::Entity",
                "handleType AradPhyConfigPtrDir Zok::Entity",
                "handleType AradPhyStatusDir Zok::Entity",
                "handleType AradPhyStatusPtrDir Zok::Entity",
            }),
            log({"handleNameSpace", "handleType"}));

  // Accessors called again ask the registry nothing.
  std::size_t const before = Zok::CallLog::global().added();
  auto type = reinterpret_cast<Zok::ZokType* (*)()>(dlsym(module_, "_ZN7Corvane13AradPhyStatus8_fwkTypeEv"));
  ASSERT_NE(nullptr, type);
  type();
  EXPECT_TRUE(support::logEntries({}, before).empty());
}

// The registry's view of one type without the inherited attributes: what the
// module declares itself, in order.
std::vector<std::string> declared(std::vector<std::string> const& section) {
  std::vector<std::string> out;
  bool inherited = false;
  for (auto const& e : section) {
    if (e == "handleAttrContextExit") continue;
    bool const attr = e.compare(0, 11, "handleAttr ") == 0;
    if (attr && e.find(" 387") == std::string::npos && e.find(" 258") == std::string::npos) {
      inherited = true;
      continue;
    }
    out.push_back(e);
  }
  if (inherited) out.insert(out.begin() + 1, "(inherited)");
  return out;
}

TEST_F(StartupReady, DescribesEachTypeWithItsProfiles) {
  // Flags: scalar 0x100040000220143, function attribute 0x40000022001,
  // non-destructing flag 0x100000000002043; introspection flags last.
  EXPECT_EQ((std::vector<std::string>{
                "handleType AradPhyConfig Hardware::Phy::PhyConfig",
                "(inherited)",
                "defNoninstantiatingAttr AradPhyConfig zokHasAttrLogInterface bool 154 0x40000022001 8",
                "defNoninstantiatingAttr AradPhyConfig managedPhy AradManagedPhy 386 0x100040000220143 2",
                "defNoninstantiatingAttr AradPhyConfig txAlwaysEnabledAt10g bool 387 0x100040000220143 2",
                "handleScopeExit",
            }),
            declared(typeSection("AradPhyConfig")));

  std::vector<std::string> status = declared(typeSection("AradPhyStatus"));
  EXPECT_EQ((std::vector<std::string>{
                "handleType AradPhyStatus Hardware::Phy::PhyStatus",
                "(inherited)",
                "defNoninstantiatingAttr AradPhyStatus zokHasAttrLogInterface bool 154 0x40000022001 8",
                "defNoninstantiatingAttr AradPhyStatus pllRange I32 386 0x100040000220143 2",
                "handleAttr laneStatus 387",
                "defNoninstantiatingAttr AradPhyStatus lane U8 388 0x100040000220143 2",
                "defNoninstantiatingAttr AradPhyStatus aradPhyDetailsValid bool 389 0x100040000220143 2",
                "defNoninstantiatingAttr AradPhyStatus debugStateSnapshotTimestamp Seconds 390 0x100040000220143 2",
                "defNoninstantiatingAttr AradPhyStatus autonegEnabled bool 391 0x100040000220143 2",
                "handleScopeExit",
            }),
            status);

  std::vector<std::string> lane = declared(typeSection("AradPhyLaneStatus"));
  ASSERT_EQ(30u, lane.size());
  EXPECT_EQ("defNoninstantiatingAttr AradPhyLaneStatus isNondestructing bool 6 0x100000000002043 0", lane[1]);
  EXPECT_EQ("defNoninstantiatingAttr AradPhyLaneStatus lane U8 258 0x4000040000220109 2", lane[3]);
  EXPECT_EQ("defNoninstantiatingAttr AradPhyLaneStatus fwkKey U8 0 0x40000200001 0", lane[28]);

  std::vector<std::string> managed = declared(typeSection("AradManagedPhy"));
  ASSERT_EQ(7u, managed.size());
  char const* const constants[] = {"unknown", "noPhy", "externallyManagedPhy", "bcm84328", "bcm84848"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(std::string("defNoninstantiatingAttr AradManagedPhy ") + constants[i] + " AradManagedPhy " +
                  std::to_string(i) + " 0x4020040000020001 0",
              managed[1 + i]);
  EXPECT_EQ(std::vector<std::string>{"valAttrIs AradManagedPhy value"}, log({"valAttrIs"}));
}

TEST_F(StartupReady, SetsUpOwningAndReferenceCollections) {
  auto collection = [](std::string const& owner, std::string const& name) {
    std::vector<std::string> out;
    for (auto const& e : log({})) {
      std::size_t const sp = e.find(' ');
      if (sp != std::string::npos && e.compare(sp + 1, owner.size() + name.size() + 1, owner + " " + name) == 0 &&
          e.compare(0, 11, "copyForType") != 0)
        out.push_back(e.substr(0, sp) + e.substr(sp + 1 + owner.size() + 1 + name.size()));
    }
    return out;
  };
  // The key is looked up before the owner declares its own "lane"; the
  // framework's table has none yet.
  EXPECT_EQ((std::vector<std::string>{
                "attrDel",
                "attrIs 387 0x1100040009a20143 key=null element=AradPhyLaneStatus",
                "keyTypeIs U8",
                "elementConstructorArgQEnq lane U8",
                "keyNameIs lane",
                "descriptorOptionsIs 0",
                "introspectionFlagsIs 34",
                "attributeQEnq 387",
            }),
            collection("AradPhyStatus", "laneStatus"));
  EXPECT_EQ((std::vector<std::string>{
                "attrDel",
                "attrIs 258 0x1100040009a20143 key=null element=AradPhyStatus",
                "keyTypeIs Zok::Name",
                "elementConstructorArgQEnq name Zok::Name",
                "elementConstructorArgQEnq mdioClause Hardware::Phy::MdioClause",
                "elementConstructorArgQEnq phyConfig Hardware::Phy::PhyConfig",
                "elementConstructorArgQEnq ethIntfStatus Interface::EthPhyIntfStatus",
                "keyNameIs name",
                "descriptorOptionsIs 0",
                "introspectionFlagsIs 34",
                "attributeQEnq 258",
            }),
            collection("AradPhyStatusDir", "phyStatus"));
  EXPECT_EQ((std::vector<std::string>{
                "attrDel",
                "attrIs 258 0x100040009a20143 key=null element=AradPhyConfig",
                "keyTypeIs Zok::Name",
                "keyNameIs name",
                "introspectionFlagsIs 34",
                "attributeQEnq 258",
            }),
            collection("AradPhyConfigPtrDir", "phyConfig"));

  Zok::ZokType* dir = Zok::ZokType::typeNode(Zok::Name("Corvane::AradPhyStatusDir"));
  ASSERT_NE(nullptr, dir);
  Zok::Ptr<Zok::ZokAttr> phyStatus = dir->type_Attr()->attr(Zok::Name("phyStatus"));
  ASSERT_TRUE(phyStatus);
  EXPECT_EQ(258, phyStatus->attribId());
}

TEST_F(StartupReady, CopiesEveryInheritedAttributeInQueueOrder) {
  for (char const* pair : {"AradPhyConfig Hardware::Phy::PhyConfig", "AradPhyStatus Hardware::Phy::PhyStatus"}) {
    std::string const p(pair);
    std::string const self = p.substr(0, p.find(' '));
    Zok::ZokType* base = Zok::ZokType::typeNode(Zok::Name(p.substr(p.find(' ') + 1).c_str()));
    ASSERT_NE(nullptr, base);
    std::vector<std::string> expected;
    for (auto const& a : base->attributeQIteratorConst())
      expected.push_back("handleAttr " + a->name().string().str() + " " + std::to_string(a->attribId()));
    std::vector<std::string> seen;
    for (auto const& e : typeSection(self))
      if (e.compare(0, 11, "handleAttr ") == 0) seen.push_back(e);
    seen.resize(expected.size());
    EXPECT_EQ(expected, seen) << self;
  }
}

}  // namespace
