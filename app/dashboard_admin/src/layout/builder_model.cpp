/*
 * Holds the state behind the branch builder: a draft of the branch's plan, what is selected in it,
 * and the ready-made maps that panels, cards and menus are drawn from. A fetched plan view passes
 * through take_view into the draft, and after_change then works out the problems again, prunes the
 * selection and announces the change. Edits travel the other way, mostly as functions from one
 * plan to the next, handed to edit, which drops them while the builder is locked. Panels and card
 * faces are derived from the current plan when asked for. Default printer names are shown in the
 * user's language but turned back into the service's words before a comparison or a save.
 */
#include "layout/builder_model.h"
#include "palvo/app/kit/number_readers.h"
#include "shared/admin_helpers.h"

#include "palvo/api/devices_api.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"

#include <algorithm>
#include <tuple>

namespace palvo::app::admin {

using namespace layout;

namespace {
QString to_q(const std::string& s) { return QString::fromStdString(s); }
// The path has two uses that must agree: the plan provider watches the realtime epoch under it,
// and save passes it along with its write.
const char* kPlanPath = "/branch-plan";
const char* kVersionsPath = "/branch-plan/versions";

Json named(const std::string& name) {
  Json args = Json::object();
  args.add("name", name);
  return args;
}

// Presence follows the builder's clock: once a minute is enough for "seen
// 3 minutes ago" and for the ten minutes after which a device counts as offline.
constexpr int64_t kTickMs = 60 * 1000;
// Stands for "no choice" as an option's value in the panels' lists. The setters compare against it
// and turn it back into an empty optional, so it must not reach the plan as an id:
// setReceiptPrinter given this value clears the device's printer instead of linking one.
constexpr const char* kNone = "__none__";

api::DateTime clock_now(const Clock& clock) {
  return api::DateTime(std::chrono::milliseconds(clock.now_ms()));
}

bool contains_id(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The registered device kind that can fill a slot of this kind.
std::string registered_kind(const std::string& slot_kind) { return slot_kind == "kitchen" ? "kds" : slot_kind; }

// A label that is present but empty counts as no label, so the device's code shows instead of a
// blank row.
std::string display_name(const api::PlanRegisteredDevice& d) {
  return d.label && !d.label->empty() ? *d.label : d.code;
}

// Any kind other than waiter and kitchen reads as a till, so an unknown word still gets a text
// key.
const char* kind_key(const std::string& kind) {
  if (kind == "waiter") return "builder.kind.waiter";
  if (kind == "kitchen") return "builder.kind.kitchen";
  return "builder.kind.pos";
}

// Two outcomes: every role other than "receipt" takes the kitchen printer's text.
const char* role_key(const std::string& role) {
  return role == "receipt" ? "builder.kind.receiptPrinter" : "builder.kind.kitchenPrinter";
}
}  // namespace

// One plan per branch: ref.key() is the branch id that reload passes in. Watching the realtime
// epoch of the plan's path ties the fetch to it, so a new epoch has the plan read again.
FutureProvider<api::BranchPlanView> branchPlanProvider("branchPlanProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(kPlanPath));
  return ref.read(apiProvider)->branch_plan().get_plan(ref.key());
});

FutureProvider<std::vector<api::PlanVersionView>> planVersionsProvider("planVersionsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(kVersionsPath));
  return ref.read(apiProvider)->branch_plan().list_versions(ref.key());
});

// The listener is set before the model is attached, so a plan arriving through the container
// already ends in after_change. It captures this, which holds because the draft is a member and
// goes with the model.
BranchBuilderModel::BranchBuilderModel(QObject* parent) : ScreenModel(parent) {
  draft_.set_listener([this] { after_change(); });
  use_failure_words(&org_error_words);
  attach_as_made();
}

BranchBuilderModel::~BranchBuilderModel() { ticker_.cancel(); }

// The time is taken at once, so presence can be told before the first tick. The timer callback
// checks the guard first, because it may fire when the model is already gone.
void BranchBuilderModel::attached_once(Container& container) {
  now_ = clock_now(container.clock());
  ticker_ = container.clock().schedule(kTickMs, [this, g = guard()] {
    if (g.alive()) tick();
  });
}

// Each run schedules the next one, which keeps the minute beat going. Without a container there is
// no clock to ask, and the chain ends there.
void BranchBuilderModel::tick() {
  if (!container()) return;
  set_now(clock_now(container()->clock()));
  ticker_ = container()->clock().schedule(kTickMs, [this, g = guard()] {
    if (g.alive()) tick();
  });
}

// The time is an input of the presence texts, so a new time counts as a change and raises the
// revision even though the plan is the same.
void BranchBuilderModel::set_now(api::DateTime now) {
  now_ = now;
  ++revision_;
  emit changed();
}

// A request to unlock without the right to edit becomes a request to lock. Calling this with true
// after the right was lost therefore ends editing rather than leaving it on.
void BranchBuilderModel::setEditing(bool on) {
  on = on && canEdit();
  if (editing_ == on) return;
  editing_ = on;
  emit changed();
}

// Starts or renews the two subscriptions for the current branch, the plan and its saved versions.
// Everything tied to the former branch is cleared before watching, so that its selection, printer
// names and versions cannot mix with the next branch's plan. Without a branch nothing is watched
// and the change is just announced.
void BranchBuilderModel::reload() {
  const std::string branch_id = branch();
  if (branch_id.empty()) {
    emit_once_read(&BranchBuilderModel::changed);
    return;
  }
  if (view_ && view_->branch_id != branch_id) {
    // A builder serves one branch: another branch starts afresh, locked.
    draft_ = PlanDraft();
    // Assigning a fresh draft replaces the one whose listener the constructor set. Without setting
    // it again, edits on the new branch would not reach after_change.
    draft_.set_listener([this] { after_change(); });
    view_.reset();
    selection_.clear();
    selected_link_.reset();
    editing_ = false;
    given_names_.clear();
    versions_.clear();
    version_views_.clear();
    versions_loading_ = true;
    emit_once_read(&BranchBuilderModel::versionsChanged);
  }
  watch(branchPlanProvider, branch_id, [this](const AsyncValue<api::BranchPlanView>& v) {
    // A failed or still loading answer is passed over, so the plan already on screen and the edits
    // made to it stay as they are.
    if (!v.has_value() || v.has_error()) return;
    take_view(*v.value);
  });
  follow(planVersionsProvider, branch_id, [this](const AsyncValue<std::vector<api::PlanVersionView>>& v) {
    // Loading means neither a value nor an error yet. A failed fetch therefore ends the loading
    // state too, and the signal goes out only when the state flips.
    const bool loading = !v.has_value() && !v.has_error();
    if (loading != versions_loading_) {
      versions_loading_ = loading;
      emit_once_read(&BranchBuilderModel::versionsChanged);
    }
    if (!v.has_value() || v.has_error()) return;
    version_views_ = *v.value;
    show_versions();
  });
}

// The saved versions as the menu lists them; the one the plan view holds is
// marked current, whichever of the two answers arrived first.
void BranchBuilderModel::show_versions() {
  if (!container()) return;
  versions_.clear();
  // With no plan view yet, -1 stands in for the version. take_view calls this method again once
  // the view has brought the real number, and the mark is set then.
  const int64_t current = view_ ? view_->version : -1;
  for (const auto& ver : version_views_) {
    QString title = qtext("builder.versionN", [&] {
      Json a = Json::object();
      a.add("n", ver.version);
      return a;
    }());
    if (ver.version == current) title += " · " + qtext("builder.current");
    // When it was saved, in the business's time and the user's language.
    QStringList sub{to_q(container()->read(formatProvider).fmt_stamp(ver.saved_at, now_))};
    if (ver.saved_by_name && !ver.saved_by_name->empty()) sub << to_q(*ver.saved_by_name);
    versions_.push_back(QVariantMap{{"version", static_cast<int>(ver.version)},
                                    {"title", title},
                                    {"subtitle", sub.join(" · ")},
                                    {"current", ver.version == current}});
  }
  emit_once_read(&BranchBuilderModel::versionsChanged);
}

