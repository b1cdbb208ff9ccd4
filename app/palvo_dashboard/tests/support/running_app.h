#pragma once
// The real program offscreen, for end-to-end tests: boot with the real
// corelink against a service address, the shell's QML over the booted
// container, and its controls reached by objectName and driven as a person
// would drive them. A test that needs other platform services (a save panel,
// a file picker) sets them in the boot hook.

#include "core_start.h"
#include "palvo/app/boot.h"
#include "palvo/app/bridge/adapters.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/mock/demo_service.h"
#include "palvo/app/platform.h"
#include "palvo/app/scaffold/app_services.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/testing/qml_harness.h"
#include "palvo/testing/temp_dir.h"
#include "palvo/testing/wait.h"
#include "qml_modules.h"
#include "shell_model.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::testing {

// The demo service with its history ending now, on a free port, its live
// events beating every `heartbeat`; none when it cannot start.
inline std::unique_ptr<mock::DemoService> start_demo_now(
    std::chrono::milliseconds heartbeat = std::chrono::milliseconds(200)) {
  mock::DemoServiceOptions options;
  options.port = 0;
  options.heartbeat = heartbeat;
  options.now = from_unix_ms(SystemClock().now_ms());
  auto service = std::make_unique<mock::DemoService>(options);
  if (!service->start()) return nullptr;
  return service;
}

// The most common laptop screen: what a walk that judges what is cut or
// hidden at a window's edge opens its window at.
inline constexpr int kLaptopWidth = 1366;
inline constexpr int kLaptopHeight = 768;

struct RunningApp {
  SystemClock clock;
  palvo::testing::TempDir dir;
  std::shared_ptr<Container> container;
  palvo::testing::QmlHarness harness;
  QQuickItem* root = nullptr;

  // Boots in English with the program's data under a temporary folder; `adjust`
  // may replace any of the boot's platform services first.
  bool boot(const std::string& base_url, const std::function<void(BootDeps&)>& adjust = {},
            int width = 1300, int height = 820) {
    BootDeps deps;
    const std::filesystem::path app_dir = dir.path() / "app";
    std::filesystem::create_directories(app_dir);
    deps.app_dir = [app_dir] { return std::optional<std::filesystem::path>(app_dir); };
    deps.locale_name = [] { return std::string("en_US"); };
    deps.preferred_languages = [] { return std::vector<std::string>{"en"}; };
    deps.start_core = [](const CoreConfig& config, int64_t window) {
      return start_core_through_bridge(config, window);
    };
    // The program's own tables: a screen shows what the user would read.
    deps.load_strings = [] { return load_program_strings(area_modules()); };
    deps.clock = &clock;
    deps.base_url = base_url;
    deps.zone_rules = bridge_zone_rules();
    deps.cost_rules = bridge_cost_rules();
    if (adjust) adjust(deps);
    auto booted = boot_real(deps);
    if (!palvo::testing::wait_until([&] { return booted.is_ready(); }) || booted.has_error()) return false;
    container = booted.get();
    install_qml_modules(harness.engine());
    install_app_services(harness.engine(), container);
    root = harness.load(QStringLiteral("import QtQuick\nimport Palvo.Shell\nDashAppRoot { width: %1; height: %2 }")
                            .arg(width)
                            .arg(height)
                            .toUtf8());
    if (!root) ADD_FAILURE() << harness.errors().toStdString();
    return root != nullptr;
  }

  shell::ShellModel* shell() const { return root->findChild<shell::ShellModel*>(); }

  // An object by its objectName anywhere under the page tree (models included).
  template <typename T = QQuickItem>
  T* find(const char* name) const {
    return root->findChild<T*>(QString::fromLatin1(name));
  }

  // A control by its objectName among what is on screen: the page's items, or
  // the window's overlay layer where the dialogs open.
  QQuickItem* control(const QString& name) const {
    if (auto* hit = palvo::testing::find_item(root, name)) return hit;
    if (auto* w = harness.window()) return palvo::testing::find_item(w->contentItem(), name);
    return nullptr;
  }

  // Presses a visible, enabled control, once it is laid out (a list's rows,
  // and the controls in them, come a turn after their data, as a person sees).
  void click(const QString& name) const {
    wait([&] {
      QQuickItem* shown = control(name);
      return shown && shown->isVisible() && shown->isEnabled();
    });
    QQuickItem* item = control(name);
    ASSERT_TRUE(item) << name.toStdString();
    ASSERT_TRUE(item->isVisible() && item->isEnabled()) << name.toStdString();
    QMetaObject::invokeMethod(item, "clicked");
  }

