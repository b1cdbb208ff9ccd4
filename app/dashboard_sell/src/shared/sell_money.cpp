#include "palvo/app/sell/sell_money.h"

#include "palvo/app/kit/number_readers.h"
#include "palvo/numbers.h"

#include <QString>

namespace palvo::app::sell {


std::variant<std::monostate, int64_t, AmountRefusal> parse_amount(std::string_view typed, bool allow_negative) {
  // As the till screens read a typed amount (kit::parse_number_input): a
  // comma grouping thousands is dropped, one that groups none ("7,5") could
  // be two amounts; a letter or a sign out of place is no amount.
  const QString text = QString::fromUtf8(typed.data(), static_cast<qsizetype>(typed.size()));
  const auto value = ::palvo::kit::parse_number_input(text);
  if (text.trimmed().isEmpty()) return std::monostate{};
  if (!value) return AmountRefusal{"sell.money.notANumber"};
  if (*value < 0 && !allow_negative) return AmountRefusal{"sell.money.negative"};
  // A third decimal rounds to the piastre, halves away from zero, from the
  // digits typed (12.345 is 1235), as every money field of the program does.
  const auto piastres = ::palvo::kit::readPiastresAs(text, ::palvo::kit::NumberReader::ParseNumberInput);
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
