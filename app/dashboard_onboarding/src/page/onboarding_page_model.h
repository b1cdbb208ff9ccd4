#pragma once
// The onboarding page: the organisation's status from the service, the step
// the user is on (the first one still to do until the user moves), the
// readiness figure, the navigator's rows, the preview's tiles, and the two
// ways out: skipping (nothing is sent) and finishing (the celebration, then home).

#include "onb_steps.h"

#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace palvo::app::onboarding {

class OnboardingPageModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // A status is in use (read, or returned by the finish).
  Q_PROPERTY(bool ready READ ready NOTIFY changed)
  // The status read failed with nothing to show.
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(int percent READ percent NOTIFY changed)
  Q_PROPERTY(QString cheerKey READ cheerKey NOTIFY changed)
  Q_PROPERTY(bool canComplete READ canComplete NOTIFY changed)
  Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
  Q_PROPERTY(QString currentKey READ currentKey NOTIFY changed)
  Q_PROPERTY(QString currentIcon READ currentIcon NOTIFY changed)
  // What the current step holds (the status's count).
  Q_PROPERTY(int currentCount READ currentCount NOTIFY changed)
  Q_PROPERTY(int stepCount READ stepCount CONSTANT)
  // The navigator: {index, key, stage, stageFirst, done, optional, locked,
  // current, count, countLine, tone, glyph, outline}.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  // The preview's tiles: {key, labelKey, icon, accent, live, count}.
  Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
  Q_PROPERTY(int coveragePercent READ coveragePercent NOTIFY changed)
  Q_PROPERTY(double coverage READ coverage NOTIFY changed)
  Q_PROPERTY(bool salesLive READ salesLive NOTIFY changed)
  Q_PROPERTY(bool orgProfileDone READ orgProfileDone NOTIFY changed)
  Q_PROPERTY(QString orgName READ orgName NOTIFY orgChanged)
  Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY orgChanged)
  Q_PROPERTY(bool finishing READ finishing NOTIFY changed)
  Q_PROPERTY(bool celebrating READ celebrating NOTIFY changed)
  // The menu items step: the organisation's categories are loaded, and how many.
  Q_PROPERTY(bool categoriesLoaded READ categoriesLoaded NOTIFY categoriesChanged)
  Q_PROPERTY(bool categoriesFailed READ categoriesFailed NOTIFY categoriesChanged)
  Q_PROPERTY(int categoryCount READ categoryCount NOTIFY categoriesChanged)
  // Why the categories' first read failed (the failure block's message), and
  // whether they are being read again.
  Q_PROPERTY(QString categoriesError READ categoriesError NOTIFY categoriesChanged)
  Q_PROPERTY(bool categoriesLoading READ categoriesLoading NOTIFY categoriesChanged)
  // The recipes step: the first items of the menu ({id, name}, the Arabic name in Arabic).
  Q_PROPERTY(QVariantList recipeItems READ recipeItems NOTIFY itemsChanged)
  Q_PROPERTY(bool itemsLoaded READ itemsLoaded NOTIFY itemsChanged)
  // The items read failed with nothing to show: its message ("" otherwise).
  Q_PROPERTY(QString itemsError READ itemsError NOTIFY itemsChanged)
  // The items are being read (again, under a failure block: its retry spins).
  Q_PROPERTY(bool itemsLoading READ itemsLoading NOTIFY itemsChanged)
  // The onboarding's words for the item dialog's price checks (a price that is
  // not a number, a negative one), which the menu's dialog does not make.
  Q_PROPERTY(QVariantMap itemPriceMessages READ itemPriceMessages CONSTANT)
  // The other areas' dialogs the steps open in place: the menu's item dialog,
  // the administration's branch and account dialogs (their QML addresses; ""
  // when the program has none, and the step then offers no form).
  Q_PROPERTY(QString itemDialog READ itemDialog NOTIFY attachedChanged)
  Q_PROPERTY(QString branchDialog READ branchDialog NOTIFY attachedChanged)
  Q_PROPERTY(QString userDialog READ userDialog NOTIFY attachedChanged)

 public:
  explicit OnboardingPageModel(QObject* parent = nullptr);

  bool ready() const { return status_in_use() != nullptr; }
  bool failed() const { return failed_ && !completed_; }
  int percent() const { return ready_percent(status_in_use()); }
  QString cheerKey() const { return QString::fromUtf8(cheer_key(percent())); }
  bool canComplete() const;
  int currentIndex() const;
  QString currentKey() const;
  QString currentIcon() const;
  int currentCount() const;
  int stepCount() const { return kStepCount; }
  QVariantList rows() const;
  QVariantList tiles() const;
  int coveragePercent() const;
  double coverage() const;
  bool salesLive() const;
  bool orgProfileDone() const;
  QString orgName() const;
  QString logoUrl() const { return logo_url_; }
  bool finishing() const { return finishing_; }
  bool celebrating() const { return celebrating_; }
  bool categoriesLoaded() const { return categories_loaded_; }
  bool categoriesFailed() const { return categories_failed_; }
  int categoryCount() const { return category_count_; }
  QString categoriesError() const { return categories_error_; }
  bool categoriesLoading() const { return categories_loading_; }
  // Reads the categories again (the menu items step's failure block).
  Q_INVOKABLE void retryCategories();
  QVariantList recipeItems() const { return recipe_items_; }
  bool itemsLoaded() const { return items_loaded_; }
  QString itemsError() const { return items_error_; }
  bool itemsLoading() const { return items_loading_; }
  // Reads the items again (the failure block's retry).
  Q_INVOKABLE void retryItems();
  QVariantMap itemPriceMessages() const { return item_price_messages(); }
  static QVariantMap item_price_messages();
  QString itemDialog() const;
  QString branchDialog() const;
  QString userDialog() const;
  // How many items the recipes step lists.
  static constexpr int kRecipeItems = 8;

  // Makes a step current (kept within the steps).
  Q_INVOKABLE void goTo(int index);
  // A navigator row: ignored for a locked one.
  Q_INVOKABLE void select(int index);
  Q_INVOKABLE void back() { goTo(currentIndex() - 1); }
  Q_INVOKABLE void next() { goTo(currentIndex() + 1); }
  // Leaves for home without telling the service; the redirect stays off for this sign-in.
  Q_INVOKABLE void skip();
  // Completes the onboarding (only when the status allows it and the user may).
  Q_INVOKABLE void finish();
  // Reads the status again (after a dialog closed, or from the load error's button).
  Q_INVOKABLE void refreshStatus();
  // Warms what a step's body (or its form, `form` true) reads first, on the
  // user's intent (hover, focus, press) before moving or opening.
  Q_INVOKABLE void warm(const QString& stepKey, bool form = false);
  // The recipes step's button for one item: the item dialog's reads and the item as stored.
  Q_INVOKABLE void warmItem(const QString& itemId);
  // Warms the home page, where skipping leads (the route's own warm-up).
  Q_INVOKABLE void warmHome();
  // How long the celebration shows before the page leaves for home.
  static constexpr int kCelebrationMs = 1800;

 signals:
  void changed();
  void orgChanged();
  void categoriesChanged();
  void itemsChanged();

 protected:
  void reload() override;

 private:
  const api::OnboardingStatus* status_in_use() const;
  StepMap map() const { return steps_by_key(status_in_use()); }
  void go(const std::string& location);

  std::optional<api::OnboardingStatus> read_;
  std::optional<api::OnboardingStatus> completed_;
  std::optional<int> current_;
  bool failed_ = false;
  bool finishing_ = false;
  bool celebrating_ = false;
  QString org_name_, logo_url_;
  bool org_loaded_ = false;
  bool categories_loaded_ = false, categories_failed_ = false;
  int category_count_ = 0;
  QString categories_error_;
  bool categories_loading_ = false;
  QVariantList recipe_items_;
  bool items_loaded_ = false;
  QString items_error_;
  bool items_loading_ = false;
};

}  // namespace palvo::app::onboarding
