#pragma once
// The modifier group editor: creates a group or edits one (names, effect on the
// recipe, pick rule, options with prices, swap ingredients, defaults and
// ingredient lines, per size when asked). Checks run before anything is sent;
// the save writes step by step and a retry after a failure resumes without
// creating anything twice. Read-only without "menu.items.edit".

#include "shared/menu_screen_model.h"

#include "palvo/app/catalog/group_draft_editor.h"

#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace palvo::app::menu {

class GroupEditorModel : public GroupDraftEditor {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::menu::MenuCaps* caps READ caps CONSTANT)
  // Empty for a new group.
  Q_PROPERTY(QString groupId READ groupId WRITE setGroupId NOTIFY groupIdChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY draftChanged)
  // The group edited is in neither of the organisation's group lists (deleted
  // meanwhile) and the opener gave no copy of it: there is nothing to edit or save.
  Q_PROPERTY(bool missing READ missing NOTIFY draftChanged)
  Q_PROPERTY(bool readOnly READ readOnly NOTIFY permissionsChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY groupIdChanged)
  // Items using the group; -1 while unknown or for a new group.
  Q_PROPERTY(int usedOn READ usedOn NOTIFY readsChanged)
  Q_PROPERTY(QStringList sizeLabels READ sizeLabels NOTIFY readsChanged)

 public:
  explicit GroupEditorModel(QObject* parent = nullptr);
  MenuCaps* caps() const { return caps_; }

  QString groupId() const { return QString::fromStdString(group_id_); }
  void setGroupId(const QString& id);
  bool ready() const { return draft_.has_value(); }
  bool missing() const { return missing_; }
  bool readOnly() const { return !can(caps::kItemsEdit); }
  bool editing() const { return !group_id_.empty(); }
  int usedOn() const { return used_on_ ? static_cast<int>(*used_on_) : -1; }
  QStringList sizeLabels() const;

  Q_INVOKABLE void save();
  // Intent on the manage-items link: the where-used list opens with the items read.
  Q_INVOKABLE void warmItems();
  // Starts again for the group `id` ("" for a new one): the dialog opens anew.
  // `passed` is the opener's copy of the group (its record as JSON text, or
  // empty), shown while the organisation's full list lacks the group.
  Q_INVOKABLE void start(const QString& id, const QString& passed = QString());
  // Reads the group lists again after they failed.
  Q_INVOKABLE void retry();

  // For tests and hosts: the draft.
  const std::optional<GroupDraft>& draft() const { return draft_; }

 signals:
  void groupIdChanged();
  // The first field with an error, to scroll to.
  void reveal(const QString& errorKey);

 protected:
  void reload() override;
  bool locked() const override { return readOnly(); }
  std::vector<std::string> item_sizes() const override;

 private:
  void seed();
  void follow_item_sizes(const std::vector<api::GroupUsageItem>& usage);

  MenuCaps* caps_;
  std::string group_id_;
  std::string seeded_sig_;
  bool missing_ = false;

  std::optional<api::GroupOut> passed_;
  std::optional<std::vector<api::GroupOut>> all_groups_;
  std::vector<api::GroupOut> active_groups_;
  std::optional<std::vector<api::IngredientCategory>> categories_;
  bool categories_failed_ = false;
  std::optional<size_t> used_on_;
  std::vector<std::string> usage_items_;
  std::map<std::string, std::vector<std::string>> item_labels_;
  std::set<std::string> followed_items_;
};

}  // namespace palvo::app::menu
