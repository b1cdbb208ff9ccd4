/*
 * Stands in for the export and file gateways with classes that note each build or save request and
 * answer at once with a finished future. A test sets the public fields first, makes the call, then
 * looks through the recorded entries.
 */
#pragma once
// Small fakes of the export gateways for the builder's tests.

#include "palvo/app/export/gateways.h"

#include <stdexcept>

namespace palvo::app::testing {

class RecordingExportGateway final : public ExportGateway {
 public:
  std::vector<WorkbookSpec> built;
  std::exception_ptr fail;
  Future<QByteArray> build_xlsx(const WorkbookSpec& spec) override {
    built.push_back(spec);
    // The spec is already recorded by now, so a test can see what a failed build was asked for.
    if (fail) return Future<QByteArray>::failed(fail);
    return Future<QByteArray>::ready(QByteArray("PK-workbook"));
  }
  Future<std::vector<SheetData>> read_xlsx(const QByteArray&) override {
    return Future<std::vector<SheetData>>::ready({});
  }
};

class RecordingFileGateway final : public FileGateway {
 public:
  struct Save {
    QByteArray bytes;
    std::string name;
    std::string mime;
  };
  std::vector<Save> saves;
  bool cancel = false;
  Future<std::optional<std::string>> save_bytes(const QByteArray& bytes, const std::string& file_name,
                                                const std::string& mime_type) override {
    saves.push_back({bytes, file_name, mime_type});
    // An empty optional means the user cancelled. The request stays in saves, so its size counts
    // requests, not completed saves.
    if (cancel) return Future<std::optional<std::string>>::ready(std::nullopt);
    return Future<std::optional<std::string>>::ready("/home/user/" + file_name);
  }
  Future<std::optional<PickedFile>> pick_file(const std::vector<std::string>&) override {
    return Future<std::optional<PickedFile>>::ready(std::nullopt);
  }
  Future<std::optional<PickedFile>> pick_image() override {
    return Future<std::optional<PickedFile>>::ready(std::nullopt);
  }
};

}  // namespace palvo::app::testing
