/*
 * Keeps the rules form between the service's settings and the page's controls. Two reads feed it,
 * the branch list and the settings of the chosen scope, and an arrival of settings either fills
 * the form or, while edits are open, just moves the base they are compared with. An edit is made
 * on a copy of the form's values, which then replaces them and signals the change, while the
 * texts, errors and worked amounts are composed again whenever the page reads them. Saving checks
 * the form, may ask for confirmation, writes a body and then waits for fresh settings to refill
 * the form. An absent branch id means the business as a whole, and that decides between a whole
 * and a partial body.
 */
#include "rules_page_model.h"
#include "palvo/numbers.h"
#include "shared/team_strings.h"

#include "palvo/app/services/prefetch.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "palvo/app/display/display_providers.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/words.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_calls.h"

#include <algorithm>
#include <cmath>

namespace palvo::app::team {

using namespace payrules;

namespace {


// A number input's value: none when emptied (undefined, null or not a number).
std::optional<double> number_of(const QVariant& v) {
  // Text that does not convert gives none as well. An infinity passes, so code that shows or
  // converts the number still has to test that it is finite.
  if (!v.isValid() || v.isNull()) return std::nullopt;
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok || std::isnan(d)) return std::nullopt;
  return d;
}

// Not-a-number and infinity become an empty value, so the box shows nothing rather than "nan".
QVariant shown_number(const std::optional<double>& v) {
  return v && std::isfinite(*v) ? QVariant(*v) : QVariant();
}

bool holds(const std::vector<std::string>& list, const std::string& key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

// Indexed by the numeric value of RulesField, so the order must match the enum: working_days is 1
// and finds "workingDays". Reordering just one of the two would put a message under the wrong
// control.
constexpr const char* kFieldNames[] = {"tiers", "workingDays", "absenceDays", "autoBuffer", "kelmo"};

// A setting the service names in a refusal reads as the rule's label on this
// page ("Working days a month must be …"), not as its wire name.
FieldLabel rule_field_label(const Words& words) {
  // The returned function holds the words by reference and must not outlive them; rules_error_text
  // builds it for the length of a single call.
  return [&words](const std::string& field) -> std::optional<std::string> {
    return rule_label(field, [&words](const std::string& k, const Json& a) { return words.text(k, k, a); });
  };
}

std::string rules_error_text(const std::exception_ptr& error, const Words& words, const std::optional<DashFormat>& format) {
  return attendance_error_text(error, words, format ? &*format : nullptr, rule_field_label(words));
}

FailureText rules_failure_words(Container& c) {
  // The format is copied into the function when it is made, while the words come with the call, so
  // nothing here points back into the container.
  return [format = team_words(&c).format](const std::exception_ptr& error, const Words& words) {
    return rules_error_text(error, words, format);
  };
}

}  // namespace

// An empty item in the key stands for the business and is sent as no branch; any other text is
// sent as the branch id.
FutureFamily<PayrollKey, api::AttendanceSettings> rulesSettingsProvider(
    "rulesSettingsProvider", [](Ref& ref, const PayrollKey& key) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string("/staff/attendance/settings"));
      return ref.read(apiProvider)->staff().get_attendance_settings(
          key.item.empty() ? std::nullopt : std::optional<std::string>(key.item));
    });

// The key plays no part in the request. It keeps one organisation's cached list apart from
// another's.
FutureFamily<PayrollKey, std::vector<api::BranchRules>> rulesBranchesProvider(
    "rulesBranchesProvider", [](Ref& ref, const PayrollKey& /*key*/) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string("/staff/attendance/settings/branches"));
      return ref.read(apiProvider)->staff().list_branch_rules();
    });

RulesPageModel::RulesPageModel(QObject* parent) : ScreenModel(parent) {
  attach_as_made();
  use_failure_words_of(rules_failure_words);
  // Other rights: the reads are made again (the previous ones dropped), once
  // the attach has made them first.
  connect(this, &ScreenModel::permissionsChanged, this, [this] { refresh_reads(); });
  // Labels, messages and preview lines are composed in the getters, so a new language needs no new
  // state, just the signal that makes the page read them again.
  connect(this, &ScreenModel::languageChanged, this, &RulesPageModel::formChanged);
  // An application without a graphical interface has no activation state to follow, and the model
  // then works without the refresh on resume.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
      if (s == Qt::ApplicationActive) resumed();
    });
  }
}

// Builds the same key as reload() does for that scope, so the read is already made or under way if
// the person goes on to choose it. The current scope and the form are left alone.
void RulesPageModel::warmScope(const QString& value) {
  if (container() == nullptr || org().empty() || !can_any({"hr.rules.edit", "hr.rules.view"})) return;
  const std::string branch = value == "__business__" ? std::string() : value.toStdString();
  prefetch(*container(), rulesSettingsProvider, PayrollKey{org(), branch});
}

