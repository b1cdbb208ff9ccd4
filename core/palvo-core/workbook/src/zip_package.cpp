/*
 * Opens a zip archive over bytes in memory and unpacks its parts on request, each looked up by
 * name without regard to case. Every read adds to one running total kept for the life of the
 * package, so reading a part twice counts it twice towards the overall cap. Looking up
 * relationships goes through the same read, so those parts count as well, and their targets come
 * back as names that can be passed to read again.
 */
#include "zip_package.h"

#include <zip.h>

#include <cstring>
#include <pugixml.hpp>
#include <vector>

#include "cells.h"

namespace palvo::workbook::detail {

// Returns a pointer into `name` itself, so it is valid only as long as that string: "x:row" gives
// "row", and "row" comes back unchanged.
const char* local_name(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon != nullptr ? colon + 1 : name;
}

std::unique_ptr<ZipPackage> ZipPackage::open(std::span<const uint8_t> bytes) {
  if (bytes.size() < 22) return nullptr;
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves ownership of the buffer with the caller; libzip reads from it in place.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) {
    zip_error_fini(&error);
    return nullptr;
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (archive == nullptr) {
    // Only a successful open hands the source to the archive, so here it must still be freed.
    zip_source_free(source);
    return nullptr;
  }
  return std::unique_ptr<ZipPackage>(new ZipPackage(archive));
}

ZipPackage::~ZipPackage() {
  zip_discard(archive_);
}

bool ZipPackage::has(const std::string& name) const {
  return zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::optional<std::string> ZipPackage::read(const std::string& name) {
  zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0) return std::nullopt;
  zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) {
    throw ReadError("cannot unpack " + name + ": " + zip_strerror(archive_));
  }
  std::string out;
  zip_stat_t st;
  zip_stat_init(&st);
  // A part that declares itself too large is refused without unpacking it;
  // otherwise the declared size is only a hint, and the caps count what
  // really unpacks.
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) != 0) {
    if (st.size > Limits::kPartBytes || unpacked_ + st.size > Limits::kTotalPartBytes) {
      zip_fclose(file);
      throw ReadError("package part too large when unpacked: " + name);
    }
    out.reserve(static_cast<size_t>(st.size));
  }
  std::vector<char> buf(1 << 16);
  for (;;) {
    zip_int64_t n = zip_fread(file, buf.data(), buf.size());
    if (n < 0) {
      // The message belongs to the open file, so it is copied before the close.
      std::string why = zip_file_strerror(file);
      zip_fclose(file);
      throw ReadError("cannot unpack " + name + ": " + why);
    }
    if (n == 0) break;
    unpacked_ += static_cast<uint64_t>(n);
    // Checked before the append, so `out` never grows past the part cap.
    if (out.size() + static_cast<size_t>(n) > Limits::kPartBytes || unpacked_ > Limits::kTotalPartBytes) {
      zip_fclose(file);
      throw ReadError("package part too large when unpacked: " + name);
    }
    out.append(buf.data(), static_cast<size_t>(n));
  }
  zip_fclose(file);
  return out;
}

std::string resolve_target(const std::string& source_part, const std::string& target) {
  std::vector<std::string> parts;
  std::string path;
  if (!target.empty() && target[0] == '/') {
    path = target.substr(1);
  } else {
    size_t slash = source_part.rfind('/');
    // Target "../drawings/d1.xml" of "xl/worksheets/sheet1.xml" becomes
    // "xl/worksheets/../drawings/d1.xml", which the loop below reduces to "xl/drawings/d1.xml".
    path = (slash == std::string::npos ? std::string() : source_part.substr(0, slash + 1)) + target;
  }
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string seg = path.substr(start, end - start);
    if (seg == "..") {
      // A ".." with no folder left to leave is dropped, so the result never starts with "..".
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += '/';
    out += p;
  }
  return out;
}

std::map<std::string, ZipPackage::Relationship> ZipPackage::relationships(const std::string& part) {
  std::map<std::string, Relationship> out;
  size_t slash = part.rfind('/');
  // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; an empty part name gives "_rels/.rels".
  std::string rels = (slash == std::string::npos ? std::string() : part.substr(0, slash + 1)) + "_rels/" +
                     (slash == std::string::npos ? part : part.substr(slash + 1)) + ".rels";
  auto text = read(rels);
  if (!text) return out;
  pugi::xml_document doc;
  if (!doc.load_buffer(text->data(), text->size())) throw ReadError("cannot parse " + rels);
  for (auto rel : doc.document_element().children()) {
    if (std::strcmp(local_name(rel.name()), "Relationship") != 0) continue;
    if (std::strcmp(rel.attribute("TargetMode").value(), "External") == 0) continue;
    // A missing attribute reads as an empty string, and a repeated Id keeps the last entry.
    out[rel.attribute("Id").value()] = {rel.attribute("Type").value(),
                                        resolve_target(part, rel.attribute("Target").value())};
  }
  return out;
}

}  // namespace palvo::workbook::detail
