/*
 * Keeps an editable draft of a links page beside the service's last copy and turns both into maps
 * for QML. reload() subscribes to two reads: settings pass through take_settings(), which seeds
 * the draft or merges around unsaved edits, while the public page goes straight to public_ for
 * preview(). Draft setters end in edit(), which marks the draft dirty and advances edits_. save()
 * checks the draft, builds one request body from it and uses edits_ to tell whether more was typed
 * while the request ran. The QR code, clipboard and address calls leave the draft alone.
 */
#include "links/links_page_model.h"

#include "palvo/app/display/public_site.h"
#include "palvo/app/format/text_cut.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/settings/settings_providers.h"
#include "palvo/app/settings/settings_rules.h"
#include "qr/qr_models.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>

namespace palvo::app::settings {

namespace {

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

// A missing value and a blank one both come out as an empty string, so the fallback chains in
// preview() need a single empty() test.
std::string links_trimmed(const std::optional<std::string>& s) {
  return s ? QString::fromStdString(*s).trimmed().toStdString() : std::string();
}

bool is_custom(const api::LinksPageItem& i) {
  return i.kind.wire() == "custom";
}


// The last return covers custom links as well as kinds not listed here, so a new kind still gets
// an icon.
const char* glyph_of(const std::string& kind) {
  if (kind == "order") return "shopping-bag";
  if (kind == "menu") return "book-open";
  if (kind == "rewards") return "wallet";
  if (kind == "book") return "calendar-days";
  return "link-2";
}

}  // namespace

// Runs the same conversion as seed(), on an empty object, so social_ has the form's shape before
// settings arrive.
LinksPageModel::LinksPageModel(QObject* parent) : ScreenModel(parent) {
  social_ = social_links_to_form(Json::object());
}

void LinksPageModel::reload() {
  // Only a change of organisation drops the held copies; a reload for the same one keeps unsaved
  // edits. Clearing settings_ also makes the next take_settings() seed afresh instead of merging
  // into another organisation's draft.
  if (seeded_org_ != org()) {
    settings_.reset();
    public_.reset();
    dirty_ = saving_ = false;
    seeded_org_.clear();
    emit_once_read(&LinksPageModel::draftChanged);
    emit_once_read(&LinksPageModel::previewChanged);
  }
  if (org().empty()) return;
  watch(linksPageProvider, org(), [this](const AsyncValue<api::LinksPageSettings>& v) {
    if (v.has_value()) take_settings(*v.value);
  });
  // The preview is secondary: its failure shows in the preview, and a page the
  // settings read refused still says so (rather than waiting on them).
  follow(publicLinksProvider, org(), [this](const AsyncValue<api::PublicLinksPage>& v) {
    // A refresh that fails while an earlier value is still held does not count as a failed
    // preview, and public_ keeps the last page received.
    preview_failed_ = !v.has_value() && v.has_error();
    if (v.has_value()) public_ = *v.value;
    emit_once_read(&LinksPageModel::previewChanged);
  });
}

// Three outcomes: the first settings for an organisation seed the draft, settings equal to the
// held copy change nothing, and different ones either reseed a clean draft or are merged around a
// dirty one.
void LinksPageModel::take_settings(const api::LinksPageSettings& next) {
  if (!settings_ || seeded_org_ != org()) {
    seeded_org_ = org();
    seed(next);
    return;
  }
  if (next.to_json() == settings_->to_json()) return;
  if (dirty_) {
    // The user's edits stay; only the buttons follow the service.
    Json old_items = Json::array(), new_items = Json::array();
    // Compares the service's previous list with its new one, not with the draft, so the user's own
    // reordering or retitling does not count as a change. If the two service lists match, items_
    // keeps those edits; if they differ, items_ is replaced by the new list.
    for (const auto& i : settings_->items) old_items.push(i.to_json());
    for (const auto& i : next.items) new_items.push(i.to_json());
    // Replaced even while the draft is dirty, because module availability, the public address and
    // the stored social links that save() patches against are read from settings_.
    settings_ = next;
    if (!(old_items == new_items)) items_ = next.items;
    emit_once_read(&LinksPageModel::draftChanged);
    return;
  }
  seed(next);
}

// Overwrites the whole draft, so take_settings() calls it on a dirty draft only when no settings
// are held or the organisation changed. Absent taglines become empty strings, and
// links_save_body() turns blank ones back into absent values.
void LinksPageModel::seed(const api::LinksPageSettings& s) {
  settings_ = s;
  items_ = s.items;
  branches_.clear();
  for (const auto& b : s.branches) branches_.push_back(LinksBranchDraft::of(b));
  tagline_en_ = s.tagline_en.value_or("");
  tagline_ar_ = s.tagline_ar.value_or("");
  show_cover_ = s.show_cover;
  show_branches_ = s.show_branches;
  social_ = social_links_to_form(s.social_links);
  // A fresh draft starts without social link errors, even if an earlier save had turned them on.
  social_checked_ = false;
  emit_once_read(&LinksPageModel::draftChanged);
}

// Every draft setter ends here once its change is in place, since draftChanged makes QML read the
// properties again. The counter is separate from dirty_ because a flag that is already true cannot
// show that another edit came during a save.
void LinksPageModel::edit() {
  dirty_ = true;
  ++edits_;
  emit draftChanged();
}

QString LinksPageModel::publicUrl() const {
  return settings_ && settings_->public_url ? q(*settings_->public_url) : QString();
}

// Returns null for custom links, before settings are loaded, and for a kind with no module entry.
// The pointer leads into settings_->modules, so it must not be kept across a change of settings_.
const api::LinksModuleStatus* LinksPageModel::status_of(const api::LinksPageItem& item) const {
  if (!settings_ || is_custom(item)) return nullptr;
  const api::LinksModuleStatus* found = nullptr;
  for (const auto& m : settings_->modules) {
    if (m.kind.wire() == item.kind.wire()) found = &m;  // the later one wins
  }
  return found;
}

QVariantList LinksPageModel::items() const {
  QVariantList out;
  for (size_t i = 0; i < items_.size(); ++i) {
    const auto& item = items_[i];
    const auto* status = status_of(item);
    // A kind with no status is not blocked: only a module reported as unavailable is.
    const bool blocked = status != nullptr && !status->available;
    const bool custom = is_custom(item);
    const std::string kind = item.kind.wire();
    QString title, subtitle;
    if (custom) {
      const std::string t = links_trimmed(item.title_en);
      title = t.empty() ? qtext("links.editor.newLink") : q(t);
      subtitle = item.url && !item.url->empty() ? q(*item.url) : qtext("links.editor.customHint");
    } else {
      title = qtext("links.module." + kind + ".title");
      if (blocked) {
        subtitle = qtext("links.editor.off." + kind);
      } else if (status != nullptr && !status->branch_names.empty()) {
        QStringList names;
        for (const auto& n : status->branch_names) names << q(n);
        subtitle = names.join(QStringLiteral(" \u00B7 "));
      } else {
        subtitle = qtext("links.editor.available");
      }
    }
    // A custom link is keyed by its id, and an item without one by its kind. "on" combines the
    // stored choice with availability: visible = true on an unavailable module shows as off, yet
    // the item keeps true, and that is what save() sends.
    out.push_back(QVariantMap{{"key", q(item.id.value_or(kind))},
                              {"kind", q(kind)},
                              {"custom", custom},
                              {"title", title},
                              {"subtitle", subtitle},
                              {"on", item.visible.value_or(true) && !blocked},
                              {"blocked", blocked},
                              {"titleEn", q(item.title_en.value_or(""))},
                              {"titleAr", q(item.title_ar.value_or(""))},
                              {"url", q(item.url.value_or(""))},
                              {"urlInvalid", link_url_invalid(item.url.value_or(""))},
                              {"first", i == 0},
                              {"last", i + 1 == items_.size()}});
  }
  return out;
}

QVariantList LinksPageModel::branches() const {
  QVariantList out;
  for (const auto& b : branches_) {
    out.push_back(QVariantMap{{"id", q(b.id)},
                              {"name", q(b.name)},
                              {"address", q(b.address.value_or(""))},
                              {"visible", b.visible},
                              {"mapsUrl", q(b.maps_url)},
                              {"mapsInvalid", link_url_invalid(b.maps_url)}});
  }
  return out;
}

QVariantList LinksPageModel::socialFields() const {
  QVariantList out;
  for (const auto& p : social_platforms()) {
    std::string value;
    for (const auto& [k, v] : social_) {
      if (k == p.key) value = v;
    }
    // Each field reports itself valid until save() has met a bad social link; after that, validity
    // follows the text as it is typed.
    out.push_back(QVariantMap{{"key", p.key}, {"icon", p.icon}, {"label", p.label}, {"example", p.example},
                              {"value", q(value)}, {"valid", !social_checked_ || social_link_valid(value)}});
  }
  return out;
}

// Returns the text actually kept so the input can be set back to it when the limit cut or refused
// the edit. The old value has to be passed along, since code_unit_limit() decides by comparing the
// two lengths.
QString LinksPageModel::setTaglineEn(const QString& text) {
  const QString kept = code_unit_limit(q(tagline_en_), text, kLinksTaglineMax);
  tagline_en_ = kept.toStdString();
  edit();
  return kept;
}

QString LinksPageModel::setTaglineAr(const QString& text) {
  const QString kept = code_unit_limit(q(tagline_ar_), text, kLinksTaglineMax);
  tagline_ar_ = kept.toStdString();
  edit();
  return kept;
}

void LinksPageModel::setShowCover(bool on) {
  show_cover_ = on;
  edit();
}

void LinksPageModel::setShowBranches(bool on) {
  show_branches_ = on;
  edit();
}

// Swaps two rows and leaves those between them in place. With three items, move(2, -1) swaps the
// last two, while move(0, -1) gives target -1 and returns before edit(), so the draft does not
// become dirty.
void LinksPageModel::move(int index, int delta) {
  const int target = index + delta;
  if (index < 0 || index >= static_cast<int>(items_.size()) || target < 0 || target >= static_cast<int>(items_.size())) {
    return;
  }
  auto next = items_;
  std::swap(next[static_cast<size_t>(index)], next[static_cast<size_t>(target)]);
  items_ = std::move(next);
  edit();
}

void LinksPageModel::setItemVisible(int index, bool on) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  items_[static_cast<size_t>(index)].visible = on;
  edit();
}

