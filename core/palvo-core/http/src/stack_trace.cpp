/*
 * Captures the calling thread's stack for a report and describes the loaded files and the machine
 * it ran on. current_stack asks backtrace for return addresses and frame_at turns them into
 * frames: the loader names the module and, if it can, the function, and the file's own .symtab is
 * searched when it cannot. images_of then takes those frames and finds the modules they lie in,
 * with address ranges and build ids. Symbol tables, the program's path and the machine contexts
 * are kept for the life of the process. Names from the system pass through valid_or_empty, so a
 * frame or context carries valid UTF-8 or an empty text.
 */
#include "palvo/http/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "palvo/sync.h"
#include "palvo/text.h"

namespace palvo::http::obs {

namespace {

// A deeper stack loses its outermost callers, since backtrace starts from the innermost call and
// stops when the array is full.
constexpr int kMaxFrames = 128;

// Bad text is dropped whole, not repaired, so a caller sees either the exact name or an empty one.
std::string valid_or_empty(std::string text) { return json::is_valid_utf8(text) ? text : std::string(); }

const std::string& program_path() {
  static const std::string path = [] {
    std::array<char, 4096> buf{};
    // readlink writes no terminating zero, so the string is built from the returned length; a
    // failure (-1) gives an empty path.
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    return n > 0 ? valid_or_empty(std::string(buf.data(), static_cast<size_t>(n))) : std::string();
  }();
  return path;
}

// The file a loaded module was read from; the program itself has no name in
// the loader's list.
std::string module_file(const char* loader_name) {
  if (loader_name == nullptr || *loader_name == '\0') return program_path();
  return valid_or_empty(loader_name);
}

// A name that is not a mangled one, such as "main", leaves status non-zero and is kept as it
// stands. __cxa_demangle allocates its result with malloc, hence the free, which accepts null as
// well.
std::string demangled(const char* name) {
  int status = 0;
  char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string text = status == 0 && out != nullptr ? out : name;
  std::free(out);
  return valid_or_empty(std::move(text));
}

// The functions of a file's symbol table, by address in the file.
struct FileSymbols {
  struct Symbol {
    uint64_t start = 0;
    uint64_t size = 0;
    std::string name;
  };
  std::vector<Symbol> symbols;  // sorted by start

