/*
 * Holds the form of one menu item, new or stored, and writes it to the service as a chain of
 * steps. Reads fill the form through seed_from(), which leaves alone what the user has already
 * changed. save() validates, copies the form into a Saving and runs the steps over that copy,
 * while a shared Progress remembers the created id, the saved sizes and the picture already sent,
 * so that a later try can carry on. For a stored item the picture does not wait for the save: it
 * is uploaded or removed at once, and a generation number tells late answers from current ones.
 */
#include "item_dialog_model.h"

#include "palvo/api/uploads_api.h"
#include "palvo/app/bridge/rules.h"
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/export/gateways.h"
#include "palvo/picture.h"

#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace palvo::app::menu {

// Drops double quotes and line breaks, since the name travels in the header of a multipart file
// part, where such a character would end the value early. All other bytes are kept: a name typed
// as my"cat.png becomes mycat.png.
std::string safe_file_name(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '"' || c == '\r' || c == '\n') continue;
    out += c;
  }
  return out;
}

namespace {
std::string lower(std::string s) {
  // The cast is needed because tolower is undefined for a negative char. It works on one byte at a
  // time, so letters of several bytes are not folded.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
// Text of blanks only gives an empty string; without that test substr would be called with npos
// and throw. For " 12 " the first kept index is 1 and the last is 2, so two characters are taken.
std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}
constexpr const char* kRequired = "common.requiredField";
}  // namespace

ItemDialogModel::ItemDialogModel(QObject* parent) : MenuFormModel(parent) {
  // A new item starts as one row named one_size at price 0. The key comes from a counter that only
  // goes up, so a row can be found again whatever its label or position becomes.
  size_rows_.push_back({next_key_++, "one_size", "0", "", ""});
}

ItemDialogModel::~ItemDialogModel() = default;

// One save: the form as it was when the save started, the services it
// writes through, and where it has got to. The steps read only this, so they
// go on when the dialog is gone.
struct ItemDialogModel::Saving {
  std::shared_ptr<api::DashboardApi> api;
  // The model's own progress object, not a copy: what the steps record here is what the next
  // save() starts from. The form fields below are copies, so typing during a save does not change
  // them.
  std::shared_ptr<Progress> at;
  bool editing = false;
  std::string org;
  std::string name, name_ar, description, description_ar;
  std::optional<std::string> category_id;
  bool active = true;
  int64_t base_price = 0;
  api::PutSizesRequest sizes;
  std::vector<RecipeRow> recipe_rows;
  std::optional<Image> image;
  // The add-ons to attach; none when the selection is as stored.
  std::optional<std::vector<api::GroupAttachInput>> groups;

  // One size after another; a save resumed here starts at the size that failed.
  static Future<Done> put_recipes(std::shared_ptr<const Saving> s) {
    // The index moves on only after the service has answered. With sizes S, M and L and a failure
    // at M it stays at 1, so calling this again begins with M. Each callback holds the shared
    // Saving, which keeps it alive between requests.
    Progress& at = *s->at;
    if (at.recipe_index >= at.saved_sizes.size()) return Future<Done>::ready(Done{});
    const auto& size = at.saved_sizes[at.recipe_index];
    api::PutRecipeRequest body;
    for (const auto& r : s->recipe_rows) {
      // Rows of other sizes and rows with no ingredient chosen are passed over. A size without a
      // matching row still gets its request, with an empty list of lines.
      if (r.size_label != size.label || !r.ingredient_id) continue;
      body.lines.push_back({.ingredient_id = *r.ingredient_id, .quantity = r.quantity, .unit = r.unit});
    }
    return s->api->menu().put_size_recipe(body, size.id).then([s](const api::RecipeCostResult&) {
      ++s->at->recipe_index;
      return put_recipes(s);
    });
  }
};

// Puts the form back to its starting state, for a new item or for the stored one in item_id_. It
// does nothing during a save, whose steps share the progress that would be replaced here.
void ItemDialogModel::reset() {
  if (saving()) return;
  name_.clear();
  name_ar_.clear();
  description_.clear();
  description_ar_.clear();
  category_id_.reset();
  active_ = true;
  size_rows_.clear();
  size_rows_.push_back({next_key_++, "one_size", "0", "", ""});
  recipe_rows_.clear();
  selected_.clear();
  addon_search_.clear();
  image_.reset();
  name_error_.clear();
  category_error_.clear();
  sizes_error_.clear();
  image_error_.clear();
  groups_missing_ = false;
  submitted_ = false;
  // A picture request of the previous opening no longer speaks for this one.
  ++image_generation_;
  image_url_.reset();
  image_busy_ = false;
  image_failure_.clear();
  // A new object instead of a cleared one, so a Saving that still holds the earlier pointer cannot
  // write its ids into this opening.
  progress_ = std::make_shared<Progress>();
  restart_steps();
  // These flags must be cleared before seed_from() runs below, because they are what stops it from
  // filling basics, recipe lines, sizes and add-ons.
  touched_ = false;
  recipe_reported_ = false;
  basics_seeded_ = false;
  typed_basics_.clear();
  seeded_addon_key_.clear();
  if (editing()) {
    // The stored item is what the form starts from, and what the save updates.
    progress_->created_id = item_id_;
    // The one_size row belongs to new items only. A stored item has no rows until it has been
    // read; if full_ is not there yet, reload() seeds the form when the answer comes.
    size_rows_.clear();
    if (full_) seed_from(*full_);
  }
  clear_edited();
  emit formChanged();
  emit addonsChanged();
}