// An index outside the list hands the text back unchanged and leaves the draft untouched.
// Otherwise the title follows the same keep-or-cut rule as the taglines, with kLinkTitleMax as its
// limit.
QString LinksPageModel::setItemTitleEn(int index, const QString& text) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return text;
  auto& item = items_[static_cast<size_t>(index)];
  const QString kept = code_unit_limit(q(item.title_en.value_or("")), text, kLinkTitleMax);
  item.title_en = kept.toStdString();
  edit();
  return kept;
}

QString LinksPageModel::setItemTitleAr(int index, const QString& text) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return text;
  auto& item = items_[static_cast<size_t>(index)];
  const QString kept = code_unit_limit(q(item.title_ar.value_or("")), text, kLinkTitleMax);
  item.title_ar = kept.toStdString();
  edit();
  return kept;
}

// Stores the text as typed, valid or not; items() flags a bad address, and trimming waits for
// links_save_body().
void LinksPageModel::setItemUrl(int index, const QString& text) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  items_[static_cast<size_t>(index)].url = text.toStdString();
  edit();
}

// Module buttons cannot be removed, only hidden through setItemVisible(); the kind check has to
// follow the range check because it reads the item.
void LinksPageModel::removeItem(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size()) || !is_custom(items_[static_cast<size_t>(index)])) return;
  auto next = items_;
  next.erase(next.begin() + index);
  items_ = std::move(next);
  edit();
}

