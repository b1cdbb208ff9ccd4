#pragma once
// The item dialog: names in two languages, description, category, one
// price or named sizes, a recipe per size, an image and add-ons; one save
// creates the item and writes its sizes, recipes, image, groups and active flag.
// Given an `itemId` it edits that item instead: the form starts from the
// item as stored, and the save updates it rather than creating one. A picture
// chosen for a stored item is sent at once (and removed at once); a new
// item's picture is held until the item exists.
//
// The save is a sequence of steps. Once the item exists its id is kept: a save
// after a failed step resumes from that step, or, when the form was changed
// meanwhile, brings the item's basics up to date and runs every later step
// again, instead of creating a second item. The steps work on a copy of the
// form taken when the save starts, so a save carries on to its end when the
// dialog or its page closes meanwhile (an item is never left without its
// sizes, recipes or add-ons).

#include "shared/menu_screen_model.h"

#include <QByteArray>
#include <QVariant>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace palvo::app::menu {

// A file name safe to send in a multipart header: quotes, CR and LF removed.
std::string safe_file_name(const std::string& name);

class ItemDialogModel : public MenuFormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  Q_PROPERTY(QString nameAr READ nameAr WRITE setNameAr NOTIFY formChanged)
  Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY formChanged)
  Q_PROPERTY(QString descriptionAr READ descriptionAr WRITE setDescriptionAr NOTIFY formChanged)
  Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY formChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY formChanged)
  Q_PROPERTY(QVariantList sizes READ sizes NOTIFY formChanged)
  // The rows' keys alone: equal while only their texts change, so a list of
  // fields made from it keeps its fields (and the focus) while one is typed in.
  Q_PROPERTY(QVariantList sizeKeys READ sizeKeys NOTIFY formChanged)
  Q_PROPERTY(bool singlePrice READ singlePrice NOTIFY formChanged)
  Q_PROPERTY(QString nameError READ nameError NOTIFY formChanged)
  Q_PROPERTY(QString categoryError READ categoryError NOTIFY formChanged)
  Q_PROPERTY(QString sizesError READ sizesError NOTIFY formChanged)
  Q_PROPERTY(QString imageName READ imageName NOTIFY formChanged)
  Q_PROPERTY(QString imageError READ imageError NOTIFY formChanged)
  // The picture shown: a stored item's address, or a held file as a data address.
  Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY formChanged)
  Q_PROPERTY(QString pickedImageUrl READ pickedImageUrl NOTIFY formChanged)
  Q_PROPERTY(bool canRemoveImage READ canRemoveImage NOTIFY formChanged)
  // A stored item's picture is being sent or removed.
  Q_PROPERTY(bool imageBusy READ imageBusy NOTIFY formChanged)
  // Why sending or removing a stored item's picture failed (the service's words).
  Q_PROPERTY(QString imageFailure READ imageFailure NOTIFY formChanged)
  // The text keys the price checks report, by check: "notANumber" (a price
  // that is not a number), "priceMin" (below zero) and "tooLarge" (beyond what
  // piastres hold). A key given replaces that check's text; an empty text turns
  // the check off. By default only "tooLarge" is checked ("menu.priceTooLarge"):
  // an unreadable price counts as 0. "readsWhole" true: the checks read the
  // whole text as a number (an exponent too), else the number it starts with.
  Q_PROPERTY(QVariantMap priceMessages READ priceMessages WRITE setPriceMessages NOTIFY formChanged)
  // After the first press of Save the checks run again on every edit, so the
  // messages follow what is typed (off: they change only when saving).
  Q_PROPERTY(bool followErrors READ followErrors WRITE setFollowErrors NOTIFY formChanged)
  Q_PROPERTY(bool groupsMissing READ groupsMissing NOTIFY addonsChanged)
  // The choice groups' first read failed (a retry is offered) / is reading.
  Q_PROPERTY(bool groupsFailed READ groupsFailed NOTIFY addonsChanged)
  Q_PROPERTY(bool groupsLoading READ groupsLoading NOTIFY addonsChanged)
  Q_PROPERTY(QString addonSearch READ addonSearch WRITE setAddonSearch NOTIFY addonsChanged)
  Q_PROPERTY(QVariantList addonGroups READ addonGroups NOTIFY addonsChanged)
  Q_PROPERTY(QVariantList selectedAddons READ selectedAddons NOTIFY addonsChanged)
  Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY categoriesChanged)
  // The sizes the recipe editor shows: the named rows, else the one size.
  Q_PROPERTY(QStringList recipeSizes READ recipeSizes NOTIFY formChanged)
  // The selling price of each recipe size in piastres, for the editor's margins.
  Q_PROPERTY(QVariantMap sizePrices READ sizePrices NOTIFY formChanged)
  // The item edited ("" for a new item) and its stored recipe, for the recipe
  // editor to start from (maps of sizeLabel, ingredientId, ingredientName, unit, quantity).
  Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY itemChanged)
  Q_PROPERTY(bool itemLoaded READ itemLoaded NOTIFY itemChanged)
  Q_PROPERTY(QVariantList storedRecipe READ storedRecipe NOTIFY itemChanged)

 public:
  static constexpr int64_t kMaxImageBytes = 5'242'880;

  explicit ItemDialogModel(QObject* parent = nullptr);
  ~ItemDialogModel() override;

  struct SizeRow {
    int key = 0;
    std::string label;
    std::string price_text;
    std::string label_error;
    std::string price_error;
  };
  struct RecipeRow {
    std::string size_label;
    std::optional<std::string> ingredient_id;
    std::string unit;
    double quantity = 0;
  };

  QString name() const { return QString::fromStdString(name_); }
  void setName(const QString& v);
  QString nameAr() const { return QString::fromStdString(name_ar_); }
  void setNameAr(const QString& v);
  QString description() const { return QString::fromStdString(description_); }
  void setDescription(const QString& v);
  QString descriptionAr() const { return QString::fromStdString(description_ar_); }
  void setDescriptionAr(const QString& v);
  QString categoryId() const { return QString::fromStdString(category_id_.value_or("")); }
  void setCategoryId(const QString& v);
  bool active() const { return active_; }
  void setActive(bool v);
  QVariantList sizes() const;
  QVariantList sizeKeys() const;
  bool singlePrice() const { return size_rows_.size() == 1 && size_rows_.front().label == "one_size"; }
  QString nameError() const { return QString::fromStdString(name_error_); }
  QString categoryError() const { return QString::fromStdString(category_error_); }
  QString sizesError() const { return QString::fromStdString(sizes_error_); }
  QString imageName() const { return QString::fromStdString(image_ ? image_->file_name : ""); }
  QString imageError() const { return QString::fromStdString(image_error_); }
  QString imageUrl() const;
  QString pickedImageUrl() const;
  bool canRemoveImage() const;
  bool imageBusy() const { return image_busy_; }
  QString imageFailure() const { return image_failure_; }
  QVariantMap priceMessages() const;
  void setPriceMessages(const QVariantMap& messages);
  bool followErrors() const { return follow_errors_; }
  void setFollowErrors(bool on);
  bool groupsMissing() const { return groups_missing_ && !groups_; }
  bool groupsFailed() const { return groups_failed_; }
  bool groupsLoading() const { return groups_loading_; }
  QString addonSearch() const { return QString::fromStdString(addon_search_); }
  void setAddonSearch(const QString& v);
  QVariantList addonGroups() const;
  QVariantList selectedAddons() const;
  QVariantList categoryOptions() const { return category_options_; }
  QStringList recipeSizes() const;
  QVariantMap sizePrices() const;
  QString itemId() const { return QString::fromStdString(item_id_); }
  void setItemId(const QString& id);
  bool editing() const { return !item_id_.empty(); }
  bool itemLoaded() const { return full_.has_value(); }
  QVariantList storedRecipe() const { return stored_recipe_; }
  bool canSave() const;
  // Edit mode: the form as the stored item has it (sizes and add-ons only
  // until the user changes a size or the add-on selection).
  void seed_from(const api::MenuItemFull& full);

  const std::vector<SizeRow>& size_rows() const { return size_rows_; }
  const std::optional<std::string>& created_id() const { return progress_->created_id; }

  Q_INVOKABLE void setSizeLabel(int key, const QString& label);
  Q_INVOKABLE void setSizePrice(int key, const QString& text);
  Q_INVOKABLE void addSize();
  Q_INVOKABLE void removeSize(int key);
  // The recipe builder's cleaned rows: maps of sizeLabel, ingredientId, unit, quantity.
  Q_INVOKABLE void setRecipeRows(const QVariantList& rows);
  // Asks the platform's image picker; the chosen file is held until the item
  // exists (a stored item's is sent at once).
  Q_INVOKABLE void chooseImage();
  // A picked image file; the content type comes from the bytes, not the name.
  Q_INVOKABLE bool pickImage(const QString& path);
  bool setImage(const std::string& file_name, std::string bytes);
  // Drops a held file; a stored item's picture is removed at the service.
  Q_INVOKABLE void clearImage();
  Q_INVOKABLE void toggleAddon(const QString& id);
  Q_INVOKABLE void toggleGroup(const QString& type);
  Q_INVOKABLE void retryGroups();
  Q_INVOKABLE void save();
  // A fresh form: the dialog opens again (an item made before is not touched).
  Q_INVOKABLE void reset();

 signals:
  void formChanged();
  void addonsChanged();
  void categoriesChanged();
  void itemChanged();
  // The item was saved: the dialog closes.
  void saved(const QString& id);

 protected:
  void reload() override;

 private:
  struct Image {
    std::string file_name;
    std::string bytes;
    std::string content_type;
    uint64_t generation = 0;
  };
  // A price that is no number, below zero, or beyond what a price takes is
  // refused at its field (a letter dropped made "4a2" a price of 42).
  struct PriceMessages {
    std::string not_a_number = "menu.groups.editor.notANumber";
    std::string price_min = "menu.groups.editor.priceMin";
    std::string too_large = "menu.priceTooLarge";
    // The price is read whole ("readsWhole"), else as the number it starts with.
    bool whole = false;
  };
  bool validate();
  // The checks again, after an edit, once a save was asked for (followErrors).
  void recheck();
  std::string price_error_of(const std::string& text) const;
  void send_image();
  std::vector<api::GroupAttachInput> attachments() const;
  std::string selection_key() const;
  std::vector<std::pair<std::string, std::vector<const api::AddonItem*>>> picker_groups() const;
  int64_t piastres_of(const SizeRow& row) const;

  std::string name_, name_ar_, description_, description_ar_;
  std::optional<std::string> category_id_;
  bool active_ = true;
  bool groups_failed_ = false;
  bool groups_loading_ = false;
  std::vector<SizeRow> size_rows_;
  int next_key_ = 1;
  std::vector<RecipeRow> recipe_rows_;
  // The ingredient of a recipe row the builder could not read, "" for none.
  std::string recipe_unread_;
  std::vector<std::string> selected_;  // insertion order
  std::string addon_search_;
  std::optional<Image> image_;
  uint64_t image_generation_ = 0;
  std::string name_error_, category_error_, sizes_error_, image_error_;
  bool groups_missing_ = false;
  PriceMessages price_messages_;
  bool follow_errors_ = false;
  bool submitted_ = false;
  // A stored item's picture: its address after the last upload or removal
  // (none: as the item was read), and the request in flight.
  std::optional<std::string> image_url_;
  bool image_busy_ = false;
  QString image_failure_;

  // Edit mode: the item, as last read; its sizes the form does not show (inactive
  // ones, sent back unchanged so that a save neither deletes nor revives them).
  std::string item_id_;
  std::optional<api::MenuItemFull> full_;
  std::vector<api::ItemSize> hidden_sizes_;
  QVariantList stored_recipe_;
  std::vector<std::string> recipe_only_sizes_;
  std::string seeded_addon_key_;
  bool basics_seeded_ = false;
  // The basics typed before the stored item came ("name", "category"...): it fills only the others.
  std::set<std::string> typed_basics_;
  // A size or the add-on selection was changed: the stored item no longer reseeds them.
  bool touched_ = false;
  bool recipe_reported_ = false;

  // Where the save in progress, or the one to resume, has got to: shared with
  // its steps, which go on (on a copy of the form) when the dialog closes.
  struct Progress {
    std::optional<std::string> created_id;
    std::optional<uint64_t> image_sent;
    std::vector<api::SizeOut> saved_sizes;
    size_t recipe_index = 0;
  };
  struct Saving;
  std::shared_ptr<Progress> progress_ = std::make_shared<Progress>();
  // The save running, if any: the recipe editor reports its lines a moment
  // after an edit, so lines it reports once Save was pressed still join it.
  std::weak_ptr<Saving> running_;

  std::vector<api::Category> categories_;
  QVariantList category_options_;
  std::vector<api::AddonItem> addons_;
  std::optional<std::vector<api::GroupOut>> groups_;
};

}  // namespace palvo::app::menu