void ItemDialogModel::setItemId(const QString& id) {
  // Setting the same id again keeps everything typed so far.
  if (id.toStdString() == item_id_) return;
  item_id_ = id.toStdString();
  // The item read earlier must go before reset() is called, or the form of the new id would be
  // seeded from the previous item. The hidden sizes and stored recipe go with it, since they
  // belong to that item too.
  full_.reset();
  hidden_sizes_.clear();
  stored_recipe_.clear();
  recipe_only_sizes_.clear();
  emit itemChanged();
  reset();
  refresh_reads();
}

// Looks at the permission alone. Missing or unreadable fields do not turn it off; validate()
// reports them when the user saves.
bool ItemDialogModel::canSave() const { return can(editing() ? caps::kItemsEdit : caps::kItemsCreate); }

// Called by reset() and again for each read of the item, so each part has its own guard: basics
// are filled once per opening, recipe lines until the editor reports its own, sizes and add-ons
// until the user touches them. The record of what is stored is renewed every time.
void ItemDialogModel::seed_from(const api::MenuItemFull& full) {
  if (!basics_seeded_) {
    // The basics once per opening: a later read does not overwrite what is typed.
    basics_seeded_ = true;
    const BilingualName name = BilingualName::of(full.name, &full.name_translations);
    const BilingualName description = BilingualName::of(full.description.value_or(""), &full.description_translations);
    // A field typed before the first read arrived keeps what was typed. The names passed here must
    // be the ones the setters put into typed_basics_; a mismatch would let the read overwrite the
    // user's text.
    const auto fill = [this](const char* field, auto& member, const auto& stored) {
      if (!typed_basics_.contains(field)) member = stored;
    };
    fill("name", name_, name.en);
    fill("nameAr", name_ar_, name.ar);
    fill("description", description_, description.en);
    fill("descriptionAr", description_ar_, description.ar);
    fill("category", category_id_, full.category_id);
    fill("active", active_, full.is_active);
  }
  // What is stored: every recipe line with its usable quantity, and the sizes
  // those lines belong to that the size list may not show.
  stored_recipe_.clear();
  recipe_only_sizes_.clear();
  for (const auto& r : full.recipes) {
    QVariantMap m;
    m["sizeLabel"] = QString::fromStdString(r.size_label);
    m["ingredientId"] = r.org_ingredient_id ? QVariant(QString::fromStdString(*r.org_ingredient_id)) : QVariant();
    m["ingredientName"] = QString::fromStdString(r.ingredient_name);
    m["unit"] = QString::fromStdString(r.ingredient_unit);
    m["quantity"] = r.usable_quantity;
    stored_recipe_.push_back(m);
    // Each label is kept once, in the order of the recipe lines, so lines for S, S and M give S
    // and M.
    if (std::find(recipe_only_sizes_.begin(), recipe_only_sizes_.end(), r.size_label) == recipe_only_sizes_.end())
      recipe_only_sizes_.push_back(r.size_label);
  }
  // Until the recipe editor reports its lines, a save keeps the stored ones.
  if (!recipe_reported_) {
    recipe_rows_.clear();
    for (const auto& r : full.recipes) {
      if (r.org_ingredient_id) recipe_rows_.push_back({r.size_label, r.org_ingredient_id, r.ingredient_unit, r.usable_quantity});
    }
  }
  if (!touched_) {
    size_rows_.clear();
    hidden_sizes_.clear();
    // The full list is preferred when the service gives one. Inactive sizes get no row but are
    // kept aside, so that save() can send them back with the rest.
    for (const auto& size : full.all_sizes ? *full.all_sizes : full.sizes) {
      if (!size.is_active) {
        hidden_sizes_.push_back(size);
        continue;
      }
      // Stored prices are in piastres and the row holds pounds as text: 1250 is shown as 12.5.
      size_rows_.push_back({next_key_++, size.label, js_number_text(static_cast<double>(size.price_override) / 100.0), "", ""});
    }
    selected_ = full.allowed_addon_ids;
    // Remembers the stored selection. save() compares against this key to decide whether the
    // add-ons have to be written at all.
    seeded_addon_key_ = selection_key();
  }
  emit_once_read(&ItemDialogModel::itemChanged);
  emit_once_read(&ItemDialogModel::formChanged);
  emit_once_read(&ItemDialogModel::addonsChanged);
}

void ItemDialogModel::reload() {
  if (org().empty()) return;
  if (editing()) {
    follow(menuItemFullProvider, item_id_, [this](const AsyncValue<api::MenuItemFull>& v) {
      // While there is no value, during loading or after a failed first read, the form stays as it
      // is.
      if (!v.value) return;
      full_ = *v.value;
      seed_from(*full_);
    });
  }
  follow(menuCategoriesProvider, org(), [this](const AsyncValue<std::vector<api::Category>>& v) {
    categories_ = v.value.value_or(std::vector<api::Category>{});
    category_options_ = category_options_of(categories_, lang());
    emit_once_read(&ItemDialogModel::categoriesChanged);
  });
  follow(addonItemsProvider, org(), [this](const AsyncValue<std::vector<api::AddonItem>>& v) {
    addons_ = v.value.value_or(std::vector<api::AddonItem>{});
    emit_once_read(&ItemDialogModel::addonsChanged);
  });
  follow(modifierGroupsProvider, GroupListKey{.org_id = org()}, [this](const AsyncValue<std::vector<api::GroupOut>>& v) {
    // The optional is kept as such: no value means the groups are not known, which save() treats
    // differently from a known but empty list.
    groups_ = v.value;
    groups_loading_ = v.loading;
    // Once any list has come, a later failure keeps it and offers no retry.
    if (v.value) groups_failed_ = false;
    else if (v.error) groups_failed_ = true;
    emit_once_read(&ItemDialogModel::addonsChanged);
  });
}