void BranchBuilderModel::remember_names(const api::BranchPlanView& view, const BuilderPlan& shown) {
  // The names given to the service's default printers, in every language
  // shown so far, so that a save sends the service's own words for them.
  try {
    const BuilderPlan own = guard_service_plan(from_wire(view.plan));
    for (const auto& [id, name] : localized_names(own, shown)) {
      // The set collects names over time. After a switch from one language to another it holds
      // both default names of the same printer, and for_service can map either back to the one
      // service name. The entry is made the first time a printer id turns up, and the collection
      // is emptied when the branch changes.
      GivenName& g = given_names_[id];
      g.service = own.printer(id)->name;
      g.given.insert(name);
    }
  } catch (const std::exception&) {
  }
}

// The way back from localized: names found in given_names_ become the service's own again. review
// and save both go through here, so what is compared is also what is sent.
PlanPtr BranchBuilderModel::for_service(const PlanPtr& plan) const {
  return restore_server_names(plan, given_names_);
}

// Turns the wire plan into the one shown, with the default printers named in the current language.
// Reading the plan can throw, which is why take_view, review and save each call this inside a try
// block.
PlanPtr BranchBuilderModel::localized(const api::BranchPlanView& view) const {
  const PlanPtr plan = share(guard_service_plan(from_wire(view.plan)));
  return localize_server_names(plan, text("builder.kind.receiptPrinter"), [this](const std::string& section) {
    Json a = Json::object();
    a.add("section", section);
    return text("builder.names.sectionPrinter", a);
  });
}

// Takes in a fetched view. The plan is read first, before any state is touched: if it cannot be
// read, the error text is set and the former view, devices and draft remain usable.
void BranchBuilderModel::take_view(const api::BranchPlanView& view) {
  PlanPtr plan;
  try {
    plan = localized(view);
  } catch (const std::exception&) {
    plan_error_ = qtext("builder.planUnreadable");
    emit_once_read(&BranchBuilderModel::changed);
    return;
  }
  plan_error_.clear();
  const bool new_version = !view_ || view_->version != view.version;
  view_ = view;
  // Runs after view_ is replaced, because the "current" mark in the menu is decided by
  // view_->version. The same version arriving again leaves the menu alone.
  if (new_version) show_versions();
  remember_names(view, *plan);
  // Rebuilt from scratch, so a device that left the branch does not linger. Presence is looked up
  // here by device id.
  registered_.clear();
  for (const auto& d : view.devices) registered_[d.id] = d;
  draft_.receive(plan, view.version);
  // Called whatever the draft made of the plan: the view may bring new devices or last-seen times
  // while the plan itself is unchanged, and the cards must show them.
  after_change();
}

// Brings all that depends on the plan back in step with it. It runs from the draft's listener and
// is also called directly where the selection or the view changed. Without a plan it just raises
// the revision and announces.
void BranchBuilderModel::after_change() {
  if (const PlanPtr& p = draft_.plan()) {
    problems_ = check_plan(*p);
    findings_.clear();
    for (const auto& f : problems_) {
      if (!f.piece) continue;
      // Levels are 0 for none, 1 for a warning and 2 for a blocking problem, and a piece keeps its
      // worst. A new entry starts at 0, so a piece with a warning and a blocking problem ends at 2
      // in either order.
      int& level = findings_[f.piece->key()];
      level = std::max(level, f.blocking ? 2 : 1);
    }
    // Drop a selection whose pieces are gone (undo of an add, a removal).
    const auto boxes = boxes_of(*p);
    std::set<std::string> keys;
    for (const auto& b : boxes) keys.insert(b.key);
    std::erase_if(selection_, [&](const std::string& k) { return !keys.count(k); });
    // The selected link is held by value and looked up in the fresh list. An index would point at
    // another link as soon as one before it is added or removed.
    if (selected_link_) {
      const auto links = links_of(*p);
      if (std::find(links.begin(), links.end(), *selected_link_) == links.end()) selected_link_.reset();
    }
  }
  ++revision_;
  emit_once_read(&BranchBuilderModel::changed);
}

// The gate for edits made as functions: nothing happens while locked, without the right to edit,
// or before a plan has arrived. The function gets the current plan and must return a new one
// rather than alter it. One that finds nothing to do returns the pointer it was given, as
// bindDevice's does.
void BranchBuilderModel::edit(const PlanEdit& e) {
  if (!editing_ || !canEdit() || !draft_.plan()) return;
  draft_.change(e);
}

// The key is empty for a problem that belongs to no single piece, so a reader must check it before
// selecting or revealing a card.
QVariantList BranchBuilderModel::problems() const {
  QVariantList out;
  for (const auto& p : problems_) {
    out.push_back(QVariantMap{{"text", to_q(problem_text(p))},
                              {"blocking", p.blocking},
                              {"key", p.piece ? to_q(p.piece->key()) : QString()}});
  }
  return out;
}

std::string BranchBuilderModel::name_or_unnamed(const BuilderPlan& plan, const PieceRef& ref) const {
  const std::string n = piece_name(plan, ref);
  return n.empty() ? text("builder.unnamed") : n;
}

// Codes that name a piece get its name as an argument. When the problem has no piece or there is
// no plan, the "unnamed" text fills the place, so the sentence stays whole.
std::string BranchBuilderModel::problem_text(const Problem& p) const {
  if (!problem_names_piece(p.code)) return text(problem_key(p.code));
  const PlanPtr& plan = draft_.plan();
  const std::string name = plan && p.piece ? name_or_unnamed(*plan, *p.piece) : text("builder.unnamed");
  return text(problem_key(p.code), named(name));
}

QVariantList BranchBuilderModel::setups() const {
  QVariantList out;
  // The order here is the order on the page. The word from setup_name serves three times: in the
  // title's text key, in the body's text key, and as the value pickSetup matches when the user
  // chooses.
  const std::pair<Setup, const char*> icons[] = {{Setup::till, "receipt-text"},
                                                 {Setup::tillPrinter, "printer"},
                                                 {Setup::tillScreen, "layout-grid"},
                                                 {Setup::sections, "split"}};
  for (const auto& [setup, icon] : icons) {
    const std::string name(setup_name(setup));
    out.push_back(QVariantMap{{"name", to_q(name)},
                              {"title", qtext("builder.setup." + name)},
                              {"body", qtext("builder.setup." + name + "Body")},
                              {"icon", icon},
                              {"common", setup == Setup::tillPrinter || setup == Setup::tillScreen}});
  }
  return out;
}

QVariantList BranchBuilderModel::legend() const {
  QVariantList out;
  for (const char* kind : {"shows", "prints", "receipt", "host"}) {
    out.push_back(QVariantMap{{"kind", kind}, {"label", qtext(std::string("builder.link.") + kind)}});
  }
  return out;
}

// The one piece that the panel and its setters act on. With none or several selected, or a key
// that does not parse, the answer is empty, and the setters built on it do nothing.
std::optional<PieceRef> BranchBuilderModel::single_selected() const {
  if (selection_.size() != 1) return std::nullopt;
  try {
    return PieceRef::parse(*selection_.begin());
  } catch (const PlanFormatError&) {
    return std::nullopt;
  }
}

// The pointer leads into the draft's current plan, so it must not be kept across an edit.
// setPrinterField copies the printer before changing anything for this reason.
const BuilderPrinter* BranchBuilderModel::selected_printer() const {
  const auto ref = single_selected();
  if (!ref || ref->kind != PieceKind::printer || !draft_.plan()) return nullptr;
  return draft_.plan()->printer(ref->id);
}

QString BranchBuilderModel::counted(const std::string& key, int64_t n) const {
  Json a = Json::object();
  a.add("count", n);
  return qtext(key, a);
}

