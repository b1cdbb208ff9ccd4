/*
 * Drives a four-step setup wizard from shared providers: branches, active employees, work shifts,
 * attendance settings and the combined setup data. reload() subscribes to them, and each
 * subscription ends in update(), which reads every provider again, rebuilds the cached lists and
 * signals the view. The getters then format those caches. Pin editing is separate state: open_
 * names the branch, row_ holds its working copy, and parked_ keeps edited rows that were closed.
 * Writes don't patch the cached lists; new values arrive through the providers and update().
 */
#include "setup_wizard_model.h"
#include "palvo/numbers.h"
#include "shared/team_calls.h"
#include "shared/team_strings.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/setup.h"
#include "palvo/app/services/words.h"
#include "palvo/app/team/team_text.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cmath>

namespace palvo::app::team {

namespace {

// Three parallel tables indexed by the numeric value of SetupStep. A new or reordered step needs
// the same change in each of them, or steps() pairs a step with another one's words or reads past
// the end.
const char* kShortLabels[] = {"kelmo.stepBranches", "kelmo.stepEmployees", "kelmo.stepShifts", "kelmo.stepRules"};
const char* kTitles[] = {"kelmo.setupBranchesV2", "kelmo.setupEmployeesV2", "kelmo.setupShiftsV2", "kelmo.setupRulesV2"};
const char* kHints[] = {"kelmo.setupBranchesHintV2", "kelmo.setupEmployeesHint", "kelmo.setupShiftsHintV2",
                        "kelmo.setupRulesHint"};

}  // namespace

// Permission changes are forwarded as wizardChanged because properties such as canCreate notify
// through that signal. The cast gives null when there is no application object or it isn't a GUI
// one; the model then works without watching the application state, and resumed() runs only when
// called directly.
SetupWizardModel::SetupWizardModel(QObject* parent) : ScreenModel(parent) {
  use_failure_words_of(team_failure_words);
  connect(this, &ScreenModel::permissionsChanged, this, &SetupWizardModel::wizardChanged);
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
      if (s == Qt::ApplicationActive) resumed();
    });
  }
}

// The callbacks use the value they receive only for failure notices. The state itself is rebuilt
// by update() from all providers, so the order in which the reads finish doesn't matter. The last
// call fills the model from whatever is already there.
void SetupWizardModel::reload() {
  follow(branchesProvider, std::string(), [this](const auto&) { update(); });
  // A failed background read of what the wizard already shows gets a toast; the wizard keeps its data.
  follow(staffActiveEmployeesProvider, std::string(), [this](const auto& v) {
    show_refresh_failure(this, container(), people_watch_, v.error, v.has_value(), v.retrying);
    update();
  });
  follow(staffWorkShiftsProvider, std::string(), [this](const auto& v) {
    show_refresh_failure(this, container(), shifts_watch_, v.error, v.has_value(), v.retrying);
    update();
  });
  follow(staffAttendanceSettingsProvider, std::string(), [this](const auto& v) {
    show_refresh_failure(this, container(), settings_watch_, v.error, v.has_value(), v.retrying);
    update();
  });
  follow(setupDataProvider, std::string(), [this](const auto&) { update(); });
  update();
}

