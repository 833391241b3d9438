// The library file's .zok.type section, read back from the built file.
#include <gtest/gtest.h>

#include <elf.h>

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

TEST(TypeSection, HoldsTheNineQualifiedNamesAtTheirOffsets) {
  std::ifstream in(CORVANE_MODULE_PATH, std::ios::binary);
  ASSERT_TRUE(in) << CORVANE_MODULE_PATH;
  std::string const file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
      {0, "Corvane::AradManagedPhy"},          {24, "Corvane::AradPhyConfig"},
      {47, "Corvane::AradPhyLaneStatus"},      {96, "Corvane::AradPhyConfigVersionConstants"},
      {135, "Corvane::AradPhyStatus"},         {158, "Corvane::AradPhyConfigDir"},
      {184, "Corvane::AradPhyConfigPtrDir"},   {213, "Corvane::AradPhyStatusDir"},
      {239, "Corvane::AradPhyStatusPtrDir"},
  };
  for (Entry const& e : entries) {
    std::size_t const n = std::strlen(e.name) + 1;
    EXPECT_EQ(std::string(e.name, n), s.bytes.substr(e.offset, n)) << e.offset;
  }
  EXPECT_EQ(std::string(22, '\0'), s.bytes.substr(74, 22));
}

}  // namespace
