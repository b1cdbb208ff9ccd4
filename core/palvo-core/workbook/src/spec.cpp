/*
 * Turns the JSON text of a workbook request into a WorkbookSpec, or into one message that says
 * what is wrong and where. parse_workbook_spec parses the text into a JSON tree, then SpecReader
 * walks that tree from the workbook down to sheets, columns, stats and cells. The record walker
 * matches keys or array positions to fields, and the small typed readers check each value as it is
 * stored. The first mismatch throws a SpecError, which ends the walk, so a half-filled spec is not
 * returned. The tree is consumed on the way, because cell values are moved out of it.
 */
#include "palvo/workbook/spec.h"

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace palvo::workbook {
namespace {

// Thrown only inside this file, caught in parse_workbook_spec.
struct SpecError {
  // Already complete for the caller: `fail` has put the source position into it.
  std::string message;
};

// Names the value found, for the "invalid type" messages. Scalars are shown with their content and
// containers by kind alone, so a large array or object cannot flood the message.
std::string describe(const json::Value& v) {
  switch (v.type()) {
    case json::Value::Type::Null:
      return "null";
    case json::Value::Type::Bool:
      return std::string("boolean `") + (v.as_bool() ? "true" : "false") + "`";
    case json::Value::Type::Number:
      return (v.is_integer() ? "integer `" : "floating point `") + v.text() + "`";
    case json::Value::Type::String: {
      std::string out = "string ";
      json::write_string(out, v.text());
      return out;
    }
    case json::Value::Type::Array:
      return "sequence";
    case json::Value::Type::Object:
      return "map";
  }
  return "value";
}

// An object that repeats a key keeps the last value, at the first key's place.
json::Value normalise_cell(json::Value&& v) {
  // Works from the inside out: nested arrays and objects are normalised before their parent is
  // rebuilt, so a repeated key is resolved at any depth.
  if (v.is_array()) {
    for (auto& item : v.items()) item = normalise_cell(std::move(item));
    return std::move(v);
  }
  if (v.is_object()) {
    json::Object members;
    for (auto& [key, value] : v.members()) {
      bool replaced = false;
      for (auto& m : members) {
        // Overwriting in place keeps the order of first appearance: {"a":1,"b":2,"a":3} becomes
        // {"a":3,"b":2}. The search is linear, so the cost grows with the square of the number of
        // members.
        if (m.first == key) {
          m.second = normalise_cell(std::move(value));
          replaced = true;
          break;
        }
      }
      if (!replaced) members.emplace_back(key, normalise_cell(std::move(value)));
    }
    return json::Value(std::move(members));
  }
  return std::move(v);
}

// Holds the source text next to the tree because a value knows just its offset; the text is what
// turns that offset into a position in the message.
class SpecReader {
 public:
  explicit SpecReader(std::string_view text) : text_(text) {}

  [[noreturn]] void fail(const json::Value& at, std::string message) const {
    // The position reported is the end of the offending value, not its start.
    throw SpecError{json::error_at(text_, at.source_end(), std::move(message)).to_string()};
  }
  [[noreturn]] void wrong_type(const json::Value& v, std::string_view expected) const {
    fail(v, "invalid type: " + describe(v) + ", expected " + std::string(expected));
  }

  std::string text(const json::Value& v) const {
    if (!v.is_string()) wrong_type(v, "a string");
    return v.text();
  }
  std::optional<std::string> optional_text(const json::Value& v) const {
    // An explicit null counts as absent here, whereas `text` refuses null as a wrong type.
    if (v.is_null()) return std::nullopt;
    return text(v);
  }
  bool boolean(const json::Value& v) const {
    if (!v.is_bool()) wrong_type(v, "a boolean");
    return v.as_bool();
  }
  double number(const json::Value& v) const {
    if (!v.is_number()) wrong_type(v, "f64");
    return *v.as_double();
  }
  std::optional<double> optional_number(const json::Value& v) const {
    if (v.is_null()) return std::nullopt;
    return number(v);
  }
  uint32_t row_number(const json::Value& v) const {
    // Two different failures: a value that is not an integer is a type error, while an integer
    // that does not fit, such as 4294967296, is reported as an invalid value.
    if (!v.is_number() || !v.is_integer()) wrong_type(v, "u32");
    auto n = v.as_u64();
    if (!n || *n > std::numeric_limits<uint32_t>::max()) {
      fail(v, "invalid value: integer `" + v.text() + "`, expected u32");
    }
    return static_cast<uint32_t>(*n);
  }
  const json::Array& sequence(const json::Value& v) const {
    if (!v.is_array()) wrong_type(v, "a sequence");
    return v.items();
  }

  // Walks one record given as an object (by key) or an array (by position).
  // `field` receives the index of the key in `keys` and the value.
  void record(json::Value& v, std::string_view name, const std::vector<std::string_view>& keys,
              const std::function<void(size_t, json::Value&)>& field) const {
    // A key outside `keys` is passed over without an error, and a key that is absent leaves the
    // field at the default its struct gives it.
    if (v.is_object()) {
      std::vector<bool> seen(keys.size(), false);
      for (auto& [key, value] : v.members()) {
        for (size_t i = 0; i < keys.size(); ++i) {
          if (keys[i] != key) continue;
          // Needed because the parser is told to let repeated keys through. The check covers known
          // keys; a repeated unknown key matches nothing and is skipped.
          if (seen[i]) fail(value, "duplicate field `" + key + "`");
          seen[i] = true;
          field(i, value);
          break;
        }
      }
      return;
    }
    if (v.is_array()) {
      // A shorter array is accepted and leaves the trailing fields at their defaults; a longer one
      // has elements with no field to go to.
      if (v.items().size() > keys.size()) {
        fail(v, "invalid length " + std::to_string(v.items().size()) + ", expected fewer elements in array");
      }
      // The position is the field index, so the order of names in each key list is part of the
      // input format and cannot be rearranged freely.
      for (size_t i = 0; i < v.items().size(); ++i) field(i, v.items()[i]);
      return;
    }
    wrong_type(v, "struct " + std::string(name));
  }

  // Cell values are moved out of the parsed text: rows are the bulk of it.
  std::vector<json::Value> cells(json::Value& v) const {
    // Called for its type check alone; items() below relies on the value being an array.
    sequence(v);
    // Leaves `v` without its items, so a row can be read once only.
    std::vector<json::Value> out = std::move(v.items());
    for (auto& item : out) {
      // Scalars have no keys to merge and stay as they were moved.
      if (item.is_array() || item.is_object()) item = normalise_cell(std::move(item));
    }
    return out;
  }

  Palette palette(json::Value& v) const {
    Palette p;
    // The key list and `slots` below must stay in the same order, since the index links them.
    record(v, "Palette", {"brand", "accent", "white", "zebra", "text", "muted"}, [&](size_t i, json::Value& f) {
      std::string* slots[] = {&p.brand, &p.accent, &p.white, &p.zebra, &p.text, &p.muted};
      *slots[i] = text(f);
    });
    return p;
  }

  ColumnSpec column(json::Value& v) const {
    ColumnSpec c;
    // The case numbers are positions in the key list just above; a key inserted in the middle
    // shifts all those after it.
    record(v, "ColumnSpec", {"header", "width", "num_fmt"}, [&](size_t i, json::Value& f) {
      switch (i) {
        case 0:
          c.header = text(f);
          break;
        case 1:
          c.width = optional_number(f);
          break;
        default:
          c.num_fmt = optional_text(f);
          break;
      }
    });
    return c;
  }

  StatSpec stat(json::Value& v) const {
    StatSpec s;
    record(v, "StatSpec", {"label", "value", "from_col", "to_col", "num_fmt"}, [&](size_t i, json::Value& f) {
      switch (i) {
        case 0:
          s.label = text(f);
          break;
        case 1:
          // Any JSON type is accepted as the figure, so there is no type check; the writer decides
          // how to show it.
          s.value = normalise_cell(std::move(f));
          break;
        case 2:
          s.from_col = text(f);
          break;
        case 3:
          s.to_col = text(f);
          break;
        default:
          s.num_fmt = optional_text(f);
          break;
      }
    });
    return s;
  }

  SheetSpec sheet(json::Value& v) const {
    SheetSpec s;
    record(v, "SheetSpec",
           {"name", "title", "subtitle", "columns", "padding_widths", "stats", "rows", "totals_row", "header_row",
            "first_data_row"},
           [&](size_t i, json::Value& f) {
             // Cases follow the key list: 0 is "name" and 9, the default branch, is
             // "first_data_row".
             switch (i) {
               case 0:
                 s.name = text(f);
                 break;
               case 1:
                 s.title = text(f);
                 break;
               case 2:
                 s.subtitle = text(f);
                 break;
               case 3:
                 sequence(f);
                 for (auto& c : f.items()) s.columns.push_back(column(c));
                 break;
               case 4:
                 for (const auto& w : sequence(f)) s.padding_widths.push_back(number(w));
                 break;
               case 5:
                 sequence(f);
                 for (auto& st : f.items()) s.stats.push_back(stat(st));
                 break;
               case 6:
                 sequence(f);
                 s.rows.reserve(f.items().size());
                 for (auto& row : f.items()) s.rows.push_back(cells(row));
                 break;
               case 7:
                 // Null means no totals row. An empty array is different: it sets a totals row
                 // with no values, which the writer still lays out as blank styled cells.
                 if (f.is_null()) {
                   s.totals_row.reset();
                 } else {
                   s.totals_row = cells(f);
                 }
                 break;
               case 8:
                 // Checked here as a 32-bit number alone; how it relates to first_data_row is
                 // tested when the sheet is built.
                 s.header_row = row_number(f);
                 break;
               default:
                 s.first_data_row = row_number(f);
                 break;
             }
           });
    return s;
  }

  WorkbookSpec workbook(json::Value& v) const {
    WorkbookSpec w;
    // Reading starts here and descends through `sheet`; an error at any level leaves by exception
    // past all the partly built records.
    record(v, "WorkbookSpec", {"creator", "palette", "rtl", "sheets"}, [&](size_t i, json::Value& f) {
      switch (i) {
        case 0:
          w.creator = optional_text(f);
          break;
        case 1:
          w.palette = palette(f);
          break;
        case 2:
          w.rtl = boolean(f);
          break;
        default:
          sequence(f);
          for (auto& s : f.items()) w.sheets.push_back(sheet(s));
          break;
      }
    });
    return w;
  }

 private:
  // A view, not a copy: the text must outlive the reader.
  std::string_view text_;
};

}  // namespace

std::variant<WorkbookSpec, std::string> parse_workbook_spec(std::string_view text) {
  json::ParseOptions options;
  // Records refuse a repeated key themselves; inside a cell value the last one wins.
  options.reject_duplicate_keys = false;
  auto parsed = json::parse(text, options);
  if (!parsed) return parsed.error().to_string();
  try {
    // The reader takes the tree by mutable reference and empties its rows, so `parsed` must not be
    // used after this.
    return SpecReader(text).workbook(parsed.value());
  } catch (const SpecError& e) {
    return e.message;
  }
}

}  // namespace palvo::workbook
