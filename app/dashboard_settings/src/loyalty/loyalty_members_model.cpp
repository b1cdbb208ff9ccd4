/*
 * Reads the loyalty members in growing lengths, turns them into display rows, exports them, and
 * opens, adjusts or removes one member; the ledger texts and the Google wallet pass are here too.
 * source() picks one of two reads from the user's permissions, and the answer lands in customers_
 * or page_. members() makes maps of either, and fill_rows() adds the shown texts after each
 * membersChanged. List reads draw their numbers from next_seq_, and an answer is shown when its
 * number equals list_seq_. Member and wallet answers are likewise checked against what is open
 * when they arrive.
 */
#include "loyalty_members_model.h"
#include "palvo/numbers.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/kit/number_readers.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/session.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/scaffold/export_run.h"

#include "loyalty_program_model.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/format/text_cut.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/json.h"

#include <set>
#include <QVariantMap>

namespace palvo::app::settings {

namespace {

// One list of the pane as the service is asked for it: the customers who are
// members, or the programme's own members (of a branch, or "" for the
// organisation), at a length, a search and (customers only) a source.
struct MembersListKey {
  bool customers = false;
  std::string branch;
  int limit = 0;
  std::optional<std::string> q;
  std::optional<std::string> filter;
  // Written as JSON so that a search holding quotes or commas cannot run into the next field, and
  // an absent search (null) differs from an empty one. Each field has to be in here, or two
  // different lists would share one text; refresh() names the read to invalidate by it.
  std::string key_text() const {
    json::Value v = json::Value::object();
    v.add("customers", customers);
    v.add("branch", branch);
    v.add("limit", static_cast<int64_t>(limit));
    v.add("q", q ? json::Value(*q) : json::Value());
    v.add("filter", filter ? json::Value(*filter) : json::Value());
    return json::write(v);
  }
  friend bool operator==(const MembersListKey&, const MembersListKey&) = default;
};

// The read starts at offset 0 with the full length, so "load more" is another key with a larger
// limit and not a further page. Watching the realtime epoch makes it run again when that epoch
// moves.
FutureFamily<MembersListKey, std::vector<api::Customer>> memberCustomersProvider(
    "loyaltyMemberCustomersProvider", [](Ref& ref, const MembersListKey& k) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string(api::customers_prefixes::customers));
      return ref.read(apiProvider)->customers().list_customers(k.limit, k.q, true, k.filter, int64_t{0});
    });

FutureFamily<MembersListKey, api::MembersPage> programmeMembersProvider(
    "loyaltyProgrammeMembersProvider", [](Ref& ref, const MembersListKey& k) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string(api::loyalty_paths::list_loyalty_members));
      std::optional<std::string> branch_id;
      // An empty branch in the key stands for the organisation and is sent as no branch at all.
      if (!k.branch.empty()) branch_id = k.branch;
      return ref.read(apiProvider)->loyalty().list_loyalty_members(k.limit, branch_id, k.q, std::nullopt);
    });

}  // namespace

// Collects the digits, brings them to international form without the plus, and groups Egyptian
// mobiles. "0100 123 4567" gives 01001234567, then 201001234567, and is shown as "+20 100 123
// 4567". Whatever does not fit one of the known shapes comes back exactly as stored, so no digits
// are lost from view.
std::string member_phone_display(const std::string& phone) {
  if (phone.empty()) return phone;
  const QString typed = QString::fromStdString(phone);
  if (typed.toUcs4().size() > 32) return phone;
  QString digits;
  for (const char32_t c : typed.toUcs4()) {
    // Arabic-Indic and extended Arabic-Indic digits count as the digits they are.
    if (c >= 0x0660 && c <= 0x0669) {
      digits += QChar(u'0' + static_cast<char16_t>(c - 0x0660));
    } else if (c >= 0x06F0 && c <= 0x06F9) {
      digits += QChar(u'0' + static_cast<char16_t>(c - 0x06F0));
    } else if (c >= U'0' && c <= U'9') {
      digits += QChar(static_cast<char16_t>(c));
    }
  }
  // The "00" prefix has to be tried before the single zero: 00201001234567 becomes 201001234567
  // here, while the next branch would make 200201001234567 of it.
  if (digits.startsWith(QStringLiteral("00"))) {
    digits = digits.mid(2);
  } else if (!digits.startsWith(QStringLiteral("20")) && digits.startsWith(u'0')) {
    digits = QStringLiteral("20") + digits.mid(1);
  } else if (digits.size() == 10 && digits.startsWith(u'1')) {
    digits = QStringLiteral("20") + digits;
  }
  // Fifteen digits is the most an international number may have (E.164).
  if (digits.size() < 10 || digits.size() > 15) return phone;
  static const QRegularExpression mobile(QStringLiteral("^201[0125]"));
  // An Egyptian mobile prefix needs exactly 12 digits. "0100123456", one digit short, has become
  // 20100123456 with 11 and is shown as typed.
  if (mobile.match(digits).hasMatch() && digits.size() != 12) return phone;
  static const QRegularExpression egypt(QStringLiteral("^20(1\\d{2})(\\d{3})(\\d{4})$"));
  if (const auto m = egypt.match(digits); m.hasMatch()) {
    return ("+20 " + m.captured(1) + " " + m.captured(2) + " " + m.captured(3)).toStdString();
  }
  // Other countries are not grouped: 00442071234567 is shown as "+442071234567".
  return ("+" + digits).toStdString();
}

LoyaltyMembersModel::LoyaltyMembersModel(QObject* parent)
    : ScreenModel(parent),
      rows_(new RecordListModel({"id", "name", "phone", "hasBalance", "balance", "mode", "balanceText", "sourceText",
                                 "ordersText", "spentText", "lastVisitText", "canRedeem", "progressText", "joinedText", "spoken"},
                                "id", this)) {
  // The rows follow the list; a new language makes the reads again, which
  // tell the list (filled for the language too, the rows were made twice
  // each time the pane opened).
  connect(this, &LoyaltyMembersModel::membersChanged, this, &LoyaltyMembersModel::fill_rows);
}

