#pragma once
// The combo editor: reads the combo (or starts a new one), keeps the draft,
// validates it before anything is sent, saves it whole, and follows the
// service's economics of the draft as it stands (asked once per distinct
// body; equal drafts share an answer).

#include "combos/combo_form.h"
#include "combos/keyed_cards.h"
#include "palvo/app/catalog_offers/offers_data.h"
#include "palvo/app/export/picture_choice.h"
#include "palvo/app/scaffold/form_model.h"

#include <QVariantList>
#include <QVariantMap>

#include <map>

namespace palvo::app::offers {

extern FutureProvider<api::Combo> comboProvider;
// Keyed by the economics body's text with the branch in scope after it.
extern FutureProvider<api::ComboEconomics> comboEconomicsProvider;
std::string combo_economics_key(const Json& body, const std::string& branch_id);

class ComboEditorModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString comboId READ comboId WRITE setComboId NOTIFY draftChanged)
  Q_PROPERTY(bool isNew READ isNew NOTIFY draftChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY draftChanged)
  Q_PROPERTY(QString nameAr READ nameAr WRITE setNameAr NOTIFY draftChanged)
  Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY draftChanged)
  Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY draftChanged)
  Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY draftChanged)
  Q_PROPERTY(QString descriptionAr READ descriptionAr WRITE setDescriptionAr NOTIFY draftChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY draftChanged)
  Q_PROPERTY(bool fixed READ fixed NOTIFY draftChanged)
  Q_PROPERTY(bool dirty READ dirty NOTIFY draftChanged)
  // [{name, picks, choices}] in display order.
  Q_PROPERTY(QVariantList slotRows READ slotRows NOTIFY draftChanged)
  Q_PROPERTY(int windowCount READ windowCount NOTIFY draftChanged)
  // The slots editor: one card per slot with its fields, errors once shown, choices and default options.
  Q_PROPERTY(QVariantList slotCards READ slotCards NOTIFY slotsChanged)
  // The same cards as rows keyed by each slot's local key: a card, with what
  // is typed in it and its focus, moves with its slot.
  Q_PROPERTY(palvo::app::offers::KeyedCards* slotModel READ slotModel CONSTANT)
  Q_PROPERTY(QString slotListError READ slotListError NOTIFY slotsChanged)
  Q_PROPERTY(QVariantList itemOptions READ itemOptions NOTIFY optionsChanged)
  Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY optionsChanged)
  // The sale-window editor's cards and the branches a window may be held to.
  Q_PROPERTY(QVariantList windowRows READ windowRows NOTIFY slotsChanged)
  Q_PROPERTY(QVariantList branchOptions READ branchOptions NOTIFY optionsChanged)
  Q_PROPERTY(QString nameError READ nameError NOTIFY errorsShown)
  Q_PROPERTY(QString priceError READ priceError NOTIFY errorsShown)
  Q_PROPERTY(QStringList slotErrors READ slotErrors NOTIFY errorsShown)
  // "needsInput", "loading", "failed" or "ready".
  Q_PROPERTY(QString econState READ econState NOTIFY economicsChanged)
  // [{label, value, note, tone}] and the warnings' texts.
  Q_PROPERTY(QVariantList econRows READ econRows NOTIFY economicsChanged)
  Q_PROPERTY(QStringList econWarnings READ econWarnings NOTIFY economicsChanged)
  // Where the figures are priced: the branch in scope, or the organisation's prices.
  Q_PROPERTY(QString econScope READ econScope NOTIFY optionsChanged)
  // Why the price check failed (the service's message).
  Q_PROPERTY(QString econError READ econError NOTIFY economicsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  // The editor is shown only to a user who may read the menu.
  Q_PROPERTY(bool canRead READ canRead NOTIFY permissionsChanged)
  // "loading" (the permissions), "error", "open" or "refused".
  Q_PROPERTY(QString gate READ gate NOTIFY gateChanged)
  Q_PROPERTY(QString gateError READ gateError NOTIFY gateChanged)
  // The page's title: the combo's name in the language shown, else "new" or "untitled".
  Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY draftChanged)
  // The stored picture, and the one picked to be sent with the next save.
  Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY draftChanged)
  Q_PROPERTY(QString imageName READ imageName NOTIFY draftChanged)
  // The picked picture itself (a data address), shown before it goes up.
  Q_PROPERTY(QString pickedImageUrl READ pickedImageUrl NOTIFY draftChanged)
  Q_PROPERTY(QString imageError READ imageError NOTIFY draftChanged)

 public:
  explicit ComboEditorModel(QObject* parent = nullptr);
  ~ComboEditorModel() override {
    econ_sub_.cancel();
    econ_timer_.cancel();
  }
  // The pause after the last edit before the price check is asked again.
  static constexpr int64_t kEconomicsPauseMs = 450;

  QString comboId() const { return QString::fromStdString(id_); }
  void setComboId(const QString& id);
  bool isNew() const { return id_.empty() || id_ == "new"; }
  QString name() const { return QString::fromStdString(draft_.name); }
  void setName(const QString& v);
  QString nameAr() const { return QString::fromStdString(draft_.name_ar); }
  void setNameAr(const QString& v);
  QString price() const { return QString::fromStdString(draft_.price); }
  void setPrice(const QString& v);
  QString categoryId() const { return QString::fromStdString(draft_.category_id); }
  void setCategoryId(const QString& v);
  QString description() const { return QString::fromStdString(draft_.description); }
  void setDescription(const QString& v);
  QString descriptionAr() const { return QString::fromStdString(draft_.description_ar); }
  void setDescriptionAr(const QString& v);
  bool active() const { return draft_.is_active; }
  void setActive(bool v);
  bool fixed() const { return is_fixed_draft(draft_.slots_); }
  bool dirty() const { return image_.has_value() || draft_.fingerprint() != seed_; }
  QVariantList slotRows() const;
  int windowCount() const { return static_cast<int>(draft_.windows.size()); }
  QString nameError() const;
  QString priceError() const;
  QStringList slotErrors() const;
  QString econState() const { return QString::fromStdString(econ_state_); }
  QVariantList econRows() const { return econ_rows_; }
  QStringList econWarnings() const { return econ_warnings_; }
  QString econScope() const;
  QString econError() const { return econ_error_; }
  bool canEdit() const { return can("menu.combos.edit"); }
  bool canRead() const { return can("menu.items.read"); }
  QString gate() const { return QString::fromStdString(gate_); }
  QString gateError() const { return gate_error_; }
  QString pageTitle() const;
  QString imageUrl() const { return QString::fromStdString(image_url_); }
  QString imageName() const { return QString::fromStdString(image_ ? image_->file_name : ""); }
  QString pickedImageUrl() const { return image_ ? image_->data_url : QString(); }
  QString imageError() const { return image_error_.empty() ? QString() : qtext(image_error_); }
  // Asks for the permissions again after they failed to load.
  Q_INVOKABLE void retryPermissions();
  // Reads the combo again after it failed to load.
  Q_INVOKABLE void retry();
  // The picture: picked from the platform's dialog, or from a file (checked:
  // PNG, JPEG or WebP by its first bytes, at most 5 MiB); sent after the combo is saved.
  Q_INVOKABLE void chooseImage();
  Q_INVOKABLE bool pickImage(const QString& path);
  bool set_image(const std::string& file_name, std::string bytes);
  Q_INVOKABLE void clearImage();

  const ComboDraft& draft() const { return draft_; }
  // Replaces the draft (the slot and window editors hand back a whole new one).
  void set_draft(ComboDraft draft);

  QVariantList slotCards() const;
  KeyedCards* slotModel() const { return slot_model_; }
  // A card's choices as rows keyed by each choice's local key.
  Q_INVOKABLE palvo::app::offers::KeyedCards* choiceModel(const QString& slotKey);
  QString slotListError() const;
  QVariantList itemOptions() const { return item_options_; }
  QVariantList categoryOptions() const { return category_options_; }

  // The slots editor's changes, by slot and choice position.
  Q_INVOKABLE void addSlot();
  Q_INVOKABLE void removeSlot(int slot);
  Q_INVOKABLE void moveSlot(int slot, int to);
  // field: "name", "nameAr", "min", "max", "defaultSizeLabel" or "defaultItemId" (which clears the default size).
  Q_INVOKABLE void setSlotField(int slot, const QString& field, const QString& text);
  Q_INVOKABLE void addChoice(int slot, const QString& target);
  Q_INVOKABLE void removeChoice(int slot, int choice);
  // Keeps the surcharge; clears what was chosen, the included size and the size extras.
  Q_INVOKABLE void setChoiceTarget(int slot, int choice, const QString& target);
  Q_INVOKABLE void setChoiceId(int slot, int choice, const QString& id);
  Q_INVOKABLE void setChoiceSurcharge(int slot, int choice, const QString& text);
  // The size the combo price includes ("" for the cheapest); that size's extra goes.
  Q_INVOKABLE void setChoiceIncludedSize(int slot, int choice, const QString& label);
  // The extra of one other size; a blank text removes it (the price difference applies).
  Q_INVOKABLE void setChoiceSizeExtra(int slot, int choice, const QString& label, const QString& text);

  QVariantList windowRows() const;
  QVariantList branchOptions() const { return branch_options_; }
  Q_INVOKABLE void addWindow();
  Q_INVOKABLE void removeWindow(int index);
  Q_INVOKABLE void setWindowField(int index, const QString& field, const QVariant& value);

  Q_INVOKABLE void save();
  // Back to the combo as stored (or an empty one for a new combo); errors hidden again.
  Q_INVOKABLE void discard();
  // Deletes the stored combo, then goes back to the list.
  Q_INVOKABLE void remove();
  // Back to the list, remembered as the editor's origin.
  Q_INVOKABLE void backToList();
  // Warms the list the back button returns to.
  Q_INVOKABLE void warmList();
  // Goes to another page of the program (the branch prices, the sales channels).
  Q_INVOKABLE void go(const QString& location);

 signals:
  void draftChanged();
  void errorsShown();
  void economicsChanged();
  void slotsChanged();
  void optionsChanged();
  void saved(const QString& id);
  // A save was refused by the checks: the page brings the first field in error into view.
  void refused();
  void gateChanged();

 protected:
  void reload() override;
  void attached_once(Container& container) override;

 private:
  // Shows a checked picture: the one picked, or why it was refused.
  bool take_image(PictureCheck check);
  void changed();
  void follow_economics();
  void show_economics(const api::ComboEconomics& e);
  void follow_options();
  void edit_slots(const std::function<void(std::vector<SlotDraft>&)>& change);
  void refresh_slot_models();
  QVariantMap choice_sizes(const ChoiceDraft& choice, const ChoiceErrors& errors, const DashFormat* format) const;
  QString sizeName(const std::string& label) const;

  std::vector<api::MenuItemFull> items_;
  std::vector<api::Category> categories_;
  MenuOptions menu_;
  QVariantList item_options_, category_options_, branch_options_;

  std::string id_;
  ComboDraft draft_ = ComboDraft::empty();
  std::string seed_ = ComboDraft::empty().fingerprint();
  ComboDraft base_ = ComboDraft::empty();
  // The combo as last read from the service (a discard goes back to it).
  std::optional<api::Combo> last_combo_;
  std::string econ_key_;
  std::optional<api::ComboEconomics> econ_shown_;  // the answer the rows were worded from
  bool show_errors_ = false;
  std::string econ_state_ = "needsInput";
  QVariantList econ_rows_;
  QStringList econ_warnings_;
  Subscription econ_sub_;
  TimerHandle econ_timer_;
  QString econ_error_;
  std::string gate_ = "loading";
  QString gate_error_;
  std::optional<ChosenPicture> image_;
  std::string image_error_, image_url_;
  KeyedCards* slot_model_ = nullptr;
  // Kept while the editor lives, also for a slot removed since: the card
  // being taken down may still read its choices.
  std::map<QString, KeyedCards*> choice_models_;
};

}  // namespace palvo::app::offers