// The new link goes last with an empty title, so links_custom_problem() holds back a save until an
// English title is entered.
void LinksPageModel::addLink() {
  items_.push_back(new_custom_link());
  edit();
}

void LinksPageModel::setBranchVisible(int index, bool on) {
  if (index < 0 || index >= static_cast<int>(branches_.size())) return;
  branches_[static_cast<size_t>(index)].visible = on;
  edit();
}

void LinksPageModel::setBranchMaps(int index, const QString& text) {
  if (index < 0 || index >= static_cast<int>(branches_.size())) return;
  branches_[static_cast<size_t>(index)].maps_url = text.toStdString();
  edit();
}

void LinksPageModel::setSocial(const QString& key, const QString& text) {
  for (auto& [k, v] : social_) {
    if (k == key.toStdString()) v = text.toStdString();
  }
  edit();
}

// Returns true once the request is handed over, which does not mean it was stored; the result
// arrives in the callbacks below. Social links are checked first and answer in their own fields,
// while custom link and map problems share one notice.
bool LinksPageModel::save() {
  if (saving_ || !settings_ || org().empty()) return false;
  for (const auto& [k, v] : social_) {
    if (social_link_valid(v)) continue;
    // The field shows its own message, from this Save on.
    social_checked_ = true;
    emit draftChanged();
    return false;
  }
  if (links_custom_problem(items_) || links_maps_problem(branches_)) {
    notify(NoticeKind::Error, qtext("links.editor.fixLinks"));
    return false;
  }
  const api::LinksPageInput body = links_save_body(branches_, items_, settings_->social_links, show_branches_,
                                                   show_cover_, social_, tagline_ar_, tagline_en_);
  // Remembers how far the edits had come when the body was built. If edits_ is 7 here and the user
  // types once more before the answer, 8 no longer equals 7 and dirty_ stays true, so the later
  // edit is still treated as unsaved.
  const int kept = edits_;
  const std::string org_id = org();
  saving_ = true;
  emit draftChanged();
  // The request holds copies of the body and the organisation id, so edits made in the meantime do
  // not alter what is sent.
  write<api::LinksPageSettings>(
      [body, org_id](api::DashboardApi& a) { return a.orgs().put_links_page(body, org_id); },
      links_saved_paths(org_id),
      [this, kept](const api::LinksPageSettings&) {
        saving_ = false;
        if (edits_ == kept) dirty_ = false;
        ++preview_generation_;
        emit draftChanged();
        emit previewChanged();
      },
      WriteNotice{"links.editor.saved"},
      [this](std::exception_ptr) {
        // dirty_ is left as it was and the draft is not touched, so a failed save can be tried
        // again with the same content.
        saving_ = false;
        emit draftChanged();
      });
  return true;
}