// Builds the side panel for a single selected piece. The three panel builders fill in what is
// special to their kind, and an empty map means that there is no panel to show.
QVariantMap BranchBuilderModel::selected() const {
  const auto ref = single_selected();
  const PlanPtr& plan = draft_.plan();
  if (!ref || !plan) return {};
  QVariantMap out;
  switch (ref->kind) {
    case PieceKind::device:
      if (const auto* d = plan->device(ref->id)) out = device_panel(*plan, *d);
      break;
    case PieceKind::printer:
      if (const auto* p = plan->printer(ref->id)) out = printer_panel(*plan, *p);
      break;
    case PieceKind::section:
      if (const auto* s = plan->section(ref->id)) out = section_panel(*plan, *s);
      break;
  }
  if (out.isEmpty()) return out;  // the piece is gone: an empty panel
  QVariantList findings;
  for (const auto& p : problems_) {
    if (p.piece && *p.piece == *ref) findings.push_back(QVariantMap{{"text", to_q(problem_text(p))}, {"blocking", p.blocking}});
  }
  // The keys common to the three kinds go in last. Set earlier, they would make the map non-empty
  // and defeat the test for a piece that is gone.
  out["key"] = to_q(ref->key());
  out["kind"] = to_q(std::string(kind_name(ref->kind)));
  out["findings"] = findings;
  return out;
}

QVariantMap BranchBuilderModel::device_panel(const BuilderPlan& plan, const BuilderDevice& d) const {
  const QString self = to_q(piece_key(PieceKind::device, d.id));
  QVariantMap out{{"kicker", qtext(kind_key(d.kind))}, {"name", to_q(d.name)}, {"deviceKind", to_q(d.kind)}};
  // Receipts: the plan's receipt printers, "no printer" first.
  if (d.front()) {
    QVariantList options{QVariantMap{{"value", kNone}, {"label", qtext("builder.noPrinter")}}};
    for (const auto& p : plan.printers) {
      if (p.role == "receipt") options.push_back(QVariantMap{{"value", to_q(p.id)}, {"label", to_q(p.name)}});
    }
    // A plan without receipt printers would leave just the "no printer" row. The page then gets an
    // empty list, which tells it that there is no choice to offer.
    out["receiptOptions"] = options.size() > 1 ? options : QVariantList();
    out["receiptValue"] = to_q(d.receipt_printer_id.value_or(kNone));
  }
  // Kitchen screen: the sections it shows.
  if (d.kind == "kitchen") {
    QVariantList rows;
    for (const auto& s : plan.sections) {
      // The row runs from section to screen because the section holds the list of its screens.
      // Both ends are piece keys, the form that toggleLink parses.
      rows.push_back(QVariantMap{{"from", to_q(piece_key(PieceKind::section, s.id))},
                                 {"to", self},
                                 {"label", to_q(s.name)},
                                 {"checked", contains_id(s.screen_ids, d.id)}});
    }
    out["sectionRows"] = rows;
  }
  // Presence of the registered device that claimed the slot.
  const Presence pr = presence_of(d.device_id, registered_, now_);
  out["presence"] = pr == Presence::online ? "online" : pr == Presence::offline ? "offline" : "unclaimed";
  if (pr == Presence::unclaimed) {
    out["presenceText"] = qtext("builder.notSetUp");
  } else {
    // This depends on presence_of answering "unclaimed" for a slot without a device or with one
    // that is not in registered_. For any other slot at() would throw. The same holds for
    // card_face.
    const auto& r = registered_.at(*d.device_id);
    // The device's name and the stamp each isolated: a Latin name beside an
    // Arabic time would take the time's digits and leave its AM/PM mark apart.
    Json a = Json::object();
    a.add("code", isolate(display_name(r)));
    if (pr == Presence::offline && container())
      a.add("when", isolate(container()->read(formatProvider).fmt_stamp(r.last_seen_at, now_)));
    out["presenceText"] = qtext(pr == Presence::online ? "builder.onlineAs" : "builder.lastSeen", a);
  }
  // Binding: the branch's registered devices of the slot's kind; one held by
  // another slot says which.
  QVariantList devices;
  if (view_) {
    for (const auto& r : view_->devices) {
      // A kitchen slot lists devices registered as "kds"; slots of other kinds look for their own
      // word.
      if (r.kind != registered_kind(d.kind)) continue;
      QString label = to_q(display_name(r));
      const BuilderDevice* holder = nullptr;
      for (const auto& other : plan.devices) {
        // An empty device_id never equals a string, so unclaimed slots are not taken for holders.
        // The slot being shown is left out too, as its own device needs no remark.
        if (other.id != d.id && other.device_id == r.id) holder = &other;
      }
      if (holder) {
        Json a = Json::object();
        a.add("name", holder->name);
        label += " \u00b7 " + qtext("builder.inPlace", a);
      }
      devices.push_back(QVariantMap{{"value", to_q(r.id)}, {"label", label}});
    }
  }
  // The "no device" row is added only when there is something to choose from, so an empty list
  // means that the branch has no device of this kind.
  if (!devices.isEmpty()) devices.prepend(QVariantMap{{"value", kNone}, {"label", qtext("builder.noDevice")}});
  out["deviceOptions"] = devices;
  out["deviceValue"] = d.device_id ? to_q(*d.device_id) : QString(kNone);
  // A code only for a slot of the saved plan the service holds.
  bool saved_slot = false;
  // The saved plan is asked here, not the draft: a slot just added on the canvas has an id the
  // service has not seen. issueSetupCode reads this flag through selected(). A plan that cannot be
  // read leaves it false.
  if (view_ && view_->saved) {
    try {
      saved_slot = from_wire(view_->plan).device(d.id) != nullptr;
    } catch (const std::exception&) {
    }
  }
  out["savedSlot"] = saved_slot;
  return out;
}

// Optional fields are given a displayable value: a missing port shows as 9100, and a missing brand
// or host as the "no choice" value. This affects the panel alone; the plan keeps its empty fields
// until the user changes them.
QVariantMap BranchBuilderModel::printer_panel(const BuilderPlan& plan, const BuilderPrinter& p) const {
  const QString self = to_q(piece_key(PieceKind::printer, p.id));
  QVariantMap out{{"kicker", qtext(role_key(p.role))},
                  {"name", to_q(p.name)},
                  {"role", to_q(p.role)},
                  {"connection", to_q(p.connection)},
                  {"ip", to_q(p.ip.value_or(""))},
                  {"port", QString::number(p.port.value_or(9100))},
                  {"paper", static_cast<int>(p.paper_mm)},
                  {"brand", to_q(p.brand.value_or(kNone))}};
  QVariantList hosts{QVariantMap{{"value", kNone}, {"label", qtext("builder.pickDevice")}}};
  for (const auto& d : plan.devices) hosts.push_back(QVariantMap{{"value", to_q(d.id)}, {"label", to_q(d.name)}});
  out["hostOptions"] = hosts;
  out["hostValue"] = to_q(p.host_device_id.value_or(kNone));
  QVariantList rows;
  // The rows come from whichever side stores the link. Sections list their kitchen printers, so a
  // kitchen printer shows sections. A device holds the id of its receipt printer, so a receipt
  // printer shows the devices that pass front(), the same test that gives a device its receipt
  // choice.
  if (p.role == "kitchen") {
    for (const auto& s : plan.sections) {
      rows.push_back(QVariantMap{{"from", to_q(piece_key(PieceKind::section, s.id))},
                                 {"to", self},
                                 {"label", to_q(s.name)},
                                 {"checked", contains_id(s.printer_ids, p.id)}});
    }
  } else {
    for (const auto& d : plan.devices) {
      if (!d.front()) continue;
      rows.push_back(QVariantMap{{"from", to_q(piece_key(PieceKind::device, d.id))},
                                 {"to", self},
                                 {"label", to_q(d.name)},
                                 {"checked", d.receipt_printer_id == p.id}});
    }
  }
  out["serveRows"] = rows;
  return out;
}