// Does nothing until settings have been held once. After that an activation refreshes when at
// least kResumeMs has passed since the last stamp.
void RulesPageModel::resumed() {
  if (container() == nullptr || !loaded_at_ms_) return;
  const int64_t now = container()->clock().now_ms();
  if (now - *loaded_at_ms_ < kResumeMs) return;
  // The stamp is moved here because an editor's refresh below reads just the branches: no settings
  // would arrive to move it, and each later activation would read the branches again.
  loaded_at_ms_ = now;
  container()->invalidate(rulesBranchesProvider, PayrollKey{org(), ""}.key_text());
  // An editor's form is not read again under their edits; a viewer's is.
  if (!canEdit()) container()->invalidate(rulesSettingsProvider, PayrollKey{org(), branch_id_.value_or("")}.key_text());
}

// Slot 0 is the branch list and slot 1 the settings. The signal follows the combined state, so one
// read ending while the other leaves that state unchanged is not announced.
void RulesPageModel::set_fetching(size_t read, bool loading) {
  const bool before = fetching();
  fetching_[read] = loading;
  if (fetching() != before) emit fetchingChanged();
}

void RulesPageModel::reload() {
  fetching_.fill(false);
  emit_once_read(&RulesPageModel::fetchingChanged);
  // The settings go, so the page shows as loading, but the form's values, seed_key_ and
  // seeded_from_ stay. They let on_settings recognise the same settings coming back and keep the
  // edits.
  settings_.reset();
  failed_ = false;
  load_error_.clear();
  if (container() == nullptr || org().empty() || !can_any({"hr.rules.edit", "hr.rules.view"})) {
    emit_once_read(&RulesPageModel::formChanged);
    return;
  }
  // The branch list is followed before the settings because the callbacks find their own watch by
  // position, 0 and 1.
  follow(rulesBranchesProvider, PayrollKey{org(), ""}, [this](const AsyncValue<std::vector<api::BranchRules>>& v) {
    set_fetching(0, v.loading);
    show_refresh_failure(this, container(), watches_[0], v.error, v.has_value(), v.retrying);
    // A failed read without a value leaves the previous list in place, so the scope choices do not
    // vanish.
    if (v.has_value()) branches_ = *v.value;
    emit_once_read(&RulesPageModel::formChanged);
  });
  watch(rulesSettingsProvider, PayrollKey{org(), branch_id_.value_or("")},
        [this](const AsyncValue<api::AttendanceSettings>& v) { on_settings(v); });
}

void RulesPageModel::on_settings(const AsyncValue<api::AttendanceSettings>& v) {
  set_fetching(1, v.loading);
  show_refresh_failure(this, container(), watches_[1], v.error, v.has_value(), v.retrying);
  // Failure takes over the page just when there is nothing to show and no retry is under way. With
  // earlier settings still held, the form stays up and the failure is told by
  // show_refresh_failure.
  failed_ = v.has_error() && !v.has_value() && !v.retrying;
  if (failed_) {
    const TeamWords words = team_words(container());
    load_error_ = q(rules_error_text(v.error, *words.words, words.format));
  } else {
    load_error_.clear();
  }
  if (v.has_value()) {
    const api::AttendanceSettings& s = *v.value;
    // Only a settled answer counts as arrived: while a read is made again the
    // previous settings are still held, and taking them for the answer to a
    // save would show the rules as they were before it.
    if (!v.loading) {
      ++arrivals_;
      loaded_at_ms_ = container()->clock().now_ms();
    } else if (!loaded_at_ms_) {
      // Settings held during a refresh start the clock that resumed() reads if nothing has started
      // it yet, without counting as an arrival.
      loaded_at_ms_ = container()->clock().now_ms();
    }
    const std::string text = json::write(s.to_json());
    // The right to edit is part of the key because seed() offers the suggested ladder to editors
    // alone: a change of rights has to fill the form again even when the settings are identical.
    const std::pair<std::optional<std::string>, bool> key{branch_id_, canEdit()};
    // A read made again (the language, the rights) brings the same settings:
    // the form shows again as it was, edits kept.
    const bool same = seed_key_ && *seed_key_ == key && text == seeded_from_;
    settings_ = s;
    if (!same) {
      // The form is filled again for another scope or other rights, when it holds no edits, or
      // when its edits have just been saved. Without the last case the saved edits would be kept
      // as if still unsaved.
      if (!seed_key_ || *seed_key_ != key || !dirty() || just_saved_) {
        seed(s);
      } else {
        // Fresh settings while the user edits: the edits stay, the base moves.
        seeded_from_ = text;
        // Just the base moves: values_ and seeded_ keep what they had. Confirmation rows and a
        // branch's partial body are then worked out against the newest settings.
        loaded_ = RulesValues::from(s);
      }
    }
  }
  // Told at once while the reads are made: the form is told once they all are.
  emit_once_read(&RulesPageModel::formChanged);
}

