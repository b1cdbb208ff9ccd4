/*
 * Drives the combo editing form from loading to saving. Setting a combo id blanks the draft, and
 * the stored combo then fills it, unless the user already has unsaved changes. Edits go into the
 * draft, and after a pause the draft is sent for a price check whose answer becomes rows and
 * warnings. Unsaved changes are found by comparing the draft's fingerprint with the one taken at
 * the last baseline, so the draft, baseline and fingerprint have to move together. Saving
 * validates first, then writes the combo, then uploads the picked picture under the id that the
 * write returned.
 */
#include "combo_editor_model.h"

#include "palvo/api/uploads_api.h"
#include "palvo/app/bridge/rules.h"
#include "palvo/app/export/picture_choice.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/json.h"
#include "palvo/picture.h"

#include <QFile>
#include <QFileInfo>

namespace palvo::app::offers {

// The provider's key is the combo id. Watching the realtime epoch under that combo's own key ties
// the cached answer to changes announced for it.
FutureProvider<api::Combo> comboProvider("comboProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::menu_paths::get_combo_key(ref.key()));
  return ref.read(apiProvider)->menu().get_combo(ref.key());
});

FutureProvider<api::ComboEconomics> comboEconomicsProvider("comboEconomicsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::menu_paths::combo_economics);
  // The key is itself the request, as JSON text from combo_economics_key(). A key that is not
  // valid JSON has no value to take here, so keys should come from that function.
  Json body = json::parse(ref.key()).value();
  // Keys without a value are not sent.
  Json sent = Json::object();
  for (const auto& [k, v] : body.members()) {
    if (!v.is_null()) sent.add(k, v);
  }
  return ref.read(apiProvider)->menu().combo_economics(api::ComboEconomicsRequest::from_json(sent));
});

std::string combo_economics_key(const Json& body, const std::string& branch_id) {
  Json key = body;
  // With no branch in scope this adds a null, which the provider drops before sending. The key
  // still differs from that of the same body priced for a branch, so the two answers are cached
  // apart.
  key.add("branch_id", branch_id.empty() ? Json() : Json(branch_id));
  return json::write(key);
}

namespace {

Json econ_args(std::initializer_list<std::pair<const char*, Json>> list) {
  Json a = Json::object();
  for (const auto& [k, v] : list) a.add(k, v);
  return a;
}

}  // namespace

void ComboEditorModel::attached_once(Container& c) {
  // The gate follows the right to read menu items, the same right as canRead(). Editing is a
  // separate right, so an open gate does not mean that canEdit() is true.
  keep(c.listen(
      authzProvider,
      [this](const Authz& a) {
        gate_ = offers_gate(a.loaded(), a.error() != nullptr, a.can("menu.items.read"));
        // Set on each change, so an earlier message disappears once the permissions load without
        // an error.
        gate_error_ = a.error() ? error_text(a.error()) : QString();
        emit gateChanged();
      },
      true));
}

void ComboEditorModel::retryPermissions() {
  if (attached()) (void)container()->notifier(authzProvider).refresh();
}

void ComboEditorModel::retry() {
  // A new combo has no stored copy, so there is nothing to read again.
  if (attached() && !isNew()) container()->invalidate(comboProvider, id_);
}

namespace {
// "  a b " gives a = 2 and a last kept position of 4, so 3 characters are taken: "a b". Text of
// blanks alone has to return early, since substr() throws when started at npos.
std::string trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}
}  // namespace

// In Arabic the combo's Arabic name when it has one, as every other list of
// the program names a record; otherwise its name.
QString ComboEditorModel::pageTitle() const {
  // Names are trimmed before the test, so an Arabic name of spaces alone falls through to the
  // other name, and two blank names fall through to the translated title.
  std::string t = lang() == "ar" ? trimmed(draft_.name_ar) : std::string();
  if (t.empty()) t = trimmed(draft_.name);
  if (!t.empty()) return QString::fromStdString(t);
  return qtext(isNew() ? "combos.new" : "combos.untitled");
}

