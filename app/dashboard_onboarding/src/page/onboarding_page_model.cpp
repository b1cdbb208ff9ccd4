/*
 * Turns the organisation's onboarding status into what the page shows, and carries the user
 * through the steps until they skip or finish. reload() sets up the reads, and each callback
 * stores its result and signals its own part of the page. The step getters work everything out
 * again from status_in_use() and current_ on each call, so a change to either needs only the
 * changed signal. Retrying, refreshing and warming go through the container and do nothing without
 * it.
 */
#include "onboarding_page_model.h"

#include "onb_providers.h"

#include "palvo/app/catalog/menu_providers.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"

#include <QTimer>

namespace palvo::app::onboarding {

namespace {
const char* tone_name(DiscTone tone) {
  switch (tone) {
    case DiscTone::accent: return "accent";
    case DiscTone::success: return "success";
    // Breaks out instead of returning, so the last line also covers a value outside the enum.
    case DiscTone::neutral: break;
  }
  return "neutral";
}
}  // namespace

OnboardingPageModel::OnboardingPageModel(QObject* parent) : ScreenModel(parent) {}

// The status returned by finish() wins over the one read, so later reads no longer alter the steps
// once the onboarding is complete. The pointer leads into a member and holds only until that
// member is assigned again; callers use it at once and do not keep it.
const api::OnboardingStatus* OnboardingPageModel::status_in_use() const {
  if (completed_) return &*completed_;
  return read_ ? &*read_ : nullptr;
}

bool OnboardingPageModel::canComplete() const {
  const auto* s = status_in_use();
  return s && s->can_complete;
}

// Until goTo() sets current_, the page follows the first incomplete step, so a fresh status can
// move it forward by itself. After that it stays where the user put it.
int OnboardingPageModel::currentIndex() const { return current_ ? *current_ : first_incomplete(map()); }

QString OnboardingPageModel::currentKey() const {
  // The index needs no test here as long as goTo() clamps current_ and first_incomplete() answers
  // with an existing step.
  return QString::fromUtf8(onb_steps()[static_cast<size_t>(currentIndex())].key);
}

QString OnboardingPageModel::currentIcon() const {
  return QString::fromUtf8(onb_steps()[static_cast<size_t>(currentIndex())].icon);
}

int OnboardingPageModel::currentCount() const {
  return static_cast<int>(step_count(map(), onb_steps()[static_cast<size_t>(currentIndex())].key));
}

QVariantList OnboardingPageModel::rows() const {
  QVariantList out;
  // map() builds a new map on each call, so it is taken once here, and the rows all describe the
  // same state.
  const StepMap steps = map();
  const int current = currentIndex();
  const bool complete = canComplete();
  const auto& all = onb_steps();
  for (int i = 0; i < kStepCount; ++i) {
    const auto& info = all[static_cast<size_t>(i)];
    const StepRow r = step_row(i, steps, current, complete);
    QVariantMap m;
    m["index"] = i;
    m["key"] = QString::fromUtf8(info.key);
    m["stage"] = QString::fromUtf8(stage_name(info.stage));
    // Marks where a stage begins by comparing with the row before: stages A, A, B give true,
    // false, true. This relies on the steps of a stage standing next to each other in onb_steps().
    m["stageFirst"] = i == 0 || all[static_cast<size_t>(i - 1)].stage != info.stage;
    m["done"] = r.done;
    m["optional"] = r.optional;
    m["locked"] = r.locked;
    m["current"] = r.current;
    m["count"] = static_cast<int>(r.count);
    m["countLine"] = r.count_line;
    m["tone"] = QString::fromUtf8(tone_name(r.tone));
    m["glyph"] = QString::fromStdString(r.glyph);
    m["outline"] = r.outline;
    out.push_back(m);
  }
  return out;
}

QVariantList OnboardingPageModel::tiles() const {
  QVariantList out;
  const StepMap steps = map();
  for (const auto& t : mirror_tiles()) {
    const auto it = steps.find(t.key);
    QVariantMap m;
    m["key"] = QString::fromUtf8(t.key);
    m["labelKey"] = QString::fromUtf8(t.label_key);
    m["icon"] = QString::fromUtf8(t.icon);
    m["accent"] = QString::fromUtf8(accent_name(t.accent));
    // A tile whose key the status does not mention is shown as not live, with a count of 0.
    m["live"] = it != steps.end() && it->second.done;
    m["count"] = it != steps.end() ? static_cast<int>(it->second.count) : 0;
    out.push_back(m);
  }
  return out;
}

double OnboardingPageModel::coverage() const {
  const auto* s = status_in_use();
  return s ? coverage_fraction(s->recipe_coverage) : 0.0;
}

int OnboardingPageModel::coveragePercent() const {
  const auto* s = status_in_use();
  return s ? coverage_percent(s->recipe_coverage) : 0;
}

bool OnboardingPageModel::salesLive() const {
  const StepMap steps = map();
  const auto it = steps.find("first_order");
  // A status without this step, or no status at all, counts as not done.
  return it != steps.end() && it->second.done;
}

bool OnboardingPageModel::orgProfileDone() const {
  const StepMap steps = map();
  const auto it = steps.find("org_profile");
  return it != steps.end() && it->second.done;
}

QString OnboardingPageModel::orgName() const { return org_name_.trimmed(); }

void OnboardingPageModel::reload() {
  if (org().empty()) return;
  watch(onboardingStatusProvider, org(), [this](const AsyncValue<api::OnboardingStatus>& v) {
    // A read without a value leaves the earlier status in place, so the page keeps its content
    // during a refresh.
    if (v.has_value()) read_ = *v.value;
    // An error that still carries a value is not a failure here, because there is something to
    // show.
    failed_ = v.has_error() && !v.has_value();
    emit_once_read(&OnboardingPageModel::changed);
  });
  follow(onbOrgProvider, org(), [this](const AsyncValue<api::Org>& v) {
    if (!v.has_value()) return;
    org_name_ = QString::fromStdString(v.value->name);
    logo_url_ = QString::fromStdString(v.value->logo_url.value_or(""));
    emit_once_read(&OnboardingPageModel::orgChanged);
  });
  follow(menu::menuCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::Category>>& v) {
    categories_loaded_ = v.has_value();
    // Same rule as for the status: only an error with no value raises the failure block, and its
    // message is emptied otherwise.
    categories_failed_ = v.has_error() && !v.has_value();
    categories_error_ = categories_failed_ ? error_text(v.error) : QString();
    categories_loading_ = v.is_loading();
    category_count_ = v.has_value() ? static_cast<int>(v.value->size()) : 0;
    emit_once_read(&OnboardingPageModel::categoriesChanged);
  });
  follow(menu::menuCatalogProvider, menu::CatalogQuery{.org_id = org()},
         [this](const AsyncValue<api::PaginatedMenuItems>& v) {
           // A failed first read shows the failure block (with its retry), not a placeholder;
           // the block stays while the retry reads.
           items_loading_ = v.is_loading();
           if (!v.has_value()) {
             if (v.has_error() && !v.is_loading()) items_error_ = error_text(v.error);
             emit_once_read(&OnboardingPageModel::itemsChanged);
             return;
           }
           items_error_.clear();
           recipe_items_.clear();
           for (const auto& item : v.value->data) {
             // The cap counts the items taken, so a menu of 20 gives the first 8 and a menu of 3
             // gives all 3.
             if (recipe_items_.size() >= kRecipeItems) break;
             const BilingualName name = BilingualName::of(item.name, &item.name_translations);
             recipe_items_.push_back(QVariantMap{{"id", QString::fromStdString(item.id)},
                                                 {"name", QString::fromStdString(name.shown(lang()))}});
           }
           // Nothing sets this back to false. A later read without a value returns above and
           // leaves both the flag and the list as they were.
           items_loaded_ = true;
           emit_once_read(&OnboardingPageModel::itemsChanged);
         });
}