// Text equal to the current value returns first, so a field that merely writes back what it shows
// does not count as an edit. The field name goes into typed_basics_, which keeps a later
// seed_from() from replacing the typed text.
#define PALVO_SETTER(fn, member, field)        \
  void ItemDialogModel::fn(const QString& v) { \
    if (v.toStdString() == member) return;     \
    mark_edited();                             \
    typed_basics_.insert(field);               \
    member = v.toStdString();                  \
    recheck();                                 \
    /* A typed name answers "required". */     \
    if (!name_.empty() && name_error_ == kRequired) name_error_.clear(); \
    emit formChanged();                        \
  }
PALVO_SETTER(setName, name_, "name")
PALVO_SETTER(setNameAr, name_ar_, "nameAr")
PALVO_SETTER(setDescription, description_, "description")
PALVO_SETTER(setDescriptionAr, description_ar_, "descriptionAr")
#undef PALVO_SETTER

void ItemDialogModel::setCategoryId(const QString& v) {
  mark_edited();
  typed_basics_.insert("category");
  // An empty id means that no category is chosen, which validate() refuses with the "required"
  // message.
  category_id_ = v.isEmpty() ? std::nullopt : std::optional<std::string>(v.toStdString());
  category_error_.clear();
  recheck();
  emit formChanged();
}

void ItemDialogModel::setActive(bool v) {
  mark_edited();
  if (v == active_) return;
  typed_basics_.insert("active");
  active_ = v;
  emit formChanged();
}

QVariantList ItemDialogModel::sizes() const {
  QVariantList out;
  for (const auto& r : size_rows_) {
    QVariantMap m;
    m["key"] = r.key;
    m["label"] = QString::fromStdString(r.label);
    m["priceText"] = QString::fromStdString(r.price_text);
    m["labelError"] = QString::fromStdString(r.label_error.empty() ? "" : text(r.label_error, "Required"));
    m["priceError"] = QString::fromStdString(r.price_error.empty() ? "" : text(r.price_error, "Price too large"));
    out.push_back(m);
  }
  return out;
}

// The keys alone, without the row texts: the result changes when rows are added, removed or seeded
// again, but not while a label or price is being typed.
QVariantList ItemDialogModel::sizeKeys() const {
  QVariantList out;
  for (const auto& r : size_rows_) out.push_back(r.key);
  return out;
}

QStringList ItemDialogModel::recipeSizes() const {
  QStringList out;
  for (const auto& r : size_rows_) {
    // Rows still without a label are left out, as a recipe line could not name them. With rows S
    // and M and a stored recipe for L the result is S, M, L; with no label at all it starts with
    // one_size.
    if (!r.label.empty()) out.push_back(QString::fromStdString(r.label));
  }
  if (out.isEmpty()) out.push_back("one_size");
  // A stored recipe of a size the list no longer shows stays in view.
  for (const auto& label : recipe_only_sizes_) {
    if (!out.contains(QString::fromStdString(label))) out.push_back(QString::fromStdString(label));
  }
  return out;
}

// Gives the price in piastres for each recipe size, worked out by the shared price rule from the
// rows as typed, so unsaved prices count too. A size for which the rule finds no price has no
// entry.
QVariantMap ItemDialogModel::sizePrices() const {
  // The native unit price rule over the rows as sizes: active, no branch price.
  Json item = Json::object();
  item.add("id", "");
  item.add("branch_price", Json());
  Json sizes = Json::array();
  for (const auto& r : size_rows_) {
    Json s = Json::object();
    s.add("label", r.label);
    const auto p = egp_text_to_piastres(r.price_text);
    // A text that reads as no amount goes in as null rather than 0, so it is not taken for a free
    // size.
    s.add("price", p ? Json(*p) : Json());
    s.add("is_active", true);
    s.add("branch_price", Json());
    sizes.push(std::move(s));
  }
  item.add("sizes", std::move(sizes));
  const std::string text = json::write(item);
  QVariantMap out;
  for (const QString& label : recipeSizes()) {
    try {
      if (const auto p = rules::unit_price(text, label.toStdString()))
        out[label] = QVariant::fromValue<qlonglong>(*p);
    } catch (const std::exception&) {
      return {};  // without the native core there is no price to show margins against
    }
  }
  return out;
}

void ItemDialogModel::setSizeLabel(int key, const QString& label) {
  mark_edited();
  // From here on a refreshed read no longer replaces the rows or the add-on selection, since
  // seed_from() tests this one flag for both.
  touched_ = true;
  for (auto& r : size_rows_) {
    if (r.key != key) continue;
    r.label = label.toStdString();
    // The message goes as soon as the label is typed in; recheck() can set it again at once when
    // errors are being followed.
    r.label_error.clear();
  }
  recheck();
  emit formChanged();
}

void ItemDialogModel::setSizePrice(int key, const QString& price) {
  mark_edited();
  touched_ = true;
  for (auto& r : size_rows_) {
    if (r.key != key) continue;
    // An owner that reads a price whole (the onboarding) keeps it cleaned as
    // it is typed, as its box shows it ("12.5 EGP" stands as 12.5).
    r.price_text = price_messages_.whole ? clean_decimal(price.toStdString()) : price.toStdString();
    r.price_error.clear();
  }
  recheck();
  emit formChanged();
}