// Order matters here: progress_ and branch_list_ must be fresh before a step is chosen or a row
// opened, since first_open_step() and open_row() work from them. Replacing branch_list_ also ends
// the life of every pointer branch_by_id() gave out earlier.
void SetupWizardModel::update() {
  if (container() == nullptr) return;
  const SetupData data = container()->read(setupDataProvider);
  progress_ = setup_progress(data);
  error_ = data.error;
  const auto branches = container()->read(branchesProvider);
  // Two levels can be empty here: the read may have no value yet, and the value itself may hold no
  // list. Both give an empty branch list.
  branch_list_ = branches.value && *branches.value ? **branches.value : std::vector<BranchRecord>{};
  const auto people = container()->read(staffActiveEmployeesProvider);
  people_ = people_summary(people.value.value_or(std::vector<api::Employee>{}));
  const auto shifts = container()->read(staffWorkShiftsProvider);
  shift_list_ = shifts.value.value_or(std::vector<api::WorkShift>{});
  const auto settings = container()->read(staffAttendanceSettingsProvider);
  rules_ = settings.value ? std::optional<SetupRules>(SetupRules::from(*settings.value)) : std::nullopt;

  // The three blocks below run their first part once, at the first ready update. Later updates
  // leave current_ alone, so finishing a step in the background never moves the user to another
  // one. The time stamped here starts the interval that resumed() measures.
  if (progress_.ready && !current_) current_ = first_open_step(progress_);
  if (progress_.ready && !last_refresh_ms_) last_refresh_ms_ = container()->clock().now_ms();
  if (progress_.ready && !opened_once_) {
    opened_once_ = true;
    // first_unpinned() may name no branch, in which case no row opens. opened_once_ is already set
    // by then, so a row the user closes later isn't opened again by new data.
    open_row(first_unpinned(branch_list_));
  } else if (open_) {
    // New branch data: a row the user has not touched follows it.
    if (const BranchRecord* b = branch_by_id(*open_)) {
      BranchPinRow fresh = BranchPinRow::from(*b);
      if (!row_.edited) row_ = fresh;
    }
  }
  emit wizardChanged();
  emit pinChanged();
}

// The pointer refers into branch_list_ and is valid only until update() replaces that list.
// Callers use it at once or copy what they need; null means the id isn't in the current list.
const BranchRecord* SetupWizardModel::branch_by_id(const std::string& id) const {
  for (const auto& b : branch_list_)
    if (b.id == id) return &b;
  return nullptr;
}

void SetupWizardModel::open_row(const std::optional<std::string>& id) {
  // Another row opening, or this one closing, keeps what was typed in this one.
  if (open_ && row_.edited && open_ != id) parked_[*open_] = row_;
  // The row starts blank and any locating state is dropped, as both belonged to the row shown
  // before. Content then comes from a parked edit first and from the branch record second. With no
  // id, or an unknown one, the row stays blank.
  open_ = id;
  row_ = BranchPinRow();
  locating_ = false;
  locate_failure_.reset();
  if (id) {
    if (auto it = parked_.find(*id); it != parked_.end()) {
      row_ = it->second;
      // The parked copy is removed once row_ holds it, so one branch never has two diverging sets
      // of edits. Closing the row again parks the newer one.
      parked_.erase(it);
    } else if (const BranchRecord* b = branch_by_id(*id)) {
      row_ = BranchPinRow::from(*b);
    }
  }
  emit pinChanged();
}

// The error text shows only while the wizard has never become ready or isn't ready now. With data
// on screen, failed reads are reported by the notices set up in reload().
QString SetupWizardModel::loadError() const {
  if (progress_.ready || !error_) return QString();
  return q(team_error_text(error_, container()));
}

QVariantList SetupWizardModel::steps() const {
  QVariantList out;
  for (SetupStep s : kSetupSteps) {
    const int i = static_cast<int>(s);
    out.append(QVariantMap{{"name", setup_step_name(s)},
                           {"number", i + 1},
                           {"label", kShortLabels[i]},
                           {"title", kTitles[i]},
                           {"hint", kHints[i]},
                           {"done", progress_.is_done(s)},
                           {"current", current_ == s}});
  }
  return out;
}

QVariantList SetupWizardModel::branches() const {
  QVariantList out;
  for (const auto& b : branch_list_)
    out.append(QVariantMap{{"id", q(b.id)},
                           {"name", q(b.name)},
                           {"pinned", branch_pinned(b)},
                           {"radius", q(js_number(b.geo_radius_meters.value_or(0)))}});
  return out;
}

bool SetupWizardModel::canEditBranches() const { return can("branches.edit"); }
bool SetupWizardModel::canCreate() const { return can("hr.staff.create"); }
bool SetupWizardModel::canCreateShift() const { return can("hr.schedule.create"); }