// Resets everything that describes an edit, the marks for going back to the business and the
// revealed problems included, so no trace of the previous form reaches the next save.
void RulesPageModel::seed(const api::AttendanceSettings& s) {
  const bool suggest = !branch_id_ && canEdit();
  values_ = seeded_ = RulesValues::from(s, suggest);
  // Read without the suggestion. For a business that has never saved and has no stored tiers, an
  // editor's values_ holds the suggested ladder while loaded_ holds an empty one, so the suggested
  // tiers count as a change from what is stored.
  loaded_ = RulesValues::from(s);
  inherit_.clear();
  cover_chosen_ = false;
  shown_.clear();
  // discard() and after_save() pass the contents of settings_ itself, so settings_ must not be
  // reset in this method while s is still to be read.
  settings_ = s;
  seeded_from_ = json::write(s.to_json());
  seed_key_ = std::make_pair(branch_id_, canEdit());
  just_saved_ = false;
}

QString RulesPageModel::phase() const {
  if (settings_) return QStringLiteral("form");
  // Without an organisation or the rights to read, no read is made and the phase stays at loading.
  return failed_ ? QStringLiteral("failed") : QStringLiteral("loading");
}

QVariantList RulesPageModel::scopeOptions() const {
  // "__business__" stands for no branch id; warmScope and setScope turn it back, so the three must
  // agree on the text.
  QVariantList out{QVariantMap{{"value", "__business__"}, {"label", qtext("staff.rulesBusiness")}}};
  for (const auto& b : branches_)
    out.append(QVariantMap{
        {"value", q(b.branch_id)},
        {"label", b.overridden.empty() ? q(b.branch_name)
                                       : qtext("staff.rulesBranchOwn", Json::object().add("name", b.branch_name))}});
  return out;
}

QString RulesPageModel::branchName() const {
  // Empty for the business, and also while the branch is not in the list, for instance before the
  // list has arrived.
  if (!branch_id_) return QString();
  for (const auto& b : branches_)
    if (b.branch_id == *branch_id_) return q(b.branch_name);
  return QString();
}

bool RulesPageModel::firstTime() const { return settings_ && !branch_id_ && !settings_->rules_saved_at; }

// firstTime() has to come first: it establishes that settings are held before they are
// dereferenced.
bool RulesPageModel::suggested() const { return firstTime() && canEdit() && stored_tiers(*settings_).empty(); }

std::vector<std::string> RulesPageModel::overridden() const {
  return settings_ && settings_->overridden ? *settings_->overridden : std::vector<std::string>{};
}

QVariantList RulesPageModel::chips() const {
  QVariantList out;
  const Translate tr = [this](const std::string& k, const Json& a) { return text(k, a); };
  for (const auto& key : overridden()) {
    const std::string label = rule_label(key, tr);
    // The action names what a press would do, not the present state: a rule already marked to
    // follow the business offers to keep its own value, and the reverse. Viewers get an empty
    // action.
    const bool following = holds(inherit_, key);
    out.append(QVariantMap{
        {"key", q(key)},
        {"label", q(label)},
        {"following", following},
        {"action", canEdit() ? qtext(following ? "staff.rulesKeepOwn" : "staff.rulesInherit",
                                     Json::object().add("rule", label))
                             : QString()}});
  }
  return out;
}

// Takes the working days from the form rather than from the stored settings, so the worked amounts
// move with unsaved edits. A count that does not read goes in as 0.
PayExample RulesPageModel::card_example() const {
  PayExample e = example_;
  e.working_days = values_.working_days && std::isfinite(*values_.working_days) ? *values_.working_days : 0;
  return e;
}

std::string RulesPageModel::money(double piastres) const {
  // A rule that yields no amount reaches here as not-a-number and is written as a dash.
  if (!std::isfinite(piastres)) return "\u2014";
  if (container() != nullptr) return container()->read(formatProvider).fmt_money(piastres);
  return egp_text(palvo::numbers::whole_number<long long>(piastres));
}