namespace {
const PictureRules kComboPicture{.max_bytes = kMaxPictureBytes,
                                 .too_large = "combos.imageTooLarge",
                                 .unreadable = "combos.imageUnreadable",
                                 .not_supported = "combos.imageNotSupported",
                                 .unnamed = "image"};
}  // namespace

void ComboEditorModel::chooseImage() {
  // The dialog answers later, when the editor may be gone, so both callbacks are guarded.
  // set_image() checks the edit right again when the answer comes.
  if (!attached() || !canEdit()) return;
  choose_picture(
      *container(), guarded([this](const std::string& name, std::string bytes) { set_image(name, std::move(bytes)); }),
      guarded([this] { take_image({std::nullopt, kComboPicture.unreadable}); }));
}

bool ComboEditorModel::pickImage(const QString& path) {
  if (!canEdit()) return false;
  return take_image(read_picture(path, kComboPicture));
}

// A refused file leaves a picture picked before in place.
bool ComboEditorModel::set_image(const std::string& file_name, std::string bytes) {
  if (!canEdit()) return false;
  return take_image(check_picture(file_name, std::move(bytes), kComboPicture));
}

// All ways of picking a picture end here, with either a picture or a refusal. The error is
// replaced by each check, and draftChanged is needed even on a refusal because imageError is
// announced by it.
bool ComboEditorModel::take_image(PictureCheck check) {
  image_error_ = check.refusal;
  const bool taken = check.picture.has_value();
  if (taken) image_ = std::move(check.picture);
  emit draftChanged();
  return taken;
}

void ComboEditorModel::clearImage() {
  image_.reset();
  image_error_.clear();
  emit draftChanged();
}

// Nothing of the previous combo may survive a change of id: a picture left in image_ would be sent
// with the next combo's save, and a left last_combo_ would be what a discard goes back to.
void ComboEditorModel::setComboId(const QString& id) {
  id_ = id.toStdString();
  last_combo_.reset();
  image_.reset();
  image_error_.clear();
  image_url_.clear();
  draft_ = ComboDraft::empty();
  base_ = draft_;
  // The fingerprint must match the blank draft. dirty() is then false, which lets the stored combo
  // replace the blank draft when reload() receives it.
  seed_ = draft_.fingerprint();
  show_errors_ = false;
  clear_edited();
  emit draftChanged();
  refresh_reads();
}

void ComboEditorModel::set_draft(ComboDraft draft) {
  draft_ = std::move(draft);
  mark_edited();
  changed();
}

// The field setters share one pattern: store the text as typed, mark the form edited, then call
// changed(). Nothing is rejected here, as validate_combo() judges the whole draft at save time.
void ComboEditorModel::setName(const QString& v) {
  draft_.name = v.toStdString();
  mark_edited();
  changed();
}
void ComboEditorModel::setNameAr(const QString& v) {
  draft_.name_ar = v.toStdString();
  mark_edited();
  changed();
}
void ComboEditorModel::setPrice(const QString& v) {
  draft_.price = v.toStdString();
  mark_edited();
  changed();
}
void ComboEditorModel::setCategoryId(const QString& v) {
  draft_.category_id = v.toStdString();
  mark_edited();
  changed();
}
void ComboEditorModel::setDescription(const QString& v) {
  draft_.description = v.toStdString();
  mark_edited();
  changed();
}
void ComboEditorModel::setDescriptionAr(const QString& v) {
  draft_.description_ar = v.toStdString();
  mark_edited();
  changed();
}

void ComboEditorModel::discard() {
  // Back to the combo as the service holds it now, which may be newer than
  // the baseline a page with unsaved changes keeps.
  if (last_combo_) {
    base_ = ComboDraft::from_wire(*last_combo_);
    seed_ = base_.fingerprint();
  }
  // For a new combo last_combo_ is empty, so this goes back to the blank draft set in
  // setComboId().
  draft_ = base_;
  image_.reset();
  image_error_.clear();
  show_errors_ = false;
  clear_edited();
  emit errorsShown();
  changed();
}