  // Takes the last symbol that starts at or before the address, then checks that it reaches that
  // far. With functions at 0x100 (size 0x20) and 0x200, 0x110 gives the first and 0x130, in the
  // gap, gives null. A symbol of size 0 matches its start address alone. The pointer is into this
  // table and lives as long as it.
  const std::string* at(uint64_t address) const {
    auto it = std::upper_bound(symbols.begin(), symbols.end(), address,
                               [](uint64_t a, const Symbol& s) { return a < s.start; });
    if (it == symbols.begin()) return nullptr;
    --it;
    return address < it->start + std::max<uint64_t>(it->size, 1) ? &it->name : nullptr;
  }
};

// Reads the symbol table (.symtab) of a 64-bit ELF file; empty for a file
// linked without one, or one that cannot be read.
std::shared_ptr<const FileSymbols> read_symbols(const std::string& path) {
  // Failures return this empty table, not null, so callers may use at() without a test.
  auto out = std::make_shared<FileSymbols>();
  const int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  struct stat st {};
  // The header is read without further checks below, so the file must be larger than one.
  const bool sized = fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(sizeof(Elf64_Ehdr));
  void* map = sized ? mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  // The mapping stays valid after its descriptor is closed.
  close(fd);
  if (map == MAP_FAILED) return out;
  const auto* bytes = static_cast<const unsigned char*>(map);
  const auto size = static_cast<uint64_t>(st.st_size);
  // Subtracting instead of adding keeps a huge offset or length from wrapping round. For size 100,
  // offset 90 fits with length 10 but not 11, and an offset of 101 fails the first test before
  // size - offset could underflow.
  const auto fits = [size](uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; };
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(bytes);
  // The entry size must match because the section headers are indexed as an array of Elf64_Shdr
  // below.
  const bool elf64 = std::equal(eh->e_ident, eh->e_ident + SELFMAG, ELFMAG) && eh->e_ident[EI_CLASS] == ELFCLASS64 &&
                     eh->e_shentsize == sizeof(Elf64_Shdr) &&
                     fits(eh->e_shoff, static_cast<uint64_t>(eh->e_shnum) * sizeof(Elf64_Shdr));
  if (elf64) {
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes + eh->e_shoff);
    for (uint16_t i = 0; i < eh->e_shnum; ++i) {
      const Elf64_Shdr& symtab = sections[i];
      // For a symbol table sh_link is the index of its string table, so it is checked before it is
      // used as one.
      if (symtab.sh_type != SHT_SYMTAB || symtab.sh_link >= eh->e_shnum || symtab.sh_entsize != sizeof(Elf64_Sym))
        continue;
      const Elf64_Shdr& strtab = sections[symtab.sh_link];
      if (!fits(symtab.sh_offset, symtab.sh_size) || !fits(strtab.sh_offset, strtab.sh_size)) continue;
      const auto* syms = reinterpret_cast<const Elf64_Sym*>(bytes + symtab.sh_offset);
      const auto* names = reinterpret_cast<const char*>(bytes + strtab.sh_offset);
      for (uint64_t k = 0; k < symtab.sh_size / sizeof(Elf64_Sym); ++k) {
        const Elf64_Sym& s = syms[k];
        // A function with value 0 is undefined here, that is, imported from another file.
        if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_value == 0 || s.st_name >= strtab.sh_size) continue;
        const char* name = names + s.st_name;
        // The search stops at the end of the string table; a length that reaches it means no
        // terminating zero was found, and the symbol is skipped.
        const size_t length = strnlen(name, strtab.sh_size - s.st_name);
        if (length == 0 || length == strtab.sh_size - s.st_name) continue;
        // The name is copied, since the mapping is gone when this function returns.
        out->symbols.push_back({s.st_value, s.st_size, std::string(name, length)});
      }
    }
  }
  munmap(map, static_cast<size_t>(st.st_size));
  // FileSymbols::at does a binary search and depends on this order.
  std::sort(out->symbols.begin(), out->symbols.end(),
            [](const FileSymbols::Symbol& a, const FileSymbols::Symbol& b) { return a.start < b.start; });
  return out;
}

// Each file's table is read once, at the first report that meets it.
Mutex g_symbols_mutex;
// Empty tables are kept too, so an unreadable file is not tried again. No entry is erased, which
// frame_at relies on.
std::map<std::string, std::shared_ptr<const FileSymbols>> g_symbols GUARDED_BY(g_symbols_mutex);

std::shared_ptr<const FileSymbols> symbols_of(const std::string& path) {
  {
    MutexLock lock(g_symbols_mutex);
    if (auto it = g_symbols.find(path); it != g_symbols.end()) return it->second;
  }
  // Two threads that miss at the same time may both read the file; emplace keeps the table that
  // came first and both callers get that one.
  auto read = read_symbols(path);  // without the lock: a large table takes a while
  MutexLock lock(g_symbols_mutex);
  return g_symbols.emplace(path, std::move(read)).first->second;
}