QVariantList RulesPageModel::tiers() const {
  QVariantList out;
  const Translate tr = [this](const std::string& k, const Json& a) { return text(k, a); };
  const PayExample example = card_example();
  // Only the row the ladder's message is about is marked.
  const std::optional<size_t> bad = errors().contains(QStringLiteral("tiers")) ? tier_problem_row(values_.tiers) : std::nullopt;
  int i = 0;
  for (const RuleTier& t : values_.tiers) {
    const std::string described = describe_tier(t, tr, lang(), [this](double p) { return money(p); });
    // The worked example apart, so the card can set its figures in tabular figures.
    const std::string worked =
        t.kind != TierKind::piastres ? text("staff.tierExample", Json::object().add("amount", money(tier_piastres(t, example)))) : "";
    // A tier of a fixed sum gets no worked example, as its amount is money already; its line is
    // the description alone.
    const std::string line = worked.empty() ? described : described + " \u00b7 " + worked;
    // Worked out before the map below, whose index entry moves i on.
    const bool marked = bad && *bad == static_cast<size_t>(i);
    // Fixed sums are held in piastres and shown in pounds: 5000 shows as 50, and setTier
    // multiplies it back. Minutes and day fractions are shown as held.
    out.append(QVariantMap{{"bad", marked},
                           {"index", i++},
                           {"from", shown_number(t.from)},
                           {"to", t.to ? shown_number(*t.to) : QVariant()},
                           {"kind", wire_of(t.kind)},
                           {"amount", t.kind == TierKind::piastres ? shown_number(t.value / 100) : shown_number(t.value)},
                           {"line", q(line)},
                           {"described", q(described)},
                           {"example", q(worked)}});
  }
  return out;
}

QVariantMap RulesPageModel::basis() const {
  // A count that does not read is taken as 0 for the example, while its box is shown empty.
  const double days = values_.absence_days && std::isfinite(*values_.absence_days) ? *values_.absence_days : 0;
  return QVariantMap{{"workingDays", shown_number(values_.working_days)},
                     {"absenceDays", shown_number(values_.absence_days)},
                     {"autoBuffer", shown_number(values_.auto_buffer)},
                     {"excusedPaid", values_.excused_paid},
                     {"absenceExample", qtext("staff.absenceExample",
                                              Json::object().add("amount", money(day_piastres(card_example(), days))))}};
}

// The map's keys are the names setKelmo accepts, so a control can read and write under the same
// key.
QVariantMap RulesPageModel::kelmo() const {
  const KelmoRules& k = values_.kelmo;
  // A branch follows the business's cover pay when no mode has been picked here and it either has
  // no value of its own or has marked that value to go back. The page then shows "business"
  // instead of the mode held in the form.
  const bool follows = !cover_chosen_ && (!holds(overridden(), "cover_pay_mode") || holds(inherit_, "cover_pay_mode"));
  return QVariantMap{{"overtime_mode", q(k.overtime_mode)},
                     {"overtime_day_multiplier", shown_number(k.ot_day)},
                     {"overtime_night_multiplier", shown_number(k.ot_night)},
                     {"holiday_multiplier", shown_number(k.holiday_mult)},
                     {"advance_cap_percent", shown_number(k.advance_cap)},
                     {"period_start_day", shown_number(k.period_start_day)},
                     {"half_day_leave_counts", q(k.half_day)},
                     {"night_start", q(k.night_start)},
                     {"night_end", q(k.night_end)},
                     {"gender_mode", q(k.gender_mode)},
                     {"limit_day_hours", shown_number(k.limit_day)},
                     {"limit_week_hours", shown_number(k.limit_week)},
                     {"limit_presence_hours", shown_number(k.limit_presence)},
                     {"limit_rest_hours", shown_number(k.limit_rest)},
                     {"limit_overtime_day_hours", shown_number(k.limit_ot_day)},
                     {"orders_per_staff", shown_number(k.orders_per_staff)},
                     {"cover_pay_mode", branch_id_ && follows ? QStringLiteral("business") : q(k.cover_pay_mode)}};
}

// Problems are worked out afresh from the form, but just those of fields in shown_ come out, so a
// field not yet touched does not complain. save() checks the values directly, so a hidden problem
// still stops it.
QVariantMap RulesPageModel::errors() const {
  QVariantMap out;
  const Translate tr = [this](const std::string& k, const Json& a) { return text(k, a); };
  for (const auto& [field, problem] : rules_problems(values_))
    if (shown_.count(field)) out.insert(kFieldNames[static_cast<int>(field)], q(problem_text(problem, tr)));
  return out;
}

std::string RulesPageModel::preset_label(double minutes) const {
  // An hour or more reads as a span ("1 h 30 min"); less as the minutes and their unit.
  if (minutes >= 60) return format_span(minutes, lang());
  return js_number(minutes) + " " + text("inputs.unitMin");
}

