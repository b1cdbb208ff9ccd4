// palvo_demo_service: the demo backend on 127.0.0.1 for a local run of the
// dashboard. Prints the address it serves and the access code of this start.
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/mock/handlers/core_handlers.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

int usage() {
  std::fprintf(stderr, "usage: palvo_demo_service [--port N]   (N from 0 to 65535; 0 picks a free port)\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace palvo::app::mock;
  DemoServiceOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const long port = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || port < 0 || port > 65535) return usage();
      options.port = static_cast<int>(port);
    } else {
      return usage();
    }
  }
  // The seeded month ends now, so a new user sees figures for "today" and the
  // last thirty days on the first sign-in.
  // Whole milliseconds, the demo clock's grain: every time it writes reads
  // "…T08:30:00.123Z", as the cloud service writes them.
  const auto wall_ms = [] {
    return palvo::app::mock::Instant(std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()));
  };
  options.now = wall_ms();
  // Time goes on while the service runs, as it does for the dashboard: a slot
  // or a booking that has passed by the dashboard's clock has passed here too.
  options.clock = wall_ms;

  DemoService service(options);
  if (!service.start()) {
    std::fprintf(stderr, "palvo_demo_service: cannot listen on 127.0.0.1:%d (is the port in use?)\n", options.port);
    return 1;
  }
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  std::printf("Demo service: %s\n", service.base_url().c_str());
  std::printf("Access code: %s\n", service.access_code().c_str());
  std::printf("Sign in with one of these e-mail addresses and the access code:\n");
  for (Persona p : kAllPersonas) std::printf("  %-10s %s\n", persona_name(p).c_str(), persona_email(p).c_str());
  std::fflush(stdout);
  while (g_stop == 0) pause();
  service.stop();
  return 0;
}