// Makes all the rows anew from members(), keeping the raw values and adding the written ones. When
// the format cannot be read, numbers fall back to plain digits and the money text is left empty.
void LoyaltyMembersModel::fill_rows() {
  if (!attached()) return;
  std::optional<DashFormat> format;
  try {
    format = container()->read(formatProvider);
  } catch (...) {
  }
  const auto number = [&](qlonglong n) {
    return format ? QString::fromStdString(format->fmt_number(static_cast<double>(n))) : QString::number(n);
  };
  // The text is made with the count itself, then its plain digits are swapped for the shown form:
  // for 1234 the "1234" in the sentence is replaced by what fmt_number() wrote.
  const auto counted = [&](const QString& mode, qlonglong n, const QString& shown) {
    return qtext(mode == "visits" ? "loyalty.memberStamps" : "loyalty.memberPoints",
                 Json::object().add("count", static_cast<int64_t>(n)))
        .replace(QString::number(n), shown);
  };
  std::vector<QVariantMap> out;
  for (const QVariant& v : members()) {
    // Customer rows and programme rows do not carry the same keys. A missing key reads as an empty
    // QVariant, which turns into 0, false or an empty text below.
    QVariantMap r = v.toMap();
    const QString mode = r.value("mode").toString();
    const qlonglong balance = r.value("balance").toLongLong();
    // A dash stands for a customer who is no member, and for a member as long as the programme's
    // mode is not known.
    r["balanceText"] = r.value("hasBalance").toBool() && !mode.isEmpty() ? counted(mode, balance, number(balance))
                                                                         : QStringLiteral("—");
    const QString source = r.value("source").toString();
    r["sourceText"] = source.isEmpty() ? QStringLiteral("—") : qcode_text("customers.source.", source.toStdString());
    r["ordersText"] = number(r.value("orders").toLongLong());
    r["spentText"] = format ? QString::fromStdString(format->fmt_money(r.value("spent").toDouble())) : QString();
    r["lastVisitText"] = r.value("lastVisit").toString().isEmpty() ? QStringLiteral("—") : r.value("lastVisit");
    const qlonglong next = r.value("toNext").toLongLong();
    // A cost is written in plain digits, as the programme's rules write it.
    r["progressText"] = r.value("canRedeem").toBool() ? qtext("loyalty.rewardReady")
                                                      : counted(mode, next, QString::number(next));
    r["joinedText"] = r.value("joined").toString().isEmpty() ? QStringLiteral("—") : r.value("joined");
    // Which member a row is, as a reader hears it: two of one name differ by phone.
    const QString phone = r.value("phone").toString();
    r["spoken"] = phone.isEmpty() ? r.value("name").toString()
                                  : qtext("named.of", Json::object()
                                                          .add("label", r.value("name").toString().toStdString())
                                                          .add("name", phone.toStdString()));
    out.push_back(std::move(r));
  }
  rows_->setRows(std::move(out));
}

void LoyaltyMembersModel::attached_once(Container& c) {
  // The search, the source filter and how far the list was read (in pages of
  // 50) outlive the pane for the session.
  remembered_ = std::make_unique<RememberedState>(
      "setup.loyalty.members",
      [this] {
        MemoValues v{{"q", search_.toStdString()},
                     {"pages", int64_t{customer_pages_}}};
        if (!source_filter_.isEmpty()) v.emplace("source", source_filter_.toStdString());
        return v;
      },
      [this](const DashMemo& m) {
        search_ = QString::fromStdString(m.get_or<std::string>("q", ""));
        const QString source = QString::fromStdString(m.get_or<std::string>("source", ""));
        // A remembered source this list does not know is dropped.
        source_filter_ = customerSources().contains(source) ? source : QString();
        // The count is held within what list_key() can use: a stored 0 becomes 1, and a count past
        // the cap is cut to the last step.
        const int pages = static_cast<int>(std::max<int64_t>(1, m.get_or<int64_t>("pages", 1)));
        customer_pages_ = std::min(pages, kCustomersCap / kCustomersStep);
      });
  try {
    remembered_->init(c.read(dashListMemoryProvider));
  } catch (const std::exception&) {
    remembered_.reset();  // no list memory in this container: the pane starts from its defaults
  }
}

// The search, the source filter and the page count are changed through here, so the remembered
// state takes part when there is one. Without a list memory the change is simply made.
void LoyaltyMembersModel::change(const std::function<void()>& apply) {
  if (remembered_) {
    remembered_->set_state(apply);
  } else {
    apply();
  }
}

void LoyaltyMembersModel::scope_changed(bool organisation) {
  // Another organisation starts from the defaults; another branch keeps the search and filter.
  if (organisation) {
    change([this] {
      search_.clear();
      source_filter_.clear();
      customer_pages_ = 1;
    });
  }
}

// The text is kept as typed and trimmed in list_key(), so "ali" and "ali " ask for the same list.
// A new search goes back to one page, since the length reached belonged to the former list.
void LoyaltyMembersModel::setSearch(const QString& v) {
  if (v == search_) return;
  change([this, v] {
    search_ = v;
    customer_pages_ = 1;
  });
  refresh_reads();
}

// Empty means the user may see no list. "customers" is the customer list with orders, spending and
// last visit, "members" the programme's own with progress to the next reward. The other methods
// branch on this answer, so it decides which of customers_ and page_ they use.
QString LoyaltyMembersModel::source() const {
  if (!can("loyalty.members.list")) return {};
  return can("customers.view") ? QStringLiteral("customers") : QStringLiteral("members");
}

// The sources that can be filtered by. setSourceFilter(), warmSource() and the restored memory
// turn a value outside this list into no filter, and customer_rows() leaves such a source blank.
// Each key needs a text under "customers.source.".
QStringList LoyaltyMembersModel::customerSources() {
  return {"pos", "online", "loyalty", "booking", "table_qr", "aggregator", "dashboard"};
}

void LoyaltyMembersModel::setSourceFilter(const QString& v) {
  const QString next = customerSources().contains(v) ? v : QString();
  if (next == source_filter_) return;
  change([this, next] {
    source_filter_ = next;
    customer_pages_ = 1;
  });
  // The list may have been read ahead by warmSource(); then it is taken over and no second read is
  // started.
  if (!take_ahead()) refresh_reads();
}

void LoyaltyMembersModel::warmSource(const QString& v) {
  if (!attached() || org().empty() || source() != "customers") return;
  const QString filter = customerSources().contains(v) ? v : QString();
  if (filter == source_filter_) return;
  // The first page of the list that choosing this source would show.
  ListKey key;
  // The key has to come out equal to list_key() after setSourceFilter() has gone back to one page,
  // or take_ahead() would not recognise the read and it would be made again.
  key.limit = kCustomersStep;
  if (!search_.trimmed().isEmpty()) key.q = search_.trimmed().toStdString();
  if (!filter.isEmpty()) key.filter = filter.toStdString();
  // The key is set while that read is still under way too, so repeated calls for one source start
  // one read.
  if (ahead_key_ && *ahead_key_ == key) return;
  read_ahead(key);
}