QVariantMap RulesPageModel::preview() const {
  // An emptied lateness box counts as 0 minutes, which gives the on-time outcome.
  const double late = std::isfinite(preview_late_) ? preview_late_ : 0;
  const PayExample example = card_example();
  const auto hit = select_tier(values_.tiers, late);
  int matched = -1;
  std::string outcome;
  // The deducted amount, drawn in semi-bold after the tier's number.
  std::string docks;
  if (late <= 0) {
    outcome = text("staff.previewOnTime");
  } else if (!hit) {
    outcome = text("staff.previewNoRung");
  } else {
    // The first tier equal to the one that applies is the one highlighted.
    const RuleTier& t = values_.tiers[*hit];
    // Two identical tiers would otherwise let the second be highlighted; the search settles on the
    // first of them.
    for (size_t i = 0; i < values_.tiers.size(); ++i)
      if (values_.tiers[i] == t) {
        matched = static_cast<int>(i);
        break;
      }
    // A tier holding not-a-number equals nothing, itself included, so the search can miss the very
    // tier that applies. The index from select_tier is used then.
    if (matched < 0) matched = static_cast<int>(*hit);
    outcome = text("staff.previewRung", Json::object().add("n", static_cast<int64_t>(matched + 1))) + ": ";
    docks = text("staff.previewDocks", Json::object().add("amount", money(tier_piastres(t, example))));
  }
  QVariantList samples;
  const Translate tr = [this](const std::string& k, const Json& a) { return text(k, a); };
  for (size_t i = 0; i < values_.tiers.size(); ++i) {
    const RuleTier& t = values_.tiers[i];
    const std::string range =
        t.to ? tr("staff.tierRange", Json::object().add("from", js_number(t.from)).add("to", js_number(*t.to)))
             : tr("staff.tierFromOnly", Json::object().add("from", js_number(t.from)));
    // A tier is sampled at its first late minute: one from 15 at 15, one from 0 at 1, since 0
    // minutes is not late. The amount comes from whichever tier the ladder selects for that
    // minute, which in an overlapping ladder may be a different row.
    const double minute = t.from < 1 ? 1 : t.from;
    const auto at = select_tier(values_.tiers, minute);
    samples.append(QVariantMap{{"label", q(range)},
                               {"value", q(at ? money(tier_piastres(values_.tiers[*at], example)) : "\u2014")},
                               {"selected", static_cast<int>(i) == matched}});
  }
  // The example is held in piastres and minutes and shown in pounds and hours, so a shift of 480
  // reads as 8. Presets and their labels pair by position and have to be changed together.
  return QVariantMap{{"late", std::isfinite(preview_late_) ? QVariant(preview_late_) : QVariant()},
                     {"lateHint", late >= 60 ? q("= " + format_span(late, lang())) : QString()},
                     {"salary", static_cast<double>(example_.salary_piastres) / 100},
                     {"shift", static_cast<double>(example_.shift_minutes) / 60},
                     {"lateText", qtext("staff.previewLateN", Json::object().add("n", js_number(late)))},
                     {"outcome", q(outcome)},
                     {"docks", q(docks)},
                     {"presets", QVariantList{5, 20, 45, 90}},
                     {"presetLabels", QVariantList{q(preset_label(5)), q(preset_label(20)), q(preset_label(45)),
                                                   q(preset_label(90))}},
                     {"matched", matched},
                     {"samples", samples}};
}

QString RulesPageModel::status() const {
  // errors() holds revealed problems alone, so an edited form with a problem elsewhere still reads
  // as unsaved until a save attempt reveals it.
  if (!errors().isEmpty()) return qtext("staff.rulesFixFirst");
  if (dirty()) return qtext("staff.rulesUnsaved");
  if (!branch_id_ && settings_ && !settings_->rules_saved_at) return qtext("staff.rulesNotSavedYet");
  return qtext("staff.rulesAllSaved");
}

// Tests the same conditions in the same order as status(), so that the tone fits the words; a
// change to one belongs in both.
QString RulesPageModel::statusTone() const {
  if (!errors().isEmpty()) return QStringLiteral("error");
  if (dirty() || (!branch_id_ && settings_ && !settings_->rules_saved_at)) return QStringLiteral("strong");
  return QStringLiteral("muted");
}

void RulesPageModel::setScope(const QString& value) {
  const std::optional<std::string> next =
      value == QStringLiteral("__business__") || value.isEmpty() ? std::nullopt : std::optional(value.toStdString());
  if (next == branch_id_) return;
  // Another scope's rules: unsaved edits of this one are dropped.
  branch_id_ = next;
  // Going to another branch and back before its answer arrived would otherwise match the old key
  // again, and the dropped edits would reappear.
  seed_key_.reset();
  refresh_reads();  // the previous scope's reads go: their answers are not this scope's
}

// Edits that change nothing but the values pass through here, which makes it the one check of the
// right to edit for them. A refused edit changes nothing and sends no signal.
void RulesPageModel::set(RulesValues v, std::optional<RulesField> field) {
  if (!canEdit()) return;
  values_ = std::move(v);
  if (field) shown_.insert(*field);
  emit formChanged();
}

void RulesPageModel::addTier() {
  RulesValues v = values_;
  v.tiers.push_back(next_tier(v.tiers));
  set(std::move(v), RulesField::tiers);
}

void RulesPageModel::removeTier(int index) {
  // A row number that is not in the ladder is ignored, as erasing at it would be undefined.
  if (index < 0 || index >= static_cast<int>(values_.tiers.size())) return;
  RulesValues v = values_;
  v.tiers.erase(v.tiers.begin() + index);
  set(std::move(v), RulesField::tiers);
}