QVariantMap BranchBuilderModel::section_panel(const BuilderPlan& plan, const BuilderSection& s) const {
  const QString self = to_q(piece_key(PieceKind::section, s.id));
  QVariantMap out{{"kicker", qtext("builder.kind.section")}, {"name", to_q(s.name)}, {"isDefault", s.is_default}};
  int64_t cooking = 0, overrides = 0;
  if (view_) {
    for (const auto& c : view_->open_items) {
      if (c.section_id == s.id) cooking = c.count;
    }
    for (const auto& c : view_->item_overrides) {
      if (c.section_id == s.id) overrides = c.count;
    }
  }
  // A count of zero, which is also the result when the section is not listed, becomes an empty
  // text, so the panel shows no line for it.
  out["cooking"] = cooking > 0 ? counted("builder.cookingNow", cooking) : QString();
  out["itemOverrides"] = overrides > 0 ? counted("builder.itemOverrides", overrides) : QString();
  // Outputs: kitchen screens, then kitchen printers.
  QVariantList outputs;
  for (const auto& d : plan.devices) {
    if (d.kind != "kitchen") continue;
    outputs.push_back(QVariantMap{{"from", self},
                                  {"to", to_q(piece_key(PieceKind::device, d.id))},
                                  {"label", to_q(d.name)},
                                  {"detail", qtext("builder.kind.kitchen")},
                                  {"checked", contains_id(s.screen_ids, d.id)}});
  }
  for (const auto& p : plan.printers) {
    if (p.role != "kitchen") continue;
    outputs.push_back(QVariantMap{{"from", self},
                                  {"to", to_q(piece_key(PieceKind::printer, p.id))},
                                  {"label", to_q(p.name)},
                                  {"detail", qtext("builder.kind.kitchenPrinter")},
                                  {"checked", contains_id(s.printer_ids, p.id)}});
  }
  out["outputRows"] = outputs;
  // Categories: which section owns each (the last section listing it).
  std::map<std::string, std::string> owner;
  for (const auto& other : plan.sections) {
    // Later sections overwrite earlier ones. If sections A and B both list a category, the owner
    // is B, and the panel of a third section says that the category is in B.
    for (const auto& id : other.category_ids) owner[id] = other.name;
  }
  QVariantList categories;
  int here_count = 0;
  if (view_) {
    for (const auto& c : view_->categories) {
      const bool here = contains_id(s.category_ids, c.id);
      here_count += here ? 1 : 0;
      QString detail;
      const auto it = owner.find(c.id);
      // The remark appears only for a category that sits elsewhere, in a section with a name. One
      // listed here, or listed nowhere, needs none.
      if (!here && it != owner.end() && !it->second.empty()) {
        Json a = Json::object();
        a.add("name", it->second);
        detail = qtext("builder.inSection", a);
      }
      categories.push_back(
          QVariantMap{{"id", to_q(c.id)}, {"name", to_q(category_name(c))}, {"here", here}, {"detail", detail}});
    }
  }
  const auto total = static_cast<int>(categories.size());
  out["categories"] = categories;
  // The select-all row: checked, unchecked or mixed (undefined for the box).
  out["allState"] = here_count == total ? "checked" : here_count == 0 ? "unchecked" : "mixed";
  Json counts = Json::object();
  counts.add("here", here_count);
  counts.add("total", total);
  out["allDetail"] = qtext("builder.categoriesHere", counts);
  return out;
}

// The test is on the start of the language tag, so "ar-EG" counts as Arabic as well as "ar".
std::string BranchBuilderModel::category_name(const api::PlanCategory& c) const {
  // The Arabic name when the interface is Arabic and the category has one as
  // a text; every other case reads the category's own name.
  if (lang().rfind("ar", 0) != 0 || !c.name_translations.is_object()) return c.name;
  const Json* tr = c.name_translations.find("ar");
  return tr && tr->is_string() ? tr->text() : c.name;
}

QVariantMap BranchBuilderModel::summary() const {
  const PlanPtr& plan = draft_.plan();
  if (!plan) return {};
  const auto setup = setup_of(*plan);
  std::vector<std::string> category_ids;
  if (view_) {
    for (const auto& c : view_->categories) category_ids.push_back(c.id);
  }
  // The categories no section takes, in the menu's order, in the language's
  // name when the category has one.
  QVariantList unrouted;
  // Without sections the list stays empty, since there is nothing yet to route into and a warning
  // per category would say no more than that.
  if (!plan->sections.empty() && view_) {
    // The missing ids go into a set, and the view's categories are then walked in turn. That way
    // the menu's order decides the result, whatever order the ids came back in.
    const auto missing = unrouted_categories(*plan, category_ids);
    const std::set<std::string> missing_ids(missing.begin(), missing.end());
    for (const auto& c : view_->categories) {
      if (missing_ids.count(c.id)) unrouted.push_back(QVariantMap{{"id", to_q(c.id)}, {"name", to_q(category_name(c))}});
    }
  }
  std::string default_name = "\u2014";
  for (const auto& s : plan->sections) {
    if (s.is_default) {
      default_name = name_or_unnamed(*plan, {PieceKind::section, s.id});
      break;
    }
  }
  const bool has_pos = std::any_of(plan->devices.begin(), plan->devices.end(), [](const auto& d) { return d.kind == "pos"; });
  const std::string setup_key = setup ? "builder.setup." + std::string(setup_name(*setup)) : std::string();
  return QVariantMap{{"setupTitle", setup ? qtext(setup_key) : QString()},
                     {"setupBody", setup ? qtext(setup_key + "Body") : QString()},
                     {"hasPos", has_pos},
                     {"hasSections", !plan->sections.empty()},
                     {"unroutedCategories", unrouted},
                     {"defaultSection", to_q(default_name)},
                     {"tillPrintsKitchen", plan->till_prints_kitchen}};
}

// Describes what a save would change: pieces added, changed and removed, the routing mode before
// and after, and removed sections that still have open items. It needs both a draft plan and a
// view to compare with, and is empty otherwise.
QVariantMap BranchBuilderModel::review() const {
  const PlanPtr& plan = draft_.plan();
  if (!plan || !view_) return {};
  // Compared in the service's words: a default name the user never edited is
  // no change, whichever language it was shown in.
  BuilderPlan saved, saved_own;
  try {
    // The saved plan is read twice on purpose. saved_own, in the service's words, is what the
    // draft is compared with; saved, in the user's language, supplies the names to display.
    saved_own = guard_service_plan(from_wire(view_->plan));
    saved = *localized(*view_);
  } catch (const std::exception&) {
  }
  const PlanDiff diff = diff_plans(saved_own, *for_service(plan));
  auto names = [&](const std::vector<PieceRef>& refs, const BuilderPlan& from) {
    QStringList out;
    for (const auto& r : refs) out << to_q(name_or_unnamed(from, r));
    return out.join(", ");
  };
  QVariantList rows;
  if (!diff.added.empty()) rows.push_back(QVariantMap{{"label", qtext("builder.review.added")}, {"names", names(diff.added, *plan)}, {"danger", false}});
  if (!diff.changed.empty()) rows.push_back(QVariantMap{{"label", qtext("builder.review.changed")}, {"names", names(diff.changed, *plan)}, {"danger", false}});
  // Removed pieces are named from the saved plan, because the draft no longer holds them. Added
  // and changed ones are named from the draft, which has their latest names.
  if (!diff.removed.empty()) rows.push_back(QVariantMap{{"label", qtext("builder.review.removed")}, {"names", names(diff.removed, saved)}, {"danger", true}});
  const std::string next_mode = routing_mode_for(*plan);
  const bool routing_changes = next_mode != view_->routing_mode;
  QStringList busy;
  for (const auto& r : diff.removed) {
    if (r.kind != PieceKind::section) continue;
    for (const auto& c : view_->open_items) {
      // A section on its way out with items still open is named here, so the user learns of it
      // before saving. A removed section with no open items raises no remark.
      if (c.section_id == r.id && c.count > 0) busy << to_q(name_or_unnamed(saved, r));
    }
  }
  // A mode outside the four known words has no text of its own and is shown as it came, rather
  // than through a text key that may not exist.
  auto mode_text = [&](const std::string& m) {
    return (m == "off" || m == "till" || m == "kds" || m == "both") ? qtext("builder.routing." + m) : to_q(m);
  };
  Json busy_args = Json::object();
  busy_args.add("names", busy.join(", ").toStdString());
  return QVariantMap{{"body", qtext(view_->saved ? "builder.review.body" : "builder.review.firstBody")},
                     {"rows", rows},
                     {"routingChanges", routing_changes},
                     {"routingFrom", mode_text(view_->routing_mode)},
                     {"routingTo", mode_text(next_mode)},
                     {"onlyMoved", rows.isEmpty() && !routing_changes},
                     {"busy", busy.isEmpty() ? QString() : qtext("builder.review.busy", busy_args)}};
}

