#pragma once
// The item studio: one page that edits a whole menu item (basics and picture,
// sizes with a recipe per size, preparation steps, attached modifier groups,
// the item's own options) beside a preview of an order of it. It seeds its
// drafts from the item's studio record, tells which sections differ from what
// was loaded or saved, and saves the changed sections one after another, one
// write each; a failed write stops the save and leaves that section and the
// later ones changed, so the next save starts there. A reload re-seeds only
// the sections the user has not changed.

#include "studio/studio_draft.h"
#include "shared/menu_screen_model.h"

#include "palvo/app/export/picture_choice.h"
#include "palvo/app/state/clock.h"

#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::menu {

// The step library, keyed by organisation id.
extern FutureProvider<std::vector<api::RecipeStepPreset>> stepPresetsProvider;
// The recipe link of one item (the item it follows, the items following it), keyed by the item id.
extern FutureProvider<api::RecipeLinkInfo> recipeLinkProvider;
// The service's preview of one order, keyed by the item id, a newline and the body's text.
extern FutureProvider<api::PreviewResponse> studioPreviewProvider;

// The label of an item's single default size.
inline constexpr const char* kOneSizeLabel = "one_size";
// The next key of a size added on the page and not yet saved: "new-1", "new-2", ... for the whole run.
std::string new_block_key();
// The sizes with one more appended: price "0", a blank line of every own row of
// the grid; a size labelled as the single default one loses that label.
std::vector<SizeBlock> add_size_block(std::vector<SizeBlock> sizes);
// The attached groups as the ingredients each can swap (option lines, then the replaced ingredient).
std::vector<SwapGroup> studio_swap_groups(const api::StudioAggregate& record);

// The section of the page a "tab" query value opens at ("" for none).
std::string studio_section_of_tab(const std::string& tab);
// The preview's price line: base and each option's change, times the quantity,
// and the total, each amount written by `money`; the line reads left to right
// inside Arabic text.
std::string studio_price_line(const api::PreviewPrice& price, int64_t quantity,
                              const std::function<std::string(int64_t)>& money);

