#pragma once
// What an error report tells of where it was made and on what: the frames of
// the thread that captured it, the modules those frames run in (so that the
// error-tracking service can name the frames a stripped build leaves
// unnamed, from the debug files of the same build), and the operating system
// and the machine.
//
// Frames are named here where the module keeps names for them: its exported
// (dynamic) symbols, and its symbol table when the build kept one. Nothing
// here reads the frames' memory or arguments; a frame is an address, the
// module's file and the function's name.
//
// Thread-safety: every function may be called from any thread.

#include <cstdint>
#include <string>
#include <vector>

#include "palvo/json.h"

namespace palvo::http::obs {

struct StackFrame {
  uint64_t instruction_addr = 0;  // the return address into the frame's function
  std::string function;           // demangled; empty where the module names nothing there
  std::string package;            // the program or library file the frame runs in
  uint64_t image_addr = 0;        // where that file is loaded
};

struct DebugImage {
  std::string code_file;
  uint64_t image_addr = 0;
  uint64_t image_size = 0;
  std::string code_id;   // the file's GNU build id in hex; empty when it has none
  std::string debug_id;  // the same id as the service names ELF debug files
};

struct ThreadInfo {
  uint64_t id = 0;   // the kernel's thread id
  std::string name;  // as the thread named itself; may be empty
};

// The calling thread's frames, oldest call first. `from` is a return address
// taken at the entry of the reporting code (__builtin_return_address(0)):
// the frames up to it are the reporting code's own and are left out, so the
// newest frame is the one that asked for the report. Without it (or when it
// is not met) only this function's own frame is left out.
std::vector<StackFrame> current_stack(const void* from);
// The loaded files the frames run in, each once, in the order first met.
std::vector<DebugImage> images_of(const std::vector<StackFrame>& frames);
ThreadInfo current_thread();
// {"os": {...}, "device": {...}}: the system and the machine, read once and
// kept for the process. Holds no host name, user or address.
const json::Value& machine_contexts();

}  // namespace palvo::http::obs
