/*
 * Turns the flags the service lists into table rows and sends the reviewer's marks back. reload()
 * watches the provider under "open" or "all" and keeps the last good list in flags_; rebuild()
 * then works out the rows from flags_, chosen_ and in_flight_. A change to one of those three
 * needs a rebuild() after it, or the table keeps showing the old state. The two writes leave
 * flags_ alone: a row turns reviewed when a newer list arrives through reload()'s callback.
 */
#include "review/review_model.h"

#include "shared/admin_helpers.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <algorithm>
#include <map>

namespace palvo::app::admin {

namespace {
QString qr(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Only the key "all" sets the argument; with any other key it is passed empty rather than as
// false. Because the epoch is watched, a change to it under the flags prefix runs this read again.
FutureProvider<std::vector<api::ReplayFlag>> reviewFlagsProvider("reviewFlagsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::authz_prefixes::authz_flags);
  std::optional<bool> all;
  if (ref.key() == "all") all = true;
  return ref.read(apiProvider)->authz().list_flags(all);
});

// Splits at the first colon and gives a detail only to a known code.
// "orders.staff_drink.record:overspent" becomes the key "orders.staff_drink.record", the detail
// key "access.review.details.orders_staff_drink_record.overspent" and the tone "warning";
// "pos:sign_in" becomes the bare key "pos".
FlagCapability read_flag_capability(const std::string& capability) {
  static const std::map<std::string, std::string> tones = {
      {"comp_mismatch", "warning"}, {"overspent", "warning"},        {"device_overcounted", "info"},
      {"duplicate_id", "warning"},  {"pool_off", "danger"},          {"no_eligible_items", "danger"},
      {"item_not_eligible", "danger"}, {"note_required", "warning"}};
  const size_t colon = capability.find(':');
  if (colon == std::string::npos) return {capability, "", ""};
  FlagCapability out{capability.substr(0, colon), "", ""};
  const std::string code = capability.substr(colon + 1);
  const auto it = tones.find(code);
  // The codes have words for this one capability only, so the same code after another key yields
  // no detail and rebuild() falls back to the flag's reason.
  if (out.key == "orders.staff_drink.record" && it != tones.end()) {
    std::string key = out.key;
    std::replace(key.begin(), key.end(), '.', '_');
    out.detail_key = "access.review.details." + key + "." + code;
    out.tone = it->second;
  }
  return out;
}

const CapabilityMeta* flag_capability_meta(const std::string& capability) {
  if (const CapabilityMeta* meta = capability_meta(read_flag_capability(capability).key)) return meta;
  if (capability.find(':') == std::string::npos) return nullptr;
  // A till writes some of its capabilities as "resource:action" (its PIN
  // sign-in as "pos:sign_in"): the row the catalogue spells so, else the
  // capability of the same words ("pos.sign_in"). A key shown as sent is no
  // words a person reads.
  for (const auto& row : capability_catalog())
    if (row.legacy_permission != nullptr && capability == row.legacy_permission) return &row;
  std::string dotted = capability;
  std::replace(dotted.begin(), dotted.end(), ':', '.');
  // For "pos:sign_in" the tries were "pos", then a row spelled exactly so, and last "pos.sign_in";
  // a null result makes rebuild() show the capability as sent.
  return capability_meta(dotted);
}

ReviewPageModel::ReviewPageModel(QObject* parent)
    : ListScreenModel("admin.review", {{"reviewed", "open", {"open", "all"}}},
                      {"id", "person", "what", "tone", "permission", "capability", "named", "when", "reviewed",
                       "chosen", "busy", "spoken"},
                      "id", parent) {
  use_failure_words(&org_error_words);
}

void ReviewPageModel::reload() {
  watch(reviewFlagsProvider, showReviewed() ? std::string("all") : std::string("open"),
        [this](const AsyncValue<std::vector<api::ReplayFlag>>& v) {
          // An error still being retried counts as waiting, so a first attempt that fails and is
          // tried again shows no message yet.
          awaiting_ = !v.has_value() && (!v.has_error() || v.retrying) && v.is_loading();
          refreshing_ = v.is_loading();
          list_error_ = v.has_error() && !v.has_value() && !v.retrying ? error_text(v.error) : QString();
          emit_once_read(&ReviewPageModel::readChanged);
          // A refresh that fails while an older value is held leaves flags_ and the rows as they
          // were.
          if (!v.has_value() || v.has_error()) return;
          flags_ = *v.value;
          rebuild();
        });
}

void ReviewPageModel::rebuild() {
  std::vector<QVariantMap> rows;
  for (const auto& f : flags_) {
    const FlagCapability cap = read_flag_capability(f.capability);
    std::string what, tone;
    if (!cap.detail_key.empty()) {
      what = text(cap.detail_key);
      tone = cap.tone;
    } else {
      // A reason the tables do not know is shown as sent.
      const std::string key = "access.review.reasons." + f.reason;
      what = text(key);
      if (what == key) what = f.reason;
      tone = f.reason == "stale_snapshot" ? "info" : f.reason == "unauthorized_offline" ? "danger"
                                                   : f.reason == "pin_wrong_branch"   ? "warning"
                                                                                      : "neutral";
    }
    // A flag whose capability the catalogue knows reads by the capability's
    // label, the whole text as its hint (a key such as "orders.void" is no
    // words a person reads, nor a screen reader); any other shows its
    // capability as sent.
    const auto* meta = flag_capability_meta(f.capability);
    const std::string person = f.author_name.value_or("—");
    const std::string when = business_stamp(*container(), f.occurred_at);
    // Which flag a row's controls act on, as a reader hears it: one person's
    // flags differ by what and when.
    Json spoken = Json::object();
    spoken.add("person", person);
    spoken.add("what", what);
    spoken.add("when", when);
    rows.push_back({{"id", static_cast<int>(f.id)},
                    {"person", qr(person)},
                    {"what", qr(what)},
                    {"tone", qr(tone)},
                    {"permission", meta ? qr(meta->label(lang())) : qr(f.capability)},
                    {"capability", qr(f.capability)},
                    {"named", meta != nullptr},
                    {"when", qr(when)},
                    {"spoken", qr(text("access.review.spoken", spoken))},
                    {"reviewed", f.reviewed_at.has_value()},
                    {"chosen", chosen_.count(f.id) > 0 && !f.reviewed_at},
                    {"busy", in_flight_.count(f.id) > 0}});
  }
  const auto count = static_cast<int64_t>(rows.size());
  show_page(std::move(rows), count, 1);
  emit_once_read(&ReviewPageModel::selectionChanged);
}

void ReviewPageModel::retry() {
  if (container()) container()->invalidate(reviewFlagsProvider, showReviewed() ? std::string("all") : std::string("open"));
}

void ReviewPageModel::warmOther() {
  if (container()) prefetch(*container(), reviewFlagsProvider, showReviewed() ? std::string("open") : std::string("all"));
}

bool ReviewPageModel::anyReviewed() const {
  return std::any_of(flags_.begin(), flags_.end(), [](const api::ReplayFlag& f) { return f.reviewed_at.has_value(); });
}

// Joins one line per flag, with no line break after the last. Flags 7 and 9 with the reasons "no
// such open flag in this org" and "locked" give "#7: " with the translated sentence, then "#9:
// locked"; in Arabic the second reason, being all ASCII, is replaced by the general error text.
std::string pending_lines(const std::vector<api::BulkReviewPending>& pending, const std::string& language,
                          const std::function<std::string(const std::string&)>& text) {
  std::string out;
  for (const auto& p : pending) {
    std::string words = p.reason;
    // The match is on the service's exact sentence; a different wording drops to the tests below.
    // The cast there matters because plain char may be signed, and the bytes of Arabic UTF-8 text
    // would then be negative and pass for ASCII.
    if (p.reason == "no such open flag in this org") {
      words = text("access.review.pendingNotOpen");
    } else if (language == "ar" && !p.reason.empty() &&
               std::all_of(p.reason.begin(), p.reason.end(), [](char c) { return static_cast<unsigned char>(c) < 128; })) {
      // The service's English sentence does not stand in an Arabic interface.
      words = text("errors.unknown");
    }
    if (!out.empty()) out += "\n";
    out += "#" + std::to_string(p.id) + ": " + words;
  }
  return out;
}

int ReviewPageModel::chosenCount() const {
  int n = 0;
  // Counted through flags_ because chosen_ may still hold ids that a newer list no longer carries
  // or has marked reviewed.
  for (const auto& f : flags_) n += (!f.reviewed_at && chosen_.count(f.id)) ? 1 : 0;
  return n;
}

int ReviewPageModel::openCount() const {
  return static_cast<int>(std::count_if(flags_.begin(), flags_.end(), [](const api::ReplayFlag& f) { return !f.reviewed_at; }));
}

bool ReviewPageModel::allChosen() const {
  int open = 0;
  for (const auto& f : flags_) open += f.reviewed_at ? 0 : 1;
  // With no open flag, 0 chosen would equal 0 open, so the first test keeps an empty list from
  // reading as all chosen.
  return open > 0 && chosenCount() == open;
}

void ReviewPageModel::setNote(const QString& text) {
  note_ = text.toStdString();
  emit selectionChanged();
}

void ReviewPageModel::toggle(int id) {
  if (!canReview()) return;
  if (!chosen_.erase(id)) chosen_.insert(id);
  rebuild();
}

void ReviewPageModel::chooseAll(bool on) {
  if (!canReview()) return;
  chosen_.clear();
  if (on) {
    for (const auto& f : flags_) {
      if (!f.reviewed_at) chosen_.insert(f.id);
    }
  }
  rebuild();
}

void ReviewPageModel::markReviewed(int id) {
  if (!canReview() || in_flight_.count(id)) return;
  // The id goes in before the write starts, so the row shows busy and a second call for the same
  // flag returns above.
  in_flight_.insert(id);
  rebuild();
  const int64_t flag = id;
  // Runs after success and failure alike, so a failed write frees the flag for another try.
  auto done = [this, flag](auto&&...) {
    in_flight_.erase(flag);
    rebuild();
  };
  write<api::ReviewedOut>([flag](api::DashboardApi& a) { return a.authz().review_flag(flag); },
                          {api::authz_prefixes::authz_flags}, [done](const api::ReviewedOut&) { done(); },
                          WriteNotice::none(), [done](std::exception_ptr) { done(); });
}

void ReviewPageModel::resolveChosen() {
  if (!canReview() || bulk_busy_) return;
  api::BulkReviewRequest body;
  for (const auto& f : flags_) {
    if (!f.reviewed_at && chosen_.count(f.id)) body.flag_ids.push_back(f.id);
  }
  if (body.flag_ids.empty()) return;
  const QString note = QString::fromStdString(note_).trimmed();
  if (!note.isEmpty()) body.note = note.toStdString();
  bulk_busy_ = true;
  emit selectionChanged();
  write<api::BulkReviewResult>(
      [body](api::DashboardApi& a) { return a.authz().bulk_review_flags(body); }, {api::authz_prefixes::authz_flags},
      [this](const api::BulkReviewResult& result) {
        Json args = Json::object();
        // The service may settle only part of the request: of 5 flags sent, 3 resolved and 2
        // pending give ok 3, failed 2 and two lines naming those left.
        args.add("ok", static_cast<int64_t>(result.resolved.size()));
        if (result.pending.empty()) {
          notify_success("access.review.bulkDone", args);
        } else {
          args.add("failed", static_cast<int64_t>(result.pending.size()));
          const std::string lines =
              pending_lines(result.pending, lang(), [this](const std::string& key) { return text(key); });
          notify(NoticeKind::Warning, qtext("access.review.bulkPartial", args) + "\n" + QString::fromStdString(lines));
        }
        bulk_busy_ = false;
        // A partial result clears the selection too, so flags left pending have to be chosen
        // again. bulk_busy_ is reset before rebuild(), whose selectionChanged also announces it.
        chosen_.clear();
        note_.clear();
        rebuild();
      },
      WriteNotice::none(),
      [this](std::exception_ptr) {
        // The selection and the note stay for another try.
        bulk_busy_ = false;
        // No row depends on bulk_busy_, so the signal is enough without a rebuild.
        emit selectionChanged();
      });
}

}  // namespace palvo::app::admin
