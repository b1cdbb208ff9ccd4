// Two shared libraries in one process, each with its own copy of the
// foundation (as corelink and App are): each must run its own copy. Were the
// foundation's symbols exported, the dynamic linker would bind the second
// library's calls to the first one's copy, and one library's code would
// silently run another's version of the JSON reader.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "palvo/json.h"

extern "C" const void* palvo_foundation_probe_a(int* written_length);
extern "C" const void* palvo_foundation_probe_b(int* written_length);

namespace {

std::string library_of(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "(unknown)";
  return info.dli_fname;
}

TEST(FoundationIsolation, EachLibraryRunsItsOwnCopy) {
  int length_a = 0;
  int length_b = 0;
  const void* write_a = palvo_foundation_probe_a(&length_a);
  const void* write_b = palvo_foundation_probe_b(&length_b);
  EXPECT_EQ(length_a, 17);
  EXPECT_EQ(length_b, 17);

  std::string (*own)(const palvo::json::Value&) = &palvo::json::write;
  EXPECT_NE(write_a, write_b);
  EXPECT_NE(write_a, reinterpret_cast<const void*>(own));
  EXPECT_TRUE(library_of(write_a).ends_with("libpalvo_foundation_probe_a.so")) << library_of(write_a);
  EXPECT_TRUE(library_of(write_b).ends_with("libpalvo_foundation_probe_b.so")) << library_of(write_b);
}

TEST(FoundationIsolation, NeitherLibraryExportsTheFoundation) {
  // The probe libraries are loaded; only the test's own copy (not exported
  // either) may answer a look-up of a foundation symbol by name.
  struct Probe {
    const char* library;
    const char* entry;
  };
  for (const Probe& p : {Probe{"libpalvo_foundation_probe_a.so", "palvo_foundation_probe_a"},
                         Probe{"libpalvo_foundation_probe_b.so", "palvo_foundation_probe_b"}}) {
    void* handle = dlopen(p.library, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << p.library;
    EXPECT_EQ(dlsym(handle, "_ZN5palvo4utf88is_validESt17basic_string_viewIcSt11char_traitsIcEE"), nullptr)
        << p.library;
    EXPECT_EQ(dlsym(handle, "_ZN5palvo4json5writeB5cxx11ERKNS0_5ValueE"), nullptr) << p.library;
    EXPECT_NE(dlsym(handle, p.entry), nullptr) << p.library;
    dlclose(handle);
  }
}

}  // namespace
