/*
 * Fetches QR codes from the service and turns them into what QML shows, prints, copies and saves.
 * The options, place and a round number are packed into a JSON key, which the providers unpack to
 * make the request, so equal keys share one answer. Reading ahead and pressing the button build
 * the same key; the round rises once an answer is in, so the next press asks again. Table codes
 * are read one after another and can be laid out on an A4 sheet. Answers arrive later, so the
 * organisation or branch asked for is compared with the one shown before a code is kept.
 */
#include "qr_models.h"

#include "palvo/app/export/gateways.h"
#include "palvo/app/format/text_cut.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/settings/settings_rules.h"
#include "palvo/json.h"

#include <QBuffer>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTimer>
#include <QUrl>

namespace palvo::app::settings {

namespace {

QString qstr(const std::string& s) {
  return QString::fromStdString(s);
}

// org_level decides which id goes into the key and whether the kind needs every branch or a single
// one chosen. The title and description are text keys, not words to show.
struct Kind {
  const char* value;
  bool org_level;
  const char* icon;
  const char* title;
  const char* description;
};

const std::vector<Kind>& kind_table() {
  static const std::vector<Kind> list = {
      {"orgOrder", true, "building-2", "qr.org.title", "qr.org.description"},
      {"orgBooking", true, "calendar-check", "qr.orgBooking.title", "qr.orgBooking.description"},
      {"branchOrder", false, "store", "qr.standard.title", "qr.standard.description"},
      {"branchBooking", false, "calendar-check", "qr.branchBooking.title", "qr.branchBooking.description"},
      {"branchOrderInMall", false, "utensils-crossed", "qr.inMall.title", "qr.inMall.description"},
  };
  return list;
}

// The pointer leads into the static table, so it stays valid for the whole run. An unknown kind
// gives nullptr, which callers must check.
const Kind* kind_of(const std::string& value) {
  for (const auto& k : kind_table()) {
    if (value == k.value) return &k;
  }
  return nullptr;
}

// "" when valid; the key of the refusal otherwise.
QString check_place(const QString& value, int max) {
  if (value.isEmpty()) return "common.requiredField";
  // The limit itself is allowed: with max 40, a floor of 40 characters passes and one of 41 is
  // refused.
  if (char_count(value) > max) return "common.atMostChars";
  return {};
}

// Null covers both a model without a container and a gateway that cannot be read, so callers need
// just one check.
std::shared_ptr<FileGateway> files_of(Container* container) {
  if (container == nullptr) return nullptr;
  try {
    return container->read(fileGatewayProvider);
  } catch (const std::exception&) {
    return nullptr;  // no save panel in this build
  }
}

}  // namespace

QVariantMap qr_map(const api::QrResponse& code) {
  return {{"kind", qstr(code.kind)},
          {"image", image_data_uri(code.qr_data_url)},
          {"shortUrl", qstr(code.short_url)},
          {"longUrl", qstr(code.long_url)},
          {"shortCode", qstr(code.short_code)}};
}

// Reads back the map that qr_map made, as QML hands it to download(). A missing entry becomes an
// empty string.
api::QrResponse qr_from_map(const QVariantMap& map) {
  return {.kind = map.value("kind").toString().toStdString(),
          .long_url = map.value("longUrl").toString().toStdString(),
          .qr_data_url = map.value("image").toString().toStdString(),
          .short_code = map.value("shortCode").toString().toStdString(),
          .short_url = map.value("shortUrl").toString().toStdString()};
}

QByteArray qr_table_sheet_pdf(const std::vector<TableCode>& codes, bool right_to_left) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(34.02, 34.02, 34.02, 34.02),
                                QPageLayout::Point));
  // The layout below is computed in points, so at this resolution its numbers can be used directly
  // as painter coordinates.
  pdf.setResolution(72);  // one unit a point
  QPainter painter(&pdf);
  // Only the width and height are used: the painter's origin already lies inside the margins. A4
  // is about 595 by 842 points, which leaves about 527 by 774.
  const QRectF page = pdf.pageLayout().paintRect(QPageLayout::Point);
  const double gap = 10;
  // Three slots and two gaps fill the width: (527 - 20) / 3 is about 169 points, and the image
  // inside is about 153.
  const double slot = (page.width() - 2 * gap) / 3;
  const double inner = 8;
  const double image_side = slot - 2 * inner;
  const double label_height = 26;
  // Padding, image, a gap of 6, caption and padding again: 8 + 153 + 6 + 26 + 8 is about 201
  // points.
  const double tile_height = inner + image_side + 6 + label_height + inner;
  QFont font(QStringLiteral("IBM Plex Sans Arabic"));
  font.setBold(true);
  font.setPixelSize(18);
  painter.setFont(font);
  double y = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    const size_t column = i % 3;
    // A new row starts before tiles 3, 6, 9 and so on; the first tile must not move y.
    if (column == 0 && i > 0) {
      y += tile_height + gap;
      // Rows start at about 0, 211 and 422. A fourth would start at 633 and end at 834, past 774,
      // so a page holds three rows, or nine tiles.
      if (y + tile_height > page.height()) {
        pdf.newPage();
        y = 0;
      }
    }
    // Right to left, the first column starts at the page width less one slot, about 358, and the
    // third at 0. The order of the codes stays the same; only the side they start from changes.
    const double x = right_to_left ? page.width() - (column + 1) * slot - column * gap : column * (slot + gap);
    const QRectF tile(x, y, slot, tile_height);
    // Set again for each tile, because the caption below switches the pen to black. Dash lengths
    // count in pen widths, so with a width of 1 they are 3 points on and 3 off.
    QPen cut(QColor("#757575"));
    cut.setWidthF(1);
    cut.setDashPattern({3, 3});
    painter.setPen(cut);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(tile, 8, 8);
    const QRectF image(x + inner, y + inner, image_side, image_side);
    // A code whose image cannot be read still gets its tile and caption, so the other tiles keep
    // their places.
    if (const auto uri = read_data_uri(codes[i].code.qr_data_url)) {
      // Only the start of the type is compared, so image/svg+xml matches as well. SVG is drawn as
      // vectors and stays sharp in print.
      if (uri->mime.rfind("image/svg", 0) == 0) {
        QSvgRenderer svg(uri->bytes);
        if (svg.isValid()) svg.render(&painter, image);
      } else {
        const QImage picture = QImage::fromData(uri->bytes);
        if (!picture.isNull()) {
          // Scaled to fit the square without distortion, then centred: a picture twice as wide as
          // high fills the width and half the height.
          const QSizeF fitted = QSizeF(picture.size()).scaled(image.size(), Qt::KeepAspectRatio);
          const QRectF target(image.center().x() - fitted.width() / 2, image.center().y() - fitted.height() / 2,
                              fitted.width(), fitted.height());
          painter.drawImage(target, picture);
        }
      }
    }
    painter.setPen(Qt::black);
    painter.drawText(QRectF(x + inner, image.bottom() + 6, image_side, label_height), Qt::AlignCenter,
                     qstr(codes[i].label));
  }
  // Ending the painter finishes the PDF in the buffer; bytes returned before that would be an
  // incomplete document.
  painter.end();
  return bytes;
}