void ComboEditorModel::remove() {
  if (!attached() || !canEdit() || isNew()) return;
  // The id is copied, so the request names this combo even if the editor is given another id
  // before it is built.
  const std::string combo = id_;
  write<Done>([combo](api::DashboardApi& a) { return a.menu().delete_menu_item(combo); }, combo_delete_prefixes(),
              [this](const Done&) { backToList(); }, WriteNotice{"combos.deleted"});
}

void ComboEditorModel::setActive(bool v) {
  draft_.is_active = v;
  mark_edited();
  changed();
}

// The price check is asked again a moment after the last edit, so typing a
// price does not ask the service at every key.
void ComboEditorModel::changed() {
  emit draftChanged();
  // Once errors are shown, each edit has them read again, so a message goes away as soon as its
  // field is put right.
  if (show_errors_) emit errorsShown();
  // Only the last edit's timer survives. Edits at 0, 200 and 400 ms lead to one check, at 850 ms.
  econ_timer_.cancel();
  if (!attached()) return;
  econ_timer_ = container()->clock().schedule(kEconomicsPauseMs, [this, g = guard()] {
    if (g.alive()) follow_economics();
  });
}

QString ComboEditorModel::econScope() const {
  if (branch().empty()) return qtext("combos.econ.orgPrices");
  for (const auto& b : branch_options_) {
    const QVariantMap m = b.toMap();
    if (m.value("value").toString().toStdString() == branch()) return m.value("label").toString();
  }
  // A branch is in scope but is not among the options, so its name cannot be shown.
  return QStringLiteral("—");
}

QVariantList ComboEditorModel::slotRows() const {
  QVariantList out;
  for (const auto& s : draft_.slots_) {
    QStringList choices;
    for (const auto& c : s.choices) choices << QString::fromStdString(c.target_id().empty() ? "—" : c.target_id());
    out.push_back(QVariantMap{{"name", QString::fromStdString(s.name)},
                              {"picks", QString::fromStdString(s.min + "–" + s.max)},
                              {"choices", static_cast<int>(s.choices.size())}});
  }
  return out;
}

// Stays empty until a save has been refused, so a form just opened shows no errors.
// validate_combo() gives a translation key, and an empty key means the field passes.
QString ComboEditorModel::nameError() const {
  if (!show_errors_) return {};
  const auto key = validate_combo(draft_).name;
  return key.empty() ? QString() : qtext(key);
}

QString ComboEditorModel::priceError() const {
  if (!show_errors_) return {};
  const auto key = validate_combo(draft_).price;
  return key.empty() ? QString() : qtext(key);
}

QStringList ComboEditorModel::slotErrors() const {
  QStringList out;
  if (!show_errors_) return out;
  const auto e = validate_combo(draft_);
  // The error about the slots as a whole comes first and has no number. Those after it start with
  // the slot's position counted from 1, so an error at index 0 reads "1: ...".
  if (!e.slots_.empty()) out << qtext(e.slots_);
  for (size_t i = 0; i < e.slot_errors.size(); ++i) {
    const auto& se = e.slot_errors[i];
    for (const auto* key : {&se.name, &se.min, &se.max, &se.choices, &se.default_item}) {
      if (!key->empty()) out << QString::number(i + 1) + ": " + qtext(*key);
    }
    for (const auto& ce : se.choice_errors) {
      if (!ce.target.empty()) out << QString::number(i + 1) + ": " + qtext(ce.target);
      if (!ce.surcharge.empty()) out << QString::number(i + 1) + ": " + qtext(ce.surcharge);
    }
  }
  return out;
}