void LinksPageModel::retry() {
  if (!org().empty()) invalidate({"/orgs/" + org() + "/links-page"});
}

void LinksPageModel::retryPreview() {
  if (!org().empty()) invalidate({"/public/orgs/links"});
}

void LinksPageModel::warmQr() {
  if (attached() && !org().empty()) dash_warm(*container(), linksQrProvider, org());
}

// Ignored while an earlier press is still waiting. qr_busy_ is set before the read begins and
// cleared in the completion callback, on success and on failure alike.
void LinksPageModel::showQr() {
  if (qr_busy_ || org().empty() || !attached()) return;
  const std::string org_id = org();
  qr_busy_ = true;
  emit qrChanged();
  // A failure still held (the last press's, or a read ahead's) is not shown again.
  if (container()->find(linksQrProvider, org_id) != nullptr && container()->read(linksQrProvider, org_id).has_error())
    container()->invalidate(linksQrProvider, org_id);
  // Held while the answer is awaited; a code read ahead (or still arriving) is
  // shown as it stands.
  qr_read_ = container()->listen(linksQrProvider, org_id, [](const AsyncValue<api::QrResponse>&) {});
  container()->notifier(linksQrProvider, org_id).future().on_complete(
      guarded([this, org_id](const Future<api::QrResponse>& done) {
        qr_busy_ = false;
        if (done.has_error()) {
          // A failed answer is not kept: the next press asks again.
          container()->invalidate(linksQrProvider, org_id);
          notify_error(done.error());
          emit qrChanged();
        } else {
          // The code is stored before qrReady() goes out, so a handler that reads qrCode gets the
          // new one.
          qr_code_ = qr_map(done.get());
          emit qrChanged();
          emit qrReady();
        }
        // The subscription is released through a zero-delay task and not directly in the
        // completion callback.
        container()->clock().schedule(0, guarded([this] { qr_read_.cancel(); }));
      }));
}

// Keeps digits and plus signs only: "tel:+44 20-70" is copied as "+442070". Text without the
// prefix, or with nothing left after filtering, returns false and leaves the clipboard as it was.
bool LinksPageModel::copyNumber(const QString& tel) {
  if (!tel.startsWith(QStringLiteral("tel:"))) return false;
  QString number;
  for (const QChar c : tel.mid(4)) {
    if (c.isDigit() || c == QLatin1Char('+')) number.append(c);
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (number.isEmpty() || clipboard == nullptr) return false;
  clipboard->setText(number);
  notify_success("links.visit.numberCopied");
  return true;
}

void LinksPageModel::copyAddress() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr || publicUrl().isEmpty()) return;  // nothing to say when the clipboard is missing
  clipboard->setText(publicUrl());
  notify_success("links.editor.copied");
}

QString LinksPageModel::signatureUrl() const {
  return QString::fromStdString(palvo_site_href(lang(), "shop_page"));
}

QString LinksPageModel::copyrightLine() const {
  return copyright_line(attached() ? container() : nullptr);
}

QString LinksPageModel::privacyUrl() const { return QString::fromUtf8(PublicLinks::kPrivacy); }
QString LinksPageModel::termsUrl() const { return QString::fromUtf8(PublicLinks::kTerms); }

// True means the address was handed to the opener, not that a page appeared. A refused address, an
// opener that cannot be read and an empty opener all give false.
bool LinksPageModel::openAddress(const QString& url) {
  if (!container() || !is_openable_url(url.toStdString())) return false;
  LinkOpener opener;
  try {
    opener = container()->read(linkOpenerProvider);
  } catch (const std::exception&) {
    return false;
  }
  if (!opener) return false;
  opener(url.toStdString());
  return true;
}

