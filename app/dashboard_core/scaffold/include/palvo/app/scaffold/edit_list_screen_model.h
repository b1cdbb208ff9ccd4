#pragma once
// A list screen whose dialog the address opens: its "edit" parameter holds
// "new" or the id of a listed record, so a dialog survives a reload and can be
// linked to. The screen decides in sync_edit() what the address opens (who may
// create, whether the id is listed yet); it runs again whenever the address
// moves.

#include "palvo/app/scaffold/list_screen_model.h"

#include <optional>
#include <string>

namespace palvo::app {

class EditListScreenModel : public ListScreenModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(EditListScreenModel)
  QML_UNCREATABLE("a base of the list screens whose dialog the address opens")

 public:
  // `home`: the screen's own address, used while no router has told one.
  EditListScreenModel(std::string home, std::string memory_key, std::vector<ListFilter> filters,
                      QList<QByteArray> fields, QByteArray id_field, QObject* parent = nullptr);

 protected:
  void attached_once(Container& container) override;
  // The address moved, or the screen's rights or list changed: what it opens now.
  virtual void sync_edit() = 0;
  // The address's "edit" value; none when it has none.
  std::optional<std::string> edit_param() const;
  // Puts "edit" into the address ("" removes it), keeping its other parameters.
  void set_edit(const std::string& value);
  // The dialog closed: "edit" leaves the address when it is still there.
  void close_edit();

 private:
  std::string home_;
  std::string location_;
};

}  // namespace palvo::app
