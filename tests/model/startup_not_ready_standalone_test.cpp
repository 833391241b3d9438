// Loading the module while the introspection registry is not ready: every
// attempt asks the registry and leaves, the type objects are created in
// binding order, and the module's types are never registered.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "support/CallLogView.h"
#include "zok/Runtime.h"
#include "zok/ZokType.h"

namespace {

TEST(StartupNotReady, AsksTheRegistryOnEveryAttemptAndCreatesTypesInBindingOrder) {
  Zok::IntrospectionReactor::readyIs(false);
  Zok::Entity::_fwkType();
  std::size_t const start = Zok::CallLog::global().added();
  void* module = dlopen(CORVANE_MODULE_PATH, RTLD_NOW);
  ASSERT_NE(nullptr, module) << dlerror();

  // Nine first accessor calls and the last attempt of the static initializer,
  // each exactly global() then ready().
  std::vector<std::string> registry =
      support::logEntries({"global", "ready", "handle", "defNoninstantiatingAttr"}, start);
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i) {
    expected.push_back("global");
    expected.push_back("ready");
  }
  EXPECT_EQ(expected, registry);

  std::vector<std::string> const bindingOrder = {
      "AradManagedPhy",     "AradPhyConfig",    "AradPhyLaneStatus",   "AradPhyConfigVersionConstants",
      "AradPhyStatus",      "AradPhyConfigDir", "AradPhyConfigPtrDir", "AradPhyStatusDir",
      "AradPhyStatusPtrDir"};
  std::vector<std::string> created;
  for (auto const& n : support::logArguments("newType"))
    if (n.compare(0, 4, "Arad") == 0) created.push_back(n);
  EXPECT_EQ(bindingOrder, created);
  EXPECT_EQ((std::vector<std::string>{"Corvane::AradPhyLaneStatus", "Corvane::AradPhyConfigDir",
                                      "Corvane::AradPhyConfigPtrDir", "Corvane::AradPhyStatusDir",
                                      "Corvane::AradPhyStatusPtrDir"}),
            support::corvaneDerivedTypes("Zok::Entity"));
  EXPECT_EQ(std::vector<std::string>{"Corvane::AradPhyConfig"},
            support::corvaneDerivedTypes("Hardware::Phy::PhyConfig"));
  EXPECT_EQ(std::vector<std::string>{"Corvane::AradPhyStatus"},
            support::corvaneDerivedTypes("Hardware::Phy::PhyStatus"));

  // The registry becoming ready later changes nothing: no accessor asks again.
  Zok::IntrospectionReactor::readyIs(true);
  std::size_t const after = Zok::CallLog::global().added();
  auto type = reinterpret_cast<Zok::ZokType* (*)()>(dlsym(module, "_ZN7Corvane13AradPhyConfig8_fwkTypeEv"));
  ASSERT_NE(nullptr, type);
  Zok::ZokType* t = type();
  EXPECT_EQ(t, type());
  EXPECT_EQ(t, Zok::ZokType::typeNode(Zok::Name("Corvane::AradPhyConfig")));
  EXPECT_TRUE(support::logEntries({}, after).empty());
  EXPECT_EQ(nullptr, t->type_Attr()->attr(Zok::Name("managedPhy")));
  EXPECT_EQ(std::vector<std::string>{"RootPathBase::Zok"}, [] {
    std::vector<std::string> names;
    for (auto const& n : Zok::TraceHandle::live()) names.push_back(n.str());
    return names;
  }());
}

}  // namespace