void OnboardingPageModel::retryCategories() {
  if (!container() || org().empty()) return;
  container()->invalidate(menu::menuCategoriesProvider, org());
}

void OnboardingPageModel::retryItems() {
  if (!container() || org().empty()) return;
  // The query has to be the same as the one reload() follows, since its key text decides which
  // cached read is dropped.
  container()->invalidate(menu::menuCatalogProvider, menu::CatalogQuery{.org_id = org()}.key_text());
}

void OnboardingPageModel::goTo(int index) {
  // Ends the automatic choice of step, even when the index equals the one already shown. back() on
  // step 0 asks for -1 and relies on the clamp.
  current_ = clamp_step(index);
  emit changed();
}

void OnboardingPageModel::select(int index) {
  // Only the last move, going live, is held back here. next() calls goTo() directly and does not
  // pass this test, which is why finish() asks canComplete() again.
  if (index == kGoLive && !canComplete()) return;
  goTo(index);
}

void OnboardingPageModel::go(const std::string& location) {
  if (container()) container()->notifier(routerLocationProvider).go(location);
}

void OnboardingPageModel::skip() {
  if (!container()) return;
  // Recorded before moving, so that the redirect to the onboarding is already off when home opens.
  container()->notifier(onboardingSkippedProvider).skip();
  go("/");
}