// Changes just the preview, where the accent colour depends on it, so it bypasses edit() and does
// not make the draft dirty.
void LinksPageModel::setDarkPage(bool v) {
  if (v == dark_page_) return;
  dark_page_ = v;
  emit previewChanged();
}

// Built from public_ and not from the draft, so unsaved edits do not appear here. The map is empty
// until a public page has been received.
QVariantMap LinksPageModel::preview() const {
  if (!public_) return {};
  const auto& p = *public_;
  const std::string background = p.brand.background_color.empty() ? "#0D6273" : p.brand.background_color;
  const std::string foreground = p.brand.foreground_color.empty() ? "#FFFFFF" : p.brand.foreground_color;
  const bool arabic = rightToLeft();
  const std::string name = links_trimmed(p.brand.name);
  QString monogram;
  if (!name.empty()) {
    const QString n = q(name);
    monogram = first_character(n).toUpper();
  }
  std::string about = arabic ? links_trimmed(p.tagline_ar) : std::string();
  if (about.empty()) about = links_trimmed(p.tagline_en);

  QVariantList items;
  for (const auto& item : p.items) {
    const std::string kind = item.kind.wire();
    QString title, hint;
    if (kind == "custom") {
      // The title falls back from Arabic, when the interface runs right to left, to English and
      // then to the address's host, so a link without titles still has a label.
      std::string t = arabic ? links_trimmed(item.title_ar) : std::string();
      if (t.empty()) t = links_trimmed(item.title_en);
      if (t.empty()) t = links_host_of(item.href);
      title = q(t);
      hint = q(links_host_of(item.href));
    } else {
      title = qtext("links.module." + kind + ".title");
      if (kind == "order") {
        QStringList parts;
        for (const auto& c : item.channels) {
          const std::string key = "links.channel." + c;
          const std::string t = text(key);
          // Getting the key itself back is taken to mean there is no translation. Such channels
          // are left out, and if none remain the general order hint is used.
          if (t != key) parts << q(t);
        }
        hint = parts.isEmpty() ? qtext("links.module.order.hint") : parts.join(QStringLiteral(" \u00B7 "));
      } else if (kind == "book") {
        // Names the branch when there is exactly one; none or several get the general wording.
        hint = item.branch_names.size() == 1 ? qtext("links.module.book.one", Json::object().add("branch", item.branch_names[0]))
                                             : qtext("links.module.book.hint");
      } else if (kind == "rewards") {
        hint = qtext(p.loyalty_mode == "points" ? "links.module.rewards.points" : "links.module.rewards.visits");
      } else if (kind == "menu") {
        hint = qtext("links.module.menu.hint");
      }
    }
    items.push_back(QVariantMap{{"kind", q(kind)}, {"custom", kind == "custom"}, {"title", title}, {"hint", hint},
                                {"href", q(item.href)}, {"icon", glyph_of(kind)}});
  }
  QVariantList socials;
  for (const auto& s : p.socials) {
    if (!is_https_url(s.url)) continue;  // the same check as the editor's fields
    const char* icon = "globe";
    for (const auto& platform : social_platforms()) {
      if (s.key == platform.key) icon = platform.icon;
    }
    const std::string key = "loyalty.social." + s.key;
    // Uses the same key comparison as the channels, but falls back to the label the service sent.
    const std::string label = text(key);
    socials.push_back(
        QVariantMap{{"key", q(s.key)}, {"label", q(label == key ? s.label : label)}, {"url", q(s.url)}, {"icon", icon}});
  }
  QVariantList branches;
  for (const auto& b : p.branches) {
    QString tel;
    if (b.phone) {
      for (QChar c : q(*b.phone)) {
        if (c.isDigit() || c == '+') tel += c;
      }
    }
    // A branch without a phone gets an empty string. A phone with no digits or plus sign gives a
    // bare "tel:", which copyNumber() refuses.
    branches.push_back(QVariantMap{{"name", q(b.name)},
                                   {"address", q(b.address.value_or(""))},
                                   {"directions", q(b.directions_url.value_or(""))},
                                   {"tel", b.phone ? QStringLiteral("tel:") + tel : QString()}});
  }
  return {{"name", q(p.brand.name)},
          {"monogram", monogram},
          {"about", q(about)},
          {"logo", q(p.brand.logo_url.value_or(""))},
          {"cover", q(p.cover_image_url.value_or(""))},
          {"background", q(background)},
          {"textOnBrand", q(links_readable_on(foreground, background))},
          {"accent", q(links_readable_on(background, dark_page_ ? "#14181E" : "#EFF3F4"))},
          {"items", items},
          {"socials", socials},
          {"branches", branches}};
}

}  // namespace palvo::app::settings
