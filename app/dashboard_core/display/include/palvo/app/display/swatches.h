#pragma once
// The colours a payment method may take, as the settings and the onboarding
// offer them: each with the key of its name, so a screen reader hears
// "Deep blue" where the screen shows the colour, never its code.

#include <QVariantList>

#include <functional>
#include <string>
#include <vector>

namespace palvo::app {

struct Swatch {
  const char* hex;       // "#2563EB", as a method stores it
  const char* name_key;  // "colours.deepBlue"
};

// In the order they are offered.
const std::vector<Swatch>& method_swatches();

// One {value, name} per swatch, each name put into words by `text` (a
// screen's translation of a key).
QVariantList swatch_choices(const std::function<std::string(const std::string&)>& text);

}  // namespace palvo::app