int LoyaltyMembersModel::shown() const {
  if (source() == "customers") return customers_ ? static_cast<int>(customers_->size()) : 0;
  return page_ ? static_cast<int>(page_->members.size()) : 0;
}

// An answer shorter than its limit is the whole list: 37 rows for a limit of 50 leave nothing to
// load. A full answer may have more behind it, until the limit has reached the cap. While a longer
// list is awaited and fewer rows than the limit are shown, this is false, so loadMore() does
// nothing.
bool LoyaltyMembersModel::canLoadMore() const {
  const int cap = source() == "customers" ? kCustomersCap : kMembersCap;
  return !source().isEmpty() && shown() >= customers_limit() && customers_limit() < cap;
}

void LoyaltyMembersModel::loadMore() {
  if (!canLoadMore()) return;
  change([this] { ++customer_pages_; });
  // The rows on screen stay until the longer list arrives.
  if (!take_ahead()) refresh_reads();
}

// Makes a read ahead the shown list if it is for exactly the list now wanted. Callers change the
// filter or the page count first, because the comparison uses the current values. True means no
// further read is needed, with the answer either shown or on its way; false leaves the reading to
// the caller.
bool LoyaltyMembersModel::take_ahead() {
  if (!ahead_key_ || !(*ahead_key_ == list_key(customer_pages_))) return false;
  if (ahead_page_ || ahead_customers_) {
    // Read ahead already: shown at once.
    if (ahead_page_) page_ = std::move(ahead_page_);
    if (ahead_customers_) customers_ = std::move(ahead_customers_);
    // The shorter list followed before no longer shows.
    list_seq_ = ++next_seq_;
    ahead_key_.reset();
    // Moving out of an optional leaves it engaged, so both are reset by hand; being set is what
    // marks an answer as waiting.
    ahead_page_.reset();
    ahead_customers_.reset();
    list_loading_ = false;
    list_error_.clear();
  } else {
    // The read ahead is still under way: its answer is the one shown.
    list_seq_ = ahead_seq_;
    list_loading_ = true;
  }
  emit membersChanged();
  return true;
}

// Reads the list one page longer without raising customer_pages_. When loadMore() raises it,
// list_key() gives this same key and take_ahead() finds the answer.
void LoyaltyMembersModel::warmMore() {
  if (!attached() || org().empty() || !canLoadMore()) return;
  const ListKey next = list_key(customer_pages_ + 1);
  if (ahead_key_ && *ahead_key_ == next) return;
  read_ahead(next);
}

// Identifies a list by its length, search and source. The length grows by whole steps up to the
// cap: with a step of 50, three pages ask for 150 if the cap allows it. The source filter is left
// out for the programme's members, whose read takes none.
LoyaltyMembersModel::ListKey LoyaltyMembersModel::list_key(int pages) const {
  ListKey key;
  key.limit = std::min(pages * kCustomersStep, source() == "customers" ? kCustomersCap : kMembersCap);
  if (!search_.trimmed().isEmpty()) key.q = search_.trimmed().toStdString();
  if (source() == "customers" && !source_filter_.isEmpty()) key.filter = source_filter_.toStdString();
  return key;
}

// Starts a read outside the followed ones and forgets any earlier read ahead. The outcome depends
// on what has happened by the time the answer arrives, which settle() works out from the numbers.
void LoyaltyMembersModel::read_ahead(const ListKey& key) {
  const int seq = ++next_seq_;
  // A read ahead replaces nothing on screen unless "load more" takes it over.
  ahead_seq_ = seq;
  ahead_key_ = key;
  ahead_page_.reset();
  ahead_customers_.reset();
  // Only the latest read is shown: an answer for an older search, filter or length is dropped.
  const auto settle = [this, seq](const std::exception_ptr& error, const std::function<void()>& show,
                                  const std::function<void()>& keep) {
    // Three cases by number: taken over by take_ahead() since, the answer goes on screen; still a
    // read ahead, it is kept for later; overtaken by a newer read, it is dropped without a word,
    // errors included.
    if (seq == list_seq_) {
      list_loading_ = false;
      if (error) {
        list_error_ = error_text(error);
        notify_error(error);
      } else {
        list_error_.clear();
        show();
      }
      // Once shown, the answer is no longer ahead; a key left behind would make warmMore() and
      // warmSource() think that read was still under way.
      if (seq == ahead_seq_) ahead_key_.reset();
      emit_once_read(&LoyaltyMembersModel::membersChanged);
    } else if (seq == ahead_seq_ && !error) {
      keep();
    } else if (seq == ahead_seq_) {
      ahead_key_.reset();  // a failed read ahead: "load more" asks again
    }
  };
  // The arguments have to match those of the two providers at the top, or a list taken over would
  // differ from the same list when followed.
  if (source() == "customers") {
    api().customers().list_customers(key.limit, key.q, true, key.filter, int64_t{0})
        .on_complete(guarded([settle, this](const Future<std::vector<api::Customer>>& f) {
          // The small functions hold f by reference, which holds up because settle() runs them, if
          // at all, before it returns.
          settle(f.has_error() ? f.error() : nullptr, [&] { customers_ = f.get(); },
                 [&] { ahead_customers_ = f.get(); });
        }));
    return;
  }
  std::optional<std::string> branch_id;
  if (!branch().empty()) branch_id = branch();
  // A longer list is asked again from its start; the rows on screen stay until it arrives.
  api().loyalty().list_loyalty_members(key.limit, branch_id, key.q, std::nullopt)
      .on_complete(guarded([settle, this](const Future<api::MembersPage>& f) {
        settle(f.has_error() ? f.error() : nullptr, [&] { page_ = f.get(); }, [&] { ahead_page_ = f.get(); });
      }));
}

// The shared second half of both exports: waits for all the rows, writes them to one sheet and
// hands it to the exporter. The caller has set exporting_ already. A failed read and an empty list
// clear it here; otherwise finish goes along to busy_export_end(). The columns are made when the
// rows have arrived, so their texts are looked up then.
template <typename Row>
void LoyaltyMembersModel::export_rows(const Future<std::vector<Row>>& read, ExportTools tools,
                                      const std::optional<std::string>& q,
                                      std::function<std::vector<ExcelColumn<Row>>()> columns) {
  read.on_complete(guarded([this, tools, q, columns](const Future<std::vector<Row>>& f) {
    const auto finish = [this] {
      exporting_ = false;
      emit exportingChanged();
    };
    if (f.has_error()) {
      notify_export_failure(f.error(), tools.t);
      finish();
      return;
    }
    const auto& rows = f.get();
    // An empty list makes no file; the message is the one a default ExportOutcome gives.
    if (rows.empty()) {
      notify(NoticeKind::Error, QString::fromStdString(*ExportOutcome{}.message(tools.t)));
      finish();
      return;
    }
    ExcelConfig config;
    config.file_base_name = "Palvo-Loyalty-Members";
    const std::string title = text("loyalty.members");
    config.sheets.push_back(ExcelSheet::of(title, title, columns(), rows, {}, false, q));
    const auto& brand = container()->read(publicBrandProvider, org());
    // The logo is an extra: while no brand has been read, the file is made without one.
    if (brand.value && *brand.value) config.logo_url = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
    when_export_ends(tools.exporter->export_to_excel(config), tools.t, busy_export_end(tools.t, finish));
  }));
}