void RulesPageModel::setTier(int index, const QString& field, const QVariant& value) {
  if (index < 0 || index >= static_cast<int>(values_.tiers.size())) return;
  RulesValues v = values_;
  RuleTier& t = v.tiers[static_cast<size_t>(index)];
  const auto n = number_of(value);
  // Something typed that does not read (the box reports NaN), not an empty box.
  const bool unread = !n && value.isValid() && !value.isNull();
  if (field == QStringLiteral("from")) {
    t.from = n.value_or(kNaN);
  } else if (field == QStringLiteral("to")) {
    // An empty end is a valid answer and makes the tier open-ended, while text that does not read
    // must stay a problem. So an emptied box gives none, and "abc" gives not-a-number.
    t.to = unread ? std::optional<double>(kNaN) : n;
  } else if (field == QStringLiteral("kind")) {
    const TierKind kind = kind_from_wire(value.toString().toStdString());
    // Choosing the present kind again must not reach the line that replaces the amount.
    if (kind == t.kind) return;
    t.kind = kind;
    // The amount's unit changes with the kind: 15 minutes kept as it is would become 15 piastres.
    // The new kind therefore starts from its own amount.
    t.value = starting_value(kind);
  } else if (field == QStringLiteral("amount")) {
    // An amount that does not read stays unread (refused on saving, with its
    // message), as a start or an end does: read as 0 it would replace what
    // the person is typing with "0".
    if (t.kind == TierKind::piastres) {
      // The box's pounds (two decimals at most) as whole piastres, halves away from zero.
      const auto piastres = n && std::isfinite(*n) ? palvo::numbers::to_piastres(*n) : std::nullopt;
      // A typed 50 becomes 5000 piastres. An amount that cannot be held as whole piastres becomes
      // not-a-number rather than a rounded or cut value.
      t.value = piastres ? static_cast<double>(*piastres) : kNaN;
    } else {
      t.value = n.value_or(kNaN);
    }
  } else {
    return;
  }
  set(std::move(v), RulesField::tiers);
}

void RulesPageModel::setBasis(const QString& field, const QVariant& value) {
  RulesValues v = values_;
  const auto n = number_of(value);
  // Unlike a tier's end, these numbers have no meaning when empty, so an emptied box is kept as
  // not-a-number. As that equals nothing, the form cannot compare as equal to the stored rules
  // until a number is typed.
  const std::optional<double> typed = n ? n : std::optional<double>(kNaN);
  if (field == QStringLiteral("workingDays")) {
    v.working_days = typed;
    set(std::move(v), RulesField::working_days);
  } else if (field == QStringLiteral("absenceDays")) {
    v.absence_days = typed;
    set(std::move(v), RulesField::absence_days);
  } else if (field == QStringLiteral("autoBuffer")) {
    v.auto_buffer = typed;
    set(std::move(v), RulesField::auto_buffer);
  } else if (field == QStringLiteral("excusedPaid")) {
    // A yes or no cannot fail a check, so no field is revealed.
    v.excused_paid = value.toBool();
    set(std::move(v), std::nullopt);
  }
}

void RulesPageModel::setKelmo(const QString& wireKey, const QVariant& value) {
  RulesValues v = values_;
  KelmoRules& k = v.kelmo;
  const std::string key = wireKey.toStdString();
  const std::string s = value.toString().toStdString();
  const auto n = number_of(value);
  const std::optional<double> typed = n ? n : std::optional<double>(kNaN);
  // A text outside the known list leaves the setting as it was, so an unexpected value from a
  // control cannot get into the body.
  const auto choice = [&](std::string& target, std::initializer_list<const char*> known) {
    for (const char* c : known)
      if (s == c) target = s;
  };
  if (key == "overtime_mode") choice(k.overtime_mode, {"off", "automatic", "approval"});
  else if (key == "half_day_leave_counts") choice(k.half_day, {"half_shift", "whole_day"});
  else if (key == "gender_mode") {
    // Needs a right of its own beyond editing; the same right decides whether a whole body is
    // asked to include this mode.
    if (!canSetGender()) return;
    choice(k.gender_mode, {"off", "soft", "hard"});
  } else if (key == "cover_pay_mode") choice(k.cover_pay_mode, {"minute_rate", "full_block"});
  else if (key == "night_start") k.night_start = s;
  else if (key == "night_end") k.night_end = s;
  else if (key == "overtime_day_multiplier") k.ot_day = typed;
  else if (key == "overtime_night_multiplier") k.ot_night = typed;
  else if (key == "holiday_multiplier") k.holiday_mult = typed;
  else if (key == "advance_cap_percent") k.advance_cap = typed;
  else if (key == "period_start_day") k.period_start_day = typed;
  else if (key == "limit_day_hours") k.limit_day = typed;
  else if (key == "limit_week_hours") k.limit_week = typed;
  else if (key == "limit_presence_hours") k.limit_presence = typed;
  else if (key == "limit_rest_hours") k.limit_rest = typed;
  else if (key == "limit_overtime_day_hours") k.limit_ot_day = typed;
  else if (key == "orders_per_staff") k.orders_per_staff = typed;
  else return;
  set(std::move(v), RulesField::kelmo);
}

