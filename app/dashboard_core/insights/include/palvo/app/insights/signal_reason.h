#pragma once
// A margin signal in words, as the home page's margin watch and the financial
// report's ledger both show it.

#include "palvo/api/insights_api.h"
#include "palvo/app/format/dash_format.h"

#include <functional>
#include <string>

namespace palvo::app {

// A translation of a key with its named values.
using SignalWords = std::function<std::string(const std::string& key, const Json& args)>;

// A figure of a signal's parameters: a JSON number as it is, any other value
// read from its text (absent or null as "0", surrounding white space aside,
// whatever the locale); what does not read gives 0.
double signal_param(const api::Signal& signal, const std::string& key);
// The text form of a parameter: a JSON text as it is, another value as JSON,
// the empty text when absent or null.
std::string signal_param_text(const api::Signal& signal, const std::string& key);
// Whether a parameter is the JSON value true (the text "true" is not).
bool signal_param_true(const api::Signal& signal, const std::string& key);
// Whether a parameter is a JSON number.
bool signal_param_is_number(const api::Signal& signal, const std::string& key);

// The sentence that explains a signal with its figures, by its kind; a kind
// without a sentence reads as the kind itself.
std::string signal_reason(const api::Signal& signal, const DashFormat& format, const SignalWords& text);

}  // namespace palvo::app
