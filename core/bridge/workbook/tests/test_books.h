#pragma once
// Helpers of the workbook tests: files, zip packages built and taken apart,
// and a minimal xlsx package around hand-written sheet XML.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace palvo::workbook::testing {

using Bytes = std::vector<uint8_t>;

Bytes read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const Bytes& bytes);
std::filesystem::path fixture(const std::string& name);

// Every part of a zip package by name.
std::map<std::string, std::string> unzip(const Bytes& zip);
// A zip package holding `parts` in order (stored or deflated).
Bytes make_zip(const std::vector<std::pair<std::string, std::string>>& parts);
// Replaces (or adds) parts of a package.
Bytes with_parts(const Bytes& zip, const std::map<std::string, std::string>& replaced);

// An xlsx package with one sheet "S" whose <sheetData> holds `sheet_data`.
Bytes minimal_xlsx(const std::string& sheet_data, const std::string& shared_strings_xml = "",
                   const std::string& styles_xml = "", bool date1904 = false);

}  // namespace palvo::workbook::testing