void ComboEditorModel::reload() {
  follow_options();
  if (isNew() || org().empty()) {
    // There is no stored combo to wait for, so the price check follows the draft at once.
    follow_economics();
    return;
  }
  watch(comboProvider, id_, [this](const AsyncValue<api::Combo>& v) {
    // A value that is still being reloaded is skipped, so only a settled answer can replace the
    // draft.
    if (!v.has_value() || v.is_loading()) return;
    // Recorded before the check for unsaved changes, so a discard can reach the newer copy even
    // when the draft is left alone.
    last_combo_ = *v.value;
    image_url_ = v.value->image_url.value_or("");
    // Unsaved changes are never overwritten; a draft typed back to what was
    // stored counts as unchanged and takes the newer copy.
    if (dirty() || saving()) {
      // The draft stays, but the stored picture's address may have changed and is announced by the
      // same signal.
      emit_once_read(&ComboEditorModel::draftChanged);
      return;
    }
    // Draft, baseline and fingerprint are set from the same copy. If one were left behind, dirty()
    // would be wrong or a discard would restore older content.
    draft_ = ComboDraft::from_wire(*v.value);
    base_ = draft_;
    seed_ = draft_.fingerprint();
    emit_once_read(&ComboEditorModel::draftChanged);
    follow_economics();
  });
}

// Moves the price check to the request the draft now makes. economics_body() may give nothing, in
// which case the key is empty and the state is "needsInput" until a later edit yields a body.
void ComboEditorModel::follow_economics() {
  if (!attached()) return;
  const auto body = draft_.economics_body();
  const std::string key = body ? combo_economics_key(*body, branch()) : std::string();
  // The same request is not asked twice, so an edit that leaves the body unchanged keeps the rows
  // on screen. An equal key that is not empty still goes on when the state is "needsInput".
  if (key == econ_key_ && (key.empty() || econ_state_ != "needsInput")) return;
  econ_key_ = key;
  // The old subscription ends before the rows are cleared, so a late answer for the earlier draft
  // cannot fill them again.
  econ_sub_.cancel();
  econ_rows_.clear();
  econ_warnings_.clear();
  if (key.empty()) {
    econ_state_ = "needsInput";
    emit_once_read(&ComboEditorModel::economicsChanged);
    return;
  }
  econ_state_ = "loading";
  emit_once_read(&ComboEditorModel::economicsChanged);
  econ_sub_ = container()->listen(
      comboEconomicsProvider, key,
      [this](const AsyncValue<api::ComboEconomics>& v) {
        // The value is tested first, so an update that carries both a value and an error still
        // shows the figures.
        if (v.has_value()) {
          show_economics(*v.value);
        } else if (v.has_error()) {
          econ_state_ = "failed";
          econ_error_ = error_text(v.error);
          emit_once_read(&ComboEditorModel::economicsChanged);
        }
      },
      true);
}