// Exports the whole list for the current search and not just the rows on screen: fetch_all_pages()
// asks by offset, apart from the pane's own length. exporting_ keeps a second export from starting
// meanwhile.
void LoyaltyMembersModel::exportMembers() {
  if (exporting_ || !attached() || org().empty()) return;
  if (source() == "customers") return export_customers();
  auto tools = export_tools(*container(), [this](const std::exception_ptr& e) { notify_error(e); });
  if (!tools) return;
  std::optional<std::string> branch_id, q;
  if (!branch().empty()) branch_id = branch();
  if (!search_.trimmed().isEmpty()) q = search_.trimmed().toStdString();
  // Set after export_tools() has succeeded, so the early return above does not leave the pane
  // exporting.
  exporting_ = true;
  emit exportingChanged();
  // The page reads capture this pointer and copies of the search and branch, not the model, so
  // typing a new search halfway does not change which rows are fetched.
  auto api_ptr = this->api_ptr();
  auto read = fetch_all_pages<api::MemberView>([api_ptr, branch_id, q](int64_t offset, int limit) {
    return api_ptr->loyalty().list_loyalty_members(limit, branch_id, q, offset).then([](api::MembersPage&& page) {
      return ExportPage<api::MemberView>{std::move(page.members), page.total};
    });
  });
  export_rows<api::MemberView>(read, std::move(*tools), q, [this] {
    const std::string points = text("loyalty.balanceUnitPoints"), visits = text("loyalty.balanceUnitVisits");
    return std::vector<ExcelColumn<api::MemberView>>{
        {text("common.name"), [](const api::MemberView& m) { return LooseValue(m.name); }, ExcelColumnType::Text, 28},
        {text("customers.phone"), [](const api::MemberView& m) { return LooseValue(member_phone_display(m.phone)); },
         ExcelColumnType::Text, 18},
        {text("loyalty.balance"), [](const api::MemberView& m) { return LooseValue(m.balance); },
         ExcelColumnType::Integer, 12},
        {text("loyalty.balanceUnit"),
         [points, visits](const api::MemberView& m) { return LooseValue(m.mode == "visits" ? visits : points); },
         ExcelColumnType::Text, 12},
        {text("loyalty.progress"), [](const api::MemberView& m) { return LooseValue(m.progress_to_next); },
         ExcelColumnType::Integer, 12},
        {text("loyalty.joined"), [](const api::MemberView& m) { return LooseValue(m.enrolled_at); },
         ExcelColumnType::Date, 14}};
  });
}

// The customer list has its own columns: the balance where it is known, then source, orders,
// spending and last visit. Its filter applies to the export as well.
void LoyaltyMembersModel::export_customers() {
  auto tools = export_tools(*container(), [this](const std::exception_ptr& e) { notify_error(e); });
  if (!tools) return;
  std::optional<std::string> q, filter;
  if (!search_.trimmed().isEmpty()) q = search_.trimmed().toStdString();
  if (!source_filter_.isEmpty()) filter = source_filter_.toStdString();
  // Copied once, so the balance column and its unit agree even if the programme's mode changes
  // while the pages are being read.
  const std::optional<std::string> mode = mode_;
  exporting_ = true;
  emit exportingChanged();
  auto api_ptr = this->api_ptr();
  auto read = fetch_all_pages<api::Customer>([api_ptr, q, filter](int64_t offset, int limit) {
    return api_ptr->customers().list_customers(limit, q, true, filter, offset).then([](std::vector<api::Customer>&& rows) {
      // The answer is a bare list with no total, so none is passed on.
      return ExportPage<api::Customer>{std::move(rows), std::nullopt};
    });
  });
  export_rows<api::Customer>(read, std::move(*tools), q, [this, mode] {
    std::vector<ExcelColumn<api::Customer>> columns = {
        {text("common.name"), [](const api::Customer& c) { return LooseValue(c.name); }, ExcelColumnType::Text, 26},
        {text("customers.phone"), [](const api::Customer& c) { return LooseValue(member_phone_display(c.phone.value_or(""))); },
         ExcelColumnType::Text, 20}};
    // Without a known mode both balance columns are left out, because it could not be said whether
    // points or visits were meant.
    if (mode) {
      const std::string unit = text(*mode == "visits" ? "loyalty.balanceUnitVisits" : "loyalty.balanceUnitPoints");
      columns.push_back({text("loyalty.balance"),
                         [mode](const api::Customer& c) {
                           // An empty cell for someone who is no member, to tell them from a
                           // member whose balance is 0.
                           if (!c.is_member.value_or(false)) return LooseValue();
                           return LooseValue((*mode == "visits" ? c.visits_balance : c.points_balance).value_or(0));
                         },
                         ExcelColumnType::Integer, 12});
      columns.push_back({text("loyalty.balanceUnit"), [unit](const api::Customer&) { return LooseValue(unit); },
                         ExcelColumnType::Text, 12});
    }
    std::map<std::string, std::string> sources;
    for (const auto& key : customerSources()) {
      sources[key.toStdString()] = text("customers.source." + key.toStdString());
    }
    columns.push_back({text("customers.source.label"),
                       [sources](const api::Customer& c) {
                         // A source that is absent or not among the known ones gives an empty
                         // cell.
                         const auto it = c.source ? sources.find(*c.source) : sources.end();
                         return LooseValue(it == sources.end() ? std::string() : it->second);
                       },
                       ExcelColumnType::Text, 16});
    columns.push_back({text("customers.orders"), [](const api::Customer& c) { return LooseValue(c.orders_count); },
                       ExcelColumnType::Integer, 10});
    columns.push_back({text("customers.totalSpent"), [](const api::Customer& c) { return LooseValue(c.total_spent); },
                       ExcelColumnType::Money, 16});
    columns.push_back({text("customers.lastVisit"),
                       [](const api::Customer& c) { return c.last_order_at ? LooseValue(*c.last_order_at) : LooseValue(); },
                       ExcelColumnType::Date, 14});
    return columns;
  });
}

