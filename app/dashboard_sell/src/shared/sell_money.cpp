#include "palvo/app/sell/sell_money.h"

#include "palvo/app/kit/kit_inputs.h"
#include "palvo/numbers.h"

#include <QString>

namespace palvo::app::sell {


std::variant<std::monostate, int64_t, AmountRefusal> parse_amount(std::string_view typed, bool allow_negative) {
  // By the kit's one rule: a comma for the decimals is them (a dropped comma
  // once made 7,5 pounds 75); a comma that could group thousands, a letter or
  // a sign out of place is no amount.
  const QString text = QString::fromUtf8(typed.data(), static_cast<qsizetype>(typed.size()));
  if (text.trimmed().isEmpty()) return std::monostate{};
  const auto read = ::palvo::kit::readTypedDecimal(text);
  if (!read.value) return AmountRefusal{"sell.money.notANumber"};
  const ::palvo::kit::DecimalText& d = *read.value;
  if (d.negative && !allow_negative) return AmountRefusal{"sell.money.negative"};
  // A third decimal rounds to the piastre, halves away from zero, from the
  // digits typed (12.345 is 1235), as every money field of the program does.
  const auto piastres = d.scaled(2);
  if (!piastres || *piastres > palvo::numbers::kMaxFieldPiastres || *piastres < -palvo::numbers::kMaxFieldPiastres)
    return AmountRefusal{"sell.money.tooLarge"};
  return *piastres;
}

std::string safe_file_name(std::string_view typed, std::string_view fallback) {
  std::string out;
  for (const char c : typed) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) continue;
    if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|') {
      continue;
    }
    out += c;
  }
  const auto b = out.find_first_not_of(" .");
  if (b == std::string::npos) return std::string(fallback);
  const auto e = out.find_last_not_of(" .");
  return out.substr(b, e - b + 1);
}

}  // namespace palvo::app::sell