int BranchBuilderModel::finding_at(const std::string& key) const {
  auto it = findings_.find(key);
  return it == findings_.end() ? 0 : it->second;
}

Presence BranchBuilderModel::presence_at(const std::string& key) const {
  const PlanPtr& plan = draft_.plan();
  if (!plan || key.rfind("device:", 0) != 0) return Presence::unclaimed;
  // "device:" is seven characters long, so the rest is the id: "device:ab" looks up "ab". Keys of
  // printers and sections were turned away above, as they have no presence.
  const auto* d = plan->device(key.substr(7));
  return d ? presence_of(d->device_id, registered_, now_) : Presence::unclaimed;
}

// Gathers what is written on one card. A key that does not parse gives a blank face, so a painter
// can call this without checking the key. One that parses but has no piece in the plan leaves
// early with little more than a title.
BranchBuilderModel::CardFace BranchBuilderModel::card_face(const std::string& key) const {
  CardFace face;
  const PlanPtr& plan = draft_.plan();
  if (!plan) return face;
  PieceRef ref;
  try {
    ref = PieceRef::parse(key);
  } catch (const PlanFormatError&) {
    return face;
  }
  face.title = to_q(name_or_unnamed(*plan, ref));
  face.problem = finding_at(key);
  switch (ref.kind) {
    case PieceKind::device: {
      const auto* d = plan->device(ref.id);
      if (!d) break;
      face.icon = d->kind == "waiter" ? "tablet-smartphone" : d->kind == "kitchen" ? "layout-grid" : "monitor";
      // A kitchen screen says which sections it shows (their names as stored).
      QStringList shown;
      if (d->kind == "kitchen") {
        for (const auto& s : plan->sections) {
          if (std::find(s.screen_ids.begin(), s.screen_ids.end(), d->id) != s.screen_ids.end()) shown << to_q(s.name);
        }
      }
      // A screen showing sections "Hot" and "Cold" reads "Hot · Cold". One that shows no section
      // falls back to its kind, so the line is never empty for want of a link.
      face.subtitle = shown.isEmpty() ? qtext(kind_key(d->kind)) : shown.join(" · ");
      face.tone = presence_of(d->device_id, registered_, now_);
      face.unclaimed = face.tone == Presence::unclaimed;
      if (face.tone == Presence::unclaimed) {
        face.presence = qtext("builder.notSetUpShort");
      } else if (face.tone == Presence::online) {
        face.presence = qtext("builder.online");
      } else {
        const auto& seen = registered_.at(*d->device_id).last_seen_at;
        const auto when = container()->read(formatProvider).fmt_stamp(seen, now_);
        Json a = Json::object();
        a.add("when", when);
        face.presence = qtext("builder.seenAt", a);
      }
      break;
    }
    case PieceKind::printer: {
      const auto* p = plan->printer(ref.id);
      if (!p) break;
      face.icon = p->role == "receipt" ? "receipt-text" : "printer";
      face.subtitle = qtext(role_key(p->role));
      if (p->network()) {
        face.detail = p->ip && !p->ip->empty() ? to_q(*p->ip) : qtext("builder.noAddress");
      } else {
        // A connection word without a text of its own is shown as stored. The host's name follows
        // when it is in the plan, so a USB printer on a device called "Front" reads as the USB
        // text and then " · Front".
        const bool known = p->connection == "usb" || p->connection == "bluetooth";
        face.detail = known ? qtext("builder.connection." + p->connection) : to_q(p->connection);
        if (p->host_device_id) {
          if (const auto* host = plan->device(*p->host_device_id)) face.detail += " · " + to_q(host->name);
        }
      }
      break;
    }
    case PieceKind::section: {
      const auto* s = plan->section(ref.id);
      if (!s) break;
      face.icon = "chef-hat";
      face.subtitle = counted("builder.categoriesCount", static_cast<int64_t>(s->category_ids.size()));
      if (view_) {
        for (const auto& c : view_->open_items) {
          if (c.section_id == s->id && c.count >= 1) face.detail = counted("builder.cookingCount", c.count);
        }
      }
      if (s->is_default) face.badge = qtext("builder.defaultBadge");
      break;
    }
  }
  return face;
}

// ---- editing ----

void BranchBuilderModel::pickSetup(const QString& setup) {
  // A ready-made setup fills an empty plan only, so it cannot wipe out pieces already laid out. It
  // works while the builder is locked, given the right to edit, and unlocks it afterwards.
  if (!canEdit() || !draft_.plan() || !draft_.plan()->is_empty() || !view_) return;
  std::optional<Setup> which;
  for (Setup s : {Setup::till, Setup::tillPrinter, Setup::tillScreen, Setup::sections}) {
    if (setup.toStdString() == setup_name(s)) which = s;
  }
  if (!which) return;
  // The texts are matched to the members of SetupNames by position, so their order here must
  // follow the order of its declaration.
  const SetupNames names{text("builder.kind.pos") + " 1", text("builder.kind.receiptPrinter"),
                         text("builder.names.kitchen"),   text("builder.kind.kitchenPrinter"),
                         text("builder.kind.kitchen"),    text("builder.names.hot"),
                         text("builder.names.cold"),      text("builder.names.hotScreen"),
                         text("builder.names.coldScreen")};
  std::vector<std::string> categories;
  for (const auto& c : view_->categories) categories.push_back(c.id);
  draft_.replace(share(plan_for_setup(*which, names, categories)));
  editing_ = true;
  emit changed();
}

