// The library file's .zok.type section and its exported symbols, read back
// from the built file.
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <elf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Section {
  bool found = false;
  unsigned long long flags = 0, align = 0;
  std::string bytes;
};

template <class Ehdr, class Shdr>
Section findSection(std::string const& file, char const* wanted) {
  Section out;
  Ehdr const* eh = reinterpret_cast<Ehdr const*>(file.data());
  Shdr const* sh = reinterpret_cast<Shdr const*>(file.data() + eh->e_shoff);
  char const* names = file.data() + sh[eh->e_shstrndx].sh_offset;
  for (unsigned i = 0; i < eh->e_shnum; ++i) {
    if (std::strcmp(names + sh[i].sh_name, wanted) != 0) continue;
    out.found = true;
    out.flags = sh[i].sh_flags;
    out.align = sh[i].sh_addralign;
    out.bytes = file.substr(sh[i].sh_offset, sh[i].sh_size);
  }
  return out;
}

std::string moduleFile() {
  std::ifstream in(CORVANE_MODULE_PATH, std::ios::binary);
  EXPECT_TRUE(in) << CORVANE_MODULE_PATH;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string demangled(char const* name) {
  int status = 0;
  char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = status == 0 && d ? d : name;
  std::free(d);
  return out;
}

// The symbols the file defines and exports (global, weak or unique binding,
// default or protected visibility), demangled.
template <class Ehdr, class Shdr, class Sym>
std::vector<std::string> exportedSymbols(std::string const& file) {
  std::vector<std::string> out;
  Ehdr const* eh = reinterpret_cast<Ehdr const*>(file.data());
  Shdr const* sh = reinterpret_cast<Shdr const*>(file.data() + eh->e_shoff);
  for (unsigned i = 0; i < eh->e_shnum; ++i) {
    if (sh[i].sh_type != SHT_DYNSYM) continue;
    Sym const* syms = reinterpret_cast<Sym const*>(file.data() + sh[i].sh_offset);
    char const* names = file.data() + sh[sh[i].sh_link].sh_offset;
    for (std::size_t k = 1; k < sh[i].sh_size / sizeof(Sym); ++k) {
      unsigned const bind = syms[k].st_info >> 4;
      unsigned const visibility = syms[k].st_other & 3;
      if (syms[k].st_shndx == SHN_UNDEF) continue;
      if (bind != STB_GLOBAL && bind != STB_WEAK && bind != STB_GNU_UNIQUE) continue;
      if (visibility != STV_DEFAULT && visibility != STV_PROTECTED) continue;
      out.push_back(demangled(names + syms[k].st_name));
    }
  }
  return out;
}

TEST(TypeSection, HoldsTheNineQualifiedNamesAtTheirOffsets) {
  std::string const file = moduleFile();
  ASSERT_GT(file.size(), sizeof(Elf32_Ehdr));
  Section s = file[EI_CLASS] == ELFCLASS32 ? findSection<Elf32_Ehdr, Elf32_Shdr>(file, ".zok.type")
                                           : findSection<Elf64_Ehdr, Elf64_Shdr>(file, ".zok.type");
  ASSERT_TRUE(s.found);
  EXPECT_EQ(268u, s.bytes.size());
  EXPECT_EQ(32u, s.align);
  EXPECT_EQ(static_cast<unsigned long long>(SHF_ALLOC | SHF_WRITE), s.flags & (SHF_ALLOC | SHF_WRITE | SHF_EXECINSTR));

  struct Entry {
    std::size_t offset;
    char const* name;
  };
  Entry const entries[] = {
      {0, "Corvane::AradManagedPhy"},        {24, "Corvane::AradPhyConfig"},
      {47, "Corvane::AradPhyLaneStatus"},    {96, "Corvane::AradPhyConfigVersionConstants"},
      {135, "Corvane::AradPhyStatus"},       {158, "Corvane::AradPhyConfigDir"},
      {184, "Corvane::AradPhyConfigPtrDir"}, {213, "Corvane::AradPhyStatusDir"},
      {239, "Corvane::AradPhyStatusPtrDir"},
  };
  for (Entry const& e : entries) {
    std::size_t const n = std::strlen(e.name) + 1;
    EXPECT_EQ(std::string(e.name, n), s.bytes.substr(e.offset, n)) << e.offset;
  }
  EXPECT_EQ(std::string(22, '\0'), s.bytes.substr(74, 22));
}

// The type objects and the generic interfaces, with the templates and helpers
// they are made of, are the module's own: a caller reaches them through the
// exported type accessors and the framework's virtual operations only.
TEST(Exports, NoTypeObjectOrGenericInterfaceSymbolIsExported) {
  std::string const file = moduleFile();
  ASSERT_GT(file.size(), sizeof(Elf32_Ehdr));
  std::vector<std::string> const symbols = file[EI_CLASS] == ELFCLASS32
                                               ? exportedSymbols<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(file)
                                               : exportedSymbols<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(file);
  auto exported = [&](std::string const& name) {
    return std::find(symbols.begin(), symbols.end(), name) != symbols.end();
  };
  // What a caller does use is there.
  EXPECT_TRUE(exported("Corvane::AradPhyConfig::_fwkType()"));
  EXPECT_TRUE(exported("Corvane::AradPhyStatusDir::_fwkType()"));
  EXPECT_TRUE(exported("Corvane::_fwkType_AradManagedPhy()"));
  EXPECT_TRUE(exported("Corvane::AradPhyConfigVersionConstants::_fwkType()"));

  std::string const detail = "Corvane::detail::";
  std::vector<std::string> const hidden = {
      "GenericIf_",  // X::GenericIf_, its GenericIf_Adapter_, AradManagedPhy_GenericIf_
      "GenericIfTraits",
      "AradManagedPhy__Type",
      detail + "typeObject<",
      detail + "EntityGenericIf<",
      detail + "GenericIfAdapter<",
      detail + "ValueGenericIf<",
      detail + "ScalarAttr<",
      detail + "AttrTable<",
      detail + "ArgReader",
      detail + "NoCollection",
      detail + "ImportedBase<",
      detail + "NoImportedBase",
      detail + "valueTypeOf<",
      detail + "isModifying(",
      detail + "heldValue<",
      detail + "throwNoEntity(",
      detail + "sortedIds(",
      detail + "readAttr<",
      detail + "writeAttr<",
      detail + "attrTable<",
      detail + "findAttr<",
      detail + "scalarOp<",
      detail + "keyOf<",
      detail + "elementGenericIf<",
      detail + "heldElementGenericIf<",
      detail + "createSwitchedOn<",
      detail + "genericIfOf<",
      detail + "genericIfFromText<",
      detail + "genericIfOfValue<",
      detail + "genericIfFromArgs<",
      detail + "GenericIfClass<",
      detail + "directoryHandlerIds(",
      detail + "directoryFromArgs<",
  };
  std::vector<std::string> offenders;
  for (std::string const& s : symbols) {
    bool bad = std::any_of(hidden.begin(), hidden.end(), [&](std::string const& h) { return s.find(h) != s.npos; });
    // The nested type objects X::_Type.
    bad = bad || (s.find("Corvane::") != s.npos && s.find("::_Type") != s.npos);
    if (bad) offenders.push_back(s);
  }
  EXPECT_EQ(std::vector<std::string>{}, offenders);
}

}  // namespace