QString SetupWizardModel::pasteError() const { return q(row_.paste_error().value_or("")); }
QString SetupWizardModel::pinText() const { return row_.pin ? q(fmt_latlng(*row_.pin)) : QString(); }
QString SetupWizardModel::mapsUrl() const { return row_.pin ? q(maps_link(*row_.pin)) : QString(); }

// savePin() checks this again before it writes, so a press that arrives while another write is
// running, or after the row closed, does nothing.
bool SetupWizardModel::canSavePin() const {
  if (!open_ || busy()) return false;
  const BranchRecord* b = branch_by_id(*open_);
  return b && row_.can_save(*b, canEditBranches());
}

QString SetupWizardModel::peopleText() const {
  return q(text("kelmo.setupEmployeeCount", Json::object().add("count", people_.active)));
}

QString SetupWizardModel::noSalaryText() const {
  return q(text("kelmo.setupNoSalary", Json::object().add("count", people_.without_salary)));
}

QStringList SetupWizardModel::chips() const {
  QStringList out;
  for (const auto& n : people_.chips) out << q(n);
  return out;
}

QVariantList SetupWizardModel::shifts() const {
  QVariantList out;
  if (container() == nullptr) return out;
  // The program's formats read the zone rules set at boot; without them the
  // wire time's hours and minutes are shown as they are.
  std::optional<DashFormat> format;
  // A failed format read must not take the whole list down, so the exception leaves format empty
  // and the lambda below cuts the wire time instead: "09:00:00" becomes "09:00".
  try {
    format = container()->read(formatProvider);
  } catch (const std::exception&) {
  }
  const std::string lang = language().toStdString();
  // Sunday comes first, and summarize_days() receives the names in this order. Reordering them
  // would put the wrong names on a shift's days.
  static const char* kDays[] = {"inputs.daySun", "inputs.dayMon", "inputs.dayTue", "inputs.dayWed",
                                "inputs.dayThu", "inputs.dayFri", "inputs.daySat"};
  std::vector<std::string> names;
  for (const char* k : kDays) names.push_back(text(k));
  for (const auto& r : shift_rows(shift_list_, lang, [&](const std::string& t) { return format ? format->fmt_wire_time(t) : t.substr(0, 5); })) {
    std::string where;
    // A shift without a branch applies to the whole business; otherwise the branch name is looked
    // up in the cached list.
    if (!r.branch_id) where = text("staff.wholeBusiness");
    else if (const BranchRecord* b = branch_by_id(*r.branch_id)) where = b->name;
    const std::string days =
        summarize_days(r.days, lang, names, text("inputs.everyDay"), text("inputs.noDays")) + " \u00B7 " + where;
    out.append(QVariantMap{{"id", q(r.id)},
                           {"name", q(r.name)},
                           {"time", q(r.time)},
                           {"span", q(r.span.value_or(""))},
                           {"nextDay", r.next_day},
                           {"days", q(days)}});
  }
  return out;
}

QVariantList SetupWizardModel::ladder() const {
  QVariantList out;
  if (!rules_) return out;
  // One worked pay example serves every tier, so the amounts in the ladder can be compared with
  // each other.
  const PayExample example = rules_->example();
  for (const auto& t : rules_->tiers) {
    // "15–30" keeps its order inside Arabic text: left-to-right marks around
    // the two figures make them and the dash one left-to-right run (the
    // isolating marks are not honoured by the text layout).
    const std::string mark = lang() == "ar" ? "\u200E" : "";
    // A tier without an upper bound takes the "from only" text and passes its start as a number. A
    // bounded one passes both ends as strings, because the marks have to be attached to them.
    const Json range_args = t.to_minutes ? Json::object()
                                               .add("from", mark + std::to_string(t.from_minutes))
                                               .add("to", std::to_string(*t.to_minutes) + mark)
                                         : Json::object().add("from", t.from_minutes);
    const std::string range = text(t.to_minutes ? "staff.tierRange" : "staff.tierFromOnly", range_args);
    std::string cost;
    // The unit of t.value depends on the kind: minutes, a fraction of a day, or, for any other
    // kind, a money amount in piastres that egp_text() formats.
    if (t.kind == "minutes") cost = text("staff.tierCostMinutes", Json::object().add("n", js_number(t.value)));
    else if (t.kind == "day_fraction") cost = text("staff.tierCostDay", Json::object().add("n", js_number(t.value)));
    else cost = text("kelmo.egp", Json::object().add("amount", egp_text(palvo::numbers::whole_number<long long>(t.value))));
    // rung_piastres() answers NaN when the tier's cost can't be worked out for the example, and a
    // dash is shown. The test must come before whole_number(), which needs a real figure.
    const double p = rung_piastres(t.kind, example, t.value);
    const std::string on_salary =
        std::isnan(p) ? "\u2014" : text("kelmo.egp", Json::object().add("amount", egp_text(palvo::numbers::whole_number<long long>(p))));
    out.append(QVariantMap{{"range", q(range)}, {"cost", q(cost)}, {"onSalary", q(on_salary)}});
  }
  return out;
}

