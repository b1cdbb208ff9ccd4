/*
 * Turns a pasted or picked sheet into rows of people, shows them as a preview, and creates the
 * accepted ones through the staff service one request at a time. Both ways in meet in load(),
 * which parses the rows against the known branches and forgets earlier results. The results are
 * keyed by sheet row: preview() shows them, toSend() counts from them, and a further run() uses
 * them to skip people already added. A run works on its own shared copy of the data, so it reaches
 * its end even when the dialog is gone.
 */
#include "import_people.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/realtime.h"
#include <QPointer>
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_calls.h"
#include "../shared/team_reads.h"

#include <stdexcept>
#include <string_view>

namespace palvo::app::team {

// A .csv is chosen by its name, anything else by its bytes: a workbook is accepted under whatever
// name it has, while text not named .csv ends as a failed future.
Future<Rows> read_sheet(const PickedFile& file, ExportGateway& exports) {
  std::string lower_name = file.name;
  // The cast matters for names with non-ASCII letters: passing a negative char to tolower is
  // undefined.
  for (char& ch : lower_name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // The size test comes first because size() - 4 would wrap around on a shorter name. "STAFF.CSV"
  // matches through its lowered copy.
  if (lower_name.size() >= 4 && lower_name.compare(lower_name.size() - 4, 4, ".csv") == 0) {
    // Malformed UTF-8 becomes U+FFFD; the byte-order mark goes in read_csv.
    return Future<Rows>::ready(read_csv(QString::fromUtf8(file.bytes).toStdString()));
  }
  if (!looks_like_xlsx(file.bytes)) return Future<Rows>::failed(std::make_exception_ptr(std::invalid_argument("Not a spreadsheet")));
  return exports.read_xlsx(file.bytes).then([](const std::vector<SheetData>& sheets) { return rows_of(sheets); });
}

namespace {
// Words without the marks and isolates that order a figure or a name on screen.
QString unmarked_words(const QString& shown) {
  QString out;
  out.reserve(shown.size());
  for (const QChar c : shown) {
    const char16_t u = c.unicode();
    // U+200E and U+200F are the direction marks, U+2066 to U+2069 the isolates that preview() puts
    // around row numbers and phones.
    if (u == 0x200E || u == 0x200F || (u >= 0x2066 && u <= 0x2069)) continue;
    out += c;
  }
  return out;
}
}  // namespace

// ---- The dialog ---------------------------------------------------------------------------------

ImportPeopleModel::ImportPeopleModel(QObject* parent) : ScreenModel(parent) { use_failure_words_of(team_failure_words); }

void ImportPeopleModel::reload() {
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    // Cleared first, so a state without a value, or with no list in it, leaves no branches from an
    // earlier read.
    branches_.clear();
    if (v.has_value() && *v.value)
      branches_ = **v.value;
  });
}

// Pasted rows belong to no file, so the name and the error of a file chosen before go away.
void ImportPeopleModel::paste(const QString& text) {
  file_name_.clear();
  file_error_.clear();
  load(read_pasted(text.toStdString()));
}

void ImportPeopleModel::chooseFile() {
  if (container() == nullptr || running_) return;
  std::shared_ptr<FileGateway> files;
  std::shared_ptr<ExportGateway> exports;
  try {
    files = container()->read(fileGatewayProvider);
    exports = container()->read(exportGatewayProvider);
  } catch (...) {
    notify_error(std::current_exception());
    return;
  }
  // Uses the model itself, so it may be called only after the guard was found alive.
  auto failed = [this](std::exception_ptr error) {
    notify(NoticeKind::Error, QString::fromStdString(team_error_text(error, container())));
  };
  // The picker can outlast the dialog, so the guard is asked before any member is touched. The
  // captured exports pointer keeps the gateway alive until the file is read.
  files->pick_file({"xlsx", "csv"}).on_complete([this, g = guard(), exports, failed](const Future<std::optional<PickedFile>>& picked) {
    if (!g.alive()) return;
    if (picked.has_error()) return failed(picked.error());
    // No file was picked: the preview stays as it was.
    if (!picked.get()) return;
    const PickedFile file = *picked.get();
    Future<Rows> rows;
    // A reader may throw at once instead of returning a failed future; turning the throw into one
    // leaves a single failure path below.
    try {
      rows = read_sheet(file, *exports);
    } catch (...) {
      rows = Future<Rows>::failed(std::current_exception());
    }
    rows.on_complete([this, g, name = file.name](const Future<Rows>& read) {
      if (!g.alive()) return;
      file_name_ = name;
      file_error_.clear();
      // The reader's own words, not the service's failure text: a file
      // that is no spreadsheet, or a workbook the reader cannot open.
      if (read.has_error()) {
        // The sheet shown before is dropped too, so its people cannot be sent under the name of
        // the file that failed.
        parsed_.reset();
        results_.clear();
        file_error_ = qtext("kelmo.importNotASheet", Json::object().add("name", name));
        emit previewChanged();
        return;
      }
      load(read.get());
    });
  });
}

