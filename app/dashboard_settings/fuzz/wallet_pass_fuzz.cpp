// Fuzz target for what the wallet pass dialog shows of the service's answers:
// the stored pass and the report of a push, read as their records are read.
// Whatever the answer, it reads or is refused with a "decode" ApiException,
// and the JSON the dialog shows of the pass or the pass class is JSON again,
// equal to what the service sent.
//
// The first byte picks the answer (even: the stored pass; odd: a push's
// report); the rest is its text.

#include <cstdlib>
#include <string>

#include "loyalty/wallet_pass.h"

namespace {

using palvo::app::Json;

void shown_as_sent(const QVariant& shown, const std::optional<Json>& sent) {
  const std::string text = shown.toString().toStdString();
  if (!sent || sent->is_null()) {
    if (!text.empty()) std::abort();
    return;
  }
  auto again = palvo::json::parse(text);
  if (!again || !(again.value() == *sent)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace palvo::app::settings;
  if (size == 0) return 0;
  auto parsed = palvo::json::parse(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  if (!parsed || !parsed.value().is_object()) return 0;
  try {
    if (data[0] % 2 == 0) {
      const auto dump = palvo::api::GoogleObjectDump::from_json(parsed.value());
      shown_as_sent(wallet_dump_map(dump).value("object"), dump.object);
    } else {
      const auto report = palvo::api::GoogleRefreshReport::from_json(parsed.value());
      const QVariantMap shown = wallet_report_map(report);
      shown_as_sent(shown.value("classJson"), report.class_);
      if (shown.value("steps").toList().size() != static_cast<qsizetype>(report.steps.size())) std::abort();
    }
  } catch (const palvo::app::ApiException& e) {
    if (e.code() != "decode") std::abort();
  }
  return 0;
}