// Adds one piece of the given kind, selects it, and returns its card's rectangle in the plan's
// world, which the page can use to bring it into view. The rectangle is empty when nothing was
// added: an unknown word, no plan, or a refused edit.
QRectF BranchBuilderModel::addPiece(const QString& what, const QRectF& visible) {
  // A copy: the draft's plan changes under the edit, and the new piece is
  // selected only when the edit took.
  const PlanPtr plan = draft_.plan();
  if (!plan) return {};
  // For an empty plan, a free spot in the middle of what the canvas shows (the
  // plan's own area while the canvas has not told its view).
  const QRectF area = visible.isValid() && visible.width() > 0 ? visible : [&] {
    const Bounds b = bounds_of(boxes_of(*plan));
    return QRectF(b.x, b.y, b.width, b.height);
  }();
  // A new card joins the column of its kind (a plan without cards: the middle
  // of the view).
  auto spot = [&](double card_height, PlanColumn column) {
    if (auto at = column_spot(*plan, column, card_height)) return *at;
    return free_spot(boxes_of(*plan), area.left(), area.top(), area.width(), area.height(), card_height);
  };
  // Named with a number that counts what exists (a number can repeat after a removal).
  auto numbered = [&](const std::string& label, size_t n) { return label + " " + std::to_string(n); };
  const std::string w = what.toStdString();
  std::string key;
  PlanEdit e;
  QRectF placed;
  if (w == "pos" || w == "waiter" || w == "kitchen") {
    // Counts pieces of the same kind only: with two tills and one waiter in the plan, the next
    // till is number 3 and the next waiter number 2.
    const size_t n = 1 + static_cast<size_t>(std::count_if(plan->devices.begin(), plan->devices.end(),
                                                            [&](const BuilderDevice& x) { return x.kind == w; }));
    const auto [x, y] = spot(kCardHeight, column_of_device(w));
    BuilderDevice d{new_piece_id(), w, numbered(text(kind_key(w)), n), std::nullopt, std::nullopt, x, y};
    key = piece_key(PieceKind::device, d.id);
    placed = QRectF(x, y, kCardWidth, kCardHeight);
    // The piece is captured by value, since the function works on whatever plan it is given and
    // must not lean on this call's locals.
    e = [d](const PlanPtr& p) {
      BuilderPlan next = *p;
      next.devices.push_back(d);
      return share(std::move(next));
    };
  } else if (w == "receiptPrinter" || w == "kitchenPrinter") {
    BuilderPrinter pr;
    pr.id = new_piece_id();
    pr.role = w == "receiptPrinter" ? "receipt" : "kitchen";
    const size_t n = 1 + static_cast<size_t>(std::count_if(plan->printers.begin(), plan->printers.end(),
                                                            [&](const BuilderPrinter& x) { return x.role == pr.role; }));
    pr.name = numbered(text(role_key(pr.role)), n);
    pr.connection = "network";
    pr.port = 9100;
    pr.paper_mm = 80;
    std::tie(pr.x, pr.y) = spot(kCardHeight, column_of_printer(pr.role));
    key = piece_key(PieceKind::printer, pr.id);
    placed = QRectF(pr.x, pr.y, kCardWidth, kCardHeight);
    e = [pr](const PlanPtr& p) {
      BuilderPlan next = *p;
      next.printers.push_back(pr);
      return share(std::move(next));
    };
  } else if (w == "section") {
    const auto [x, y] = spot(kSectionHeight, PlanColumn::sections);
    // The first section of a plan becomes its default, as the list is still empty when it is made.
    // Later ones are added as ordinary sections.
    BuilderSection s{new_piece_id(), numbered(text("builder.kind.section"), plan->sections.size() + 1),
                     plan->sections.empty(), {}, {}, {}, x, y};
    key = piece_key(PieceKind::section, s.id);
    placed = QRectF(x, y, kCardWidth, kSectionHeight);
    e = [s](const PlanPtr& p) {
      BuilderPlan next = *p;
      next.sections.push_back(s);
      return share(std::move(next));
    };
  } else {
    return {};
  }
  edit(e);
  // Plans are replaced, not altered, so an unchanged pointer means that the edit was refused. The
  // copy taken at the top keeps the old plan alive, which makes comparing addresses reliable.
  if (!draft_.plan() || draft_.plan() == plan) return {};
  // Must come after the edit: after_change drops selected keys that have no card in the plan, and
  // before the edit this one had none.
  selection_ = {key};
  selected_link_.reset();
  after_change();
  return placed;
}

void BranchBuilderModel::removeSelection() {
  if (selected_link_) {
    unlinkSelected();
    return;
  }
  if (selection_.empty()) return;
  // A copy, because the edit can set off after_change, which erases from selection_ while the
  // removal still needs the keys.
  const std::set<std::string> keys = selection_;
  edit([keys](const PlanPtr& p) { return remove_pieces(p, keys); });
  selection_.clear();
  after_change();
}

void BranchBuilderModel::undo() {
  if (editing_) draft_.undo();
}

void BranchBuilderModel::redo() {
  if (editing_) draft_.redo();
}

void BranchBuilderModel::nudge(double dx, double dy) {
  const PlanPtr& plan = draft_.plan();
  if (!plan || selection_.empty()) return;
  // New places are worked out as absolute positions, so a card at 100, 40 nudged by 10, 0 is sent
  // to 110, 40. Several selected cards move together in a single edit.
  Positions moved;
  for (const auto& b : boxes_of(*plan)) {
    if (selection_.count(b.key)) moved[b.key] = {b.x + dx, b.y + dy};
  }
  edit([moved](const PlanPtr& p) { return move_pieces(p, moved); });
}

// Draws a link between two pieces named by their keys. True means that the pair can take a link
// and the edit was handed over; false covers a locked builder, a key that does not parse and a
// pair that does not fit. Dropping a piece on itself is refused without a notice.
bool BranchBuilderModel::link(const QString& fromKey, const QString& toKey) {
  if (!editing_ || !draft_.plan()) return false;
  PieceRef from, to;
  try {
    from = PieceRef::parse(fromKey.toStdString());
    to = PieceRef::parse(toKey.toStdString());
  } catch (const PlanFormatError&) {
    return false;
  }
  if (!link_kind_for(*draft_.plan(), from, to)) {
    // Dropped on a piece that cannot take this link: say so.
    if (from.key() != to.key()) notify(NoticeKind::Info, qtext("builder.cantLink"));
    return false;
  }
  edit([from, to](const PlanPtr& p) { return add_link(p, from, to); });
  return true;
}

void BranchBuilderModel::unlinkSelected() {
  const PlanPtr& plan = draft_.plan();
  if (!plan || !selected_link_) return;
  const auto links = links_of(*plan);
  if (std::find(links.begin(), links.end(), *selected_link_) == links.end()) return;
  // Copied out before the reset below empties selected_link_, since the edit needs the link's
  // value to find it in the plan.
  const PlanLink l = *selected_link_;
  selected_link_.reset();
  edit([l](const PlanPtr& p) { return remove_link(p, l); });
  after_change();
}

void BranchBuilderModel::setName(const QString& name) {
  const auto ref = single_selected();
  if (!ref || !draft_.plan()) return;
  const std::string n = name.toStdString();
  // The same text again makes no new plan, so leaving the name field untouched does not count as
  // an edit.
  if (piece_name(*draft_.plan(), ref) == n) return;
  edit([ref = *ref, n](const PlanPtr& p) {
    BuilderPlan next = *p;
    for (auto& d : next.devices) {
      if (ref.kind == PieceKind::device && d.id == ref.id) d.name = n;
    }
    for (auto& pr : next.printers) {
      if (ref.kind == PieceKind::printer && pr.id == ref.id) pr.name = n;
    }
    for (auto& s : next.sections) {
      if (ref.kind == PieceKind::section && s.id == ref.id) s.name = n;
    }
    return share(std::move(next));
  });
}

// Changes one field on a copy of the selected printer, then swaps the copy into the plan by id. An
// unknown field, or a value that its field does not take, returns before the edit and leaves the
// plan as it was.
void BranchBuilderModel::setPrinterField(const QString& field, const QString& value) {
  const BuilderPrinter* current = selected_printer();
  if (!current) return;
  BuilderPrinter p = *current;
  const std::string v = value.toStdString();
  const std::string f = field.toStdString();
  if (f == "connection" && (v == "network" || v == "usb" || v == "bluetooth")) {
    // A network printer keeps its port (9100 when it had none); the others
    // have none. The address and the host stay for a switch back.
    p.connection = v;
    // Switching to USB and back loses a custom port: 9101 becomes empty with USB, and the return
    // to network finds none and sets 9100.
    p.port = v == "network" ? std::optional<int64_t>(current->port.value_or(9100)) : std::nullopt;
  } else if (f == "ip") {
    const std::string trimmed = trim_text(v);
    p.ip = trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
  } else if (f == "port") {
    p.port = ::palvo::kit::parse_port(QString::fromStdString(v));
  } else if (f == "paper") {
    bool ok = false;
    const int mm = value.toInt(&ok);
    // Two paper widths are accepted, 58 and 80. Any other number, or text that is not a number, is
    // ignored.
    if (!ok || (mm != 58 && mm != 80)) return;
    p.paper_mm = mm;
  } else if (f == "brand") {
    p.brand = v.empty() || v == kNone ? std::nullopt : std::optional<std::string>(v);
  } else if (f == "host") {
    // A host must be a device of the current plan, so that the printer does not point at a slot
    // that is not there.
    if (v != kNone && (!draft_.plan() || !draft_.plan()->device(v))) return;
    p.host_device_id = v == kNone ? std::nullopt : std::optional<std::string>(v);
  } else {
    return;
  }
  if (p == *current) return;
  edit([p](const PlanPtr& plan) {
    BuilderPlan next = *plan;
    for (auto& x : next.printers) {
      if (x.id == p.id) x = p;
    }
    return share(std::move(next));
  });
}