StackFrame frame_at(void* address) {
  StackFrame f;
  f.instruction_addr = reinterpret_cast<uintptr_t>(address);
  // The byte before a return address lies in the call, so in the calling
  // function even where the call is its last instruction.
  const uintptr_t inside = reinterpret_cast<uintptr_t>(address) - 1;
  Dl_info info{};
  link_map* module = nullptr;
  // Zero means that the address lies in no loaded module: the frame then has its instruction
  // address and nothing else.
  if (dladdr1(reinterpret_cast<void*>(inside), &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0)
    return f;
  f.package = module_file(module != nullptr ? module->l_name : info.dli_fname);
  f.image_addr = reinterpret_cast<uintptr_t>(info.dli_fbase);
  // This name comes from the dynamic symbol table, which lacks functions that are not exported,
  // such as static ones; those are looked up in .symtab.
  if (info.dli_sname != nullptr) {
    f.function = demangled(info.dli_sname);
  } else if (module != nullptr) {
    // l_addr is the distance between memory and file addresses: 0x555555555130 in a module loaded
    // at 0x555555554000 is 0x1130 in the table. The name pointer outlives the temporary shared_ptr
    // because g_symbols holds the table as well.
    if (const std::string* name = symbols_of(f.package)->at(inside - module->l_addr)) f.function = demangled(name->c_str());
  }
  return f;
}

struct LoadedFile {
  std::string file;
  uint64_t start = 0;
  uint64_t end = 0;
  std::string build_id;  // raw bytes
};

// Callback of dl_iterate_phdr, where data is the vector that images_of passes; returning 0 goes on
// to the next module and non-zero ends the walk.
int collect_file(dl_phdr_info* info, size_t, void* data) {
  LoadedFile file;
  file.file = module_file(info->dlpi_name);
  file.start = UINT64_MAX;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type == PT_LOAD) {
      // The range runs from the lowest segment to the end of the highest, gaps included. Loaded at
      // 0x1000, segments at 0 (size 0x500) and 0x2000 (size 0x100) give 0x1000 to 0x3100.
      file.start = std::min<uint64_t>(file.start, info->dlpi_addr + ph.p_vaddr);
      file.end = std::max<uint64_t>(file.end, info->dlpi_addr + ph.p_vaddr + ph.p_memsz);
    } else if (ph.p_type == PT_NOTE && file.build_id.empty()) {
      // Notes of 4-byte aligned names and descriptions; the GNU build id is type 3 of owner "GNU".
      const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
      const auto* end = at + ph.p_memsz;
      while (at + sizeof(ElfW(Nhdr)) <= end) {
        const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
        // Rounds up to a multiple of 4: 5 becomes 8, while 4 and 20 stay.
        const size_t name_size = (note->n_namesz + 3u) & ~3u;
        const size_t desc_size = (note->n_descsz + 3u) & ~3u;
        const auto* name = at + sizeof(ElfW(Nhdr));
        const auto* desc = name + name_size;
        if (desc + desc_size > end) break;
        // The owner's size of 4 counts its terminating zero, which the comparison covers too. The
        // id takes n_descsz bytes, without the padding.
        if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::equal(name, name + 4, "GNU")) {
          file.build_id.assign(reinterpret_cast<const char*>(desc), note->n_descsz);
          break;
        }
        at = desc + desc_size;
      }
    }
  }
  // Without a loadable segment start is still UINT64_MAX and end 0, so the module is left out.
  if (file.start >= file.end) return 0;
  try {
    static_cast<std::vector<LoadedFile>*>(data)->push_back(std::move(file));
  } catch (...) {
    return 1;  // nothing may be thrown through the loader's C code; the list ends here
  }
  return 0;
}

std::string hex_of(std::string_view bytes) {
  return text::hex_lower(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// The service names an ELF file by the first 16 bytes of its build id read
// as a little-endian GUID.
std::string debug_id_of(std::string id) {
  // Longer ids are cut and shorter ones filled with zeros. The first three groups are then
  // reversed: bytes 01 02 03 ... 10 (hex) become 04030201-0605-0807-090a-0b0c0d0e0f10.
  id.resize(16, '\0');
  std::reverse(id.begin(), id.begin() + 4);
  std::reverse(id.begin() + 4, id.begin() + 6);
  std::reverse(id.begin() + 6, id.begin() + 8);
  std::string out;
  for (size_t i = 0; i < id.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += hex_of(std::string_view(id).substr(i, 1));
  }
  return out;
}

// Splits lines at their first separator and strips one pair of matching quotes: VERSION_ID="12"
// gives 12. A file that cannot be opened gives nullopt, the same as a missing key.
std::optional<std::string> first_line_value(const char* path, std::string_view key, char separator) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find(separator);
    if (at == std::string::npos) continue;
    if (text::trim_ascii(std::string_view(line).substr(0, at)) != key) continue;
    std::string value(text::trim_ascii(std::string_view(line).substr(at + 1)));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    // A value that is not valid UTF-8 does not end the search; a later line with the same key may
    // still answer.
    if (json::is_valid_utf8(value)) return value;
  }
  return std::nullopt;
}