void ItemDialogModel::addSize() {
  mark_edited();
  touched_ = true;
  // With a second size the first one needs a name of its own, so its label is emptied. validate()
  // then asks for both labels before the item can be saved.
  if (singlePrice()) size_rows_.front().label.clear();
  size_rows_.push_back({next_key_++, "", "0", "", ""});
  recheck();
  emit formChanged();
}

void ItemDialogModel::removeSize(int key) {
  mark_edited();
  touched_ = true;
  // The last row cannot be removed, so this method never leaves the form without a size. With two
  // or more rows, an unknown key removes nothing.
  if (size_rows_.size() < 2) return;
  std::erase_if(size_rows_, [key](const SizeRow& r) { return r.key == key; });
  recheck();
  emit formChanged();
}

void ItemDialogModel::setRecipeRows(const QVariantList& rows) {
  mark_edited();
  // Set even for an empty list: once the editor has reported, no lines means no lines, and a later
  // read does not bring the stored ones back.
  recipe_reported_ = true;
  recipe_rows_.clear();
  recipe_unread_.clear();
  for (const QVariant& v : rows) {
    const QVariantMap m = v.toMap();
    // Such an entry is not a recipe line but names an ingredient whose quantity could not be read.
    // The name is kept so that validate() can hold the save and mention it; of several, the last
    // one stays.
    if (m.contains("unreadName")) {
      recipe_unread_ = m.value("unreadName").toString().toStdString();
      continue;
    }
    RecipeRow r;
    r.size_label = m.value("sizeLabel").toString().toStdString();
    const QString ing = m.value("ingredientId").toString();
    if (!ing.isEmpty()) r.ingredient_id = ing.toStdString();
    r.unit = m.value("unit").toString().toStdString();
    r.quantity = m.value("quantity").toDouble();
    recipe_rows_.push_back(std::move(r));
  }
  // A Saving that is still alive gets the new lines too. put_recipes() reads them when it reaches
  // each size, so sizes not yet sent use these, while those already sent keep what they were
  // given.
  if (auto running = running_.lock()) running->recipe_rows = recipe_rows_;
}

void ItemDialogModel::chooseImage() {
  if (!container()) return;
  std::shared_ptr<FileGateway> files;
  try {
    files = container()->read(fileGatewayProvider);
  } catch (const std::exception&) {
    files = nullptr;  // no picker in this build: the uploader stays as it is
  }
  if (!files) return;
  // Picking ends in one of three ways: an error is shown at the uploader, a cancelled choice
  // changes nothing, and a picked file goes through setImage(), which checks its size and type.
  files->pick_image().on_complete(guarded([this](const Future<std::optional<PickedFile>>& picked) {
    if (picked.has_error()) {
      image_error_ = "menu.imageUnreadable";
      emit formChanged();
      return;
    }
    const auto& file = picked.get();
    if (!file) return;  // cancelled: nothing changes
    setImage(file->name, file->bytes.toStdString());
  }));
}

bool ItemDialogModel::pickImage(const QString& path) {
  QFile file(path);
  // The size is checked before opening, so a large file is never read into memory. A missing file
  // has size 0 here and is then reported as unreadable when opening fails.
  if (QFileInfo(path).size() > kMaxImageBytes) {
    image_error_ = "menu.imageTooLarge";
    emit formChanged();
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    image_error_ = "menu.imageUnreadable";
    emit formChanged();
    return false;
  }
  // One byte more than the limit is asked for, so that a file which grew since the check above is
  // still found too large by setImage() instead of being cut off and accepted.
  const QByteArray bytes = file.read(kMaxImageBytes + 1);
  return setImage(QFileInfo(path).fileName().toStdString(), bytes.toStdString());
}

bool ItemDialogModel::setImage(const std::string& file_name, std::string bytes) {
  // A stored item has one picture request at a time, and changing it needs the edit permission.
  // For a new item the picture is only kept until Save, which is why it counts as an edit below.
  if (editing() && (image_busy_ || !canSave())) return false;
  if (!editing()) mark_edited();
  image_error_.clear();
  image_failure_.clear();
  if (static_cast<int64_t>(bytes.size()) > kMaxImageBytes) {
    image_error_ = "menu.imageTooLarge";
  } else if (bytes.empty()) {
    image_error_ = "menu.imageUnreadable";
  }
  // The type is found from the bytes, not from the file name. It is only reported when nothing
  // else was wrong, so an empty file is called unreadable rather than unsupported.
  const auto type = palvo::picture_type(bytes);
  if (image_error_.empty() && !type) image_error_ = "menu.imageNotSupported";
  if (!image_error_.empty()) {
    emit formChanged();
    return false;
  }
  // Each accepted picture gets a new generation. A save uses it to see whether this very picture
  // was already sent, and a running request to see whether its answer still matters.
  image_ = Image{safe_file_name(file_name), std::move(bytes), *type, ++image_generation_};
  if (editing()) {
    send_image();
    return true;
  }
  emit formChanged();
  return true;
}

namespace {
// Lets a picture be shown without an address of its own, from the bytes in memory: a PNG gives
// text that starts with data:image/png;base64, and goes on with the encoded bytes.
std::string data_url_of(const std::string& content_type, const std::string& bytes) {
  return "data:" + content_type + ";base64," + QByteArray::fromStdString(bytes).toBase64().toStdString();
}
WriteNotice quiet() { return WriteNotice{std::string(), Json::object(), false}; }
}  // namespace