// ---- The page's own codes -----------------------------------------------------------------------

QrPageModel::QrPageModel(QObject* parent) : ScreenModel(parent) {
  // Who may choose every branch follows the rights.
  connect(this, &ScreenModel::permissionsChanged, this, &QrPageModel::kindsChanged);
}

void QrPageModel::setCard(bool v) {
  if (v == card_) return;
  card_ = v;
  emit optionsChanged();
}

void QrPageModel::setDpi(int v) {
  // Only these three resolutions are taken. Another value, such as 200, is ignored without a
  // signal and the current one stays.
  if (v == dpi_ || (v != 150 && v != 300 && v != 600)) return;
  dpi_ = v;
  emit optionsChanged();
}

// The place setters leave the refusals of the last submit standing; submitPlace() is what works
// them out again.
void QrPageModel::setPlaceName(const QString& v) {
  place_name_ = v;
  emit placeChanged();
}
void QrPageModel::setFloor(const QString& v) {
  floor_ = v;
  emit placeChanged();
}
void QrPageModel::setUnitNumber(const QString& v) {
  unit_ = v;
  emit placeChanged();
}

// An organisation's kind needs every branch chosen, a branch's kind needs one branch, and both
// need an organisation. With a branch chosen, orgOrder is therefore unavailable and branchOrder
// available.
bool QrPageModel::available(const std::string& kind) const {
  const Kind* k = kind_of(kind);
  return k != nullptr && !org().empty() && (k->org_level ? branch().empty() : !branch().empty());
}

