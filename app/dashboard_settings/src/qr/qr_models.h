#pragma once
// The QR codes page: the organisation's and the branch's codes made on
// demand with the chosen options, each shown with its short link and taken
// away by copy or download; and the table codes, made one table after the
// other and saved as a printable sheet.

#include "palvo/api/qr_api.h"
#include "palvo/app/scaffold/screen_model.h"
#include "qr/qr_answer.h"

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::settings {

// The answer as QML shows it: {kind, image, shortUrl, longUrl, shortCode}.
QVariantMap qr_map(const api::QrResponse& code);
api::QrResponse qr_from_map(const QVariantMap& map);

// One table and its code, for the sheet.
struct TableCode {
  std::string label;
  api::QrResponse code;
};
// The A4 sheet of cut-out tiles, three to a row (the first at the right in right-to-left).
QByteArray qr_table_sheet_pdf(const std::vector<TableCode>& codes, bool right_to_left);

// One code of the QR page: its kind, the organisation or branch it is for, the
// options it is drawn with and, for a code in a mall, the place (as typed).
struct QrCodeKey {
  std::string kind, id;
  bool card = true;
  int dpi = 600;
  std::string place_name, floor, unit_number;
  // Raised by each generation of the kind: a code once shown is never handed
  // out again, so the next press asks the service anew.
  int round = 0;
};
std::string qr_code_key(const QrCodeKey& key);
// A code read from the service by its key: kept by the query cache, never
// asked again by itself after a failure (the user presses again).
extern FutureProvider<api::QrResponse> qrCodeProvider;
// The code of the organisation's public links page (keyed by organisation id).
extern FutureProvider<api::QrResponse> linksQrProvider;
// A branch's tables (keyed by branch id), refetched when its tables change.
extern FutureProvider<std::vector<api::BranchTable>> qrTablesProvider;
// One table's code (keyed by qr_table_code_key), never asked again by itself
// after a failure.
extern FutureProvider<api::QrResponse> qrTableCodeProvider;
// The key of a table's code: its branch, its table, the caption printed on it
// and the making it belongs to. Each making ends by moving to the next round,
// so the making after it (and its read ahead) asks the service anew.
std::string qr_table_code_key(const std::string& branch_id, const api::BranchTable& table, int round);
// The codes of the given tables in their order, read one after the other; the
// first failure stops the reading and is the answer.
Future<std::vector<TableCode>> read_table_codes(Container& container, const std::string& branch_id,
                                                std::vector<api::BranchTable> tables, int round);

class QrPageModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasOrg READ hasOrg NOTIFY scopeChanged)
  Q_PROPERTY(bool allBranches READ allBranches NOTIFY scopeChanged)
  Q_PROPERTY(bool card READ card WRITE setCard NOTIFY optionsChanged)
  Q_PROPERTY(int dpi READ dpi WRITE setDpi NOTIFY optionsChanged)
  Q_PROPERTY(QVariantList kinds READ kinds NOTIFY kindsChanged)
  Q_PROPERTY(QString placeName READ placeName WRITE setPlaceName NOTIFY placeChanged)
  Q_PROPERTY(QString floor READ floor WRITE setFloor NOTIFY placeChanged)
  Q_PROPERTY(QString unitNumber READ unitNumber WRITE setUnitNumber NOTIFY placeChanged)
  Q_PROPERTY(QVariantMap placeErrors READ placeErrors NOTIFY placeChanged)

 public:
  explicit QrPageModel(QObject* parent = nullptr);
  bool hasOrg() const { return !org().empty(); }
  bool allBranches() const { return branch().empty(); }
  bool card() const { return card_; }
  void setCard(bool v);
  int dpi() const { return dpi_; }
  void setDpi(int v);
  QVariantList kinds() const;
  QString placeName() const { return place_name_; }
  void setPlaceName(const QString& v);
  QString floor() const { return floor_; }
  void setFloor(const QString& v);
  QString unitNumber() const { return unit_; }
  void setUnitNumber(const QString& v);
  QVariantMap placeErrors() const { return place_errors_; }

  Q_INVOKABLE void generate(const QString& kind);
  Q_INVOKABLE bool submitPlace();
  // Reads a kind's code ahead while the pointer or the focus rests on its
  // button, so that pressing finds it on its way (not the code in a mall,
  // whose place is still being typed).
  Q_INVOKABLE void warm(const QString& kind);
  ~QrPageModel() override;

 signals:
  void optionsChanged();
  void kindsChanged();
  void placeChanged();

 protected:
  void scope_changed(bool organisation) override;

 private:
  bool available(const std::string& kind) const;
  std::optional<std::string> key_for(const std::string& kind) const;
  std::map<std::string, Subscription> reads_;
  std::map<std::string, int> rounds_;
  std::map<std::string, api::QrResponse> results_;
  std::map<std::string, QString> errors_;
  std::string generating_;
  bool card_ = true;
  int dpi_ = 600;
  QString place_name_, floor_, unit_;
  QVariantMap place_errors_;
};

class QrTablesModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY scopeChanged)
  Q_PROPERTY(QVariantList tables READ tables NOTIFY tablesChanged)
  Q_PROPERTY(bool tablesLoaded READ tablesLoaded NOTIFY tablesChanged)
  // The failed read's words while no list has arrived, else "".
  Q_PROPERTY(QString tablesError READ tablesError NOTIFY tablesChanged)
  Q_PROPERTY(bool readingTables READ readingTables NOTIFY tablesChanged)
  Q_PROPERTY(QVariantList codes READ codes NOTIFY codesChanged)
  Q_PROPERTY(bool making READ making NOTIFY codesChanged)
  Q_PROPERTY(bool printing READ printing NOTIFY codesChanged)

 public:
  explicit QrTablesModel(QObject* parent = nullptr);
  bool hasBranch() const { return !branch().empty(); }
  QVariantList tables() const;
  bool tablesLoaded() const { return tables_.has_value(); }
  QString tablesError() const { return tables_ ? QString() : tables_error_; }
  bool readingTables() const { return reading_; }
  // Reads the branch's tables again after a failure.
  Q_INVOKABLE void retry();
  QVariantList codes() const;
  bool making() const { return making_; }
  bool printing() const { return printing_; }

  Q_INVOKABLE void makeAll();
  // Reads every table's code ahead while the pointer or the focus rests on
  // the make button, so that the making finds them on their way.
  Q_INVOKABLE void warmAll();
  // Builds the sheet and hands it to the print dialog.
  Q_INVOKABLE void print();
  const std::vector<TableCode>& made() const { return codes_; }

 signals:
  void tablesChanged();
  void codesChanged();

 protected:
  void reload() override;
  void scope_changed(bool organisation) override;

 private:
  std::optional<std::vector<api::BranchTable>> tables_;
  QString tables_error_;
  bool reading_ = false;
  std::vector<TableCode> codes_;
  bool making_ = false, printing_ = false;
};

// Copy, open and download of one code: the result card and the preview dialog use it.
class QrActions : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString copied READ copied NOTIFY copiedChanged)

 public:
  explicit QrActions(QObject* parent = nullptr) : ScreenModel(parent) {}
  QString copied() const { return copied_; }
  // `failedKey`: the words of a copy that could not be made.
  Q_INVOKABLE void copy(const QString& shortUrl, int holdMs = 2000, const QString& failedKey = QStringLiteral("common.copyFailed"));
  Q_INVOKABLE bool open(const QString& url);
  Q_INVOKABLE void download(const QVariantMap& code);

 signals:
  void copiedChanged();

 private:
  QString copied_;
  int generation_ = 0;
};

}  // namespace palvo::app::settings