void ImportPeopleModel::load(const Rows& rows) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& b : branches_) pairs.emplace_back(b.id, b.name);
  parsed_ = parse_people(rows, pairs, [](const std::string& p) { return rules::phone_canonical(p); });
  // Results are kept by row number, so they must not outlive their sheet: row 5 marked as added in
  // the old one would make a run skip row 5 of the new one.
  results_.clear();
  emit previewChanged();
}

void ImportPeopleModel::clear() {
  if (running_) return;
  parsed_.reset();
  results_.clear();
  file_name_.clear();
  file_error_.clear();
  emit previewChanged();
}

QString ImportPeopleModel::refusal() const {
  if (!parsed_ || !parsed_->refusal) return {};
  return qtext("kelmo." + *parsed_->refusal, Json::object().add("n", static_cast<int64_t>(kMaxRows)));
}

// Counts the people a run would send: those without a result and those that failed. With rows 2, 3
// and 4, where 2 was added and 3 refused, the answer is 2.
int ImportPeopleModel::toSend() const {
  if (!parsed_) return 0;
  int n = 0;
  for (const auto& p : parsed_->people) {
    auto it = results_.find(p.row);
    if (it == results_.end() || !it->second.first) ++n;
  }
  return n;
}

QVariantList ImportPeopleModel::preview() const {
  QVariantList out;
  if (!parsed_) return out;
  // A refused cell is named by its column as the preview's header shows it,
  // and said for what it holds (a name, a number, a branch, a salary) and
  // what in it is refused: a character no field keeps, or a line break.
  struct FieldWords {
    const char* column;
    const char* controls;
    const char* line_break;
  };
  static const std::map<std::string, FieldWords> kFieldWords = {
      {"name", {"staff.name", "kelmo.importControlsName", "kelmo.importLineBreakName"}},
      {"phone", {"kelmo.whatsapp", "kelmo.importControlsPhone", "kelmo.importLineBreakPhone"}},
      {"branch", {"kelmo.branch", "kelmo.importControlsBranch", "kelmo.importLineBreakBranch"}},
      {"salary", {"kelmo.salary", "kelmo.importControlsSalary", "kelmo.importLineBreakSalary"}}};
  // Keyed by row number, so refused rows and people come out together in sheet order. People are
  // written second: a row in both lists shows as the person.
  std::map<int, QVariantMap> rows;
  for (const auto& e : parsed_->errors) {
    std::string key = "kelmo." + e.reason, column;
    const bool too_long = e.reason == "importCellTooLong";
    // A line break in the phone field gives kelmo.importLineBreakPhone. A cell that is too long
    // keeps its general message and only gains the column's name; when the field is not in the
    // table, the error's value serves as that name.
    if (const auto it = e.field ? kFieldWords.find(*e.field) : kFieldWords.end(); it != kFieldWords.end()) {
      column = text(it->second.column);
      if (!too_long) key = e.reason == "importLineBreak" ? it->second.line_break : it->second.controls;
    } else if (too_long) {
      column = e.value.value_or("");
    }
    // The isolates keep the number in one piece inside right-to-left text; "key" carries it as a
    // plain number.
    rows[e.row] = {{"row", QStringLiteral("\u2066%1\u2069").arg(e.row)},
                   {"key", e.row},
                   {"refused", true},
                   {"failed", false},
                   {"message", qtext(key, Json::object()
                                              .add("value", e.value.value_or(""))
                                              .add("column", column)
                                              .add("row", static_cast<int64_t>(e.row))
                                              .add("n", static_cast<int64_t>(kMaxCell)))},
                   {"result", qtext("kelmo.importSkipped")},
                   {"ok", false}};
  }
  for (const auto& p : parsed_->people) {
    std::string branch;
    for (const auto& b : branches_)
      if (b.id == p.branch_id) branch = b.name;
    QVariantMap m{{"row", QStringLiteral("\u2066%1\u2069").arg(p.row)},
                  {"key", p.row},
                  {"refused", false},
                  {"failed", false},
                  {"name", QString::fromStdString(p.name)},
                  {"phone", QStringLiteral("\u2066") + QString::fromStdString(phone_cell(p.phone)) + QStringLiteral("\u2069")},
                  {"branch", QString::fromStdString(branch)},
                  {"salary", may_pay() && p.salary_piastres && container() != nullptr
                                 ? QString::fromStdString(container()->read(formatProvider).fmt_money(
                                       static_cast<double>(*p.salary_piastres)))
                                 : QStringLiteral("\u2014")},
                  {"result", QString()},
                  {"ok", false}};
    if (auto it = results_.find(p.row); it != results_.end()) {
      m["ok"] = it->second.first;
      m["failed"] = !it->second.first;
      m["result"] = it->second.first ? qtext("kelmo.importAdded") : QString::fromStdString(it->second.second);
    }
    rows[p.row] = m;
  }
  // Each cell as a reader is told it: the words without the marks that order
  // them on screen; and a row as one line, for a card of a phone's layout.
  const QString comma = lang() == "ar" ? QStringLiteral("\u060C ") : QStringLiteral(", ");
  for (auto& [n, m] : rows) {
    QVariantMap said;
    QStringList line;
    for (const char* field : {"row", "message", "name", "phone", "branch", "salary", "result"}) {
      const QString words = unmarked_words(m.value(QString::fromLatin1(field)).toString());
      said[QString::fromLatin1(field)] = words;
      // A refused row is told by its number, message and result; a person by everything but the
      // message, which that row does not have.
      const bool shown = m.value("refused").toBool() ? std::string_view(field) == "row" || std::string_view(field) == "message" ||
                                                           std::string_view(field) == "result"
                                                     : std::string_view(field) != "message";
      if (shown && !words.isEmpty()) line << words;
    }
    said["line"] = line.join(comma);
    m["said"] = said;
    out << m;
  }
  return out;
}