// Sets or clears a link from a panel's checkbox. Unlike link, it stays silent when the pair cannot
// be joined.
void BranchBuilderModel::toggleLink(const QString& fromKey, const QString& toKey, bool on) {
  if (!draft_.plan()) return;
  PieceRef from, to;
  try {
    from = PieceRef::parse(fromKey.toStdString());
    to = PieceRef::parse(toKey.toStdString());
  } catch (const PlanFormatError&) {
    return;
  }
  const auto kind = link_kind_for(*draft_.plan(), from, to);
  if (!kind) return;
  if (on) {
    edit([from, to](const PlanPtr& p) { return add_link(p, from, to); });
    return;
  }
  // The link as the plan lists it (its ends in the plan's own direction).
  for (const auto& l : links_of(*draft_.plan())) {
    // The kind must match too, since one pair of pieces can be joined twice: a till may print its
    // receipts on a printer and also be that printer's host. Comparing ends alone could remove the
    // wrong one.
    if (l.kind != *kind) continue;
    // Either order of the ends is accepted, because the caller's from and to need not follow the
    // direction in which the plan lists the link.
    const bool same = (l.from.id == from.id && l.to.id == to.id) || (l.from.id == to.id && l.to.id == from.id);
    if (same) {
      edit([l](const PlanPtr& p) { return remove_link(p, l); });
      return;
    }
  }
}

void BranchBuilderModel::setReceiptPrinter(const QString& printerId) {
  const auto ref = single_selected();
  if (!ref || ref->kind != PieceKind::device || !draft_.plan()) return;
  if (printerId == kNone) {
    edit([id = ref->id](const PlanPtr& p) {
      const auto* d = p->device(id);
      // A device that has no printer already is left alone, and returning the same plan says that
      // nothing changed.
      if (!d || !d->receipt_printer_id) return p;
      BuilderPlan next = *p;
      for (auto& x : next.devices) {
        if (x.id == id) x.receipt_printer_id.reset();
      }
      return share(std::move(next));
    });
    return;
  }
  const PieceRef printer{PieceKind::printer, printerId.toStdString()};
  edit([from = *ref, printer](const PlanPtr& p) { return add_link(p, from, printer); });
}

void BranchBuilderModel::bindDevice(const QString& deviceId) {
  const auto ref = single_selected();
  if (!ref || ref->kind != PieceKind::device || !draft_.plan()) return;
  const std::string v = deviceId.toStdString();
  const std::optional<std::string> bound = v == kNone ? std::nullopt : std::optional<std::string>(v);
  // Only a device registered in this branch can be bound; an id the view did not bring is ignored.
  if (bound && !registered_.count(*bound)) return;
  edit([slot = ref->id, bound](const PlanPtr& p) {
    BuilderPlan next = *p;
    bool changed = false;
    for (auto& d : next.devices) {
      // Keeps a registered device in one slot at most. If slot A holds a device and it is bound to
      // slot B, the same pass empties A and fills B. Choosing "no device" empties the chosen slot
      // and leaves the others as they are.
      const std::optional<std::string> want = d.id == slot ? bound : (bound && d.device_id == bound ? std::nullopt : d.device_id);
      if (want != d.device_id) {
        d.device_id = want;
        changed = true;
      }
    }
    return changed ? share(std::move(next)) : p;
  });
}

// Works as a toggle for the selected section. With three of five categories here, all five are
// routed here; with five of five here, they are routed to no section.
void BranchBuilderModel::routeAllCategories() {
  const auto ref = single_selected();
  if (!ref || ref->kind != PieceKind::section || !draft_.plan() || !view_) return;
  const auto* s = draft_.plan()->section(ref->id);
  if (!s) return;
  std::vector<std::string> ids;
  bool all_here = true;
  for (const auto& c : view_->categories) {
    ids.push_back(c.id);
    all_here = all_here && contains_id(s->category_ids, c.id);
  }
  // With no categories all_here would still be true from its starting value, so the method stops
  // before acting on it.
  if (ids.empty()) return;
  const std::optional<std::string> target = all_here ? std::nullopt : std::optional<std::string>(s->id);
  edit([ids, target](const PlanPtr& p) { return route_categories(p, ids, target); });
}

void BranchBuilderModel::retryPlan() {
  if (container() && !branch().empty()) container()->invalidate(branchPlanProvider, branch());
}

QString BranchBuilderModel::counts() const {
  const PlanPtr& plan = draft_.plan();
  if (!plan) return {};
  Json a = Json::object();
  a.add("devices", static_cast<int64_t>(plan->devices.size()));
  a.add("printers", static_cast<int64_t>(plan->printers.size()));
  a.add("sections", static_cast<int64_t>(plan->sections.size()));
  return qtext("builder.counts", a);
}

void BranchBuilderModel::openItemRouting() {
  if (container()) container()->notifier(routerLocationProvider).go("/settings/kitchen-routing");
}

void BranchBuilderModel::setDefaultSection() {
  const auto ref = single_selected();
  if (!ref || ref->kind != PieceKind::section) return;
  edit([id = ref->id](const PlanPtr& p) { return set_default_section(p, id); });
}

void BranchBuilderModel::setTillPrintsKitchen(bool on) {
  if (!draft_.plan() || draft_.plan()->till_prints_kitchen == on) return;
  edit([on](const PlanPtr& p) {
    BuilderPlan next = *p;
    next.till_prints_kitchen = on;
    return share(std::move(next));
  });
}

void BranchBuilderModel::routeCategory(const QString& categoryId, bool here) {
  const auto ref = single_selected();
  if (!ref || ref->kind != PieceKind::section) return;
  // No target means that the category goes to no section, which is how an unticked row takes it
  // out.
  const std::optional<std::string> target = here ? std::optional<std::string>(ref->id) : std::nullopt;
  edit([c = categoryId.toStdString(), target](const PlanPtr& p) { return route_category(p, c, target); });
}

// Without add, the key replaces the selection, and an empty key clears it, which is what
// clearSelection relies on. With add, a key already selected is taken out and a new one joins. A
// selected link is given up in either case, so pieces and a link are not selected together.
void BranchBuilderModel::select(const QString& key, bool add) {
  const std::string k = key.toStdString();
  selected_link_.reset();
  // A setup code belongs to the slot it was made for: gone with the selection.
  issued_code_.clear();
  issued_expiry_.clear();
  if (!add) selection_.clear();
  if (add && selection_.count(k)) {
    selection_.erase(k);
  } else if (!k.empty()) {
    selection_.insert(k);
  }
  ++revision_;
  emit changed();
}

// The index counts through links_of for the current plan. It is turned into the link's value at
// once, because positions shift with edits. An index past the end selects no link.
void BranchBuilderModel::selectLink(int index) {
  // Choosing a link clears the pieces; choosing none leaves them alone.
  if (index >= 0) selection_.clear();
  selected_link_.reset();
  if (index >= 0 && draft_.plan()) {
    const auto links = links_of(*draft_.plan());
    if (static_cast<size_t>(index) < links.size()) selected_link_ = links[static_cast<size_t>(index)];
  }
  ++revision_;
  emit changed();
}