  static bool wait(const std::function<bool()>& done) { return palvo::testing::wait_until(done); }

  // Whether the program waits on the service: a read of its in flight.
  bool reading() const { return container && container->read(queryCacheProvider)->reads_in_flight() > 0; }
  // Waits until `done` holds, for as long as the program is at work on it: a
  // read in flight, what `working` names, or the process busy count as work,
  // and only `idle_limit` of idle time, or `cap` in all, ends the wait (a
  // loaded machine or a sanitizer build only makes it longer).
  bool wait_on_work(const std::function<bool()>& done, std::chrono::milliseconds idle_limit,
                    const std::function<bool()>& working = {}) const {
    return palvo::testing::wait_while_working(
        done, [&] { return reading() || (working && working()); }, idle_limit, idle_limit * 4);
  }

  // How often the program has asked the system for something outside its
  // window (a file to save or open, a document to print): the test's stand-ins count it.
  virtual uint64_t asked_outside() const { return 0; }
  virtual ~RunningApp() = default;

  // Types the address and access code into the sign-in page and submits it.
  void sign_in(const std::string& email, const std::string& code) const {
    QMetaObject::invokeMethod(control("signin-email"), "edited", Q_ARG(QString, QString::fromStdString(email)));
    QMetaObject::invokeMethod(control("signin-password"), "edited", Q_ARG(QString, QString::fromStdString(code)));
    QMetaObject::invokeMethod(control("signin-submit"), "clicked");
  }
};

// The save panel of a test: every save goes to one folder under the name
// offered (`saved` lists them); the open panel answers `open_answer`.
class SavePanel final : public FileSelectorService {
 public:
  explicit SavePanel(QString dir) : dir_(std::move(dir)) {}
  std::optional<QString> save_location(const QString&, const QString& suggested_name, const QStringList&) override {
    saved.push_back(dir_ + "/" + suggested_name);
    return saved.back();
  }
  std::optional<QString> open_location(const QString&, const QStringList&) override {
    ++opened;
    return open_answer;
  }
  std::vector<QString> saved;
  std::optional<QString> open_answer;
  uint64_t opened = 0;

 private:
  QString dir_;
};

// The print dialog of a test: every document is kept with its job name.
class PrintDialog final : public PrintingService {
 public:
  bool print_pdf(const QByteArray& pdf, const QString& job_name) override {
    printed.emplace_back(pdf, job_name);
    return true;
  }
  std::vector<std::pair<QByteArray, QString>> printed;
};

// A file picker that is always cancelled.
class NoPicker final : public FilePickerService {
 public:
  QList<PickedPlatformFile> pick_files(const QString&, const QStringList&, bool, bool) override {
    ++asked;
    return {};
  }
  uint64_t asked = 0;
};

// The running program whose exports work as a person's would: the native
// workbook writer (no logo), and the test's save panel in its folder. Only
// the operating system's file dialogs are stood in for.
struct ExportingApp : RunningApp {
  SavePanel save_panel{QString::fromStdString(dir.path().string())};
  NoPicker picker;
  PrintDialog print_dialog;
  uint64_t asked_outside() const override {
    return save_panel.saved.size() + save_panel.opened + picker.asked + print_dialog.printed.size();
  }

  bool boot(const std::string& base_url, int width = 1300, int height = 900) {
    return RunningApp::boot(
        base_url,
        [this](BootDeps& deps) {
          // The program's own: the demo's logos are never fetched (only an
          // https address is), so a workbook carries the shipped lockup.
          deps.export_gateway = core_export_gateway();
          deps.file_gateway = std::make_shared<PlatformFileGateway>(&save_panel, &picker, &print_dialog);
        },
        width, height);
  }

  // The sheets of a workbook the program saved, read back by its own reader.
  std::vector<SheetData> read_workbook(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "no file at " << path.toStdString();
      return {};
    }
    std::vector<SheetData> sheets;
    bool read = false;
    container->read(exportGatewayProvider)->read_xlsx(file.readAll()).on_complete([&](const Future<std::vector<SheetData>>& f) {
      if (f.has_error()) {
        ADD_FAILURE() << "the workbook at " << path.toStdString() << " cannot be read";
      } else {
        sheets = f.get();
      }
      read = true;
    });
    EXPECT_TRUE(wait([&] { return read; })) << "the workbook was never read";
    return sheets;
  }
};

}  // namespace palvo::app::testing
