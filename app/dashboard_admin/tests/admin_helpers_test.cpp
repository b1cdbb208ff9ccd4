// The administration screens' shared helpers: the words of a failure, the
// location's query state, and tax rates.
#include "shared/admin_helpers.h"

#include "palvo/api/api_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace palvo::app::admin::helpers_test {
namespace {

// Words that know a few keys and answer "[key]" for them, in a chosen language.
struct TableWords final : Words {
  // Each case below sets this before the call. The same English sentence is shown under "en" and
  // gives way to the status's words under "ar".
  std::string lang = "en";
  // One code is known, so SLUG_TAKEN reads as a sentence while a code such as NOPE has no
  // translation and must fall through to the status.
  std::map<std::string, std::string> known = {{"errors.codes.SLUG_TAKEN", "The short name {{slug}} is taken."}};
  // Fills the template by plain replacement: with args {"slug": "cafe"}, "The short name {{slug}}
  // is taken." becomes "The short name cafe is taken."
  std::string text(const std::string& key, const std::string& fallback, const Json& args) const override {
    if (auto it = known.find(key); it != known.end()) {
      std::string out = it->second;
      for (const auto& [k, v] : args.members()) {
        const std::string token = "{{" + k + "}}";
        // Just the first occurrence of a token is replaced, and an argument without a token in the
        // sentence is passed over.
        if (auto at = out.find(token); at != std::string::npos) out.replace(at, token.size(), v.text());
      }
      return out;
    }
    // The brackets let an expectation name the key that was looked up instead of its wording. A
    // key outside "errors." gives the caller's fallback back, so a wrong key does not pass for a
    // right one.
    return key.rfind("errors.", 0) == 0 ? "[" + key + "]" : fallback;
  }
  // Looks in the table alone. text() still answers "[key]" for an unknown error key, so its answer
  // cannot tell whether a translation exists.
  bool exists(const std::string& key) const override { return known.count(key) != 0; }
  std::string language() const override { return lang; }
};

// Builds the failure as a held exception without throwing it, which is the form org_error_words
// and provision_conflict_target take.
std::exception_ptr api_error(int status, std::optional<std::string> code, std::string message,
                             std::optional<Json> details = std::nullopt) {
  return std::make_exception_ptr(ApiException(status, std::move(code), std::move(message), std::move(details)));
}

// The rows fix an order of choice. A translated code comes first; 403 and 429 then speak by status
// whatever the message says; for the other client refusals the service's sentence is shown without
// its prefix, unless it is blank, technical, or English on an Arabic screen. What is left falls to
// the status's words.
TEST(AdminFailureWords, FollowTheCodeTheStatusAndTheServicesSentence) {
  struct Case {
    const char* name;
    std::exception_ptr error;
    std::string lang;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"translated code with its vars", api_error(409, "SLUG_TAKEN", "Conflict: slug taken", Json::object().add("vars", Json::object().add("slug", "cafe"))),
       "en", "The short name cafe is taken."},
      {"untranslated code, 403, empty message: status table", api_error(403, "NOPE", ""), "en", "[errors.unauthorized]"},
      {"429 without a code, whatever it says", api_error(429, std::nullopt, "slow down"), "en", "[errors.tooManyRequests]"},
      {"403 without a code", api_error(403, std::nullopt, "Forbidden: not yours"), "en", "[errors.unauthorized]"},
      {"English sentence after its prefix", api_error(409, std::nullopt, "Conflict: Name already used"), "en", "Name already used"},
      {"English sentence hidden in Arabic", api_error(409, std::nullopt, "Conflict: Name already used"), "ar", "[errors.conflict]"},
      {"Arabic sentence shown in Arabic", api_error(400, std::nullopt, "Bad request: الاسم مستخدم"), "ar", "الاسم مستخدم"},
      {"Arabic sentence shown in English", api_error(400, std::nullopt, "الاسم مستخدم"), "en", "الاسم مستخدم"},
      {"blank message falls back to the status", api_error(404, std::nullopt, "   "), "en", "[errors.notFound]"},
      {"a bare prefix loses its blank and stays", api_error(400, std::nullopt, "Forbidden: "), "en", "Forbidden:"},
      {"a bare prefix in Arabic: status words", api_error(400, std::nullopt, "Forbidden: "), "ar", "[errors.validation]"},
      {"no answer at all", api_error(0, std::nullopt, ""), "en", "[errors.networkError]"},
      {"a server fault", api_error(503, std::nullopt, ""), "en", "[errors.server]"},
      {"another client status", api_error(418, std::nullopt, ""), "en", "[errors.unknown]"},
      {"not an API failure", std::make_exception_ptr(std::runtime_error("timed out")), "en", "[errors.unknown]"},
      {"a database's words: the status's", api_error(400, std::nullopt, "Database error: error returned from database: invalid input syntax for type inet: \"a b\""), "en", "[errors.validation]"},
      {"a database's words after a kind", api_error(409, std::nullopt, "Conflict: duplicate key value violates unique constraint \"uq\""),
       "en", "[errors.conflict]"},
      {"a decoder's words", api_error(400, std::nullopt, "Bad request: Json deserialize error: missing field `name`"), "en",
       "[errors.validation]"},
  };
  // A fresh table for each row keeps one row's language from leaking into the next, and the row's
  // name in the output tells which rule broke.
  for (const auto& c : cases) {
    TableWords words;
    words.lang = c.lang;
    EXPECT_EQ(org_error_words(c.error, words), c.expected) << c.name;
  }
}