// Follows the programme's mode, needed for customer rows, and then the list itself. The two arrive
// in either order: mode_ stays unset until the settings have a value, and until then customer rows
// show no balance.
void LoyaltyMembersModel::reload() {
  if (org().empty() || source().isEmpty()) {
    emit_once_read(&LoyaltyMembersModel::membersChanged);
    return;
  }
  if (source() == "customers") {
    // The balances are in the programme's unit, read when the user may read the programme.
    if (can("loyalty.read")) {
      follow(loyaltySettingsProvider, branch(), [this](const AsyncValue<api::LoyaltySettings>& v) {
        if (!v.has_value()) return;
        // Whatever is not "visits" counts as points.
        mode_ = v.value->mode == "visits" ? std::string("visits") : std::string("points");
        emit_once_read(&LoyaltyMembersModel::membersChanged);
      });
    }
  }
  // Fresh answers: anything read ahead may be out of date.
  ahead_key_.reset();
  ahead_page_.reset();
  ahead_customers_.reset();
  follow_list();
  emit_once_read(&LoyaltyMembersModel::membersChanged);
}

// Follows the list for the current key under a fresh number. The callback can run many times for
// one follow (loading, a value, a retry, a fresh value), and each run checks the number again,
// since take_ahead() may have put another list on screen in between.
void LoyaltyMembersModel::follow_list() {
  const ListKey key = list_key(customer_pages_);
  MembersListKey read{source() == "customers", branch(), key.limit, key.q, key.filter};
  // A newer read (a read ahead taken over by "load more") replaces what this one shows.
  list_seq_ = ++next_seq_;
  list_loading_ = true;
  const auto take = [this, seq = list_seq_](bool loading, const std::exception_ptr& error, bool retrying,
                                            bool has_value, const std::function<void()>& show) {
    if (seq != list_seq_) return;
    // With rows to show, a repeated read does not count as loading, so the table does not fall
    // back to its waiting state.
    list_loading_ = loading && !has_value;
    // While a retry is under way neither branch runs, and the message stays as it was.
    if (error && !retrying) {
      // Told (the table's failure and a toast) once the automatic retry
      // failed too, whether or not rows read before are on screen.
      list_error_ = error_text(error);
      notify_error(error);
    } else if (!error) {
      list_error_.clear();
    }
    if (has_value) show();
    emit_once_read(&LoyaltyMembersModel::membersChanged);
  };
  if (read.customers) {
    follow(memberCustomersProvider, read, [take, this](const AsyncValue<std::vector<api::Customer>>& v) {
      take(v.is_loading(), v.error, v.retrying, v.has_value(), [&] { customers_ = *v.value; });
    });
    return;
  }
  follow(programmeMembersProvider, read, [take, this](const AsyncValue<api::MembersPage>& v) {
    take(v.is_loading(), v.error, v.retrying, v.has_value(), [&] { page_ = *v.value; });
  });
}

// Invalidates the one list on screen before following again, so that the reads ask anew. The key
// has to be built just as follow_list() builds it, or another list would be invalidated.
void LoyaltyMembersModel::refresh() {
  if (attached() && !org().empty() && !source().isEmpty()) {
    const ListKey key = list_key(customer_pages_);
    const MembersListKey read{source() == "customers", branch(), key.limit, key.q, key.filter};
    if (read.customers) {
      container()->invalidate(memberCustomersProvider, read.key_text());
    } else {
      container()->invalidate(programmeMembersProvider, read.key_text());
    }
  }
  refresh_reads();
}

QVariantList LoyaltyMembersModel::customer_rows() const {
  QVariantList out;
  if (!customers_) return out;
  std::optional<DashFormat> format;
  try {
    format = container()->read(formatProvider);
  } catch (...) {
  }
  for (const auto& c : *customers_) {
    const bool member = c.is_member.value_or(false);
    // Both are needed: someone who is no member has no balance, and without the mode it is unknown
    // which of the two balances to take.
    const bool has_balance = member && mode_.has_value();
    // In visits mode a member with 7 visits and 120 points shows 7; a balance the service left out
    // counts as 0.
    const int64_t balance = has_balance ? (*mode_ == "visits" ? c.visits_balance : c.points_balance).value_or(0) : 0;
    // An unknown source is left empty, and fill_rows() shows it as a dash.
    const QString source = c.source && customerSources().contains(QString::fromStdString(*c.source))
                               ? QString::fromStdString(*c.source) : QString();
    QString last;
    if (c.last_order_at && format) last = QString::fromStdString(format->fmt_date(LooseValue(*c.last_order_at)));
    out.push_back(QVariantMap{{"id", QString::fromStdString(c.id)},
                              {"name", QString::fromStdString(c.name)},
                              {"phone", QString::fromStdString(member_phone_display(c.phone.value_or("")))},
                              {"hasBalance", has_balance},
                              {"balance", static_cast<qlonglong>(balance)},
                              {"mode", QString::fromStdString(mode_.value_or(""))},
                              {"source", source},
                              {"orders", static_cast<qlonglong>(c.orders_count)},
                              {"spent", static_cast<qlonglong>(c.total_spent)},
                              {"lastVisit", last}});
  }
  return out;
}

// Gives the rows of whichever list source() names, with raw numbers and dates already written.
// Programme members carry their own mode and progress, while customer rows take the mode from the
// settings. Before the first answer the list is empty.
QVariantList LoyaltyMembersModel::members() const {
  if (source() == "customers") return customer_rows();
  QVariantList out;
  if (!page_) return out;
  std::optional<DashFormat> format;
  try {
    format = container()->read(formatProvider);
  } catch (...) {
  }
  for (const auto& m : page_->members) {
    out.push_back(QVariantMap{{"id", QString::fromStdString(m.id)},
                              {"name", QString::fromStdString(m.name)},
                              {"phone", QString::fromStdString(member_phone_display(m.phone))},
                              {"hasBalance", true},
                              {"balance", static_cast<qlonglong>(m.balance)},
                              {"mode", QString::fromStdString(m.mode)},
                              {"rewardsReady", static_cast<qlonglong>(m.rewards_ready)},
                              {"canRedeem", m.can_redeem},
                              {"toNext", static_cast<qlonglong>(m.points_to_next_reward)},
                              {"joined", format ? QString::fromStdString(format->fmt_date(LooseValue(m.enrolled_at)))
                                                : QString()}});
  }
  return out;
}

