// The add-on catalogue (filtered and ordered by per-branch price rows) and the
// channel prices of add-ons at one branch, which the price matrix reads.
#include "menu_views.h"
#include "palvo/api/menu_api.h"
#include "palvo/app/catalog_menu/menu_mocks.h"
#include "palvo/capabilities.h"

#include <algorithm>
#include <memory>

namespace palvo::app::mock {

namespace {

using namespace menu_rows;

// The channel query of channel_overrides must equal one of these exactly, case included. The
// refusal message there spells out the same four values, so a new channel has to be added in both
// places.
const char* const kChannels[] = {"in_mall", "outside", "umbrella", "pickup"};

// Serves two read routes from one shared instance. It keeps a reference to the database, so the
// database must outlive the handlers that hold this object.
class PricingBackend {
 public:
  explicit PricingBackend(MockDb& db) : db_(db), data_(db) {}

  MockTable& overrides() { return db_.table("menu_price_overrides"); }

  // Whether the add-on has a branch-wide price row at the branch (none matches a missing branch).
  bool has_branch_row(const std::string& addon_id, const std::optional<std::string>& branch_id) {
    // Without this test an override that has no branch_id would match, because two absent
    // optionals compare equal.
    if (!branch_id) return false;
    return overrides().first_where([&](const Row& o) {
      return text_of(o, "scope") == std::optional<std::string>("branch") && text_of(o, "branch_id") == branch_id &&
             text_of(o, "target_type") == std::optional<std::string>("modifier_option") &&
             text_of(o, "target_id") == addon_id;
    }) != nullptr;
  }

  MockResponse catalog(MockRequest& r) {
    r.require_cap(cap::menu_items_read);
    const auto org = r.q("org_id");
    if (!org) r.bad_request("Query deserialize error: missing field `org_id`");
    r.require_same_org(org);
    const auto type = r.q("addon_type");
    const std::string search = lower(trimmed(r.q("search").value_or("")));
    const auto branch = r.q("branch_id");
    // Three states: absent keeps both kinds, true keeps add-ons with a branch row, false keeps
    // those without one. With no branch_id no add-on has a branch row, so true then answers an
    // empty page.
    const auto overridden = r.q_bool("overridden");
    const bool by_override = r.q("sort") == std::optional<std::string>("overridden");
    struct Entry {
      Json row;
      bool branch_row;
      std::string name;
      std::string type;
    };
    // The entries own copies of the rows together with their sort keys, so that has_branch_row
    // runs once per add-on and not again in each comparison.
    std::vector<Entry> kept;
    const Json all = data_.addon_items();
    for (const Json& a : all.items()) {
      if (text_of(a, "org_id") != org) continue;
      if (type && text_of(a, "addon_type") != type) continue;
      // The name is lowered like the search text, so "OAT" finds "Oat milk", and the ordering
      // below ignores letter case too.
      const std::string name = lower(text_form(value_at(a, "name")));
      if (!search.empty() && name.find(search) == std::string::npos) continue;
      const bool row = has_branch_row(text_of(a, "id").value_or(""), branch);
      if (overridden && row != *overridden) continue;
      kept.push_back({a, row, name, text_form(value_at(a, "addon_type"))});
    }
    // Sorting by override puts add-ons with a branch row first and then goes by name, leaving the
    // type out. Otherwise the type comes first and the name second. Equal entries stay in
    // catalogue order.
    std::stable_sort(kept.begin(), kept.end(), [by_override](const Entry& a, const Entry& b) {
      if (by_override) {
        if (a.branch_row != b.branch_row) return a.branch_row;
      } else if (a.type != b.type) {
        return a.type < b.type;
      }
      return a.name < b.name;
    });
    // These pointers lead into `kept`, so `kept` must not grow or be reordered after this point.
    std::vector<Row*> rows;
    for (Entry& e : kept) rows.push_back(&e.row);
    return MockResponse::ok(page_of(rows, r, 50, 500));
  }

  MockResponse channel_overrides(MockRequest& r) {
    r.require_cap(cap::menu_addons_read);
    const auto branch_id = r.q("branch_id");
    if (!branch_id) r.bad_request("Query deserialize error: missing field `branch_id`");
    const auto channel = r.q("channel");
    if (!channel) r.bad_request("Query deserialize error: missing field `channel`");
    const Row* branch = db_.table("branches").find(*branch_id);
    // A deleted branch is answered like an unknown one, before its organisation is compared.
    if (branch == nullptr || !is_live(*branch)) r.not_found("Branch not found");
    // The platform persona skips both checks. Others must belong to the branch's organisation and
    // also hold the branch itself.
    if (r.persona != Persona::platform) {
      if (text_of(*branch, "org_id") != r.org_id())
        r.fail(MockResponse::forbidden("Branch belongs to a different org"));
      r.require_branch(*branch_id);
    }
    if (std::find(std::begin(kChannels), std::end(kChannels), *channel) == std::end(kChannels)) {
      r.bad_request("channel must be 'in_mall', 'outside', 'umbrella' or 'pickup'");
    }
    const Json addons = data_.addon_items();
    // Modifier options that are not add-ons can carry channel prices too, and this keeps them out
    // of the answer. A row without a target id matches nothing.
    const auto is_addon = [&](const std::optional<std::string>& id) {
      for (const Json& a : addons.items()) {
        if (id && text_of(a, "id") == id) return true;
      }
      return false;
    };
    auto rows = overrides().where([&](const Row& o) {
      return text_of(o, "scope") == std::optional<std::string>("branch_channel") &&
             text_of(o, "branch_id") == branch_id && text_of(o, "channel") == channel &&
             text_of(o, "target_type") == std::optional<std::string>("modifier_option") &&
             is_addon(text_of(o, "target_id"));
    });
    // Ordered by the add-on id as text, so the answer does not depend on the order in which
    // overrides were stored.
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      return text_form(value_at(*a, "target_id")) < text_form(value_at(*b, "target_id"));
    });
    Json out = Json::array();
    for (const Row* o : rows) {
      Json e = Json::object();
      e.add("branch_id", value_at(*o, "branch_id"));
      e.add("addon_item_id", value_at(*o, "target_id"));
      e.add("channel", value_at(*o, "channel"));
      e.add("price_override", value_at(*o, "price"));
      e.add("is_available", value_at(*o, "is_available"));
      out.push(std::move(e));
    }
    return MockResponse::ok(out);
  }

 private:
  MockDb& db_;
  CatalogMenuData data_;
};

}  // namespace

void register_pricing_mocks(MockServer& server, MockDb& db) {
  auto b = std::make_shared<PricingBackend>(db);
  server.on("GET", api::menu_paths::list_addon_catalog, [b](MockRequest& r) { return b->catalog(r); });
  server.on("GET", "/delivery/channel-addon-overrides", [b](MockRequest& r) { return b->channel_overrides(r); });
}

}  // namespace palvo::app::mock
