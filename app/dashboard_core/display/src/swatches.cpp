/*
 * Keeps the fixed list of colours and turns it into value and name pairs for QML.
 */
#include "palvo/app/display/swatches.h"

#include <QString>
#include <QVariantMap>

namespace palvo::app {

const std::vector<Swatch>& method_swatches() {
  // Built once, on the first call, so the returned reference stays valid for later callers.
  static const std::vector<Swatch> list = {
      {"#0F172A", "colours.navy"},        {"#334155", "colours.slate"},      {"#10B981", "colours.emerald"},
      {"#059669", "colours.deepEmerald"}, {"#3B82F6", "colours.blue"},       {"#2563EB", "colours.deepBlue"},
      {"#8B5CF6", "colours.violet"},      {"#7C3AED", "colours.deepViolet"}, {"#F59E0B", "colours.amber"},
      {"#D97706", "colours.deepAmber"},   {"#EF4444", "colours.red"},        {"#DC2626", "colours.deepRed"},
      {"#EC4899", "colours.pink"},        {"#DB2777", "colours.deepPink"},
  };
  return list;
}

// Names are looked up on each call, so a list made before a language change keeps its old names
// until it is asked for again. `text` must hold a callable, since it is called for every swatch.
QVariantList swatch_choices(const std::function<std::string(const std::string&)>& text) {
  QVariantList out;
  for (const auto& s : method_swatches())
    out.push_back(
        QVariantMap{{"value", QString::fromLatin1(s.hex)}, {"name", QString::fromStdString(text(s.name_key))}});
  return out;
}

}  // namespace palvo::app