// An unknown step name leaves the current step as it is.
void SetupWizardModel::select(const QString& step) {
  for (SetupStep s : kSetupSteps)
    if (step == setup_step_name(s)) current_ = s;
  emit wizardChanged();
}

// The step enum is walked by number, which relies on consecutive values with branches first and
// rules last. At either end, or before a step is chosen, next() and back() change nothing.
void SetupWizardModel::next() {
  if (current_ && *current_ != SetupStep::rules) current_ = static_cast<SetupStep>(static_cast<int>(*current_) + 1);
  emit wizardChanged();
}

void SetupWizardModel::back() {
  if (current_ && *current_ != SetupStep::branches) current_ = static_cast<SetupStep>(static_cast<int>(*current_) - 1);
  emit wizardChanged();
}

// Pressing the open branch closes it; pressing another switches to it. Either way open_row() parks
// unsaved edits.
void SetupWizardModel::toggleBranch(const QString& id) {
  const std::string key = id.toStdString();
  open_row(open_ == key ? std::nullopt : std::optional<std::string>(key));
}

void SetupWizardModel::paste(const QString& text) {
  row_.paste(text.toStdString());
  emit pinChanged();
}

// Marking the row as edited keeps update() from overwriting the radius with the stored one when
// branch data arrives.
void SetupWizardModel::setRadius(double metres) {
  row_.radius = metres;
  row_.edited = true;
  emit pinChanged();
}

void SetupWizardModel::savePin() {
  if (!canSavePin()) return;
  const std::string id = *open_;
  const BranchRecord* b = branch_by_id(id);
  const std::string name = b ? b->name : "";
  // The list, the name and the request body are copied before the write starts. The list may be
  // replaced and the row edited or closed while the request runs, so the callback can't rely on
  // the members still matching what was sent.
  const std::vector<BranchRecord> before = branch_list_;
  const api::UpdateBranchRequest body = row_.save_body();
  write<api::Branch>([body, id](api::DashboardApi& a) { return a.branches().patch_branch(body, id); },
                     {"/branches"},
                     [this, before, id](const api::Branch&) {
                       if (container()) container()->invalidate(branchesProvider);
                       // Saved: the row's edits are the branch's values now.
                       parked_.erase(id);
                       // Clearing the flag first stops open_row() from parking the values just
                       // saved as if they were unsaved edits. If the user has moved to another
                       // branch meanwhile, that row keeps its flag and is parked.
                       if (open_ == id) row_.edited = false;
                       open_row(next_unpinned(before, id));
                     },
                     WriteNotice{"kelmo.pinSaved", Json::object().add("name", name)});
  emit pinChanged();
}

QString SetupWizardModel::pastePlaceholder() const {
  const MapHosts hosts;
  return q("https://" + hosts.web + "/maps/\u2026 \u00B7 30.0444, 31.2357");
}

