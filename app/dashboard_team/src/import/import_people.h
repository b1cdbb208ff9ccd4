#pragma once
// Reading many people at once from a sheet: CSV text (comma separated,
// double-quoted cells, any line ends) or rows a workbook gave, checked row by
// row before anything is sent, and the dialog that sends the accepted ones.
// A sheet is bounded: at most kMaxRows people rows and kMaxCell characters a
// cell, each refusal with its own message, so a huge paste cannot stall the screen.

#include "palvo/app/export/gateways.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/services/scope.h"

#include <QVariantList>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::team {

inline constexpr size_t kMaxRows = 5000;
inline constexpr size_t kMaxCell = 200;

using Rows = std::vector<std::vector<std::string>>;

struct NewPerson {
  int row = 0;
  std::string name;
  std::string phone;  // canonical digits
  std::string branch_id;
  std::optional<int64_t> salary_piastres;
};

struct RowError {
  int row = 0;
  std::string reason;  // importNoName, importBadPhone, importDuplicatePhone, importNoBranch, importBadSalary, importCellTooLong
  std::optional<std::string> value;
};

struct ParsedPeople {
  std::vector<RowError> errors;
  std::vector<NewPerson> people;
  // Set when the sheet as a whole is refused (too many rows): nothing in it is taken.
  std::optional<std::string> refusal;
};

// Splits CSV text; `separator` is the comma for files.
Rows read_csv(const std::string& text, char separator = ',');
// True for bytes that open a zip archive, as a workbook does.
bool looks_like_xlsx(const QByteArray& bytes);
// A workbook cell as text: none is empty, a whole number has no decimal point.
std::string cell_text(const palvo::json::Value& cell);
// A picked file's rows: a ".csv" file as UTF-8 text, else a workbook's first
// sheet; anything else fails as not a spreadsheet.
Future<Rows> read_sheet(const PickedFile& file, ExportGateway& exports);

// Checks the rows against the branches (id, name); `canonical` gives a phone's canonical digits.
ParsedPeople parse_people(const Rows& rows, const std::vector<std::pair<std::string, std::string>>& branches,
                          const std::function<std::optional<std::string>(const std::string&)>& canonical);

class ImportPeopleModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList preview READ preview NOTIFY previewChanged)
  Q_PROPERTY(int toSend READ toSend NOTIFY previewChanged)
  Q_PROPERTY(bool running READ running NOTIFY previewChanged)
  Q_PROPERTY(bool read READ read NOTIFY previewChanged)
  Q_PROPERTY(QString refusal READ refusal NOTIFY previewChanged)
  // Salaries in the sheet that will not be sent: the user may not set pay.
  Q_PROPERTY(bool salariesDropped READ salariesDropped NOTIFY previewChanged)
  // The name of the file read; "" before one was.
  Q_PROPERTY(QString fileName READ fileName NOTIFY previewChanged)

 public:
  explicit ImportPeopleModel(QObject* parent = nullptr);
  QVariantList preview() const;
  int toSend() const;
  bool running() const { return running_; }
  bool read() const { return parsed_.has_value(); }
  QString refusal() const;
  // A sheet pasted as text (tab separated when copied from a spreadsheet, else comma separated).
  Q_INVOKABLE void paste(const QString& text);
  // Asks for a workbook or CSV file and reads it; a file that cannot be read
  // leaves the previous sheet as it was.
  Q_INVOKABLE void chooseFile();
  QString fileName() const { return QString::fromStdString(file_name_); }
  bool salariesDropped() const;
  // Sends every accepted person not added yet, one after the other.
  Q_INVOKABLE void run();

  const std::optional<ParsedPeople>& parsed() const { return parsed_; }

 signals:
  void previewChanged();
  // The run ended: what to tell the user, and whether it is good news.
  void finished(const QString& message, bool success);

 protected:
  void reload() override;

 private:
  void load(const Rows& rows);
  void send_from(size_t index, std::shared_ptr<bool> any_sent);
  void finish();
  bool may_pay() const;

  std::vector<BranchRecord> branches_;
  std::optional<ParsedPeople> parsed_;
  std::map<int, std::pair<bool, std::string>> results_;  // row -> (ok, message)
  bool running_ = false;
  std::string file_name_;
};

}  // namespace palvo::app::team
