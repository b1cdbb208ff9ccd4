/*
 * Splits a location text into path, query pairs and fragment, and joins them again. Only the
 * query's names and values are decoded; path and fragment stay as written. str encodes the pairs
 * anew, so a text may come back spelled differently, "?a" as "?a=" for one.
 */
#include "palvo/app/scaffold/routes.h"

#include "palvo/text.h"

namespace palvo::app {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string decode_query_component(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // "%41" becomes 4 * 16 + 1 = 65, the letter A. An escape that is cut short or has other
  // characters, such as "%4" at the end or "%zz", is copied as it stands.
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

Location Location::parse(const std::string& text) {
  Location l;
  std::string rest = text;
  // The fragment is cut off first, so a question mark inside it does not start a query.
  if (auto hash = rest.find('#'); hash != std::string::npos) {
    l.fragment = rest.substr(hash + 1);
    rest.resize(hash);
  }
  std::string query;
  if (auto q = rest.find('?'); q != std::string::npos) {
    query = rest.substr(q + 1);
    rest.resize(q);
  }
  l.path = rest.empty() ? "/" : rest;
  size_t i = 0;
  while (i <= query.size() && !query.empty()) {
    size_t amp = query.find('&', i);
    if (amp == std::string::npos) amp = query.size();
    const std::string_view part(query.data() + i, amp - i);
    if (!part.empty()) {
      // The first equals sign divides the part, so "a=b=c" is the name a with the value "b=c". The
      // split comes before decoding, which lets an encoded "%3D" or "%26" stay inside a name or
      // value.
      const auto eq = part.find('=');
      if (eq == std::string_view::npos)
        l.query.emplace_back(decode_query_component(part), "");
      else
        l.query.emplace_back(decode_query_component(part.substr(0, eq)), decode_query_component(part.substr(eq + 1)));
    }
    i = amp + 1;
  }
  return l;
}

std::string encode_query_value(const std::string& value) {
  std::string out;
  text::append_form_encoded(out, value);
  return out;
}

std::string Location::str(bool with_fragment) const {
  std::string out = path;
  for (size_t i = 0; i < query.size(); ++i) {
    out += i == 0 ? '?' : '&';
    text::append_form_encoded(out, query[i].first);
    out += '=';
    text::append_form_encoded(out, query[i].second);
  }
  if (with_fragment && !fragment.empty()) out += "#" + fragment;
  return out;
}

std::optional<std::string> Location::param(const std::string& name) const {
  // The first of several equal names wins. A name given without a value yields an empty string,
  // while a missing one yields nullopt.
  for (const auto& [k, v] : query) {
    if (k == name) return v;
  }
  return std::nullopt;
}

}  // namespace palvo::app
