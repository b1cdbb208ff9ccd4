#pragma once
// File and workbook gateways for tests that export: what is saved or printed
// is kept (never asking where), and a workbook is written as a stub (the native
// writer is not part of an area's test program). Switches make the save
// dialog cancelled, the printer offline or the writer fail.

#include "palvo/app/export/gateways.h"
#include "palvo/app/export/workbook_spec.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::testing {

class KeptFiles final : public FileGateway {
 public:
  struct Saved {
    QByteArray bytes;
    std::string name, mime;
  };
  std::vector<Saved> saved;
  // What went to the print dialog, with its job name.
  std::vector<std::pair<QByteArray, std::string>> printed;
  bool cancel = false;         // the save dialog is dismissed: nothing is kept
  bool printer_fails = false;  // printing is refused ("the printer is offline")

  Future<std::optional<std::string>> save_bytes(const QByteArray& bytes, const std::string& name,
                                                const std::string& mime) override {
    if (cancel) return Future<std::optional<std::string>>::ready(std::nullopt);
    saved.push_back({bytes, name, mime});
    return Future<std::optional<std::string>>::ready(std::optional<std::string>("/tmp/" + name));
  }
  Future<std::optional<PickedFile>> pick_file(const std::vector<std::string>&) override {
    return Future<std::optional<PickedFile>>::ready(std::nullopt);
  }
  Future<std::optional<PickedFile>> pick_image() override { return pick_file({}); }
  Future<Done> print_pdf(const QByteArray& pdf, const std::string& job_name) override {
    if (printer_fails) return Future<Done>::failed_with(std::runtime_error("the printer is offline"));
    printed.emplace_back(pdf, job_name);
    return Future<Done>::ready(Done{});
  }
};

class StubWorkbooks final : public ExportGateway {
 public:
  std::vector<WorkbookSpec> built;  // every workbook asked for, in order
  bool fail = false;                // the writer fails ("disk full") once it has the workbook
  Future<QByteArray> build_xlsx(const WorkbookSpec& spec) override {
    built.push_back(spec);
    if (fail) return Future<QByteArray>::failed(std::make_exception_ptr(std::runtime_error("disk full")));
    return Future<QByteArray>::ready(QByteArray("PK"));
  }
  Future<std::vector<SheetData>> read_xlsx(const QByteArray&) override {
    return Future<std::vector<SheetData>>::ready({});
  }
};

// Both, installed in a container.
inline void keep_files(Container& c) {
  c.override_value(fileGatewayProvider, std::shared_ptr<FileGateway>(std::make_shared<KeptFiles>()));
  c.override_value(exportGatewayProvider, std::shared_ptr<ExportGateway>(std::make_shared<StubWorkbooks>()));
}

}  // namespace palvo::app::testing