void ComboEditorModel::show_economics(const api::ComboEconomics& e) {
  // The answer is kept so that the rows can be worded again from it. The address check avoids
  // assigning the stored answer to itself when it is the one passed in.
  if (!econ_shown_ || &*econ_shown_ != &e) econ_shown_ = e;
  const DashFormat format = container()->read(formatProvider);
  auto money = [&](int64_t p) { return QString::fromStdString(format.fmt_money(static_cast<double>(p))); };
  const auto min = rate_of(e.min_margin);
  // The margins are the service's own figures, as its warnings quote them, so
  // a figure and the warning about it read the same.
  const auto margin_default = rate_of(e.margin_default);
  const auto margin_worst = rate_of(e.margin_worst);
  // False when either rate is missing, so an unknown margin is never flagged. A margin equal to
  // the minimum is not flagged either.
  auto below = [&](const std::optional<double>& r) { return r && min && *r < *min; };
  auto percent = [&](const std::optional<double>& r) {
    return QString::fromStdString(r ? format.fmt_percent(*r) : std::string("—"));
  };
  auto row = [](const QString& label, const QString& value, const QString& note, const QString& tone) {
    return QVariantMap{{"label", label}, {"value", value}, {"note", note}, {"tone", tone}};
  };
  // The note on the list value appears only when its lowest and highest differ, and the note on
  // the cost only when a highest cost is known and differs from the default. A saving of 0 or less
  // is toned as a warning, and 1 or more as a success.
  econ_rows_ = {
      row(qtext("combos.econ.price"), money(e.price), {}, {}),
      row(qtext("combos.econ.listValue"), money(e.list_default),
          e.list_min != e.list_max ? qtext("combos.econ.range", econ_args({{"min", Json(format.fmt_money(static_cast<double>(e.list_min)))},
                                                                         {"max", Json(format.fmt_money(static_cast<double>(e.list_max)))}}))
                                   : QString(),
          {}),
      row(qtext("combos.econ.saving"), money(e.saving_default), {}, e.saving_default < 1 ? "warning" : "success"),
      row(qtext("combos.econ.cost"), e.cost_default ? money(*e.cost_default) : qtext("combos.econ.unknown"),
          e.cost_max && e.cost_max != e.cost_default
              ? qtext("combos.econ.worstCost", econ_args({{"amount", Json(format.fmt_money(static_cast<double>(*e.cost_max)))}}))
              : QString(),
          {}),
      row(qtext("combos.econ.margin"), percent(margin_default), {}, below(margin_default) ? "warning" : ""),
      row(qtext("combos.econ.marginWorst"), percent(margin_worst), {}, below(margin_worst) ? "warning" : ""),
      row(qtext("combos.econ.minMargin"),
          min ? QString::fromStdString(fmt_rate(format, e.min_margin)) : qtext("combos.econ.noMinimum"), {}, {}),
  };
  econ_warnings_.clear();
  for (const auto& w : e.warnings) {
    // The code becomes part of a translation key below, so only codes listed here may get that
    // far. Any other is shown with a general text that quotes the code. A new code needs an entry
    // here, a translation and, if its text has placeholders, a branch that fills them.
    static const std::set<std::string> known = {"MARGIN_BELOW_MIN", "NO_SAVING", "COST_UNKNOWN", "SLOT_EMPTY_NOW",
                                                "CHOICE_INACTIVE"};
    // An empty object stands in for missing details, so each find() below comes back empty and the
    // general wording is used.
    const Json vars = w.vars ? *w.vars : Json::object();
    if (!known.count(w.code)) {
      econ_warnings_ << qtext("combos.warnings.unknown", econ_args({{"code", Json(w.code)}}));
      continue;
    }
    Json args = Json::object();
    if (w.code == "MARGIN_BELOW_MIN") {
      const Json* m = vars.find("margin");
      const Json* n = vars.find("min");
      args.add("margin", fmt_rate(format, m && m->is_string() ? std::optional(m->text()) : std::nullopt));
      args.add("min", fmt_rate(format, n && n->is_string() ? std::optional(n->text()) : std::nullopt));
    } else if (w.code == "COST_UNKNOWN" || w.code == "CHOICE_INACTIVE") {
      const Json* id = vars.find("menu_item_id");
      // The warning carries only an id, so the name is looked up in the loaded menu. An item that
      // is not found is worded as "an item" through its own translation.
      const ItemOption* item = id && id->is_string() && !id->text().empty() ? menu_.item(id->text()) : nullptr;
      args.add("item", item ? item->name : text("combos.warnings.anItem"));
    } else if (w.code == "SLOT_EMPTY_NOW") {
      std::string slot = text("combos.warnings.aSlot");
      if (const Json* id = vars.find("slot_id"); id && id->is_string()) {
        // The name comes from the draft, so a slot renamed but not yet saved is shown under its
        // new name. A slot with a blank name keeps the general wording.
        for (const auto& s : draft_.slots_) {
          if (s.id == id->text() && !s.name.empty()) slot = s.name;
        }
      }
      args.add("slot", slot);
    }
    econ_warnings_ << qtext("combos.warnings." + w.code, args);
  }
  econ_state_ = "ready";
  emit economicsChanged();
}