// Built anew on each read from the table and the maps, so whatever changes a result, an error or
// the generating kind has to emit kindsChanged.
QVariantList QrPageModel::kinds() const {
  QVariantList out;
  // The organisation's codes are made with every branch chosen; a person who
  // may not choose them (kept to a branch of their own) is told who makes
  // them, and offered no button.
  const bool every_branch = attached() && container()->read(canPickBranchProvider);
  for (const auto& k : kind_table()) {
    const auto result = results_.find(k.value);
    const auto error = errors_.find(k.value);
    const bool is_available = available(k.value);
    const bool owners_only = k.org_level && !is_available && !every_branch;
    out.push_back(QVariantMap{{"kind", k.value},
                              {"orgLevel", k.org_level},
                              {"icon", k.icon},
                              {"titleKey", k.title},
                              {"descriptionKey", k.description},
                              {"available", is_available},
                              {"offered", !owners_only},
                              {"noteKey", QString::fromLatin1(owners_only ? "qr.madeByOwner" : k.org_level ? "qr.needsAllBranches" : "qr.needsBranch")},
                              {"generating", generating_ == k.value},
                              {"result", result == results_.end() ? QVariant() : QVariant(qr_map(result->second))},
                              {"error", error == errors_.end() ? QString() : error->second}});
  }
  return out;
}

void QrPageModel::scope_changed(bool organisation) {
  // Another organisation drops every code; another branch only the branch's.
  for (const auto& k : kind_table()) {
    // A read still under way is not cancelled here. The listener in generate() compares ids when
    // the answer comes and drops one that no longer fits.
    if (organisation || !k.org_level) {
      results_.erase(k.value);
      errors_.erase(k.value);
    }
  }
  emit kindsChanged();
}

// Checks all three fields before giving up, so every refusal shows at once. True means the place
// passed; the outcome of the request arrives later through kinds().
bool QrPageModel::submitPlace() {
  place_errors_.clear();
  const QString name = check_place(place_name_, 80), floor = check_place(floor_, 40), unit = check_place(unit_, 40);
  // n is the limit the message names: a place name of 81 characters gives common.atMostChars with
  // 80.
  if (!name.isEmpty()) place_errors_["placeName"] = QVariantMap{{"key", name}, {"n", 80}};
  if (!floor.isEmpty()) place_errors_["floor"] = QVariantMap{{"key", floor}, {"n", 40}};
  if (!unit.isEmpty()) place_errors_["unitNumber"] = QVariantMap{{"key", unit}, {"n", 40}};
  emit placeChanged();
  if (!place_errors_.isEmpty()) return false;
  generate("branchOrderInMall");
  return true;
}

// JSON quoting keeps the typed texts apart whatever characters they hold, so two different places
// cannot run together into one key. The order is fixed, since qrCodeProvider reads the parts by
// index: ["branchOrder","b1",true,600,"","","",0].
std::string qr_code_key(const QrCodeKey& key) {
  json::Value parts = json::Value::array();
  parts.push(key.kind).push(key.id).push(key.card).push(key.dpi);
  parts.push(key.place_name).push(key.floor).push(key.unit_number).push(key.round);
  return json::write(parts);
}

