#include "import_people.h"

#include "palvo/app/bridge/rules.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_calls.h"
#include "../shared/team_reads.h"

#include <stdexcept>

namespace palvo::app::team {

Future<Rows> read_sheet(const PickedFile& file, ExportGateway& exports) {
  std::string lower_name = file.name;
  for (char& ch : lower_name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (lower_name.size() >= 4 && lower_name.compare(lower_name.size() - 4, 4, ".csv") == 0) {
    // Malformed UTF-8 becomes U+FFFD; the byte-order mark goes in read_csv.
    return Future<Rows>::ready(read_csv(QString::fromUtf8(file.bytes).toStdString()));
  }
  if (!looks_like_xlsx(file.bytes)) return Future<Rows>::failed(std::make_exception_ptr(std::invalid_argument("Not a spreadsheet")));
  return exports.read_xlsx(file.bytes).then([](const std::vector<SheetData>& sheets) { return rows_of(sheets); });
}

// ---- The dialog ---------------------------------------------------------------------------------

ImportPeopleModel::ImportPeopleModel(QObject* parent) : ScreenModel(parent) {}

void ImportPeopleModel::reload() {
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    branches_.clear();
    if (v.has_value() && *v.value)
      for (const auto& b : **v.value)
        if (b.selling()) branches_.push_back(b);
  });
}

void ImportPeopleModel::paste(const QString& text) {
  file_name_.clear();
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
  auto failed = [this](std::exception_ptr error) {
    notify(NoticeKind::Error, QString::fromStdString(attendance_error_text(error, *words_in(container()))));
  };
  files->pick_file({"xlsx", "csv"}).on_complete([this, g = guard(), exports, failed](const Future<std::optional<PickedFile>>& picked) {
    if (!g.alive()) return;
    if (picked.has_error()) return failed(picked.error());
    if (!picked.get()) return;
    const PickedFile file = *picked.get();
    Future<Rows> rows;
    try {
      rows = read_sheet(file, *exports);
    } catch (...) {
      rows = Future<Rows>::failed(std::current_exception());
    }
    rows.on_complete([this, g, name = file.name, failed](const Future<Rows>& read) {
      if (!g.alive()) return;
      if (read.has_error()) return failed(read.error());
      file_name_ = name;
      load(read.get());
    });
  });
}

void ImportPeopleModel::load(const Rows& rows) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& b : branches_) pairs.emplace_back(b.id, b.name);
  parsed_ = parse_people(rows, pairs, [](const std::string& p) { return rules::phone_canonical(p); });
  results_.clear();
  emit previewChanged();
}

QString ImportPeopleModel::refusal() const {
  if (!parsed_ || !parsed_->refusal) return {};
  return qtext("kelmo." + *parsed_->refusal, Json::object().add("n", static_cast<int64_t>(kMaxRows)));
}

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
  std::map<int, QVariantMap> rows;
  for (const auto& e : parsed_->errors) {
    rows[e.row] = {{"row", QStringLiteral("\u2066%1\u2069").arg(e.row)},
                   {"key", e.row},
                   {"refused", true},
                   {"failed", false},
                   {"message", qtext("kelmo." + e.reason,
                                     Json::object().add("value", e.value.value_or("")).add("n", static_cast<int64_t>(kMaxCell)))},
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
                  {"salary", may_pay() && p.salary_piastres
                                 ? qtext("kelmo.egp", Json::object().add("amount", egp_text(*p.salary_piastres)))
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
  for (auto& [n, m] : rows) out << m;
  return out;
}

bool ImportPeopleModel::may_pay() const { return can_everywhere(container(), "hr.payroll.edit"); }

bool ImportPeopleModel::salariesDropped() const {
  if (!parsed_ || may_pay()) return false;
  for (const auto& p : parsed_->people)
    if (p.salary_piastres) return true;
  return false;
}

void ImportPeopleModel::run() {
  if (!parsed_ || running_ || !attached()) return;
  running_ = true;
  emit previewChanged();
  send_from(0, std::make_shared<bool>(false));
}

void ImportPeopleModel::send_from(size_t index, std::shared_ptr<bool> any_sent) {
  while (index < parsed_->people.size()) {
    const auto it = results_.find(parsed_->people[index].row);
    if (it == results_.end() || !it->second.first) break;
    ++index;
  }
  if (index >= parsed_->people.size()) {
    if (*any_sent) invalidate({kStaffPath});
    finish();
    return;
  }
  const NewPerson p = parsed_->people[index];
  api::CreateEmployeeRequest body;
  body.app_access = true;
  body.branch_ids = {p.branch_id};
  body.name = p.name;
  body.phone = p.phone;
  // Salaries go only with the right to set pay (organisation-wide payroll editing).
  if (may_pay()) body.base_salary_piastres = p.salary_piastres;
  *any_sent = true;
  auto words = container() ? container()->read(wordsProvider) : nullptr;
  api().staff().create_employee(body).on_complete(
      [this, g = guard(), index, any_sent, row = p.row, words](const Future<api::Employee>& f) {
        if (!g.alive()) return;
        if (f.has_error()) {
          results_[row] = {false, words ? attendance_error_text(f.error(), *words) : std::string()};
        } else {
          results_[row] = {true, ""};
        }
        emit previewChanged();
        send_from(index + 1, any_sent);
      });
}

void ImportPeopleModel::finish() {
  running_ = false;
  int added = 0;
  for (const auto& [row, r] : results_) added += r.first ? 1 : 0;
  const int total = parsed_ ? static_cast<int>(parsed_->people.size()) : 0;
  const int skipped = parsed_ ? static_cast<int>(parsed_->errors.size()) : 0;
  emit previewChanged();
  const Json args = Json::object().add("added", added).add("total", total).add("failed", total - added).add("skipped", skipped);
  // Fewer people added than offered is said plainly, never reported as a clean import.
  QString message;
  bool good = false;
  if (total > 0 && added == total && skipped == 0) {
    message = qtext("kelmo.importDone", args);
    good = true;
  } else if (added == 0) {
    message = qtext("kelmo.importNoneAdded", args);
  } else {
    message = qtext("kelmo.importPartly", args);
  }
  notify(good ? NoticeKind::Success : NoticeKind::Error, message);
  emit finished(message, good);
}

}  // namespace palvo::app::team