void SetupWizardModel::locate() {
  if (container() == nullptr || !open_ || !canEditBranches() || locating_) return;
  // Set before the answer arrives, so a branch refresh during the wait doesn't replace the row.
  row_.edited = true;
  locating_ = true;
  locate_failure_.reset();
  emit pinChanged();
  const std::string row_id = *open_;
  container()->read(setupLocatorProvider)->locate().on_complete([this, g = guard(), row_id](const Future<LocationResult>& f) {
    // The answer may come after the model is gone or another row has opened. The guard is tested
    // first because open_ can't be read on a destroyed model, and the id test keeps one branch's
    // position out of another's row.
    if (!g.alive() || open_ != row_id) return;
    locating_ = false;
    if (f.has_error()) {
      locate_failure_ = LocationFailure::unavailable;
    } else if (f.get().position) {
      // A position found becomes the pin being edited.
      row_.pin = f.get().position;
    } else {
      locate_failure_ = f.get().failure;
    }
    emit pinChanged();
  });
}

void SetupWizardModel::openMaps() {
  if (container() == nullptr || !row_.pin) return;
  const LinkOpener opener = container()->read(linkOpenerProvider);
  if (opener) (void)opener(maps_link(*row_.pin));
}

// Needs settings that have been read, since the body is built from rules_. The permission is
// passed to full_body(), so the body can depend on what the user may change.
void SetupWizardModel::saveRules() {
  if (!rules_ || busy()) return;
  const api::PutAttendanceSettingsRequest body = rules_->full_body(can("hr.roster.settings"));
  write<api::AttendanceSettings>([body](api::DashboardApi& a) { return a.staff().put_attendance_settings(body); },
                                 {"/staff/attendance"}, {}, WriteNotice{"kelmo.setupRulesSaved"});
}

void SetupWizardModel::retry() {
  if (container() == nullptr) return;
  retry_failed_reads();
  // Every read that failed with nothing to show is read again now, also one
  // whose own second attempt is under way: that attempt may have been sent
  // while the service was still failing.
  const auto failed_first = [](const auto& v) { return v.has_error() && !v.has_value(); };
  if (failed_first(container()->read(branchesProvider))) container()->invalidate(branchesProvider);
  if (failed_first(container()->read(staffActiveEmployeesProvider))) container()->invalidate(staffActiveEmployeesProvider);
  if (failed_first(container()->read(staffWorkShiftsProvider))) container()->invalidate(staffWorkShiftsProvider);
  if (failed_first(container()->read(staffAttendanceSettingsProvider)))
    container()->invalidate(staffAttendanceSettingsProvider);
}

bool SetupWizardModel::fetching() const {
  if (container() == nullptr) return false;
  Container& c = *container();
  return c.read(branchesProvider).loading || c.read(staffActiveEmployeesProvider).loading ||
         c.read(staffWorkShiftsProvider).loading || c.read(staffAttendanceSettingsProvider).loading;
}

void SetupWizardModel::refresh() {
  if (container() == nullptr || fetching()) return;
  // Stamped when the refresh starts, not when it ends, so coming back to the program soon
  // afterwards doesn't repeat the reads.
  last_refresh_ms_ = container()->clock().now_ms();
  // "/branches" reaches the branch list through the bus: it reads once.
  container()->notifier(staffRevisionsProvider).refetch({kStaffPath, "/branches"});
}

void SetupWizardModel::resumed() {
  if (container() == nullptr || !last_refresh_ms_) return;
  const int64_t now = container()->clock().now_ms();
  // With the limit at 30,000 ms, a refresh at 100,000 makes a return at 129,999 do nothing and one
  // at 130,000 read again. Before the first ready update there is no stamp, and the initial reads
  // are left to finish.
  if (now - *last_refresh_ms_ < kResumeMs) return;
  last_refresh_ms_ = now;
  container()->notifier(staffRevisionsProvider).refetch();
  container()->invalidate(branchesProvider);
}

void SetupWizardModel::warm(const QString& path) {
  if (container()) warm_route(*container(), path.toStdString());
}

// The same permission as canCreate() is checked, so the list isn't requested for users who can't
// add an employee.
void SetupWizardModel::warmPeople() {
  if (container() && can("hr.staff.create")) dash_warm(*container(), staffLinkableUsersProvider);
}

void SetupWizardModel::go(const QString& path) {
  if (container()) container()->notifier(routerLocationProvider).go(path.toStdString());
}

}  // namespace palvo::app::team
