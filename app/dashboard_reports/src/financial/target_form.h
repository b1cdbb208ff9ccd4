#pragma once
// The margin target editor's form: the organisation's default and, with a
// branch in scope, the branch's own target, filled from the organisation's
// targets and saved one after the other.

#include "palvo/app/format/dash_format.h"
#include "palvo/app/reports/fin_data.h"
#include "palvo/app/scaffold/screen_model.h"

#include <optional>
#include <string>

namespace palvo::app::reports {

// The key of the target line's sentence for the source the ledger names.
std::string fin_target_key(const std::string& source);
// The percent as the target line shows it: a number with at most one fraction digit.
std::string fin_target_pct_text(const DashFormat& format, double pct);
// A blank text, or a finite number strictly between 0 and 100.
bool fin_pct_valid(const std::string& text);
// Why a typed target is none, in the language ("" when valid).
QString fin_pct_words(const std::string& text, const QString& language);
// The number of a valid, non-blank text.
std::optional<double> fin_pct_parse(const std::string& text);
// A whole number without fraction ("60"), else the shortest text that reads back the same ("62.5").
std::string fin_pct_string(double value);

class FinTargetFormModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString orgText READ orgText WRITE setOrgText NOTIFY formChanged)
  Q_PROPERTY(QString branchText READ branchText WRITE setBranchText NOTIFY formChanged)
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY formChanged)
  Q_PROPERTY(bool awaiting READ awaiting NOTIFY formChanged)
  Q_PROPERTY(bool orgValid READ orgValid NOTIFY formChanged)
  Q_PROPERTY(bool branchValid READ branchValid NOTIFY formChanged)
  // Why the typed target is none, in words ("" when it is one or empty).
  Q_PROPERTY(QString orgError READ orgError NOTIFY formChanged)
  Q_PROPERTY(QString branchError READ branchError NOTIFY formChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY formChanged)
  Q_PROPERTY(QString builtinText READ builtinText NOTIFY formChanged)
  Q_PROPERTY(QString branchPlaceholder READ branchPlaceholder NOTIFY formChanged)

 public:
  explicit FinTargetFormModel(QObject* parent = nullptr);

  QString orgText() const { return QString::fromStdString(org_text_); }
  // A typed text, kept as typed (digits in Latin forms).
  void setOrgText(const QString& text);
  QString branchText() const { return QString::fromStdString(branch_text_); }
  void setBranchText(const QString& text);
  bool hasBranch() const { return !branch().empty(); }
  bool awaiting() const { return awaiting_; }
  bool orgValid() const { return fin_pct_valid(org_text_); }
  bool branchValid() const { return fin_pct_valid(branch_text_); }
  QString orgError() const { return fin_pct_words(org_text_, language()); }
  QString branchError() const { return fin_pct_words(branch_text_, language()); }
  bool canSave() const;
  bool saving() const { return saving_; }
  QString builtinText() const;
  QString branchPlaceholder() const;

  // Sends the changed targets, the organisation's first.
  Q_INVOKABLE void save();

 signals:
  void formChanged();
  // The save went through: the popover closes.
  void saved();

 protected:
  void reload() override;

 private:
  std::string initial_org() const;
  std::string initial_branch() const;
  bool org_dirty() const;
  bool branch_dirty() const;
  void seed(const api::MarginTargets& targets);

  std::string org_text_, branch_text_;
  std::optional<api::MarginTargets> basis_;
  bool org_edited_ = false, branch_edited_ = false;
  bool saving_ = false;
  bool awaiting_ = true;
};

}  // namespace palvo::app::reports