void ComboEditorModel::save() {
  if (saving() || !attached() || !canEdit()) return;
  // A stored combo with nothing changed has nothing to send (Enter in a field
  // of an unchanged combo, or a second press after a save).
  if (!isNew() && !dirty()) return;
  if (!validate_combo(draft_).empty()) {
    // Stays on after this refusal, until a discard or another combo id, so the errors follow the
    // user's corrections.
    show_errors_ = true;
    emit errorsShown();
    notify(NoticeKind::Error, qtext("combos.fixErrors"));
    emit refused();
    return;
  }
  // The body is fixed when the save starts, so typing while it runs does not alter what is sent.
  const Json wire = draft_.to_wire();
  // The combo's id, shared by the steps. It starts empty for a new combo, also when id_ is "new",
  // which selects the create call. The answer then fills it in for the upload and the final
  // callback.
  auto made = std::make_shared<std::string>(isNew() ? std::string() : id_);
  // The slots' names as sent: a refused slot is named as the user saw it.
  std::vector<std::string> slot_names;
  for (const auto& slot : draft_.slots_) slot_names.push_back(slot.name);
  run_steps({{"save",
              [this, wire, made, slot_names] {
                const api::ComboWrite body = api::ComboWrite::from_json(wire);
                auto call = made->empty() ? api().menu().create_combo(body) : api().menu().update_combo(body, *made);
                return call
                    .then([made](const api::Combo& c) {
                      *made = c.id;
                      return Done{};
                    })
                    .recover([slot_names](std::exception_ptr error) -> Done {
                      // Throwing again keeps the step failed, now with an error that names the
                      // slot. Returning Done here would let the upload and the success notice
                      // follow a refused save.
                      std::rethrow_exception(name_refused_slot(error, slot_names));
                    });
              },
              combo_delete_prefixes()},
             {"image",
              [this, made] {
                // A picture that does not go up leaves the saved combo saved: the user is told and may pick it again.
                if (!image_) return Future<Done>::ready(Done{});
                api::UploadImageMultipart upload{ApiFilePart{"image", image_->file_name, image_->bytes, image_->content_type}};
                Future<api::UploadResponse> call;
                // An exception thrown while the call is being made is turned into a failed future,
                // so it reaches the same recover() as a failure reported later.
                try {
                  call = api().uploads().upload_menu_item_image(upload, *made);
                } catch (...) {
                  call = Future<api::UploadResponse>::failed(std::current_exception());
                }
                return call.then([](const api::UploadResponse&) { return Done{}; })
                    .recover([this, g = guard()](std::exception_ptr error) {
                      // The upload may end after the editor is gone, and the notice needs the
                      // editor. The step still ends as done, because the combo itself is already
                      // stored.
                      if (g.alive()) {
                        notify(NoticeKind::Error,
                               qtext("combos.imageFailed", Json::object().add("error", error_text(error).toStdString())));
                      }
                      return Done{};
                    });
              },
              combo_delete_prefixes()}},
            [this, made] {
              // A picked picture alone makes dirty() true, so it has to go for the editor to count
              // as unchanged.
              image_.reset();
              seed_ = draft_.fingerprint();
              base_ = draft_;
              clear_edited();
              // Read before the signals go out, as a handler of saved() may set another id and so
              // change what isNew() returns.
              const bool created = isNew();
              emit draftChanged();
              emit saved(QString::fromStdString(*made));
              // A new combo moves to its own editor, so a second Create cannot
              // make it twice and Back returns where the new form was opened from.
              if (created && attached()) {
                const std::string target = "/menu/combos/" + *made;
                dash_opened_from(*container(), target);
                container()->notifier(routerLocationProvider).go(target);
              }
            },
            WriteNotice{isNew() ? "combos.created" : "common.savedChanges"});
}

void ComboEditorModel::warmList() {
  if (attached()) warm_combos_list(*container(), org());
}

void ComboEditorModel::go(const QString& location) {
  if (attached()) container()->notifier(routerLocationProvider).go(location.toStdString());
}

void ComboEditorModel::backToList() {
  if (!attached()) return;
  // The editor's path is built just as in save(), where the origin of a newly created combo is
  // recorded. The two must stay alike for that origin to be found.
  container()->notifier(routerLocationProvider)
      .go(dash_back_target(*container(), "/menu/combos/" + id_, "/menu/combos"));
}

}  // namespace palvo::app::offers