// Changes the marks around the value as well as the value, so it does not go through set() and
// makes its own rights check and signal.
void RulesPageModel::chooseCover(const QString& mode) {
  if (!canEdit()) return;
  if (!branch_id_) {
    if (mode != QStringLiteral("business")) setKelmo(QStringLiteral("cover_pay_mode"), mode);
    return;
  }
  const bool own = holds(overridden(), "cover_pay_mode");
  if (mode == QStringLiteral("business")) {
    cover_chosen_ = false;
    // There is something to give back just where the branch has its own value, and the second test
    // keeps the key from being listed twice.
    if (own && !holds(inherit_, "cover_pay_mode")) inherit_.push_back("cover_pay_mode");
    // Back to the loaded mode, so that an abandoned pick is not left behind as a difference to
    // send.
    values_.kelmo.cover_pay_mode = loaded_.kelmo.cover_pay_mode;
  } else if (mode == QStringLiteral("minute_rate") || mode == QStringLiteral("full_block")) {
    std::erase(inherit_, std::string("cover_pay_mode"));
    // A branch without its own value may pick the mode the business already uses. With minute_rate
    // on both sides there is no difference to find, so the flag makes pending_body() name the key
    // explicitly. A branch with its own value needs no flag.
    cover_chosen_ = !own;
    values_.kelmo.cover_pay_mode = mode.toStdString();
    shown_.insert(RulesField::kelmo);
  }
  emit formChanged();
}

// The mark alone changes: the value in the form stays, and nothing is sent until the form is
// saved.
void RulesPageModel::toggleInherit(const QString& key) {
  if (!canEdit()) return;
  const std::string k = key.toStdString();
  if (holds(inherit_, k)) std::erase(inherit_, k);
  else inherit_.push_back(k);
  emit formChanged();
}

// Makes no check of the right to edit, as it touches the example and not the rules, so a viewer
// can try the preview too.
void RulesPageModel::setPreview(const QString& field, const QVariant& value) {
  const auto n = number_of(value);
  if (field == QStringLiteral("late")) {
    preview_late_ = n.value_or(kNaN);
  } else if (field == QStringLiteral("salary")) {
    // An example salary no 64-bit count of piastres holds is not taken.
    const auto piastres = n && *n >= 0 ? palvo::numbers::to_piastres(*n) : std::nullopt;
    // A refused salary or shift leaves the previous example standing and sends no signal.
    if (!piastres) return;
    example_.salary_piastres = *piastres;
  } else if (field == QStringLiteral("shift")) {
    // Hours become whole minutes: 7.5 gives 450. Less than one hour is refused.
    const auto minutes = n && *n >= 1 ? palvo::numbers::to_units(*n * 60) : std::nullopt;
    if (!minutes) return;
    example_.shift_minutes = *minutes;
  }
  emit formChanged();
}

void RulesPageModel::discard() {
  // Goes back to the newest settings held, which may be later than those the form was filled from.
  if (settings_) seed(*settings_);
  emit formChanged();
}

std::optional<Json> RulesPageModel::pending_body() const {
  // The business sends its whole rules whether or not they changed, so none here means a failed
  // check; for a branch it can also mean there is nothing to send.
  if (!branch_id_) return full_body(values_, canSetGender());
  return branch_body(*branch_id_, values_, loaded_, inherit_,
                     cover_chosen_ ? std::vector<std::string>{"cover_pay_mode"} : std::vector<std::string>{});
}