// Finds the present index of the remembered link, for readers that work with positions in
// links_of. The answer is empty when the link has left the plan.
std::optional<size_t> BranchBuilderModel::selected_link() const {
  if (!selected_link_ || !draft_.plan()) return std::nullopt;
  const auto links = links_of(*draft_.plan());
  const auto at = std::find(links.begin(), links.end(), *selected_link_);
  if (at == links.end()) return std::nullopt;
  return static_cast<size_t>(at - links.begin());
}

void BranchBuilderModel::clearSelection() { select(QString()); }

// Must come before the first drag_to, so the moves that follow belong to one gesture in the draft.
void BranchBuilderModel::begin_drag() {
  if (editing_ && canEdit()) draft_.begin_gesture();
}

// Takes absolute positions for the dragged cards, not steps, so a skipped call does no harm: the
// next one puts the cards where they belong. The positions are captured by reference and hold only
// for the length of this call.
void BranchBuilderModel::drag_to(const Positions& positions) {
  if (!editing_ || !canEdit()) return;
  draft_.live([&positions](const PlanPtr& p) { return move_pieces(p, positions); });
}

// Nothing is left to do at the end, as drag_to has already put each move into the draft.
void BranchBuilderModel::end_drag() {}

// ---- save, discard, versions ----

void BranchBuilderModel::save() {
  // A second save cannot start while one is under way, and a plan with blocking problems is not
  // sent. A base is needed as well, since its version goes into the request.
  if (saving_ || !canEdit() || !draft_.base() || !view_ || blockingCount() > 0) return;
  api::SavePlanRequest body;
  body.branch_id = branch();
  // The version the edits were built on, not the newest one in view_. If someone saved in between,
  // the number no longer matches, and the service can refuse instead of overwriting their plan.
  body.expected_version = draft_.base()->version;
  body.plan = to_wire(draft_.plan() ? *for_service(draft_.plan()) : BuilderPlan{});
  saving_ = true;
  emit changed();
  write<api::BranchPlanView>(
      [body](api::DashboardApi& a) { return a.branch_plan().save_plan(body); }, {kPlanPath, "/kitchen"},
      [this](const api::BranchPlanView& view) {
        saving_ = false;
        view_ = view;
        registered_.clear();
        for (const auto& d : view.devices) registered_[d.id] = d;
        PlanPtr plan;
        try {
          plan = localized(view);
          remember_names(view, *plan);
        } catch (const std::exception&) {
          // The save went through even if the answer cannot be read, so the draft's own plan is
          // kept and adopted under the new version.
          plan = draft_.plan();
        }
        // Comes after the view and the devices are in place, so that whatever the draft's change
        // sets off reads the state that belongs to the new version.
        draft_.adopt(plan, view.version);
      },
      [] {
        WriteNotice n{"builder.saved"};
        n.report_failure = false;  // reported below: a conflict's toast carries an action
        return n;
      }(),
      [this](std::exception_ptr error) {
        // The edits, their history and the base stay. On a conflict the newer
        // plan is fetched, so the overtaken banner offers to load it too.
        saving_ = false;
        bool conflict = false;
        try {
          if (error) std::rethrow_exception(error);
        } catch (const api::ApiException& e) {
          // Both the status and the code must match. Another 409 is shown as an ordinary error,
          // without fetching the plan again.
          conflict = e.status() == 409 && e.code() == std::optional<std::string>("PLAN_CHANGED");
        } catch (...) {
        }
        if (conflict) {
          if (!branch().empty()) container()->invalidate(branchPlanProvider, branch());
          emit conflicted(error_text(error));
        } else {
          notify_error(error);
        }
        emit changed();
      });
}

// Answers whether the model may follow the shell to another branch now. With unsaved edits it says
// no, remembers the branch and asks the user; answerScopeChange picks the matter up from there.
bool BranchBuilderModel::branch_may_change(const std::string& next) {
  // One question at a time; the shell's later moves wait for its answer.
  if (asked_branch_) return false;
  if (!dirty()) return true;
  asked_branch_ = next;
  emit scopeLeaveAsked();
  return false;
}

void BranchBuilderModel::answerScopeChange(bool leave) {
  if (!asked_branch_) return;
  std::string next = *asked_branch_;
  // Cleared before acting on the answer, so that branch_may_change is free to answer again when
  // the move or the reset picker leads back to it.
  asked_branch_.reset();
  if (leave) {
    // Where the header's picker is now (it may have moved on while asking).
    if (container()) next = container()->read(scopeProvider).branch_id.value_or("");
    // The edits go with this branch's builder; the next branch starts afresh.
    move_to_branch(next);
    return;
  }
  // The header's picker shows the branch still being edited again; that
  // change comes back here as no change.
  if (container()) {
    container()->notifier(scopeProvider).set_branch(branch().empty() ? std::nullopt
                                                                      : std::optional<std::string>(branch()));
  }
}

void BranchBuilderModel::discard() {
  draft_.discard();
  selection_.clear();
  selected_link_.reset();
  // Also fetches the plan again, so the user goes on from what the service holds now and not just
  // from the base the edits began with.
  if (!branch().empty()) container()->invalidate(branchPlanProvider, branch());
  after_change();
}

// Puts an older version into the draft as an unsaved change and unlocks editing. The service hears
// of it when the user saves. A version that is not in the fetched list does nothing.
void BranchBuilderModel::loadVersion(int version) {
  if (!canEdit() || !view_ || branch().empty()) return;
  for (const auto& v : version_views_) {
    if (v.version != version) continue;
    BuilderPlan plan;
    try {
      plan = guard_service_plan(from_wire(v.plan));
    } catch (const std::exception&) {
      plan_error_ = qtext("builder.planUnreadable");
      emit changed();
      return;
    }
    // An old version can name devices and categories the branch no longer has. Slots lose such a
    // device and sections such categories, while the pieces themselves stay.
    std::set<std::string> devices, categories;
    for (const auto& d : view_->devices) devices.insert(d.id);
    for (const auto& c : view_->categories) categories.insert(c.id);
    for (auto& d : plan.devices) {
      if (d.device_id && !devices.count(*d.device_id)) d.device_id.reset();
    }
    for (auto& s : plan.sections) {
      std::erase_if(s.category_ids, [&](const std::string& id) { return !categories.count(id); });
    }
    draft_.replace(share(std::move(plan)));
    editing_ = true;
    emit changed();
    return;
  }
}

// Asks for a code for the selected slot. The request carries the plan's slot id, not a registered
// device's, so it also serves a slot that no device has claimed.
void BranchBuilderModel::issueSetupCode() {
  const auto ref = single_selected();
  // Anyone who sees the slot may ask; the service decides who gets a code, and says why not.
  if (!ref || ref->kind != PieceKind::device || !draft_.base()) return;
  // A code can be made only for a slot the service knows: a saved one.
  if (!selected()["savedSlot"].toBool()) return;
  api::CreateActivationCodeRequest body;
  body.branch_id = branch();
  body.slot_id = ref->id;
  write<api::ActivationCode>(
      [body](api::DashboardApi& a) { return a.devices().create_code(body); }, {"/devices"},
      [this, slot = ref->key()](const api::ActivationCode& c) {
        // The slot's panel went away meanwhile (another piece chosen): the code goes too.
        const auto now_selected = single_selected();
        // Compared by key, because the answer comes later: a code made for one slot must not
        // appear in the panel of another.
        if (!now_selected || now_selected->key() != slot) return;
        issued_code_ = c.code;
        // Against the formatter's own clock: a time today, a date otherwise.
        issued_expiry_ = container()->read(formatProvider).fmt_stamp(c.expires_at);
        emit changed();
      },
      WriteNotice::none());
}

// The code and its expiry are cleared together, as in select, so that an old expiry never stands
// beside a new code.
void BranchBuilderModel::forgetIssuedCode() {
  issued_code_.clear();
  issued_expiry_.clear();
  emit changed();
}

}  // namespace palvo::app::admin
