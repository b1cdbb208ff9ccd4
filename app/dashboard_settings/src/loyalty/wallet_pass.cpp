/*
 * Turns the service's answers about a member's pass into maps of ready-to-show values, with JSON
 * records as indented text. Both map builders reach their verdicts by comparing place counts, and
 * treat a record that is JSON null like an absent one. They share the text helpers and keep no
 * state, so calls may come in any order.
 */
#include "loyalty/wallet_pass.h"

#include <QVariantList>

namespace palvo::app::settings {

namespace {

// Recurses one depth per level and leaves its own first line unpadded, because the caller has
// already written the padding or the key. At depth 1, members get four spaces and the closing
// bracket two. Empty objects and arrays go to the plain writer in the last branch.
void write_indented(const Json& v, int depth, std::string& out) {
  const std::string pad(static_cast<size_t>(depth + 1) * 2, ' ');
  const std::string end(static_cast<size_t>(depth) * 2, ' ');
  if (v.is_object() && !v.members().empty()) {
    out += "{\n";
    bool first = true;
    for (const auto& [k, m] : v.members()) {
      out += first ? "" : ",\n";
      first = false;
      out += pad + palvo::json::write(Json(k)) + ": ";
      write_indented(m, depth + 1, out);
    }
    out += "\n" + end + "}";
  } else if (v.is_array() && !v.items().empty()) {
    out += "[\n";
    bool first = true;
    for (const auto& m : v.items()) {
      out += first ? "" : ",\n";
      first = false;
      out += pad;
      write_indented(m, depth + 1, out);
    }
    out += "\n" + end + "]";
  } else {
    out += palvo::json::write(v);
  }
}

QString optional_text(const std::optional<std::string>& t) {
  return t ? QString::fromStdString(*t) : QString();
}

}  // namespace

QString indented_json(const Json& value) {
  std::string out;
  write_indented(value, 0, out);
  return QString::fromStdString(out);
}

QVariantMap wallet_dump_map(const api::GoogleObjectDump& dump) {
  // Without an object, complete stays false even when both counts are 0.
  const bool has_object = dump.object.has_value() && !dump.object->is_null();
  return {{"expected", static_cast<qlonglong>(dump.expected_locations)},
          {"stored", static_cast<qlonglong>(dump.stored_locations)},
          // Every place the pass should carry is on the stored pass.
          {"complete", has_object && dump.stored_locations == dump.expected_locations},
          {"error", optional_text(dump.error)},
          {"object", has_object ? indented_json(*dump.object) : QString()}};
}

QVariantMap wallet_report_map(const api::GoogleRefreshReport& report) {
  QVariantList steps;
  for (const auto& s : report.steps) {
    // Status 0 shows as a dash; 204 is ok, 302 is not.
    steps.push_back(QVariantMap{{"step", QString::fromStdString(s.step)},
                                {"status", s.status == 0 ? QStringLiteral("—") : QString::number(s.status)},
                                // No answer at all counts as a failed call.
                                {"ok", s.status >= 200 && s.status <= 299},
                                {"body", QString::fromStdString(s.body)}});
  }
  const bool has_class = report.class_.has_value() && !report.class_->is_null();
  // A flag goes up on any difference, more as well as fewer: sent 5, class 5, object 4 flags only
  // the object.
  return {{"sent", static_cast<qlonglong>(report.sent_locations)},
          {"onClass", static_cast<qlonglong>(report.class_locations)},
          {"onObject", static_cast<qlonglong>(report.object_locations)},
          {"classFlagged", report.class_locations != report.sent_locations},
          {"objectFlagged", report.object_locations != report.sent_locations},
          {"error", optional_text(report.error)},
          {"steps", steps},
          {"classJson", has_class ? indented_json(*report.class_) : QString()}};
}

}  // namespace palvo::app::settings