// A target carries the field, the words to put under it, and the wizard step that holds the field:
// 0 for the short name, 2 for the owner's e-mail.
TEST(AdminFailureWords, AProvisioningConflictPointsAtTheRefusedField) {
  TableWords words;
  const auto email_in_details = api_error(409, std::nullopt, "Conflict: taken", Json::object().add("error", "Email already registered"));
  // The message says just "taken"; the field is recognised from the "error" text in the details,
  // while the words shown still come from the message after its prefix.
  EXPECT_EQ(provision_conflict_target(email_in_details, words), (ConflictTarget{"email", "taken", 2}));
  const auto slug = api_error(409, std::nullopt, "Conflict: SLUG exists");
  ASSERT_TRUE(provision_conflict_target(slug, words));
  // The message spells the word in capitals, so the field is found whatever the letter case.
  EXPECT_EQ(provision_conflict_target(slug, words)->step, 0);
  EXPECT_EQ(provision_conflict_target(api_error(409, std::nullopt, "Conflict: other"), words), std::nullopt);
  // A short name or an e-mail refused as malformed goes to its field too: the
  // refusal's words under it, not a toast that says to review fields none of
  // which is marked.
  struct Case {
    std::exception_ptr error;
    std::optional<ConflictTarget> target;
  };
  // The field is found by words in the message: "slug" or "short name" leads to step 0, and
  // "owner.email" to step 2. A template refusal names neither and has no target. The 500 names the
  // slug but is a fault of the server, not a refusal of what was typed, so it marks no field.
  const Case cases[] = {
      {api_error(422, std::nullopt, "slug is bad"), ConflictTarget{"slug", "slug is bad", 0}},
      {api_error(400, std::nullopt, "Bad request: That short name has to be at least three characters."),
       ConflictTarget{"slug", "That short name has to be at least three characters.", 0}},
      {api_error(400, std::nullopt, "Bad request: owner.name and a valid owner.email are required"),
       ConflictTarget{"email", "owner.name and a valid owner.email are required", 2}},
      {api_error(400, std::nullopt, "Bad request: template must be one of: cafe"), std::nullopt},
      {api_error(500, std::nullopt, "slug store down"), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(provision_conflict_target(c.error, words), c.target);
  // In Arabic the service's English gives way to the status's words, under the field.
  words.lang = "ar";
  // The field is still recognised from the English message although that message is not shown, so
  // the search must read the raw text and not the translated words.
  EXPECT_EQ(provision_conflict_target(cases[1].error, words), (ConflictTarget{"slug", "[errors.validation]", 0}));
}

TEST(AdminLocationQuery, MergesRemovesAndKeepsTheScopeOnly) {
  struct Case {
    const char* name;
    std::string location;
    QueryChanges changes;
    std::string expected;
  };
  // A change with a value sets the parameter, and one with std::nullopt removes it. Order matters
  // to the expected strings: a replaced parameter stays where it stood and a new one goes last.
  const std::vector<Case> cases = {
      {"removing the only parameter leaves no '?'", "/branches?edit=b1", {{"edit", std::nullopt}}, "/branches"},
      {"a new parameter goes after the old", "/access/users?branchId=b1", {{"edit", "new"}}, "/access/users?branchId=b1&edit=new"},
      {"an existing one keeps its place", "/orgs?edit=a&q=x", {{"edit", "b"}}, "/orgs?edit=b&q=x"},
      {"values are form-encoded", "/access/users", {{"edit", "a b&c"}}, "/access/users?edit=a+b%26c"},
      {"the fragment is not carried", "/devices?view=clients#top", {{"days", "30"}}, "/devices?view=clients&days=30"},
      {"removing a missing name changes nothing", "/orgs", {{"edit", std::nullopt}}, "/orgs"},
  };
  for (const auto& c : cases) EXPECT_EQ(with_query_params(c.location, c.changes), c.expected) << c.name;

  // Reading decodes what the address escaped, so %20 comes back as a blank. A missing name is
  // std::nullopt, which keeps it apart from a parameter that is present but empty.
  EXPECT_EQ(query_param("/access/users?edit=u%201", "edit"), "u 1");
  EXPECT_EQ(query_param("/access/users", "edit"), std::nullopt);
  // The path comes from the first argument and the parameters from the second. The branch and the
  // period go along; the open dialog (edit) and the search (q) belong to the old screen and stay
  // behind.
  EXPECT_EQ(scoped_location("/access/roles", "/access/users?branchId=b1&edit=u1&preset=last7&q=x"),
            "/access/roles?branchId=b1&preset=last7");
  EXPECT_EQ(scoped_location("/access/review", "/access/users?edit=u1"), "/access/review");
  // The kept parameters follow the order of the old address, so "to" stays ahead of "from" here.
  EXPECT_EQ(scoped_location("/access/roles", "/access/users?to=2026-01-02&from=2026-01-01"),
            "/access/roles?to=2026-01-02&from=2026-01-01");
}

TEST(AdminTaxRates, ConvertAndPrintAsPercents) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The comparisons are exact, so the rounding is part of the result: in doubles 0.14 * 100 is
  // 14.000000000000002, which would show in a field as it stands.
  EXPECT_EQ(fraction_to_percent(0.14), 14);
  EXPECT_EQ(fraction_to_percent(0.145), 14.5);
  // Percents keep four decimals: 12.34567 becomes 12.3457. Fractions keep six, so 12.3456789
  // percent becomes 0.123457, which is the same precision on both sides.
  EXPECT_EQ(fraction_to_percent(0.1234567), 12.3457);
  EXPECT_EQ(fraction_to_percent(nan), 0);
  EXPECT_EQ(fraction_to_percent(std::nullopt), 0);
  EXPECT_EQ(percent_to_fraction(7), 0.07);
  EXPECT_EQ(percent_to_fraction(14), 0.14);
  EXPECT_EQ(percent_to_fraction(12.3456789), 0.123457);
  // A value that is not finite becomes 0 in both directions instead of reaching a field or a
  // request.
  EXPECT_EQ(percent_to_fraction(inf), 0);
  const std::vector<std::pair<std::optional<double>, std::string>> rates = {
      {0.14, "14%"}, {0.145, "14.5%"}, {0.125, "12.5%"}, {0, "0%"}, {0.00005, "0.005%"}, {std::nullopt, "0%"}};
  // The smallest rate here, 0.00005, is 0.005 percent and must not be rounded away to "0%". A
  // missing rate is written like a zero one.
  for (const auto& [rate, text] : rates) EXPECT_EQ(format_rate(rate), text);
  EXPECT_EQ(js_number(14), "14");
  EXPECT_EQ(js_number(12.5), "12.5");
  EXPECT_EQ(js_number(0.005), "0.005");
}

}  // namespace
}  // namespace palvo::app::admin::helpers_test