bool LoyaltyMembersModel::canInspectWallet() const {
  if (!attached()) return false;
  const auto& s = container()->read(sessionProvider);
  // Two checks come before is_platform(): the read may have no value yet, and the value may hold
  // no session.
  return s.value && *s.value && (*s.value)->is_platform();
}

// Clears the former member before asking, so the sheet does not show old details under the new id.
// member_id_ records whose answer counts, which lets a slow one for an earlier member be dropped.
// Asking for the same id again serves as the retry.
void LoyaltyMembersModel::openMember(const QString& id) {
  detail_.reset();
  member_id_ = id.toStdString();
  member_error_.clear();
  member_loading_ = true;
  emit memberChanged();
  std::optional<std::string> b;
  if (!branch().empty()) b = branch();
  api().loyalty().get_loyalty_member(id.toStdString(), b).on_complete(
      guarded([this, id](const Future<api::MemberDetail>& f) {
        if (id.toStdString() != member_id_) return;  // another member was opened since
        member_loading_ = false;
        if (f.has_error()) {
          // The sheet shows the failure with a retry.
          member_error_ = error_text(f.error());
          emit memberChanged();
          return;
        }
        if (f.get().member.id != id.toStdString()) return;
        detail_ = f.get();
        emit memberChanged();
      }));
}

// The customer sheet is reached through the area openers, which may offer none. False tells the
// caller that nothing was opened.
bool LoyaltyMembersModel::openRow(const QString& id) {
  if (!attached() || id.isEmpty()) return false;
  const AreaOpeners openers = container()->read(areaOpenersProvider);
  if (!openers.customer_sheet) return false;
  const std::optional<std::string> b = branch().empty() ? std::nullopt : std::optional<std::string>(branch());
  openers.customer_sheet->open(*container(), id.toStdString(), false, b);
  return true;
}

// Uses the same id and branch as openRow(), so what is warmed is what a click would open.
void LoyaltyMembersModel::warmRow(const QString& id) {
  if (!attached() || id.isEmpty()) return;
  const AreaOpeners openers = container()->read(areaOpenersProvider);
  if (!openers.customer_sheet) return;
  const std::optional<std::string> b = branch().empty() ? std::nullopt : std::optional<std::string>(branch());
  openers.customer_sheet->warm(*container(), id.toStdString(), b);
}

// True means a sheet was opened over this page. False means nothing was done, or that the app was
// sent to the orders page instead.
bool LoyaltyMembersModel::openOrder(const QString& order_id) {
  if (!attached() || order_id.isEmpty()) return false;
  const AreaOpeners openers = container()->read(areaOpenersProvider);
  if (openers.order_sheet) {
    openers.order_sheet->open(*container(), order_id.toStdString());
    return true;
  }
  // Without the orders area's sheet: the orders page, on that order.
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("order"), order_id);
  container()->notifier(routerLocationProvider).go("/orders?" + q.toString(QUrl::FullyEncoded).toStdString());
  return false;
}

// Follows the same choice as openOrder(): the sheet if there is one, otherwise the page it would
// go to.
void LoyaltyMembersModel::warmOrder(const QString& order_id) {
  if (!attached() || order_id.isEmpty()) return;
  const AreaOpeners openers = container()->read(areaOpenersProvider);
  if (openers.order_sheet) {
    openers.order_sheet->warm(*container(), order_id.toStdString());
  } else {
    warm_route(*container(), "/orders");
  }
}

void LoyaltyMembersModel::removeMember(const QString& id) {
  if (busy() || !canRemove()) return;
  const std::string member = id.toStdString();
  // Both prefixes are named because a member shows in the customer list as well as in the
  // programme's own reads.
  write<Done>([member](api::DashboardApi& a) { return a.loyalty().delete_loyalty_member(member); },
              {"/customers", api::loyalty_prefixes::loyalty},
              [this](const Done&) {
                // Done on success, so after a failed removal the sheet still has its member.
                detail_.reset();
                emit memberChanged();
                emit memberLeft();
                refresh_reads();
              },
              WriteNotice{"loyalty.leave.done"});
}

// The opened member as one map, empty until the details have arrived. Unlike the rows it also
// tells the lifetime total and the balance in the unit the programme does not use.
QVariantMap LoyaltyMembersModel::member() const {
  if (!detail_) return {};
  const auto& m = detail_->member;
  // This one flag keeps the figures in step: in visits mode the lifetime total is lifetime_visits
  // and the other balance is points_balance, otherwise the two are the other way round.
  const bool visits = m.mode == "visits";
  std::string joined;
  // If the date cannot be written it stays empty and the rest of the member is still shown.
  try {
    joined = container()->read(formatProvider).fmt_date(LooseValue(m.enrolled_at));
  } catch (...) {
  }
  return {{"id", QString::fromStdString(m.id)},
          {"name", QString::fromStdString(m.name)},
          {"phone", QString::fromStdString(member_phone_display(m.phone))},
          {"balance", static_cast<qlonglong>(m.balance)},
          {"mode", QString::fromStdString(m.mode)},
          {"lifetime", static_cast<qlonglong>(visits ? m.lifetime_visits : m.lifetime_points)},
          {"rewardsReady", static_cast<qlonglong>(m.rewards_ready)},
          {"toNext", static_cast<qlonglong>(m.points_to_next_reward)},
          {"joined", QString::fromStdString(joined)},
          // A balance kept in the programme's other unit (from before a change of mode).
          {"otherMode", visits ? QStringLiteral("points") : QStringLiteral("visits")},
          {"otherBalance", static_cast<qlonglong>(visits ? m.points_balance : m.visits_balance)}};
}

// The order of the checks decides. A reversal is one whatever its source, so "reverse_earn" from
// "manual" is a reversal; after that the source goes before the kind, so a manual "redeem" is
// manual and not a spend.
std::string ledger_tone(const api::LedgerEntry& e) {
  if (e.kind.rfind("reverse_", 0) == 0) return "reversal";
  if (e.source == "manual") return "manual";
  if (e.source == "birthday" || e.source == "winback") return "gift";
  if (e.kind == "redeem") return "spend";
  return "earn";
}

