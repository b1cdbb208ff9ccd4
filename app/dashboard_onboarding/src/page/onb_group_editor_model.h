#pragma once
// The onboarding's choice group editor: creates one modifier group with its
// options. It is the menu's group form with the onboarding's settings: the
// price messages of its own texts, cards keyed "grp-option-0", "grp-option-1",
// ..., a price field that keeps the digits typed, and no item sizes (a
// per-size grid starts with the all-sizes column and the labels the user
// adds). It only creates.

#include "palvo/app/catalog/group_draft_editor.h"

#include <vector>

namespace palvo::app::onboarding {

class OnbGroupEditorModel : public menu::GroupDraftEditor {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit OnbGroupEditorModel(QObject* parent = nullptr);

  // The texts of the checks (text keys).
  static menu::GroupMessages message_keys();

  Q_INVOKABLE void save();

  // For tests: the draft.
  const menu::GroupDraft& draft() const { return *draft_; }

 protected:
  void reload() override;

 private:
  std::vector<api::GroupOut> groups_;
};

}  // namespace palvo::app::onboarding
