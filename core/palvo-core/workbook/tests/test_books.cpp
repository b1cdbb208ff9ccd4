/*
 * Builds the input files of the workbook tests and takes them apart again. libzip handles ordinary
 * packages: unzip reads them from memory, make_zip writes them through a temporary file, and
 * with_parts chains the two to swap parts. The package with a hugely repeated part is instead put
 * together byte by byte, because its unpacked content should not have to exist in memory. The xlsx
 * helpers only compose XML strings and leave the packing to make_zip. Failures to open or write a
 * package are thrown, which ends the running test.
 */
#include "test_books.h"

#include <zip.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "palvo/testing/temp_dir.h"

namespace palvo::workbook::testing {

// Throws on a file that cannot be opened, so a missing fixture is not mistaken for an empty one.
Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path fixture(const std::string& name) {
  // The macro has to be defined by the build as the path of the fixture directory.
  return std::filesystem::path(PALVO_WORKBOOK_FIXTURES) / name;
}

// The result is sorted by name, so the order of the entries in the package is lost.
std::map<std::string, std::string> unzip(const Bytes& bytes) {
  std::map<std::string, std::string> out;
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves ownership with the caller: libzip reads straight from bytes, which must stay
  // alive until the archive is closed.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (z == nullptr) {
    // An archive that opened owns its source, but after a failed open the source still belongs to
    // the caller and has to be freed here.
    zip_source_free(src);
    throw std::runtime_error("not a zip");
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    // st.size is the unpacked size, so one read can fill the whole string.
    std::string data(static_cast<size_t>(st.size), '\0');
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    out[st.name] = std::move(data);
  }
  // Frees the archive and its source without trying to write anything back.
  zip_discard(z);
  return out;
}

// Needs at least one part: libzip writes no file for an archive without entries, and read_file
// would then throw.
Bytes make_zip(const std::vector<std::pair<std::string, std::string>>& parts) {
  palvo::testing::TempDir dir;
  auto path = dir / "package.zip";
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (z == nullptr) throw std::runtime_error("cannot create zip");
  for (const auto& [name, data] : parts) {
    // The source only points into data. libzip reads it when the archive is closed, so parts has
    // to outlive zip_close.
    zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
    zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE);
  }
  // The package is written to disk here, so reading the file back must come after this call.
  if (zip_close(z) != 0) throw std::runtime_error("cannot write zip");
  return read_file(path);
}

Bytes with_parts(const Bytes& zip, const std::map<std::string, std::string>& replaced) {
  auto parts = unzip(zip);
  std::vector<std::pair<std::string, std::string>> ordered;
  // The OpenDocument format wants mimetype as the first entry, but the sorted map would place it
  // after META-INF and content.xml.
  if (parts.count("mimetype") != 0) ordered.emplace_back("mimetype", parts["mimetype"]);
  for (auto& [name, data] : parts) {
    if (name == "mimetype") continue;
    auto it = replaced.find(name);
    ordered.emplace_back(name, it != replaced.end() ? it->second : data);
  }
  // Names the package already had were dealt with above; adding them again would make duplicates.
  for (const auto& [name, data] : replaced) {
    if (parts.count(name) == 0) ordered.emplace_back(name, data);
  }
  return make_zip(ordered);
}

namespace {

// Zip fields are little-endian. The masks drop everything above 16 bits, so callers must pass
// values that fit.
void put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// The stream state lives in z and carries over between calls, so the outputs must be joined in
// call order. The const_cast is needed because next_in may be declared non-const; zlib does not
// write to the input.
std::string deflate_step(z_stream& z, const std::string& in, int flush) {
  std::string out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  char buf[1 << 16];
  do {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    deflate(&z, flush);
    out.append(buf, sizeof buf - z.avail_out);
  } while (z.avail_out == 0);
  return out;
}

}  // namespace