void RulesPageModel::save() {
  if (!canEdit() || saving_ || !settings_) return;
  const Problems problems = rules_problems(values_);
  if (!problems.empty()) {
    // Every field is revealed, so problems in parts the person has not touched show as well. The
    // notice carries just the first, in field order.
    for (RulesField f : kRulesFields) shown_.insert(f);
    const Translate tr = [this](const std::string& k, const Json& a) { return text(k, a); };
    notify(NoticeKind::Error, q(problem_text(problems.front().second, tr)));
    emit formChanged();
    return;
  }
  // The form has passed its checks by now, but the comparison needs both sides to pass, and would
  // otherwise find no changes.
  if (branch_id_ && !full_body(loaded_, false)) {
    // The stored rules themselves fail the checks: say which instead of claiming nothing changed.
    const Translate tr = [this](const std::string& k, const Json& a) { return text(k, a); };
    const Problems stored = rules_problems(loaded_);
    if (const auto p = find_problem(stored, RulesField::kelmo)) notify(NoticeKind::Error, q(problem_text(*p, tr)));
    return;
  }
  if (!pending_body()) {
    notify(NoticeKind::Info, qtext("staff.rulesNothingChanged"));
    return;
  }
  // The first save of a business's rules goes without a question.
  if (!branch_id_ && !settings_->rules_saved_at) {
    send();
    return;
  }
  std::vector<Change> changes = changed_rules(values_, loaded_, canSetGender());
  // A branch's body leaves these keys out, so the question must not list them as about to change.
  if (branch_id_) std::erase_if(changes, [](const Change& c) { return is_business_only(c.name); });
  // There can be a body to send with no row to show, as when a branch picks the cover mode the
  // business already uses. An empty question would tell nothing, so it is sent directly.
  if (changes.empty() && inherit_.empty()) {
    send();
    return;
  }
  const Translate tr = [this](const std::string& k, const Json& a) { return text(k, a); };
  std::optional<DashFormat> format;
  if (container() != nullptr) format = container()->read(formatProvider);
  // Without a formatter the time is cut to its first five characters: "22:00:00" gives "22:00".
  const auto wire_time = [&format](const std::string& t) { return format ? format->fmt_wire_time(t) : t.substr(0, 5); };
  confirm_title_ = branch_id_ ? qtext("staff.rulesConfirmBranchTitle", Json::object().add("name", branchName().toStdString()))
                              : qtext("staff.rulesConfirmTitle");
  confirm_rows_.clear();
  for (const Change& c : changes)
    confirm_rows_.append(QVariantMap{{"label", q(rule_label(c.name, tr))},
                                     {"change", q(describe_change(c, tr, lang(), wire_time))}});
  // Rules going back to the business have a row without a before and after.
  for (const auto& key : inherit_)
    confirm_rows_.append(QVariantMap{
        {"label", qtext("staff.rulesConfirmInherit", Json::object().add("rule", rule_label(key, tr)))}, {"change", QString()}});
  // The rows are complete before the question is requested, so whoever opens it reads the present
  // ones.
  emit confirmChanged();
  emit confirmRequested();
}

void RulesPageModel::confirmSave() {
  // Rights and a running save are checked again, as either may have changed while the question was
  // open. The body is built from the form as it is now, not from the rows shown.
  if (canEdit() && !saving_) send();
}

void RulesPageModel::send() {
  const auto body = pending_body();
  if (!body) return;
  const auto request = to_request(*body);
  if (!request) {
    notify(NoticeKind::Error, qtext("staff.tierNotANumber"));
    return;
  }
  // Set before the write starts, so a second save or confirmation is ignored until the success or
  // failure handler clears it.
  saving_ = true;
  emit formChanged();
  const api::PutAttendanceSettingsRequest r = *request;
  // Counted before the write starts, so that settings arriving during it can be told from those
  // already held.
  const int64_t before = arrivals_;
  write<api::AttendanceSettings>(
      [r](api::DashboardApi& a) { return a.staff().put_attendance_settings(r); }, {"/staff/attendance"},
      [this, before](const api::AttendanceSettings&) {
        // Cleared first, because after_save() signals the form and the page should then read the
        // save as finished.
        saving_ = false;
        after_save(before);
      },
      WriteNotice{"staff.rulesSaved"},
      [this](std::exception_ptr) {
        saving_ = false;
        emit formChanged();
      });
}

void RulesPageModel::followBusiness() {
  if (!canEdit() || !branch_id_) return;
  // Copied, because the scope may change while the write is running.
  const std::string id = *branch_id_;
  // Acts at once, unlike toggleInherit, which waits for the next save. Edits still open in the
  // form are dropped when it is filled from the fresh settings.
  write<api::Done>([id](api::DashboardApi& a) { return a.staff().delete_branch_rules(id); }, {"/staff/attendance"},
                   [this, before = arrivals_](const api::Done&) { after_save(before); }, WriteNotice{"staff.rulesSaved"});
}

// With a count of 3 before the write, 4 now means fresh settings are already held and the form is
// filled from them. Still 3 means they are to come, and the flag makes on_settings accept them
// over the edits.
void RulesPageModel::after_save(int64_t arrivals_before) {
  // The fresh settings may already have arrived (and kept the edits as they
  // were then): take them now; otherwise the next arrival reseeds the form.
  if (arrivals_ > arrivals_before && settings_) seed(*settings_);
  else just_saved_ = true;
  emit formChanged();
}

void RulesPageModel::retry() {
  // Has to build the key reload() watches; another key would leave the failed read as it is.
  if (container() != nullptr) container()->invalidate(rulesSettingsProvider, PayrollKey{org(), branch_id_.value_or("")}.key_text());
}

void RulesPageModel::refetch() { invalidate({"/staff"}); }

}  // namespace palvo::app::team