void OnboardingPageModel::finish() {
  // finishing_ stays true after a success and is cleared only by a failure, so a second press
  // cannot send the completion again while the celebration shows.
  if (finishing_ || celebrating_ || !canComplete() || org().empty()) return;
  finishing_ = true;
  emit changed();
  // Copied so that the request and the path to read again name the same organisation, whatever
  // org() returns by then.
  const std::string org_id = org();
  write<api::OnboardingStatus>(
      [org_id](api::DashboardApi& api) { return api.orgs().complete_onboarding(org_id); },
      // The status read again is what turns the redirect off, also when the page has closed.
      {onb_status_path(org_id)},
      [this](const api::OnboardingStatus& done) {
        // Turns the redirect off at once, without waiting for the status to be read again before
        // the timer leaves for home.
        container()->notifier(onboardingSkippedProvider).skip();
        completed_ = done;
        celebrating_ = true;
        emit changed();
        // A child timer: leaving the page ends it, and nothing navigates.
        QTimer::singleShot(kCelebrationMs, this, [this] { go("/"); });
      },
      WriteNotice::none(),
      [this](std::exception_ptr) {
        // Lets the user press again after a failure; completed_ and celebrating_ were never set.
        finishing_ = false;
        emit changed();
      });
}

void OnboardingPageModel::refreshStatus() {
  if (!container() || org().empty()) return;
  refresh_status(*container(), org());
  // After a failed read the provider itself is invalidated as well, so the load error's button
  // leads to a new attempt.
  if (failed_) container()->invalidate(onboardingStatusProvider, org());
}

// Picks the reads by step key, and `form` adds those of the dialog. For "recipes" the body warms
// the categories and the catalogue; with `form` true the item dialog's own reads follow. "addons"
// warms nothing unless `form` is true, and an unknown key does nothing.
void OnboardingPageModel::warm(const QString& stepKey, bool form) {
  if (!container() || org().empty()) return;
  Container& c = *container();
  const std::string key = stepKey.toStdString();
  if (key == "org_profile") {
    dash_warm(c, onbOrgProvider, org());
  } else if (key == "menu_items" || key == "recipes") {
    dash_warm(c, menu::menuCategoriesProvider, org());
    // Uses the same query as reload(), so the warmed entry is the one the page reads.
    if (key == "recipes") prefetch(c, menu::menuCatalogProvider, menu::CatalogQuery{.org_id = org()});
    if (form) {
      // Everything the item dialog reads as it opens: its lists and the organisation's tax.
      warm_setup_dialog(c, c.read(areaOpenersProvider).item_dialog, org());
      dash_warm(c, menu::addonItemsProvider, org());
      prefetch(c, menu::modifierGroupsProvider, menu::GroupListKey{.org_id = org()});
      dash_warm(c, onbOrgProvider, org());
    }
  } else if (key == "ingredients" && form) {
    dash_warm(c, menu::ingredientCategoriesProvider, org());
  } else if (key == "addons" && form) {
    prefetch(c, menu::modifierGroupsProvider, menu::GroupListKey{.org_id = org()});
  } else if (key == "branch" && form) {
    warm_setup_dialog(c, c.read(areaOpenersProvider).branch_dialog, org());
  } else if (key == "team" && form) {
    warm_setup_dialog(c, c.read(areaOpenersProvider).user_dialog, org());
  }
}

void OnboardingPageModel::warmItem(const QString& itemId) {
  warm(QStringLiteral("recipes"), true);
  if (container() && !itemId.isEmpty()) dash_warm(*container(), menu::menuItemFullProvider, itemId.toStdString());
}

void OnboardingPageModel::warmHome() {
  if (!container()) return;
  Container& c = *container();
  const auto hooks = c.read(routePrefetchHooksProvider);
  // The hooks may be absent, and so may the entry for home; in either case nothing is warmed.
  if (!hooks) return;
  if (const RoutePrefetchHook* hook = hooks->find("/")) (*hook)(DashPrefetcher(c), prefetch_scope(c));
}

namespace {

// The member pointer selects which opener to look up, so the three getters share one path. The
// result is empty without a container or when that opener is not set.
QString dialog_of(Container* c, std::optional<SetupDialogOpener> AreaOpeners::*which) {
  if (c == nullptr) return {};
  const AreaOpeners openers = c->read(areaOpenersProvider);
  const auto& opener = openers.*which;
  return opener ? QString::fromStdString(opener->dialog) : QString();
}

}  // namespace

QString OnboardingPageModel::itemDialog() const { return dialog_of(container(), &AreaOpeners::item_dialog); }
QString OnboardingPageModel::branchDialog() const { return dialog_of(container(), &AreaOpeners::branch_dialog); }
QString OnboardingPageModel::userDialog() const { return dialog_of(container(), &AreaOpeners::user_dialog); }

QVariantMap OnboardingPageModel::item_price_messages() {
  return {{"notANumber", QStringLiteral("onboarding.form.notANumber")},
          {"priceMin", QStringLiteral("onboarding.form.priceMin")},
          {"readsWhole", true}};
}

}  // namespace palvo::app::onboarding