void ItemDialogModel::send_image() {
  // A stored item takes its picture at once: nothing of it waits for Save.
  const Image file = *image_;
  // The picture is taken out of the form, because save() copies image_ and would otherwise upload
  // the same file a second time.
  image_.reset();
  image_busy_ = true;
  emit formChanged();
  const uint64_t generation = image_generation_;
  api::UploadImageMultipart upload{ApiFilePart{"image", file.file_name, file.bytes, file.content_type}};
  write<api::UploadResponse>(
      [&](api::DashboardApi& a) { return a.uploads().upload_menu_item_image(upload, item_id_); }, catalog(),
      [this, generation, file](const api::UploadResponse& answer) {
        // If reset() has run since, the number has moved on and this answer belongs to an earlier
        // opening. It must not touch image_busy_ either, which may by now stand for another
        // request.
        if (generation != image_generation_) return;
        image_busy_ = false;
        // The service's address once its picture is made; while it is still
        // being processed (its address is the old picture's, or none), the file itself.
        const std::string url = answer.image_url.value_or("");
        image_url_ = answer.status == "done" && !url.empty() ? url : data_url_of(file.content_type, file.bytes);
        emit formChanged();
      },
      quiet(),
      [this, generation](std::exception_ptr error) {
        if (generation != image_generation_) return;
        image_busy_ = false;
        image_failure_ = error_text(error);
        emit formChanged();
      });
}

// For a new item this only drops the picked file. For a stored item it sends the removal at once,
// under the same one-request rule as an upload.
void ItemDialogModel::clearImage() {
  image_error_.clear();
  if (!editing()) {
    mark_edited();
    image_.reset();
    emit formChanged();
    return;
  }
  if (image_busy_ || !canSave() || !canRemoveImage()) return;
  image_failure_.clear();
  image_busy_ = true;
  emit formChanged();
  // The number is read but not raised. While image_busy_ is set, setImage() refuses a stored
  // item's picture, so reset() is what can make this answer outdated.
  const uint64_t generation = image_generation_;
  api::UpdateMenuItemRequest body;
  // The update carries no other change: naming image_url as an explicit null is what takes the
  // picture away.
  body.explicit_nulls.insert("image_url");
  write<api::MenuItem>(
      [&](api::DashboardApi& a) { return a.menu().update_menu_item(body, item_id_); }, catalog(),
      [this, generation](const api::MenuItem&) {
        if (generation != image_generation_) return;
        image_busy_ = false;
        // An empty text, not an unset value: it says that the picture was removed, while an unset
        // value would make imageUrl() fall back to the address in full_.
        image_url_ = std::string();
        emit formChanged();
      },
      quiet(),
      [this, generation](std::exception_ptr error) {
        if (generation != image_generation_) return;
        image_busy_ = false;
        image_failure_ = error_text(error);
        emit formChanged();
      });
}

QString ItemDialogModel::imageUrl() const {
  if (!editing()) return {};
  // A picture sent or removed during this opening wins over the one that was read, which may be
  // older. When it was removed the text is empty, and so is the result.
  if (image_url_) return QString::fromStdString(*image_url_);
  return QString::fromStdString(full_ ? full_->image_url.value_or("") : "");
}

QString ItemDialogModel::pickedImageUrl() const {
  if (editing() || !image_) return {};
  return QString::fromStdString(data_url_of(image_->content_type, image_->bytes));
}

bool ItemDialogModel::canRemoveImage() const {
  if (!editing()) return image_.has_value();
  if (image_url_) return !image_url_->empty();
  // A stored picture counts even when it has no address yet, so it can already be removed then.
  return full_ && (full_->image.has_value() || !full_->image_url.value_or("").empty());
}

QVariantMap ItemDialogModel::priceMessages() const {
  return {{"notANumber", QString::fromStdString(price_messages_.not_a_number)},
          {"priceMin", QString::fromStdString(price_messages_.price_min)},
          {"tooLarge", QString::fromStdString(price_messages_.too_large)},
          {"readsWhole", price_messages_.whole}};
}

void ItemDialogModel::setPriceMessages(const QVariantMap& messages) {
  const auto take = [&](const char* name, std::string& into) {
    // Keys that are missing keep their earlier text, so an owner can set just one message. A blank
    // text is accepted here and replaced by the default when an error is worded.
    if (messages.contains(name)) into = messages.value(name).toString().toStdString();
  };
  take("notANumber", price_messages_.not_a_number);
  take("priceMin", price_messages_.price_min);
  take("tooLarge", price_messages_.too_large);
  if (messages.contains("readsWhole")) price_messages_.whole = messages.value("readsWhole").toBool();
  recheck();
  emit formChanged();
}

void ItemDialogModel::setFollowErrors(bool on) {
  if (on == follow_errors_) return;
  follow_errors_ = on;
  emit formChanged();
}

void ItemDialogModel::recheck() {
  // Before the first try to save, an untouched form is not covered in errors. Afterwards every
  // edit checks the whole form again, but only for an owner that asked for it; otherwise an edit
  // clears its own message until the next save.
  if (follow_errors_ && submitted_) validate();
}

void ItemDialogModel::setAddonSearch(const QString& v) {
  addon_search_ = v.trimmed().toStdString();
  emit addonsChanged();
}

