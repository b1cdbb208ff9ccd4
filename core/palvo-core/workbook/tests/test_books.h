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

// A zip package of stored `parts` plus the part `name` holding `chunk`
// repeated `repeats` times, compressed as a deflate stream that stays small
// however large it unpacks.
Bytes zip_with_repeated_part(const std::vector<std::pair<std::string, std::string>>& parts, const std::string& name,
                             const std::string& chunk, size_t repeats);

// The parts of an xlsx package with one sheet "S" whose <sheetData> holds `sheet_data`.
std::vector<std::pair<std::string, std::string>> minimal_xlsx_parts(const std::string& sheet_data,
                                                                    const std::string& shared_strings_xml = "",
                                                                    const std::string& styles_xml = "",
                                                                    bool date1904 = false);
Bytes minimal_xlsx(const std::string& sheet_data, const std::string& shared_strings_xml = "",
                   const std::string& styles_xml = "", bool date1904 = false);

}  // namespace palvo::workbook::testing