// The same answer decides whether the preview shows salaries, whether salariesDropped() warns, and
// whether a run sends them.
bool ImportPeopleModel::may_pay() const { return can_everywhere(container(), "hr.payroll.edit"); }

bool ImportPeopleModel::salariesDropped() const {
  if (!parsed_ || may_pay()) return false;
  for (const auto& p : parsed_->people)
    if (p.salary_piastres) return true;
  return false;
}

// One import run. It holds what it needs to go on to its end when the dialog
// closes: the people, the service, the words, where to say how it went; the
// dialog (while it is open) takes each result as it comes.
struct ImportPeopleModel::Run {
  std::vector<NewPerson> people;
  std::map<int, std::pair<bool, std::string>> results;  // row -> (ok, message)
  // Taken once at the start, so one answer holds for the whole run.
  bool may_pay = false;
  bool any_sent = false;
  std::shared_ptr<api::DashboardApi> api;
  TeamWords words;
  std::shared_ptr<NoticeSink> sink;
  std::shared_ptr<RealtimeBus> bus;
  // Turns null when the dialog is destroyed, so it is tested before each use.
  QPointer<ImportPeopleModel> dialog;
};

void ImportPeopleModel::run() {
  if (!parsed_ || running_ || !attached()) return;
  auto r = std::make_shared<Run>();
  r->people = parsed_->people;
  // Earlier results come along: people already added are passed over, failed ones are tried again.
  r->results = results_;
  r->may_pay = may_pay();
  r->api = api_ptr();
  r->words = team_words(container());
  r->sink = notice_sink_for(this, container());
  r->bus = container()->read(realtimeBusProvider);
  r->dialog = this;
  // Set before sending starts, because with nobody left to send send_from() calls finish() at
  // once, and that resets it.
  running_ = true;
  emit previewChanged();
  send_from(r, 0);
}

// Sends the first person from index on who is not yet added, then calls itself from the
// completion. One request is out at a time, in list order.
void ImportPeopleModel::send_from(std::shared_ptr<Run> r, size_t index) {
  while (index < r->people.size()) {
    const auto it = r->results.find(r->people[index].row);
    if (it == r->results.end() || !it->second.first) break;
    ++index;
  }
  if (index >= r->people.size()) return finish(r);
  const NewPerson& p = r->people[index];
  api::CreateEmployeeRequest body;
  body.app_access = true;
  body.branch_ids = {p.branch_id};
  body.name = p.name;
  body.phone = p.phone;
  // Salaries go only with the right to set pay (organisation-wide payroll editing).
  if (r->may_pay) body.base_salary_piastres = p.salary_piastres;
  r->any_sent = true;
  // The callback holds the run and not the model: this keeps the run alive between requests. The
  // row is copied out for the answer to be filed under.
  r->api->staff().create_employee(body).on_complete([r, index, row = p.row](const Future<api::Employee>& f) {
    // A refusal is noted for its row and the run goes on with the next person.
    if (f.has_error()) r->results[row] = {false, r->words.error_text(f.error())};
    else r->results[row] = {true, ""};
    if (r->dialog) {
      r->dialog->results_ = r->results;
      emit r->dialog->previewChanged();
    }
    send_from(r, index + 1);
  });
}

void ImportPeopleModel::finish(const std::shared_ptr<Run>& r) {
  // Done once at the end, not after each person, and skipped when no request went out.
  if (r->any_sent && r->bus) r->bus->invalidate({kStaffPath});
  int added = 0;
  for (const auto& [row, res] : r->results) added += res.first ? 1 : 0;
  const int total = static_cast<int>(r->people.size());
  const Json args = Json::object().add("added", added).add("total", total).add("count", total);
  // Every person added is good news (rows the sheet itself refused were shown
  // as skipped before the run); fewer people added than offered is said plainly.
  const bool good = total > 0 && added == total;
  const std::string key = good ? "kelmo.importDone" : added == 0 ? "kelmo.importNoneAdded" : "kelmo.importPartly";
  const QString message = QString::fromStdString(r->words.words->text(key, key, args));
  if (r->dialog) {
    r->dialog->running_ = false;
    emit r->dialog->previewChanged();
  }
  if (r->sink) r->sink->notice(good ? NoticeKind::Success : NoticeKind::Error, message);
  // The pointer is tested again, since handlers of the signal or the notice above may have
  // destroyed the dialog.
  if (r->dialog) emit r->dialog->finished(message, good);
}

}  // namespace palvo::app::team
