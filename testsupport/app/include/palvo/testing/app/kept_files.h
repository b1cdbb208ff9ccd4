#pragma once
// File and workbook gateways for tests that export: what is saved is kept
// (never asking where), and a workbook is written as a stub (the native writer
// is not part of an area's test program).

#include "palvo/app/export/gateways.h"
#include "palvo/app/export/workbook_spec.h"

#include <string>
#include <utility>
#include <vector>

namespace palvo::app::testing {

class KeptFiles final : public FileGateway {
 public:
  std::vector<std::pair<QByteArray, std::string>> saved;
  Future<std::optional<std::string>> save_bytes(const QByteArray& bytes, const std::string& name,
                                                const std::string&) override {
    saved.emplace_back(bytes, name);
    return Future<std::optional<std::string>>::ready(std::optional<std::string>("/tmp/" + name));
  }
  Future<std::optional<PickedFile>> pick_file(const std::vector<std::string>&) override {
    return Future<std::optional<PickedFile>>::ready(std::nullopt);
  }
  Future<std::optional<PickedFile>> pick_image() override { return pick_file({}); }
  Future<Done> print_pdf(const QByteArray&, const std::string&) override { return Future<Done>::ready(Done{}); }
};

class StubWorkbooks final : public ExportGateway {
 public:
  std::vector<WorkbookSpec> built;  // every workbook asked for, in order
  Future<QByteArray> build_xlsx(const WorkbookSpec& spec) override {
    built.push_back(spec);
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
