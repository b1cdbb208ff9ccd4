#pragma once
// What every administration screen shares: the words of a failure, the page's
// dialog and filter state kept in the query of its location (so a reload or a
// shared link reopens the same state), and tax rates as fractions and percents.

#include "palvo/app/export/export_builder.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/services/words.h"
#include "palvo/app/state/container.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::admin {

// ---- Workbooks ----
// Writes the workbook `build` makes through the shared exporter, with the
// organisation's logo as its brand is loaded now (the workbook goes without
// one rather than wait for it). `busy` is told when the run starts and ends,
// `report` gets the notices (the workbook being made when `announce`, then
// the exporter's outcome) and `fail` a failure; the end is told only while
// `alive` holds. Nothing starts when the exporter cannot be had (`fail` says why).
struct AdminExport {
  std::function<ExcelConfig(const std::optional<std::string>& logo)> build;
  bool announce = true;
  std::function<bool()> alive;
  std::function<void(bool)> busy;
  std::function<void(NoticeKind, const QString&)> report;
  std::function<void(std::exception_ptr)> fail;
};
void run_admin_export(Container& c, const std::string& org_id, const AdminExport& run);

// ---- Failure words ----
// The generic words of an HTTP status (0: no answer came).
std::string status_words(int status, const Words& words);
// The words a toast or an inline message shows for any failure: the service's
// code when it has a translation, the status for throttling and refusals, the
// service's own sentence without its technical prefix (never an English one in
// the Arabic interface, nor a database's or a decoder's words), else the words
// of the status.
std::string org_error_words(const std::exception_ptr& error, const Words& words);
// The service's own sentence: the error body's "error", else its "message", else the exception's message.
std::string raw_server_sentence(const std::exception_ptr& error);

// The field a refused provisioning request names, taken (409) or refused as
// malformed (400, 422): "slug" (step 0, its sentence naming the slug or the
// short name) or "email" (step 2).
struct ConflictTarget {
  std::string field;
  std::string words;
  int step = 0;
  friend bool operator==(const ConflictTarget&, const ConflictTarget&) = default;
};
std::optional<ConflictTarget> provision_conflict_target(const std::exception_ptr& error, const Words& words);

// The formatter's stamp of an instant in the business's time zone and the
// interface language: the time alone for today, else the day and the time.
std::string business_stamp(Container& container, std::chrono::sys_time<std::chrono::microseconds> at);

// ---- Location query state ----
using QueryChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;
// The value of one query parameter of a location, or none.
std::optional<std::string> query_param(const std::string& location, const std::string& name);
// The location with the changes merged into its query: none removes a name; a
// new name goes last, an existing one keeps its place. No "?" when nothing is
// left; the fragment is not carried over.
std::string with_query_params(const std::string& location, const QueryChanges& changes);
// Another path's location keeping only the scope of this one ("branchId",
// "preset", "from", "to", in their order); an open dialog or a search is dropped.
std::string scoped_location(const std::string& path, const std::string& location);

// ---- Tax rates ----
// 0.14 -> 14 (at most four decimals); none or not finite -> 0.
double fraction_to_percent(std::optional<double> rate);
// 14 -> 0.14 (at most six decimals); not finite -> 0.
double percent_to_fraction(double percent);
// 14 -> "14", 12.5 -> "12.5": the shortest text that reads back the same number.
std::string js_number(double value);
// 0.145 -> "14.5%".
std::string format_rate(std::optional<double> rate);

// The location helpers for the pages: read and rewrite the query of the shell's location.
class AdminUrl : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit AdminUrl(QObject* parent = nullptr) : QObject(parent) {}
  // "" when the parameter is absent.
  Q_INVOKABLE QString param(const QString& location, const QString& name) const;
  // One parameter set (an empty value removes it).
  Q_INVOKABLE QString withParam(const QString& location, const QString& name, const QString& value) const;
  Q_INVOKABLE QString scoped(const QString& path, const QString& location) const;
};

}  // namespace palvo::app::admin