// Sorts the add-ons that match the search into types, in the order in which each type first
// appears. The result points into addons_, so it must be used before a new read replaces that list
// and is not to be stored.
std::vector<std::pair<std::string, std::vector<const api::AddonItem*>>> ItemDialogModel::picker_groups() const {
  const std::string q = lower(trim(addon_search_));
  std::vector<std::pair<std::string, std::vector<const api::AddonItem*>>> groups;
  for (const auto& a : addons_) {
    if (!q.empty()) {
      // Either name is enough for a match, the plain one or the one in the current language, so a
      // search also works in the language that is not shown. An empty search keeps every add-on.
      const bool hit = lower(a.name).find(q) != std::string::npos ||
                       lower(translated_name(a.name, &a.name_translations, lang())).find(q) != std::string::npos;
      if (!hit) continue;
    }
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == a.addon_type; });
    if (it == groups.end()) it = groups.insert(groups.end(), {a.addon_type, {}});
    it->second.push_back(&a);
  }
  return groups;
}

QVariantList ItemDialogModel::addonGroups() const {
  QVariantList out;
  for (const auto& [type, list] : picker_groups()) {
    std::string title = humanize_addon_type(type);
    if (groups_) {
      for (const auto& g : *groups_) {
        // The first modifier group tied to this type gives the title. Until the groups are read,
        // or when none is tied to it, the title made from the type itself stands.
        if (g.legacy_addon_type && *g.legacy_addon_type == type) {
          title = translated_name(g.name, &g.name_translations, lang());
          break;
        }
      }
    }
    QVariantList addons;
    // Starting from true is sound because picker_groups() creates a type only together with an
    // add-on, so the list is not empty. The count and this flag cover the add-ons the search
    // finds, not the whole type.
    bool all = true;
    for (const auto* a : list) {
      const bool on = std::find(selected_.begin(), selected_.end(), a->id) != selected_.end();
      all = all && on;
      QVariantMap m;
      m["id"] = QString::fromStdString(a->id);
      m["name"] = QString::fromStdString(translated_name(a->name, &a->name_translations, lang()));
      m["selected"] = on;
      addons.push_back(m);
    }
    QVariantMap g;
    g["type"] = QString::fromStdString(type);
    g["title"] = QString::fromStdString(title);
    g["count"] = static_cast<int>(list.size());
    g["allSelected"] = all;
    g["addons"] = addons;
    out.push_back(g);
  }
  return out;
}

QVariantList ItemDialogModel::selectedAddons() const {
  QVariantList out;
  for (const auto& a : addons_) {  // in the order of the add-on list
    // A selected id that the add-on list does not hold is not shown, yet it stays in selected_.
    if (std::find(selected_.begin(), selected_.end(), a.id) == selected_.end()) continue;
    QVariantMap m;
    m["id"] = QString::fromStdString(a.id);
    m["name"] = QString::fromStdString(translated_name(a.name, &a.name_translations, lang()));
    out.push_back(m);
  }
  return out;
}

void ItemDialogModel::toggleAddon(const QString& id) {
  mark_edited();
  touched_ = true;
  const std::string s = id.toStdString();
  auto it = std::find(selected_.begin(), selected_.end(), s);
  if (it != selected_.end()) {
    selected_.erase(it);
  } else {
    selected_.push_back(s);
  }
  emit addonsChanged();
}

// Works on the add-ons the search currently shows; selected ones outside it are left alone. With
// two of three selected the first call adds the third, and a second call takes all three away.
void ItemDialogModel::toggleGroup(const QString& type) {
  mark_edited();
  touched_ = true;
  for (const auto& [t, list] : picker_groups()) {
    if (t != type.toStdString()) continue;
    // Decided once before the loop, since the loop changes selected_ and would otherwise switch
    // from adding to removing halfway.
    const bool all = std::all_of(list.begin(), list.end(), [&](const api::AddonItem* a) {
      return std::find(selected_.begin(), selected_.end(), a->id) != selected_.end();
    });
    for (const auto* a : list) {
      auto it = std::find(selected_.begin(), selected_.end(), a->id);
      if (all && it != selected_.end()) selected_.erase(it);
      if (!all && it == selected_.end()) selected_.push_back(a->id);
    }
  }
  emit addonsChanged();
}

void ItemDialogModel::retryGroups() {
  if (!org().empty()) container()->invalidate(modifierGroupsProvider, GroupListKey{.org_id = org()}.key_text());
}

// Makes two selections comparable whatever the order of clicks: b then a gives "a,b", just like a
// then b. Switching an add-on off and on again moves it to the end of selected_ but leaves the key
// unchanged. No selection gives an empty key.
std::string ItemDialogModel::selection_key() const {
  auto ids = selected_;
  std::sort(ids.begin(), ids.end());
  std::string out;
  for (const auto& id : ids) out += (out.empty() ? "" : ",") + id;
  return out;
}