// Names the text for an entry from its source and, for reversals, from the kind that was undone.
// An empty answer means that no text is known, and ledger() then shows the kind as stored.
std::string ledger_label_key(const api::LedgerEntry& e) {
  if (e.kind.rfind("reverse_", 0) == 0) {
    // Cuts the eight characters of "reverse_": "reverse_redeem" leaves "redeem", which with the
    // source "refund" gives "loyalty.ledger.refundRedeem". A kind not singled out below is worded
    // as an earning taken back.
    const std::string reversed = e.kind.substr(8);
    if (e.source == "refund") return reversed == "redeem" ? "loyalty.ledger.refundRedeem" : "loyalty.ledger.refundEarn";
    if (e.source == "void") {
      if (reversed == "redeem") return "loyalty.ledger.voidRedeem";
      if (reversed == "adjust") return "loyalty.ledger.voidAdjust";
      return "loyalty.ledger.voidEarn";
    }
    return "loyalty.ledger.reversal";
  }
  // The source itself ends the key, so a source added here needs a text of the same name under
  // "loyalty.ledger.".
  for (const char* known : {"sale", "redemption", "birthday", "winback", "manual"}) {
    if (e.source == known) return std::string("loyalty.ledger.") + known;
  }
  return {};
}

// Writes the sign out, with the true minus sign (U+2212) and not a hyphen: 5 gives "+5", -5 gives
// "−5", and 0 has no sign.
std::string signed_amount(int64_t points) {
  if (points > 0) return "+" + std::to_string(points);
  if (points == 0) return "0";
  return "\u2212" + std::to_string(-points);
}

QVariantList LoyaltyMembersModel::ledger() const {
  QVariantList out;
  if (!detail_ || !attached()) return out;
  // A first pass gathers the ids that other entries undo, so the second can mark an entry as
  // undone whether its reversal stands before or after it.
  std::set<std::string> reversed;
  for (const auto& e : detail_->ledger) {
    if (e.reverses_id && !e.reverses_id->empty()) reversed.insert(*e.reverses_id);
  }
  const DashFormat& format = container()->read(formatProvider);
  // A member's movements are of every branch; one kept to their own branch is
  // refused another branch's order, so only their own branch's open.
  const auto own = container()->read(ownScopeBranchProvider);
  for (const auto& e : detail_->ledger) {
    const std::string key = ledger_label_key(e);
    QString actor;
    // Three cases: a known name is shown, an entry with neither name nor id was made by the
    // system, and an id without a name gets a dash for the person.
    if (e.created_by_name && !e.created_by_name->empty()) {
      actor = qtext("loyalty.ledger.by", Json::object().add("name", *e.created_by_name));
    } else if (!e.created_by) {
      actor = qtext("loyalty.ledger.bySystem");
    } else {
      actor = qtext("loyalty.ledger.by", Json::object().add("name", std::string("—")));
    }
    // The amount is signed text and the count its bare size: -30 points give "−30" and 30. Without
    // a branch of the user's own each entry is openable, and so is an entry that names no branch.
    out.push_back(QVariantMap{{"when", QString::fromStdString(format.fmt_date_time(LooseValue(e.created_at)))},
                              {"label", key.empty() ? QString::fromStdString(e.kind) : qtext(key)},
                              {"tone", QString::fromStdString(ledger_tone(e))},
                              {"undone", reversed.count(e.id) > 0},
                              {"actor", actor},
                              {"reward", QString::fromStdString(e.reward_name.value_or(""))},
                              {"note", QString::fromStdString(e.note.value_or(""))},
                              {"amount", QString::fromStdString(signed_amount(e.points))},
                              {"count", static_cast<qlonglong>(e.points < 0 ? -e.points : e.points)},
                              {"currency", QString::fromStdString(e.currency)},
                              {"branch", QString::fromStdString(e.branch_name.value_or(""))},
                              {"orderId", QString::fromStdString(e.order_id.value_or(""))},
                              {"openable", !own || e.branch_id.empty() || e.branch_id == *own}});
  }
  return out;
}

// Tells known refusals apart by their wording, searched in the exception's message joined with the
// "error" and "message" texts of its details. A null error or one of another type leaves the text
// empty and matches nothing. The result then has an empty key, and callers fall back to
// error_text().
LoyaltyRefusalText loyalty_refusal(const std::exception_ptr& error) {
  std::string joined;
  try {
    if (error) std::rethrow_exception(error);
  } catch (const api::ApiException& e) {
    std::vector<std::string> parts{e.message()};
    if (e.details() && e.details()->is_object()) {
      for (const char* key : {"error", "message"}) {
        const Json* v = e.details()->find(key);
        if (v && v->is_string()) parts.push_back(v->text());
      }
    }
    for (const auto& p : parts) joined += (joined.empty() ? "" : " ") + p;
  } catch (...) {
  }
  const QString text = QString::fromStdString(joined);
  const auto has = [&](const char* pattern) {
    return QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::CaseInsensitiveOption).match(text).hasMatch();
  };
  // Both halves have to match, since either alone is too common: "points adjusted" is no request
  // for a note, but "adjusted by hand, say why" is.
  if (has(R"(\(note\)|adjusted)") && has("say why|note")) return {LoyaltyRefusal::noteRequired, "loyalty.errors.serverNoteRequired"};
  if (has("active menu items")) return {LoyaltyRefusal::inactiveReward, "loyalty.errors.serverInactiveReward"};
  return {};
}

// The form offers active, selling branches. The preset depends on how many there are, so it is
// made at once from what is known and again when the list arrives.
void AdjustPointsModel::reload() {
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    if (!v.has_value() || !*v.value) return;
    branches_.clear();
    for (const auto& b : **v.value) {
      if (b.is_active && b.selling()) branches_.push_back(b);
    }
    preset_branch();
    emit_once_read(&AdjustPointsModel::formChanged);
  });
  preset_branch();
  emit_once_read(&AdjustPointsModel::formChanged);
}

// The branch in scope goes first; under the whole organisation a sole branch is chosen without
// asking. The picker is hidden when a branch is set and there are fewer than two. With two
// branches and no scope it is shown with nothing chosen.
void AdjustPointsModel::preset_branch() {
  branch_id_ = QString::fromStdString(branch());
  if (branch_id_.isEmpty() && branches_.size() == 1) branch_id_ = QString::fromStdString(branches_.front().id);
  // This has to come after the preset, which may have just filled branch_id_.
  show_branch_ = !(branches_.size() < 2 && !branch_id_.isEmpty());
}

QVariantList AdjustPointsModel::branchOptions() const {
  QVariantList out;
  for (const auto& b : branches_) {
    out.push_back(QVariantMap{{"value", QString::fromStdString(b.id)}, {"label", QString::fromStdString(b.name)}});
  }
  return out;
}