FutureProvider<api::QrResponse> qrCodeProvider("qrCodeProvider", [](Ref& ref) -> Future<api::QrResponse> {
  web_cache(ref);
  auto parsed = json::parse(ref.key());
  // The count must follow qr_code_key: a part added there without a change here makes each key
  // fail as malformed.
  if (!parsed || !parsed.value().is_array() || parsed.value().items().size() != 8) {
    return Future<api::QrResponse>::failed_with(std::invalid_argument("malformed QR code key"));
  }
  // A reference into parsed, which must stay in place until the request has been made. The eighth
  // part, the round, is not read: it only sets entries apart and is not sent.
  const auto& p = parsed.value().items();
  const std::string& kind = p[0].text();
  const std::string& id = p[1].text();
  const bool card = p[2].as_bool();
  const int dpi = static_cast<int>(p[3].as_i64().value_or(600));
  api::QrApi& qr = ref.read(apiProvider)->qr();
  if (kind == "orgOrder") return qr.org_qr(id, card, dpi);
  if (kind == "orgBooking") return qr.org_booking_qr(id, card, dpi);
  if (kind == "branchOrder") return qr.branch_qr(id, card, dpi);
  if (kind == "branchBooking") return qr.branch_booking_qr(id, card, dpi);
  // What remains is the code in a mall, the one kind that sends a place. A new row in the kind
  // table needs its own line above, or it would end up here.
  return qr.branch_qr(id, card, dpi, p[4].text(), p[5].text(), p[6].text());
});

FutureProvider<api::QrResponse> linksQrProvider("linksQrProvider", [](Ref& ref) {
  web_cache(ref);
  return ref.read(apiProvider)->qr().org_links_qr(ref.key());
});

FutureProvider<std::vector<api::BranchTable>> qrTablesProvider("qrTablesProvider", [](Ref& ref) {
  web_cache(ref);
  // Watching the branch's path makes a change of its tables run this provider again, which
  // refetches the list.
  ref.watch(realtimeEpochProvider, "/branches/" + ref.key() + "/tables");
  return ref.read(apiProvider)->qr().list_tables(ref.key());
});

namespace {
// Runs once while the program's statics are set up; the value itself is not used. It has to stay
// below the providers it configures, since statics in one source file are initialised from top to
// bottom.
const bool kQrCodesNeverRetry = [] {
  qrCodeProvider.set_retry([](int, std::exception_ptr) -> std::optional<int64_t> { return std::nullopt; });
  // A failed links code is dropped, and the next press asks again.
  linksQrProvider.set_retry([](int, std::exception_ptr) -> std::optional<int64_t> { return std::nullopt; });
  return true;
}();
}  // namespace

QrPageModel::~QrPageModel() {
  for (auto& [kind, read] : reads_) read.cancel();
}

// Nothing is returned for an unknown kind or a missing id. Both warm() and generate() take their
// key from here, which is what lets a press find the code read ahead.
std::optional<std::string> QrPageModel::key_for(const std::string& kind) const {
  const Kind* k = kind_of(kind);
  if (k == nullptr || org().empty()) return std::nullopt;
  const std::string id = k->org_level ? org() : branch();
  if (id.empty()) return std::nullopt;
  QrCodeKey key;
  key.kind = kind;
  key.id = id;
  key.card = card_;
  key.dpi = dpi_;
  // A kind that has had no answer yet has no entry and uses round 0; after its first answer the
  // key carries 1.
  if (const auto round = rounds_.find(kind); round != rounds_.end()) key.round = round->second;
  // The place goes into this kind's key alone, so typing a floor does not make the other kinds'
  // codes read ahead useless.
  if (kind == "branchOrderInMall") {
    key.place_name = place_name_.toStdString();
    key.floor = floor_.toStdString();
    key.unit_number = unit_.toStdString();
  }
  return qr_code_key(key);
}

void QrPageModel::warm(const QString& kind_text) {
  const std::string kind = kind_text.toStdString();
  if (!attached() || kind == "branchOrderInMall" || !available(kind)) return;
  // The options are part of the key: if the resolution changes between this read and the press,
  // the press makes a request of its own.
  if (const auto key = key_for(kind)) dash_warm(*container(), qrCodeProvider, *key);
}

