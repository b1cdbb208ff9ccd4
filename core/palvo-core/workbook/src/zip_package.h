#pragma once
// Read access to the parts of a zip package held in memory, with the unpacked
// size of each part and of all parts together capped (see Limits).

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

struct zip;

namespace palvo::workbook::detail {

class ZipPackage {
 public:
  // Nothing when the bytes are not a zip archive. The bytes must outlive the package.
  static std::unique_ptr<ZipPackage> open(std::span<const uint8_t> bytes);
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  bool has(const std::string& name) const;
  // The part's bytes, nothing when it is absent; throws ReadError when it
  // cannot be unpacked or exceeds a cap.
  std::optional<std::string> read(const std::string& name);

  // Relationship targets ("Id" -> part name) of `part`, resolved against its folder.
  struct Relationship {
    std::string type;
    std::string target;
  };
  std::map<std::string, Relationship> relationships(const std::string& part);

 private:
  explicit ZipPackage(struct zip* archive) : archive_(archive) {}
  struct zip* archive_;
  uint64_t unpacked_ = 0;
};

// "xl/worksheets/sheet1.xml" for target "worksheets/sheet1.xml" of "xl/workbook.xml".
std::string resolve_target(const std::string& source_part, const std::string& target);
// The element or attribute name without its namespace prefix.
const char* local_name(const char* name);

}  // namespace palvo::workbook::detail