// Starts a blank form for the member, so an amount or reason typed for one is not sent for
// another. The balance and the mode are not touched; they come through their own setters.
void AdjustPointsModel::setMemberId(const QString& v) {
  member_ = v;
  amount_.clear();
  note_.clear();
  deduct_ = false;
  amount_error_.clear();
  note_error_.clear();
  branch_error_.clear();
  note_refusal_.clear();
  preset_branch();
  emit formChanged();
}
void AdjustPointsModel::setBalance(qlonglong v) {
  balance_ = v;
  emit formChanged();
}
void AdjustPointsModel::setMode(const QString& v) {
  mode_ = v;
  emit formChanged();
}
void AdjustPointsModel::setDeduct(bool v) {
  deduct_ = v;
  emit formChanged();
}
void AdjustPointsModel::setAmount(const QString& v) {
  amount_ = v;
  emit formChanged();
}
void AdjustPointsModel::setNote(const QString& v) {
  note_ = v;
  // The service's refusal was about the former text, so an edit takes it away.
  note_refusal_.clear();
  emit formChanged();
}
void AdjustPointsModel::setChosenBranch(const QString& v) {
  branch_id_ = v;
  emit formChanged();
}

QString AdjustPointsModel::amount_error_of(const QString& text) const {
  // The amount read as a number (kit::whole_number: "1e1" is 10, "+5" 5,
  // "5.0" 5), a whole one from 1 to the largest adjustment.
  const auto n = ::palvo::kit::whole_number(text);
  if (!n || *n <= 0 || *n > kMaxAmount) return QStringLiteral("loyalty.errors.adjustAmount");
  // A deduction may take the whole balance but no more: with 40 points, 40 passes and 41 is an
  // overdraw. Additions are not held against the balance.
  if (deduct_ && *n > balance_) return QStringLiteral("loyalty.errors.adjustOverdraw");
  return {};
}

QString AdjustPointsModel::reason_error_of(const QString& text) {
  // Counted by characters: an emoji is one character, not two UTF-16 units.
  const qsizetype n = char_count(text.trimmed());
  if (n < kMinReason) return QStringLiteral("loyalty.errors.adjustReason");
  if (n > kMaxReason) return QStringLiteral("loyalty.errors.adjustReasonLong");
  return {};
}

// The amount as the service takes it, negative for a deduction: "5" gives 5 or -5. None is
// returned when the amount has an error, so the fallback of 0 below is not reached.
std::optional<int64_t> AdjustPointsModel::signed_points() const {
  if (!amount_error_of(amount_).isEmpty()) return std::nullopt;
  const int64_t n = ::palvo::kit::whole_number(amount_).value_or(0);
  return deduct_ ? -n : n;
}

// Works out all three errors before it can stop, so the form shows them together. False means
// nothing was sent. True means the write was started; its result comes later, as saved() or
// through the failure handler.
bool AdjustPointsModel::save() {
  if (busy() || member_.isEmpty()) return false;
  note_refusal_.clear();
  amount_error_ = amount_error_of(amount_);
  note_error_ = reason_error_of(note_);
  branch_error_ = branch_id_.isEmpty() ? QStringLiteral("loyalty.errors.adjustBranch") : QString();
  emit formChanged();
  const auto points = signed_points();
  if (!points || !note_error_.isEmpty() || !branch_error_.isEmpty()) return false;
  const api::AdjustRequest body{.branch_id = branch_id_.toStdString(),
                                .customer_id = member_.toStdString(),
                                .note = note_.trimmed().toStdString(),
                                .points = *points};
  WriteNotice notice{"loyalty.adjusted"};
  // A refusal is reported here: one asking for a note also shows under the reason.
  notice.report_failure = false;
  write<api::MemberView>([body](api::DashboardApi& a) { return a.loyalty().loyalty_adjust(body); },
                         {"/customers", api::loyalty_prefixes::loyalty}, [this](const api::MemberView&) { emit saved(); },
                         notice, [this](std::exception_ptr error) {
                           const LoyaltyRefusalText refusal = loyalty_refusal(error);
                           const QString message = refusal.key.empty() ? error_text(error) : qtext(refusal.key);
                           if (refusal.kind == LoyaltyRefusal::noteRequired) {
                             note_refusal_ = message;
                             emit formChanged();
                             emit reasonRefused();
                           }
                           notify(NoticeKind::Error, message);
                         });
  return true;
}

// Pass calls are kept to platform sessions. open() and refresh() both ask this first, so neither
// relies on the view hiding its buttons.
bool WalletPassModel::allowed() const {
  if (!attached()) return false;
  const auto& s = container()->read(sessionProvider);
  return s.value && *s.value && (*s.value)->is_platform();
}

// Shows another pass, or with an empty id just clears. Raising the generation first cuts off
// answers still on their way for the former pass, its refresh included, which is why running_ can
// be reset here while such a call may be unfinished.
void WalletPassModel::open(const QString& id, const QString& name) {
  ++generation_;
  id_ = id;
  name_ = name;
  stored_.clear();
  stored_error_.clear();
  report_.clear();
  refresh_error_.clear();
  running_ = false;
  stored_loading_ = false;
  if (id_.isEmpty() || !allowed()) {
    emit passChanged();
    return;
  }
  Future<api::GoogleObjectDump> call;
  try {
    call = api().loyalty().get_loyalty_google_object(id_.toStdString());
  } catch (...) {
    // A call that throws while being made becomes a failed future, so both kinds of failure end in
    // the same handler below.
    call = Future<api::GoogleObjectDump>::failed(std::current_exception());
  }
  stored_loading_ = true;
  emit passChanged();
  call.on_complete(guarded([this, generation = generation_](const Future<api::GoogleObjectDump>& f) {
    if (generation != generation_) return;
    stored_loading_ = false;
    if (f.has_error()) {
      stored_error_ = error_text(f.error());
    } else {
      stored_ = wallet_dump_map(f.get());
    }
    emit passChanged();
  }));
}

// Asks for the pass to be refreshed and shows the report. One refresh runs at a time, held by
// running_. The generation is not raised here, because the refresh belongs to the pass that is
// open; opening another one drops its answer.
void WalletPassModel::refresh() {
  if (running_ || id_.isEmpty() || !allowed()) return;
  Future<api::GoogleRefreshReport> call;
  try {
    call = api().loyalty().refresh_loyalty_google_pass(id_.toStdString());
  } catch (...) {
    call = Future<api::GoogleRefreshReport>::failed(std::current_exception());
  }
  running_ = true;
  refresh_error_.clear();
  emit passChanged();
  call.on_complete(guarded([this, generation = generation_](const Future<api::GoogleRefreshReport>& f) {
    if (generation != generation_) return;
    running_ = false;
    if (f.has_error()) {
      // The failure replaces the report; the stored pass stays shown.
      report_.clear();
      refresh_error_ = error_text(f.error());
    } else {
      report_ = wallet_report_map(f.get());
    }
    emit passChanged();
  }));
}

}  // namespace palvo::app::settings
