#include "number_texts.h"

#include <zip.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace palvo::workbook::detail {

void NumberTexts::note(double v) {
  if (!std::isfinite(v)) return;
  // The library's own text of the number ("%.16G"), made without the locale:
  // to_chars with a precision writes as printf does in the C locale.
  char library[64];
  const auto [library_end, library_ec] =
      std::to_chars(library, library + sizeof library, v, std::chars_format::general, 16);
  if (library_ec != std::errc()) return;
  for (char* c = library; c != library_end; ++c)
    if (*c == 'e') *c = 'E';
  const auto n = library_end - library;
  char shortest[64];
  const auto [end, ec] = std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::general);
  if (ec != std::errc()) return;
  const std::string from(library, static_cast<size_t>(n));
  const std::string to(shortest, end);
  if (to.size() >= from.size()) return;
  const auto [at, added] = shorter_.emplace(from, to);
  if (!added && at->second != to) at->second.clear();
}

std::string NumberTexts::rewrite(std::string_view xml) const {
  if (shorter_.empty()) return std::string(xml);
  std::string out;
  out.reserve(xml.size());
  size_t done = 0;
  for (size_t at = xml.find("<c ", 0); at != std::string_view::npos; at = xml.find("<c ", at + 1)) {
    const size_t tag_end = xml.find('>', at);
    if (tag_end == std::string_view::npos) break;
    if (xml[tag_end - 1] == '/') continue;  // an empty cell
    const std::string_view attributes = xml.substr(at, tag_end - at);
    const size_t type = attributes.find(" t=\"");
    if (type != std::string_view::npos && attributes.substr(type, 6) != " t=\"n\"") continue;
    const size_t close = xml.find("</c>", tag_end);
    if (close == std::string_view::npos) break;
    const size_t v = xml.find("<v>", tag_end);
    if (v == std::string_view::npos || v > close) continue;
    const size_t v_end = xml.find("</v>", v);
    if (v_end == std::string_view::npos || v_end > close) continue;
    const auto found = shorter_.find(std::string(xml.substr(v + 3, v_end - v - 3)));
    if (found == shorter_.end() || found->second.empty()) continue;
    out.append(xml.substr(done, v + 3 - done));
    out.append(found->second);
    done = v_end;
  }
  out.append(xml.substr(done));
  return out;
}

namespace {

bool read_entry(zip_t* archive, zip_uint64_t index, std::string& out) {
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (file == nullptr) return false;
  std::vector<char> buf(1 << 16);
  for (;;) {
    const zip_int64_t n = zip_fread(file, buf.data(), buf.size());
    if (n < 0) {
      zip_fclose(file);
      return false;
    }
    if (n == 0) break;
    out.append(buf.data(), static_cast<size_t>(n));
  }
  zip_fclose(file);
  return true;
}

}  // namespace

bool rewrite_number_texts(const std::string& path, const NumberTexts& texts) {
  if (texts.empty()) return true;
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), 0, &error);
  if (archive == nullptr) return false;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(archive, index, 0);
    if (name == nullptr) continue;
    const std::string_view part(name);
    if (part.rfind("xl/worksheets/", 0) != 0 || part.size() < 4 || part.substr(part.size() - 4) != ".xml") continue;
    std::string xml;
    if (!read_entry(archive, index, xml)) {
      zip_discard(archive);
      return false;
    }
    const std::string written = texts.rewrite(xml);
    if (written == xml) continue;
    // The archive takes the copy and frees it once it has been written.
    void* copy = std::malloc(written.size() == 0 ? 1 : written.size());
    if (copy == nullptr) {
      zip_discard(archive);
      return false;
    }
    std::memcpy(copy, written.data(), written.size());
    zip_source_t* source = zip_source_buffer(archive, copy, written.size(), 1);
    if (source == nullptr) {
      std::free(copy);
      zip_discard(archive);
      return false;
    }
    if (zip_file_replace(archive, index, source, 0) < 0) {
      zip_source_free(source);
      zip_discard(archive);
      return false;
    }
  }
  return zip_close(archive) == 0;
}

}  // namespace palvo::workbook::detail
