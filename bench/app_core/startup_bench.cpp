// Start-up: from process start to the first frame of the root window, for App
// inside a window like the host's and for an empty Qt Quick window started the
// same way, in one run (each in a fresh child process). Goal: within 1.5x.

#include "palvo/app/platform.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Child: prints the milliseconds from its own start to the first frame.
int run_child(int argc, char** argv, bool with_app, qint64 started_ns) {
  QGuiApplication app(argc, argv);
  QQuickView view;
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.resize(1024, 680);
  view.setColor(QColor(0x0D, 0x62, 0x73));
  palvo::app::PluginRegistry plugins;
  if (with_app) {
    palvo::app::HostContext context{&view, view.engine(), &plugins};
    if (palvo_app_main(&context) != 0) return 2;
  }
  QObject::connect(&view, &QQuickWindow::frameSwapped, &app, [started_ns] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const qint64 ns = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
    std::printf("%.3f\n", static_cast<double>(ns - started_ns) / 1e6);
    std::fflush(stdout);
    QCoreApplication::exit(0);
  });
  QTimer::singleShot(30'000, &app, [] { QCoreApplication::exit(3); });  // a bound, not a wait
  view.show();
  return app.exec();
}

double measure(const char* self, const char* mode) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const qint64 ns = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
  QProcess child;
  child.start(QString::fromLocal8Bit(self), {QString::fromLatin1(mode), QString::number(ns)});
  if (!child.waitForFinished(60'000) || child.exitCode() != 0) return -1;
  return child.readAllStandardOutput().trimmed().toDouble();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && (std::strcmp(argv[1], "--empty") == 0 || std::strcmp(argv[1], "--app") == 0)) {
    return run_child(argc, argv, std::strcmp(argv[1], "--app") == 0, QByteArray(argv[2]).toLongLong());
  }
  QCoreApplication app(argc, argv);
  std::vector<double> empty, with_app;
  for (int i = 0; i < 5; ++i) {
    empty.push_back(measure(argv[0], "--empty"));
    with_app.push_back(measure(argv[0], "--app"));
  }
  const double e = median(empty), a = median(with_app);
  std::printf("empty Qt Quick window: %.1f ms to first frame (median of 5)\n", e);
  std::printf("App boot:              %.1f ms to first frame (median of 5)\n", a);
  std::printf("ratio: %.2f (goal: at most 1.50)\n", e > 0 ? a / e : -1.0);
  return 0;
}