// Clears the kind's old outcome, marks it as generating and listens under the current key. The
// first settled answer is stored, frees the button and raises the round.
void QrPageModel::generate(const QString& kind_text) {
  const std::string kind = kind_text.toStdString();
  if (!attached() || !available(kind)) return;
  const auto key = key_for(kind);
  if (!key) return;
  const Kind* k = kind_of(kind);
  // Kept by the listener to tell whether the answer still belongs to the organisation or branch
  // shown when it arrives.
  const std::string id = k->org_level ? org() : branch();
  generating_ = kind;
  results_.erase(kind);
  errors_.erase(kind);
  emit kindsChanged();
  // A listener left from an earlier press of this kind is stopped before a new one takes its slot.
  reads_[kind].cancel();
  // A code read ahead (or still arriving) is used as it stands; once taken,
  // the kind moves on to a fresh entry, so the next press asks the service again.
  reads_[kind] = container()->listen(
      qrCodeProvider, *key,
      guarded([this, kind, id, org_level = k->org_level](const AsyncValue<api::QrResponse>& v) {
        if (v.is_loading()) return;
        // An answer for a scope that is no longer shown is dropped.
        if ((org_level ? org() : branch()) == id) {
          if (v.has_error()) errors_[kind] = error_text(v.error);
          else if (v.has_value()) results_[kind] = *v.value;
        }
        // Done for a dropped answer too, otherwise the kind would go on showing as generating.
        generating_.clear();
        // Raised after a failure as well, so the next press does not meet the failed entry again:
        // round 0 failed, round 1 asks.
        ++rounds_[kind];
        emit kindsChanged();
        // The read is let go after this answer has been handed out, not from inside it.
        container()->clock().schedule(0, guarded([this, kind] {
          if (const auto read = reads_.find(kind); read != reads_.end()) read->second.cancel();
        }));
      }),
      true);
}

// ---- The table codes ----------------------------------------------------------------------------

QrTablesModel::QrTablesModel(QObject* parent) : ScreenModel(parent) {}

// Table codes belong to one branch, so they go whether the organisation or only the branch
// changed.
void QrTablesModel::scope_changed(bool) {
  codes_.clear();
  emit codesChanged();
}

// Empties the old list first, so one branch's tables never stand under another. Without a branch
// it stops there, with neither a list nor an error.
void QrTablesModel::reload() {
  tables_.reset();
  tables_error_.clear();
  reading_ = false;
  emit_once_read(&QrTablesModel::tablesChanged);
  if (branch().empty()) return;
  follow(qrTablesProvider, branch(), [this](const AsyncValue<std::vector<api::BranchTable>>& v) {
    reading_ = v.is_loading();
    // The value is looked at before the error, so a state that carries both keeps the list on
    // screen.
    if (v.has_value()) {
      tables_ = *v.value;
      tables_error_.clear();
    } else if (v.has_error() && !v.is_loading()) {
      // A failed read is not an empty branch: the block says so, with a retry.
      tables_error_ = error_text(v.error);
    }
    emit_once_read(&QrTablesModel::tablesChanged);
  });
}

void QrTablesModel::retry() {
  // Invalidates the same entry that reload() follows, so the new answer comes in through that
  // listener. Nothing happens while a read is under way.
  if (!reading_ && attached() && !branch().empty()) container()->invalidate(qrTablesProvider, branch());
}

QVariantList QrTablesModel::tables() const {
  QVariantList out;
  // An empty result also stands for a list that has not arrived; tablesLoaded tells the two apart.
  if (!tables_) return out;
  for (const auto& t : *tables_) out.push_back(QVariantMap{{"id", qstr(t.id)}, {"label", qstr(t.label)}});
  return out;
}

QVariantList QrTablesModel::codes() const {
  QVariantList out;
  for (const auto& c : codes_) {
    QVariantMap m = qr_map(c.code);
    m["label"] = qstr(c.label);
    out.push_back(m);
  }
  return out;
}

namespace {
// The making the next read of a table's code belongs to (see qr_table_code_key).
int table_code_round = 0;
}  // namespace