Bytes zip_with_repeated_part(const std::vector<std::pair<std::string, std::string>>& parts, const std::string& name,
                             const std::string& chunk, size_t repeats) {
  // After a full flush the compressor starts afresh, so every further copy of
  // the chunk compresses to the same bytes: compress it twice, repeat the second.
  z_stream z{};
  // The negative window size selects a raw deflate stream without zlib header and checksum, which
  // is the form a zip entry holds.
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // A full flush also ends on a byte boundary, which is what lets the pieces be joined as plain
  // strings.
  std::string first = deflate_step(z, chunk, Z_FULL_FLUSH);
  std::string again = deflate_step(z, chunk, Z_FULL_FLUSH);
  std::string tail = deflate_step(z, "", Z_FINISH);
  deflateEnd(&z);
  std::string packed = first;
  // Starts at 1 because first is already one copy: 600 repeats give first, 599 times again, then
  // tail. repeats must therefore be at least 1.
  for (size_t i = 1; i < repeats; ++i) packed += again;
  packed += tail;
  uLong crc = crc32(0L, Z_NULL, 0);
  const uLong chunk_crc = crc32(0L, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
  // Derives the checksum of the whole unpacked part from that of one chunk and its length, without
  // ever building the repeated data.
  for (size_t i = 0; i < repeats; ++i) crc = crc32_combine(crc, chunk_crc, static_cast<z_off_t>(chunk.size()));

  // size is the unpacked length and data the bytes as stored, so the two lengths differ only for
  // the deflated entry. Method 0 means stored, 8 deflate. Sizes have 32 bits, so chunk.size() *
  // repeats must stay below 4 GiB.
  struct Entry {
    std::string name, data;
    uint16_t method;
    uint32_t crc, size;
  };
  std::vector<Entry> entries;
  for (const auto& [n, d] : parts) {
    entries.push_back(
        {n, d, 0,
         static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(d.data()), static_cast<uInt>(d.size()))),
         static_cast<uint32_t>(d.size())});
  }
  entries.push_back({name, packed, 8, static_cast<uint32_t>(crc), static_cast<uint32_t>(chunk.size() * repeats)});

  std::string out, central;
  for (const auto& e : entries) {
    // Taken before the local header is written, since the central directory must point at the
    // header's first byte.
    const auto offset = static_cast<uint32_t>(out.size());
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, 0);
    put16(out, e.method);
    put32(out, 0);
    put32(out, e.crc);
    put32(out, static_cast<uint32_t>(e.data.size()));
    put32(out, e.size);
    put16(out, static_cast<uint32_t>(e.name.size()));
    put16(out, 0);
    out += e.name;
    out += e.data;

    // The directory record repeats the checksum, sizes and name of the local header, and both must
    // agree. It is collected in a separate string because the directory follows the last entry's
    // data.
    put32(central, 0x02014b50);
    put16(central, 20);
    put16(central, 20);
    put16(central, 0);
    put16(central, e.method);
    put32(central, 0);
    put32(central, e.crc);
    put32(central, static_cast<uint32_t>(e.data.size()));
    put32(central, e.size);
    put16(central, static_cast<uint32_t>(e.name.size()));
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, offset);
    central += e.name;
  }
  // Must be read before central is appended, while out still ends where the directory will begin.
  const auto central_offset = static_cast<uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  // The count appears twice: entries on this disk and entries in total, equal for a package in one
  // piece.
  put16(out, static_cast<uint32_t>(entries.size()));
  put16(out, static_cast<uint32_t>(entries.size()));
  put32(out, static_cast<uint32_t>(central.size()));
  put32(out, central_offset);
  put16(out, 0);
  return Bytes(out.begin(), out.end());
}

Bytes minimal_xlsx(const std::string& sheet_data, const std::string& shared_strings_xml, const std::string& styles_xml,
                   bool date1904) {
  return make_zip(minimal_xlsx_parts(sheet_data, shared_strings_xml, styles_xml, date1904));
}

// The arguments are inserted as raw XML without escaping, which lets a test supply malformed cells
// but makes it responsible for valid markup elsewhere.
std::vector<std::pair<std::string, std::string>> minimal_xlsx_parts(const std::string& sheet_data,
                                                                    const std::string& shared_strings_xml,
                                                                    const std::string& styles_xml, bool date1904) {
  const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  // Ends in a slash so that a relationship type can be appended; the r namespace is the same text
  // with that slash cut off.
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  std::string workbook_rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>";
  std::vector<std::pair<std::string, std::string>> parts = {
      {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"_rels/.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" +
           rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel.substr(0, rel.size() - 1) + "\">" +
                              (date1904 ? "<workbookPr date1904=\"1\"/>" : "") +
                              "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/worksheets/sheet1.xml",
       "<worksheet xmlns=\"" + ns + "\"><sheetData>" + sheet_data + "</sheetData></worksheet>"},
  };
  // A part and its relationship are added together or not at all, so the workbook does not refer
  // to a missing part.
  if (!shared_strings_xml.empty()) {
    parts.emplace_back("xl/sharedStrings.xml", "<sst xmlns=\"" + ns + "\">" + shared_strings_xml + "</sst>");
    workbook_rels += "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
  }
  if (!styles_xml.empty()) {
    parts.emplace_back("xl/styles.xml", "<styleSheet xmlns=\"" + ns + "\">" + styles_xml + "</styleSheet>");
    workbook_rels += "<Relationship Id=\"rId3\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>";
  }
  // Added last because the optional parts extend this list, and its root element is closed only
  // here.
  parts.emplace_back("xl/_rels/workbook.xml.rels", workbook_rels + "</Relationships>");
  return parts;
}

}  // namespace palvo::workbook::testing