class StudioModel : public MenuScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
  // "loading", "failed" or "ready".
  Q_PROPERTY(QString state READ state NOTIFY loadChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY loadChanged)
  Q_PROPERTY(QString title READ title NOTIFY draftChanged)
  Q_PROPERTY(bool storedInactive READ storedInactive NOTIFY loadChanged)
  // The category the record holds (the meal section's slots may admit a whole category).
  Q_PROPERTY(QString storedCategoryId READ storedCategoryId NOTIFY loadChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

  // Basics.
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY draftChanged)
  Q_PROPERTY(QString nameAr READ nameAr WRITE setNameAr NOTIFY draftChanged)
  Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY draftChanged)
  Q_PROPERTY(QString descriptionAr READ descriptionAr WRITE setDescriptionAr NOTIFY draftChanged)
  Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY draftChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY draftChanged)
  Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY readsChanged)
  // The stored picture to show ("" for none), a picked one (a data address), and whether it can go.
  Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY draftChanged)
  Q_PROPERTY(bool imageProcessing READ imageProcessing NOTIFY draftChanged)
  Q_PROPERTY(QString pickedImageUrl READ pickedImageUrl NOTIFY draftChanged)
  Q_PROPERTY(bool canRemoveImage READ canRemoveImage NOTIFY draftChanged)
  Q_PROPERTY(QString imageError READ imageError NOTIFY draftChanged)

  // Sizes: [{key, label, price, cost, costIncomplete, margin, tone, removable}] and the recipe grid.
  Q_PROPERTY(QVariantList sizes READ sizes NOTIFY draftChanged)
  Q_PROPERTY(QVariantMap grid READ grid NOTIFY draftChanged)
  // The item's recipe follows another item's: the grid is read-only.
  Q_PROPERTY(QString recipeSourceName READ recipeSourceName NOTIFY loadChanged)
  // The name of the item whose recipe this one follows ("…" until read); empty when it follows none.
  Q_PROPERTY(QString followsName READ followsName NOTIFY linkChanged)

  Q_PROPERTY(QVariantList steps READ steps NOTIFY draftChanged)
  Q_PROPERTY(QVariantList presetOptions READ presetOptions NOTIFY readsChanged)
  // The step library for the picker: "loading", "failed" or "ready"; its failure; one tile per preset
  // [{slug, name, note, animationUrl}] in the library's order.
  Q_PROPERTY(QString presetsState READ presetsState NOTIFY presetsChanged)
  Q_PROPERTY(QString presetsError READ presetsError NOTIFY presetsChanged)
  Q_PROPERTY(QVariantList presetTiles READ presetTiles NOTIFY presetsChanged)
  // Moves on with every animation read: bindings on animationBytes() follow it.
  Q_PROPERTY(int animationsRead READ animationsRead NOTIFY animationsChanged)
  Q_PROPERTY(QVariantList attachments READ attachments NOTIFY draftChanged)
  Q_PROPERTY(QVariantList attachableGroups READ attachableGroups NOTIFY draftChanged)
  Q_PROPERTY(QVariantList options READ options NOTIFY draftChanged)
  Q_PROPERTY(QVariantList ingredientOptions READ ingredientOptions NOTIFY readsChanged)

  // Which sections differ from what was loaded or saved.
  Q_PROPERTY(bool itemDirty READ itemDirty NOTIFY draftChanged)
  Q_PROPERTY(bool sizesDirty READ sizesDirty NOTIFY draftChanged)
  Q_PROPERTY(bool stepsDirty READ stepsDirty NOTIFY draftChanged)
  Q_PROPERTY(bool modifiersDirty READ modifiersDirty NOTIFY draftChanged)
  Q_PROPERTY(bool optionsDirty READ optionsDirty NOTIFY draftChanged)
  Q_PROPERTY(int dirtyCount READ dirtyCount NOTIFY draftChanged)

  // Who may change what (the service decides too).
  Q_PROPERTY(bool canEditItem READ canEditItem NOTIFY permissionsChanged)
  Q_PROPERTY(bool canEditRecipes READ canEditRecipes NOTIFY permissionsChanged)
  Q_PROPERTY(bool canReadMenu READ canReadMenu NOTIFY permissionsChanged)

  // The recipe link: {follows, sourceId, sourceName, outOfSync, copies: [{id, name}]}; empty without one.
  Q_PROPERTY(QVariantMap recipeLink READ recipeLink NOTIFY linkChanged)
  // The recipe's ingredients that have no cost per unit: [{id, name, unit}].
  Q_PROPERTY(QVariantList missingCosts READ missingCosts NOTIFY draftChanged)
  // An ingredient's cost is being written to the catalogue.
  Q_PROPERTY(bool costBusy READ costBusy NOTIFY costBusyChanged)
  // The recipe base of every saved size: "__none", "__mixed" or a base id; the bases to pick from.
  Q_PROPERTY(QString baseValue READ baseValue NOTIFY loadChanged)
  Q_PROPERTY(QVariantList baseOptions READ baseOptions NOTIFY readsChanged)
  Q_PROPERTY(bool baseBusy READ baseBusy NOTIFY loadChanged)

  // The preview: the sizes and groups offered, what is picked, and the service's answer.
  Q_PROPERTY(QVariantMap preview READ preview NOTIFY previewChanged)

 public:
  explicit StudioModel(QObject* parent = nullptr) : MenuScreenModel(parent) {}
  ~StudioModel() override {
    preview_timer_.cancel();
    preview_sub_.cancel();
  }
  static constexpr int64_t kPreviewPauseMs = 300;

  QString itemId() const { return q(item_id_); }
  void setItemId(const QString& id);
  QString state() const;
  QString loadError() const { return load_error_; }
  QString title() const;
  bool storedInactive() const { return record_ && !record_->is_active; }
  QString storedCategoryId() const { return record_ && record_->category_id ? q(*record_->category_id) : QString(); }
  bool saving() const { return saving_; }

  QString name() const { return q(item_.name); }
  void setName(const QString& v) { edit_item([&](ItemDraft& d) { d.name = v.toStdString(); }); }
  QString nameAr() const { return q(item_.name_ar); }
  void setNameAr(const QString& v) { edit_item([&](ItemDraft& d) { d.name_ar = v.toStdString(); }); }
  QString description() const { return q(item_.description); }
  void setDescription(const QString& v) { edit_item([&](ItemDraft& d) { d.description = v.toStdString(); }); }
  QString descriptionAr() const { return q(item_.description_ar); }
  void setDescriptionAr(const QString& v) {
    edit_item([&](ItemDraft& d) { d.description_ar = v.toStdString(); });
  }
  QString categoryId() const { return q(item_.category_id); }
  void setCategoryId(const QString& v) { edit_item([&](ItemDraft& d) { d.category_id = v.toStdString(); }); }
  bool active() const { return item_.is_active; }
  void setActive(bool v) { edit_item([&](ItemDraft& d) { d.is_active = v; }); }
  QVariantList categoryOptions() const { return category_options_; }
  QString imageUrl() const;
  bool imageProcessing() const;
  QString pickedImageUrl() const { return picked_ ? picked_->data_url : QString(); }
  bool canRemoveImage() const;
  QString imageError() const { return image_error_.empty() ? QString() : qtext(image_error_); }

  QVariantList sizes() const;
  QVariantMap grid() const;
  QString recipeSourceName() const;
  QString followsName() const;
  QVariantList steps() const;
  QVariantList presetOptions() const { return preset_options_; }
  QVariantList attachments() const;
  QVariantList attachableGroups() const;
  QVariantList options() const;
  QVariantList ingredientOptions() const { return ingredient_options_; }

  bool itemFieldsDirty() const;
  bool itemDirty() const;
  bool sizesOnlyDirty() const;
  std::vector<std::string> recipeDirtyKeys() const;
  bool sizesDirty() const;
  bool stepsDirty() const;
  bool modifiersDirty() const;
  bool optionsDirty() const;
  int dirtyCount() const;

  bool canEditItem() const { return can(caps::kItemsEdit); }
  bool canEditRecipes() const { return can("recipes.edit"); }
  bool canReadMenu() const { return can("menu.items.read"); }
  QVariantMap preview() const;
  QVariantList missingCosts() const;
  QVariantMap recipeLink() const;
  // Cuts this item's recipe from the item it follows (the page asks first).
  Q_INVOKABLE void unlinkRecipe();
  // Opens another item's studio, remembered as opened from here.
  Q_INVOKABLE void openItem(const QString& id);
  // Sets an ingredient's cost per unit in the catalogue (pounds as typed; 0 allowed).
  Q_INVOKABLE void setIngredientCost(const QString& ingredientId, const QString& text);
  bool costBusy() const { return cost_busy_; }
  QString baseValue() const;
  QVariantList baseOptions() const;
  bool baseBusy() const { return base_busy_; }
  // Sets (or clears, with "__none") the base of every saved size, one after another.
  Q_INVOKABLE void applyBase(const QString& value);

  // The picture: from the platform's picker or a file (checked by its first
  // bytes: PNG, JPEG or WebP, at most 5 MiB); sent with the next save.
  Q_INVOKABLE void chooseImage();
  Q_INVOKABLE bool pickImage(const QString& path);
  bool set_image(const std::string& file_name, std::string bytes);
  Q_INVOKABLE void removeImage();

  // Sizes and their recipes.
  Q_INVOKABLE void addSize();
  Q_INVOKABLE void removeSize(int index);
  // Swaps the size with its neighbour `delta` places away (-1 or +1); nothing past either end.
  Q_INVOKABLE void moveSize(int index, int delta);
  Q_INVOKABLE void setSizeLabel(int index, const QString& label);
  Q_INVOKABLE void setSizePrice(int index, const QString& price);
  // The price cell was left: what it holds that is no price is said under it.
  Q_INVOKABLE void leaveSizePrice(int index);
  Q_INVOKABLE void gridSetCell(const QString& blockKey, const QString& ingredientId, const QString& text);
  Q_INVOKABLE void gridAddRow(const QString& ingredientId);
  Q_INVOKABLE void gridRemoveRow(const QString& ingredientId);
  // Scales the column's own lines (from itself) or copies another column's into
  // it times the factor; the refusal text for a factor that is not above 0.
  Q_INVOKABLE QString gridScale(const QString& toKey, const QString& fromKey, const QString& factorText);
  // Every size as a source to copy from: [{value: key, label}].
  Q_INVOKABLE QVariantList gridSources() const;

  QString presetsState() const { return presets_state_; }
  QString presetsError() const { return presets_error_; }
  QVariantList presetTiles() const;
  int animationsRead() const { return animations_revision_; }
  // An animation's bytes once read; empty while reading or when there is none.
  Q_INVOKABLE QByteArray animationBytes(const QString& address) const {
    const auto it = animations_.find(address.toStdString());
    return it == animations_.end() ? QByteArray() : it->second;
  }
  Q_INVOKABLE void retryPresets();
  // Resting on "add from the library": the library and every preset's animation read ahead.
  Q_INVOKABLE void warmStepLibrary();
  // Reads an animation for a preview (once per address).
  Q_INVOKABLE void wantAnimation(const QString& address);

  // Steps: a preset from the library ("" slug for a custom step).
  Q_INVOKABLE void addStep(const QString& presetSlug);
  Q_INVOKABLE void removeStep(int index);
  Q_INVOKABLE void moveStep(int index, int to);
  // field: "title", "titleAr", "note" or "noteAr".
  Q_INVOKABLE void setStepField(int index, const QString& field, const QString& text);

  // Modifier groups.
  Q_INVOKABLE void attachGroup(const QString& groupId);
  Q_INVOKABLE void detachGroup(int index);
  Q_INVOKABLE void toggleGroupOption(int index, const QString& optionId);
  Q_INVOKABLE void setGroupRequired(int index, bool required);
  // Blank min is 0; blank max is no limit; unreadable text is 0.
  Q_INVOKABLE void setGroupMin(int index, const QString& text);
  Q_INVOKABLE void setGroupMax(int index, const QString& text);
  // A group made in the group editor from the studio is attached at once.
  Q_INVOKABLE void attachCreatedGroup(const QString& groupId);

  // The item's own options. field: "name", "price", "quantity"; setOptionActive; ingredient ("" clears it).
  Q_INVOKABLE void addOption();
  Q_INVOKABLE void removeOption(int index);
  Q_INVOKABLE void setOptionField(int index, const QString& field, const QString& text);
  Q_INVOKABLE void setOptionActive(int index, bool active);
  Q_INVOKABLE void setOptionIngredient(int index, const QString& ingredientId);

  // Preview picks.
  Q_INVOKABLE void previewSize(const QString& label);
  Q_INVOKABLE void previewToggle(const QString& groupId, const QString& optionId);
  Q_INVOKABLE void previewToggleOptional(const QString& optionId);
  Q_INVOKABLE void previewService(const QString& mode);
  Q_INVOKABLE void previewQuantity(int quantity);

  Q_INVOKABLE void save();
  // Every section back to the loaded record (no question asked).
  Q_INVOKABLE void discard();
  Q_INVOKABLE void retry();
  // Asks the service for a copy and opens it (the page asks first).
  Q_INVOKABLE void duplicate();
  Q_INVOKABLE void goBack();
  Q_INVOKABLE void warmBack();
  Q_INVOKABLE void warmPricing();
  Q_INVOKABLE void openPricing();
  Q_INVOKABLE void openBases();
  Q_INVOKABLE void openGroup(const QString& groupId);
  // Resting on a group's edit button reads the groups page and that group's editor data ahead.
  Q_INVOKABLE void warmGroupEditor(const QString& groupId);
  // Resting on "new group" reads the ingredient categories the editor opens on.
  Q_INVOKABLE void warmNewGroup();
  // The branch picker moved while edits were open: leave (drop them) or stay.
  Q_INVOKABLE void answerScopeChange(bool leave);

  // For tests and hosts.
  const ItemDraft& item_draft() const { return item_; }
  const std::vector<SizeBlock>& size_blocks() const { return sizes_; }
  // Why a size's price text is no price, in the user's language ("" for a price).
  QString price_words(const SizeBlock& size) const;
  const std::vector<AttachDraft>& attach_drafts() const { return attachments_; }
  const std::vector<OptionRow>& option_rows() const { return options_; }
  const std::vector<StepDraft>& step_drafts() const { return steps_; }
  const std::optional<api::StudioAggregate>& record() const { return record_; }
  bool seeded() const { return seeded_id_.has_value(); }

 signals:
  void itemIdChanged();
  void loadChanged();
  void draftChanged();
  void readsChanged();
  void savingChanged();
  void previewChanged();
  void linkChanged();
  // The section to bring into view once the record is in ("item", "sizes", ...).
  void scrollTo(const QString& section);
  // The branch picker moved while edits were open: the page asks.
  void scopeLeaveAsked();
  // A save was refused for what the price cells say (their words show).
  void pricesRefused();
  // The catalogue took an ingredient's cost.
  void ingredientCostSaved(const QString& ingredientId);
  void costBusyChanged();
  void presetsChanged();
  void animationsChanged();

 protected:
  void reload() override;
  bool branch_may_change(const std::string& next) override;

 private:
  // Shows a checked picture: the one picked, or why it was refused.
  bool take_image(PictureCheck check);
  static QString q(const std::string& s) { return QString::fromStdString(s); }
  // `path` with the query of the router's current location.
  std::string keeping_query(const std::string& path) const;
  template <typename F>
  void edit_item(F change) {
    change(item_);
    emit draftChanged();
  }
  void changed();
  void seed(const api::StudioAggregate& record, bool fresh);
  void seed_image(bool replace);
  void set_sizes_grid(const GridBlocks& blocks);
  std::vector<const GridBlock*> base_sizes() const;
  QString unit_text(const std::string& unit) const;
  QString row_tag(const GridRow& row, const GridBlocks& blocks) const;
  const api::OrgIngredient* ingredient(const std::string& id) const;
  void schedule_preview();
  void follow_preview();
  std::vector<std::string> preview_option_ids() const;

  std::string item_id_;
  std::string tab_;
  std::optional<api::StudioAggregate> record_;
  QString load_error_;
  bool load_failed_ = false;
  std::optional<std::string> seeded_id_;
  bool scrolled_ = false;
  bool saving_ = false;
  std::optional<std::string> asked_branch_;

  ItemDraft item_;
  std::vector<SizeBlock> sizes_;
  std::vector<AttachDraft> attachments_;
  std::vector<OptionRow> options_;
  std::vector<StepDraft> steps_;
  Pristine pristine_;

  std::optional<ChosenPicture> picked_;
  bool remove_image_ = false;
  std::string image_error_;

  std::vector<api::RecipeStepPreset> presets_;
  std::vector<api::OrgIngredient> ingredients_;
  std::map<std::string, api::OrgIngredient> ingredients_by_id_;
  // The names the item's own recipe lines carry, by ingredient id: a user who
  // may not read the stock catalog still sees what the recipe uses.
  std::map<std::string, std::string> recipe_names_;
  std::vector<api::GroupOut> groups_;
  std::vector<api::RecipeBaseOut> bases_;
  std::optional<api::RecipeLinkInfo> link_;
  std::map<std::string, std::string> copy_names_;
  bool following_link_ = false;
  bool base_busy_ = false;
  bool cost_busy_ = false;
  bool presets_settled_ = false;
  QString presets_state_ = "loading";
  QString presets_error_;
  std::set<std::string> animations_asked_;
  std::map<std::string, QByteArray> animations_;
  int animations_revision_ = 0;
  QVariantList category_options_, ingredient_options_, preset_options_;

  // The preview's order.
  std::optional<std::string> pv_size_;
  std::map<std::string, std::vector<std::string>> pv_picks_;
  std::vector<std::string> pv_optionals_;
  std::string pv_service_ = "takeaway";
  int64_t pv_quantity_ = 1;
  std::map<std::string, std::string> pv_defaults_;
  std::optional<api::PreviewResponse> pv_answer_;
  bool pv_loading_ = false;
  QString pv_error_;
  // The request shown (the item id and the body's text); empty before the first.
  std::string pv_key_;
  TimerHandle preview_timer_;
  Subscription preview_sub_;
};

}  // namespace palvo::app::menu