// The caption is part of the key because it is sent with the request: a renamed table gets a new
// code instead of one with the old name. An example is ["b1","t4","Table 4",0].
std::string qr_table_code_key(const std::string& branch_id, const api::BranchTable& table, int round) {
  json::Value parts = json::Value::array();
  parts.push(branch_id).push(table.id).push(table.label).push(round);
  return json::write(parts);
}

FutureProvider<api::QrResponse> qrTableCodeProvider("qrTableCodeProvider", [](Ref& ref) -> Future<api::QrResponse> {
  web_cache(ref);
  auto parsed = json::parse(ref.key());
  // Four parts, in the order qr_table_code_key writes them. The last, the round, only separates
  // one making from the next.
  if (!parsed || !parsed.value().is_array() || parsed.value().items().size() != 4) {
    return Future<api::QrResponse>::failed_with(std::invalid_argument("malformed table code key"));
  }
  const auto& p = parsed.value().items();
  return ref.read(apiProvider)->qr().table_qr(p[0].text(), p[1].text(), p[2].text());
});

namespace {
const bool kTableCodesNeverRetry = [] {
  qrTableCodeProvider.set_retry([](int, std::exception_ptr) -> std::optional<int64_t> { return std::nullopt; });
  return true;
}();

// The state of one pass over the tables, shared by its callbacks and kept alive by them. The
// number of codes collected is also the index of the next table, so the two cannot drift apart.
struct TableCodesRun {
  Container* container;
  // The container is held by a plain pointer, so this flag has to be checked before each use of
  // it.
  std::weak_ptr<const bool> alive;
  std::string branch_id;
  std::vector<api::BranchTable> tables;
  int round;
  std::vector<TableCode> codes;
  Promise<std::vector<TableCode>> done;
};

// Does one table and calls itself from the answer, so a single request runs at a time and the
// codes keep the order of the tables.
void read_table_code(const std::shared_ptr<TableCodesRun>& run) {
  const auto live = [run] {
    const auto flag = run->alive.lock();
    return flag && *flag;
  };
  if (!live()) return run->done.fail(std::make_exception_ptr(std::runtime_error("signed out")));
  // Reached after the last table, and at once for an empty list, which completes with no codes.
  if (run->codes.size() >= run->tables.size()) return run->done.complete(std::move(run->codes));
  Container& c = *run->container;
  // With three tables and one code collected, this is the table at index 1.
  const api::BranchTable& table = run->tables[run->codes.size()];
  const std::string key = qr_table_code_key(run->branch_id, table, run->round);
  // A failure a read ahead left behind is not the answer: that table is asked again.
  if (c.find(qrTableCodeProvider, key) != nullptr && c.read(qrTableCodeProvider, key).has_error())
    c.invalidate(qrTableCodeProvider, key);
  // Held while the answer is awaited: a read ahead, or another making, of the
  // same round shares this request.
  auto held = std::make_shared<Subscription>(c.listen(qrTableCodeProvider, key, [](const AsyncValue<api::QrResponse>&) {}));
  c.notifier(qrTableCodeProvider, key).future().on_complete([run, held, live](const Future<api::QrResponse>& answer) {
    // The container may have gone while the answer was awaited, so this is checked again before
    // its clock is used.
    if (!live()) return run->done.fail(std::make_exception_ptr(std::runtime_error("signed out")));
    // Let go once this answer has been handed out, not from inside it.
    run->container->clock().post([held, live] {
      if (live()) held->cancel();
    });
    // Codes already collected are not handed out: the caller gets all of them or the error.
    if (answer.has_error()) return run->done.fail(answer.error());
    // The label is looked up before the new code is added, so the size still points at the table
    // just answered.
    run->codes.push_back({run->tables[run->codes.size()].label, answer.get()});
    read_table_code(run);
  });
}
}  // namespace

Future<std::vector<TableCode>> read_table_codes(Container& container, const std::string& branch_id,
                                                std::vector<api::BranchTable> tables, int round) {
  auto run = std::make_shared<TableCodesRun>(TableCodesRun{.container = &container,
                                                           .alive = container.liveness(),
                                                           .branch_id = branch_id,
                                                           .tables = std::move(tables),
                                                           .round = round,
                                                           .codes = {},
                                                           .done = {}});
  // Taken before the first step, which can already settle the promise when the list is empty or
  // the container is gone.
  auto result = run->done.future();
  read_table_code(run);
  return result;
}

