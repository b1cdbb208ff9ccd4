#pragma once
// Reading many people at once from a sheet (people_sheet.h) and the dialog
// that sends the accepted ones.

#include "palvo/app/export/gateways.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/services/scope.h"
#include "people_sheet.h"

#include <QVariantList>
#include <map>

namespace palvo::app::team {

// A picked file's rows: a ".csv" file as UTF-8 text, else a workbook's first
// sheet; anything else fails as not a spreadsheet.
Future<Rows> read_sheet(const PickedFile& file, ExportGateway& exports);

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
  // The name of the file read, or of the one that could not be read; "" before one was.
  Q_PROPERTY(QString fileName READ fileName NOTIFY previewChanged)
  // Why the file chosen last could not be read, in the reader's words; "" once a sheet is read.
  Q_PROPERTY(QString fileError READ fileError NOTIFY previewChanged)

 public:
  explicit ImportPeopleModel(QObject* parent = nullptr);
  QVariantList preview() const;
  int toSend() const;
  bool running() const { return running_; }
  bool read() const { return parsed_.has_value(); }
  QString refusal() const;
  // A sheet pasted as text (tab separated when copied from a spreadsheet, else comma separated).
  Q_INVOKABLE void paste(const QString& text);
  // Asks for a workbook or CSV file and reads it. A file that cannot be read
  // as a spreadsheet (a renamed text file, an empty or broken workbook) is
  // named with the reader's words for it, and the sheet read before goes:
  // what the dialog shows is what the chosen file holds.
  Q_INVOKABLE void chooseFile();
  QString fileName() const { return QString::fromStdString(file_name_); }
  QString fileError() const { return file_error_; }
  bool salariesDropped() const;
  // Forgets the sheet and its results (not while a run is going on).
  Q_INVOKABLE void clear();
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
  struct Run;
  static void send_from(std::shared_ptr<Run> run, size_t index);
  static void finish(const std::shared_ptr<Run>& run);
  bool may_pay() const;

  std::vector<BranchRecord> branches_;
  std::optional<ParsedPeople> parsed_;
  std::map<int, std::pair<bool, std::string>> results_;  // row -> (ok, message)
  bool running_ = false;
  std::string file_name_;
  QString file_error_;
};

}  // namespace palvo::app::team