// Turns the selected add-on ids into one entry per modifier group. The way leads from the id to
// its add-on type, and from the type to the group that carries it.
std::vector<api::GroupAttachInput> ItemDialogModel::attachments() const {
  std::map<std::string, std::string> type_of;
  for (const auto& a : addons_) type_of[a.id] = a.addon_type;
  std::map<std::string, const api::GroupOut*> group_by;
  if (groups_) {
    // A group without a legacy type is found by its name instead. Where two groups share a key,
    // the later one in the list is used.
    for (const auto& g : *groups_) group_by[g.legacy_addon_type.value_or(g.name)] = &g;
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> by_type;
  for (const auto& id : selected_) {
    const auto t = type_of.find(id);
    if (t == type_of.end()) continue;
    auto it = std::find_if(by_type.begin(), by_type.end(), [&](const auto& e) { return e.first == t->second; });
    if (it == by_type.end()) it = by_type.insert(by_type.end(), {t->second, {}});
    it->second.push_back(id);
  }
  std::vector<api::GroupAttachInput> out;
  // The sort number is the position of the type among the selected ones, not of the entry in the
  // result: if the second of three types has no group, the entries carry 0 and 2. The order still
  // holds.
  for (size_t i = 0; i < by_type.size(); ++i) {
    const auto g = group_by.find(by_type[i].first);
    if (g == group_by.end()) continue;
    out.push_back(
        {.group_id = g->second->id, .included_option_ids = by_type[i].second, .sort = static_cast<int64_t>(i)});
  }
  return out;
}

int64_t ItemDialogModel::piastres_of(const SizeRow& row) const {
  // An empty price counts as 0. Text that cannot be read would also give 0, but save() gets here
  // only after validate() has refused such text.
  return egp_text_to_piastres(row.price_text).value_or(0);
}

std::string ItemDialogModel::price_error_of(const std::string& text) const {
  const std::string t = trim(text);
  // An empty price is 0, and valid.
  if (t.empty()) return {};
  // Every check runs whatever texts the owner gave; a blank one says it in the menu's words.
  const PriceMessages defaults;
  const PriceMessages& m = price_messages_;
  const auto said = [](const std::string& given, const std::string& fallback) { return given.empty() ? fallback : given; };
  // The price is the number its text starts with ("12.5 EGP" is 12.5, "1e1"
  // is 10), as the item is created with it; an owner that reads it whole
  // (the onboarding) refuses what does not read whole ("12abc").
  const double x = m.whole ? js_number(t) : js_parse_float(t);
  // The order of the checks decides the message: "abc" has no number and ends here, "-5" is below
  // the minimum, and a number too large for piastres is caught last. A value that overflows to
  // infinity also ends here.
  if (!std::isfinite(x)) return said(m.not_a_number, defaults.not_a_number);
  if (x < 0) return said(m.price_min, defaults.price_min);
  // An amount beyond what a price takes is refused, never wrapped (a third decimal rounds).
  if (!egp_text_to_piastres(t)) return said(m.too_large, defaults.too_large);
  return {};
}

// Runs every check before it returns, so the user sees all errors at once instead of one per try.
// The messages of an earlier run are overwritten, which also clears those that no longer apply.
bool ItemDialogModel::validate() {
  name_error_ = name_.empty() ? kRequired : "";
  category_error_ = (!category_id_ || category_id_->empty()) ? kRequired : "";
  sizes_error_ = size_rows_.empty() ? "menu.needsOneSize" : "";
  bool rows_ok = true;
  for (auto& r : size_rows_) {
    r.label_error = r.label.empty() ? kRequired : "";
    r.price_error = price_error_of(r.price_text);
    // One bad row is enough to hold the save, and the flag never goes back to true, yet the loop
    // goes on so that the later rows get their messages too.
    rows_ok = rows_ok && r.label_error.empty() && r.price_error.empty();
  }
  emit formChanged();
  // A recipe row whose quantity reads as no number would be left out of the
  // item: the save holds, naming it.
  if (!recipe_unread_.empty() && name_error_.empty() && category_error_.empty() && sizes_error_.empty() && rows_ok) {
    Json args = Json::object();
    args.add("name", recipe_unread_);
    notify(NoticeKind::Error, qtext("recipes.quantityUnread", args));
    return false;
  }
  return name_error_.empty() && category_error_.empty() && sizes_error_.empty() && rows_ok;
}

namespace {
// Drops the answer of a call and keeps its completion or failure, so that requests with different
// answer types can all serve as steps.
template <typename T>
Future<Done> done_of(Future<T> f) {
  return f.then([](const T&) { return Done{}; });
}
}  // namespace

void ItemDialogModel::save() {
  if (saving() || !attached()) return;
  if (!canSave()) return;
  // Set before validating, so that a refused first try is what starts the checks that follow later
  // edits.
  submitted_ = true;
  if (!validate()) return;
  // Attaching add-ons needs the ids of their groups. Without the group list a changed selection
  // cannot be written, so the save stops before any request is made. An unchanged or an emptied
  // selection needs no group and goes ahead.
  if (!groups_ && !selected_.empty() && selection_key() != seeded_addon_key_) {
    groups_missing_ = true;
    emit addonsChanged();
    return;
  }
  auto s = std::make_shared<Saving>();
  s->api = api_ptr();
  s->at = progress_;
  s->editing = editing();
  s->org = org();
  s->name = name_;
  s->name_ar = name_ar_;
  s->description = description_;
  s->description_ar = description_ar_;
  s->category_id = category_id_;
  s->active = active_;
  std::optional<int64_t> cheapest;
  // The base price is that of the cheapest size: with rows of 3000, 4500 and 2500 piastres it is
  // 2500. On the first row value_or supplies the row's own price, so no made-up starting value can
  // win.
  for (const auto& r : size_rows_) cheapest = std::min(cheapest.value_or(piastres_of(r)), piastres_of(r));
  s->base_price = cheapest.value_or(0);
  int64_t sort = 0;
  for (const auto& r : size_rows_) {
    // The sort number follows the order of the rows, and the hidden sizes below carry on the same
    // count: two shown rows get 0 and 1, the first hidden size gets 2.
    s->sizes.sizes.push_back({.is_active = true, .label = r.label, .price = piastres_of(r), .sort = sort++});
  }
  // Sizes the form does not show go back as they are (a size named like one
  // of them is the user's and takes its place).
  for (const auto& h : hidden_sizes_) {
    const bool shown =
        std::any_of(size_rows_.begin(), size_rows_.end(), [&](const SizeRow& r) { return r.label == h.label; });
    if (shown) continue;
    s->sizes.sizes.push_back({.is_active = false, .label = h.label, .price = h.price_override, .sort = sort++});
  }
  s->recipe_rows = recipe_rows_;
  s->image = image_;
  // Only a changed selection is written (a stored item may drop every add-on).
  if (selection_key() != seeded_addon_key_) s->groups = attachments();
  // Lets setRecipeRows() pass lines reported during the save on to the steps.
  running_ = s;
  std::shared_ptr<Saving> c = s;

  // Only the Arabic text goes into the translations here, because the main text is sent in its own
  // field of the request.
  const auto translations = [](const std::string& ar) { return BilingualName{std::string(), ar}.translations(); };
  const Invalidates written = MenuInvalidator::catalog_prefixes();
  std::vector<Step> steps;
  // The recorded id, not editing(), decides between creating and updating. A new item whose save
  // stopped after this step therefore is not created a second time.
  if (!progress_->created_id) {
    steps.push_back({"create",
                     [c, translations] {
                       api::CreateMenuItemRequest body{.base_price = c->base_price,
                                                       .category_id = c->category_id,
                                                       .description_translations = translations(c->description_ar),
                                                       .name = c->name,
                                                       .name_translations = translations(c->name_ar),
                                                       .org_id = c->org,
                                                       .explicit_nulls = {"description"}};
                       if (!c->description.empty()) body.description = c->description;
                       return c->api->menu().create_menu_item(body).then([c](const api::MenuItemFull& made) {
                         // Kept in the shared progress right away, since every later step needs
                         // the id and a repeated save must find it.
                         c->at->created_id = made.id;
                         return Done{};
                       });
                     },
                     written, true});
  } else {
    // The item exists (an earlier save stopped later on): bring it up to date with the form.
    steps.push_back({"basics",
                     [c, translations] {
                       api::UpdateMenuItemRequest body{.base_price = c->base_price,
                                                       .category_id = c->category_id,
                                                       .description_translations = translations(c->description_ar),
                                                       .name = c->name,
                                                       .name_translations = translations(c->name_ar)};
                       if (c->editing) {
                         // A stored item's price lives in its sizes; its active switch is sent as shown.
                         body.base_price.reset();
                         body.is_active = c->active;
                       }
                       if (!c->description.empty()) {
                         body.description = c->description;
                       } else {
                         // When the user empties the description, it has to be named as a null for
                         // the stored text to be cleared.
                         body.explicit_nulls.insert("description");
                       }
                       return done_of(c->api->menu().update_menu_item(body, *c->at->created_id));
                     },
                     written, true});
  }
  steps.push_back({"sizes",
                   [c] {
                     return c->api->menu().put_sizes(c->sizes, *c->at->created_id).then([c](const api::StudioAggregate& a) {
                       // The answer carries the ids of the sizes, which the recipe step writes to,
                       // so this step has to come before it. The index goes back to 0 because it
                       // counts positions in the list just replaced.
                       c->at->saved_sizes = a.sizes;
                       c->at->recipe_index = 0;
                       return Done{};
                     });
                   },
                   written, true});
  steps.push_back({"recipes", [c] { return Saving::put_recipes(c); }, MenuInvalidator::recipes_prefixes(), true});
  steps.push_back({"image",
                   [c] {
                     // Nothing is sent without a picture, or when this same picture already went
                     // up in an earlier try. A picture chosen since then has a higher generation
                     // and is sent.
                     if (!c->image || c->at->image_sent == c->image->generation) return Future<Done>::ready(Done{});
                     const uint64_t generation = c->image->generation;
                     api::UploadImageMultipart upload{
                         ApiFilePart{"image", c->image->file_name, c->image->bytes, c->image->content_type}};
                     return c->api->uploads().upload_menu_item_image(upload, *c->at->created_id).then(
                         [c, generation](const api::UploadResponse&) {
                           c->at->image_sent = generation;
                           return Done{};
                         });
                   },
                   written, true});
  steps.push_back({"groups",
                   [c] {
                     // No value means that the selection is as stored and nothing is written. An
                     // empty list is different: it is sent, and detaches every add-on.
                     if (!c->groups) return Future<Done>::ready(Done{});
                     return done_of(c->api->menu().put_modifier_groups({.groups = *c->groups}, *c->at->created_id));
                   },
                   written, true});
  // The create request has no active flag: an item saved with the switch off is switched off after.
  steps.push_back({"active",
                   [c] {
                     // Only a new item with the switch off needs this request; for a stored item
                     // the basics step has already sent the flag.
                     if (c->active || c->editing) return Future<Done>::ready(Done{});
                     return done_of(c->api->menu().update_menu_item({.is_active = false}, *c->at->created_id));
                   },
                   written, true});
  run_steps(std::move(steps), [this, c] {
    const QString id = QString::fromStdString(c->at->created_id.value_or(""));
    // The item is done: a later save starts a new one rather than changing this one
    // (an edited item stays the one the form edits).
    if (editing()) {
      // The id stays, so the next save updates the same item. Just the mark of the sent picture is
      // dropped.
      progress_->image_sent.reset();
    } else {
      progress_ = std::make_shared<Progress>();
    }
    // What was just saved becomes the stored selection, so the next save does not write the
    // add-ons again unless they change.
    seeded_addon_key_ = selection_key();
    clear_edited();
    // Sent last, when progress and edit state already belong to the next save, so a handler that
    // resets or reuses the form finds it settled.
    emit saved(id);
  });
}

}  // namespace palvo::app::menu