void QrTablesModel::warmAll() {
  if (making_ || !attached() || branch().empty() || !tables_ || tables_->empty()) return;
  // Uses the round the next making will use, so both share their entries. The outcome is ignored;
  // a failed read is asked again by read_table_code.
  read_table_codes(*container(), branch(), *tables_, table_code_round).on_complete([](const auto&) {});
}

void QrTablesModel::makeAll() {
  if (making_ || !attached() || branch().empty() || !tables_ || tables_->empty()) return;
  making_ = true;
  emit codesChanged();
  const std::string branch_id = branch();
  // A failure is reported whichever branch is shown by then, while codes are kept only for the
  // branch they were made for. Either way making_ is cleared, or the button would stay blocked.
  auto shown = guarded([this, branch_id](const Future<std::vector<TableCode>>& f) {
        if (f.has_error()) {
          notify(NoticeKind::Error, qtext("qr.tables.failed"));
        } else if (branch() == branch_id) {
          codes_ = f.get();
        }
        making_ = false;
        emit codesChanged();
      });
  // The round moves on after a failure too. If the fourth of ten tables fails, the next making
  // asks for all ten again.
  read_table_codes(*container(), branch_id, *tables_, table_code_round)
      .on_complete([shown](const Future<std::vector<TableCode>>& f) {
        // The codes once made are never handed out again, also when the page
        // closed meanwhile: the next making, and what is read ahead for it,
        // ask the service anew.
        ++table_code_round;
        shown(f);
      });
}

void QrTablesModel::print() {
  if (printing_ || codes_.empty()) return;
  auto files = files_of(container());
  if (!files) return;
  printing_ = true;
  emit codesChanged();
  Future<Done> done;
  // Building the sheet or starting the print may throw. That becomes a failed future, so one
  // callback reports the error and resets printing_ in each case.
  try {
    done = files->print_pdf(qr_table_sheet_pdf(codes_, rightToLeft()), text("qr.tables.title"));
  } catch (...) {
    done = Future<Done>::failed(std::current_exception());
  }
  done.on_complete(guarded([this](const Future<Done>& f) {
    if (f.has_error()) notify_error(f.error());
    printing_ = false;
    emit codesChanged();
  }));
}

// ---- Copy, open, download -----------------------------------------------------------------------

void QrActions::copy(const QString& shortUrl, int holdMs, const QString& failedKey) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) {
    notify(NoticeKind::Error, qtext(failedKey.toStdString()));
    return;
  }
  clipboard->setText(shortUrl);
  copied_ = shortUrl;
  // Ties the timer to this copy. With a hold of 2000 ms and a second copy after 1500, the first
  // timer fires at 2000, finds a newer generation and leaves the mark; the second clears it at
  // 3500.
  const int generation = ++generation_;
  emit copiedChanged();
  QTimer::singleShot(holdMs, this, [this, generation] {
    if (generation != generation_) return;
    copied_.clear();
    emit copiedChanged();
  });
}

// True means the address was handed to the opener, not that a page was shown. A refused address, a
// provider that throws and an empty opener all give false.
bool QrActions::open(const QString& url) {
  // Only web addresses leave the program.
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

void QrActions::download(const QVariantMap& map) {
  const api::QrResponse code = qr_from_map(map);
  auto files = files_of(container());
  if (!files) return;
  // The bytes and type come out of the image the map already carries, so saving makes no new
  // request to the service.
  const auto uri = read_data_uri(code.qr_data_url);
  if (!uri) {
    notify(NoticeKind::Error, qtext("errors.unknown"));
    return;
  }
  files->save_bytes(uri->bytes, qr_file_name(code), uri->mime)
      .on_complete(guarded([this](const Future<std::optional<std::string>>& f) {
        // Only an error is reported; an answer without a path passes in silence.
        if (f.has_error()) notify_error(f.error());
      }));
}

}  // namespace palvo::app::settings