json::Value build_contexts() {
  utsname u{};
  const bool named = uname(&u) == 0;
  json::Value os = json::Value::object();
  os.add("name", named ? valid_or_empty(u.sysname) : std::string("Linux"));
  if (named) {
    os.add("version", valid_or_empty(u.release));
    os.add("kernel_version", valid_or_empty(u.release));
    os.add("build", valid_or_empty(u.version));
  }
  // The second file is read only if the first gives no ID, so the three distribution values come
  // from one file.
  for (const char* release : {"/etc/os-release", "/usr/lib/os-release"}) {
    const auto id = first_line_value(release, "ID", '=');
    if (!id) continue;
    os.add("distribution_name", *id);
    if (auto v = first_line_value(release, "VERSION_ID", '=')) os.add("distribution_version", *v);
    if (auto v = first_line_value(release, "PRETTY_NAME", '=')) os.add("distribution_pretty_name", *v);
    break;
  }
  json::Value device = json::Value::object();
  if (named) device.add("arch", valid_or_empty(u.machine));
  if (const long cpus = sysconf(_SC_NPROCESSORS_ONLN); cpus > 0) device.add("processor_count", static_cast<int64_t>(cpus));
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  // Widened before the product: 4194304 pages of 4096 bytes are 17179869184, beyond 32 bits.
  if (pages > 0 && page > 0) device.add("memory_size", static_cast<int64_t>(pages) * static_cast<int64_t>(page));
  if (auto cpu = first_line_value("/proc/cpuinfo", "model name", ':')) device.add("cpu_description", *cpu);
  json::Value out = json::Value::object();
  out.add("os", std::move(os));
  out.add("device", std::move(device));
  return out;
}

}  // namespace

// Gives frames outermost first. A from address found in the stack becomes the last frame and the
// calls inside it are left out: with 5 addresses and from at index 3, the result is 4, 3. If it is
// not found, only this function's own frame is dropped.
std::vector<StackFrame> current_stack(const void* from) {
  std::array<void*, kMaxFrames> addresses{};
  const int n = backtrace(addresses.data(), kMaxFrames);
  int first = 1;  // 0 is this function's own
  for (int i = 1; from != nullptr && i < n; ++i) {
    if (addresses[static_cast<size_t>(i)] == from) {
      first = i;
      break;
    }
  }
  std::vector<StackFrame> out;
  for (int i = n - 1; i >= first; --i) out.push_back(frame_at(addresses[static_cast<size_t>(i)]));
  return out;
}

// Files come out once, in the order the frames first meet them. The pointers in taken stay valid
// because files no longer grows after the walk.
std::vector<DebugImage> images_of(const std::vector<StackFrame>& frames) {
  std::vector<LoadedFile> files;
  dl_iterate_phdr(collect_file, &files);
  std::vector<DebugImage> out;
  std::vector<const LoadedFile*> taken;
  for (const StackFrame& f : frames) {
    for (const LoadedFile& file : files) {
      // Return addresses are matched one byte back, as in frame_at: for a file from 0x1000 to
      // 0x2000, 0x2000 still belongs to it and 0x1000 does not.
      if (f.instruction_addr <= file.start || f.instruction_addr > file.end) continue;
      if (std::find(taken.begin(), taken.end(), &file) == taken.end()) {
        taken.push_back(&file);
        out.push_back({file.file, file.start, file.end - file.start, hex_of(file.build_id),
                       file.build_id.empty() ? std::string() : debug_id_of(file.build_id)});
      }
      break;
    }
  }
  return out;
}

ThreadInfo current_thread() {
  ThreadInfo t;
  // This is the kernel's thread id, not the pthread_t that the name is read by.
  t.id = static_cast<uint64_t>(gettid());
  std::array<char, 64> name{};
  if (pthread_getname_np(pthread_self(), name.data(), name.size()) == 0) t.name = valid_or_empty(name.data());
  return t;
}

// Built at the first call and then kept, so values such as the processor count are those of that
// moment.
const json::Value& machine_contexts() {
  static const json::Value contexts = build_contexts();
  return contexts;
}

}  // namespace palvo::http::obs
