/*
 * Two cached staff reads, one keyed by month and one without a key, feed a read-only model that
 * turns their answers into lists for QML. setMonth stores the month and asks for a refresh, reload
 * subscribes to both reads, and their handlers fill view_, audits_ and the two error strings
 * before signalling. The getters build their result from those fields on each call, so no
 * formatted copy has to be kept in step. Each read has its own state and error, so one can be
 * ready while the other has failed.
 */
#include "fairness_card_model.h"
#include "shared/team_strings.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "../shared/team_calls.h"
#include "../shared/team_reads.h"

namespace palvo::app::team {

FutureFamily<MonthKey, api::FairnessView> scheduleFairnessProvider("scheduleFairnessProvider", [](Ref& ref, const MonthKey& k) {
  web_cache(ref);
  watch_staff_path(ref, "/staff/roster/fairness");
  return ref.read(apiProvider)->staff().fairness(k.month);
});

FutureProvider<std::vector<api::FairnessAudit>> scheduleFairnessAuditsProvider("scheduleFairnessAuditsProvider", [](Ref& ref) {
  web_cache(ref);
  watch_staff_path(ref, "/staff/roster/fairness/audits");
  return ref.read(apiProvider)->staff().fairness_audits();
});

namespace {
QString num(int64_t n) { return q(ltr(std::to_string(n))); }
QString plain(int64_t n) { return QString::number(n); }
}  // namespace

FairnessCardModel::FairnessCardModel(QObject* parent) : ScreenModel(parent) { use_failure_words_of(team_failure_words); }

void FairnessCardModel::setMonth(const QString& month) {
  // Writing the month already held changes nothing, so a repeated binding write does not drop
  // loaded figures and read them again.
  if (month.toStdString() == month_) return;
  month_ = month.toStdString();
  refresh_reads();
}

void FairnessCardModel::reload() {
  // Dropping the old answers first keeps a former month's figures from showing under the new month
  // while its read is on the way.
  view_.reset();
  audits_.reset();
  month_error_.clear();
  audits_error_.clear();
  // Without a month neither read is watched, not even the audits, and both states stay "loading".
  if (container() == nullptr || month_.empty()) return;
  // Both handlers capture this helper by value because they run after reload has returned.
  auto error_of = [this](const std::exception_ptr& e) { return q(team_error_text(e, container())); };
  watch(scheduleFairnessProvider, MonthKey{month_}, [this, error_of](const AsyncValue<api::FairnessView>& v) {
    // Taken before view_ is overwritten, to tell a failed first load from a failed refresh. If the
    // first read fails, month_error_ is set and the state becomes "error"; if a later one fails,
    // the figures stay, the state stays "ready" and a notice reports the failure. While a first
    // load is still being retried it counts as loading.
    const bool had = view_.has_value();
    if (v.has_value()) view_ = *v.value;
    month_error_.clear();
    if (v.has_error() && !v.has_value() && !v.retrying) month_error_ = error_of(v.error);
    if (v.has_error() && had && !v.loading) notify(NoticeKind::Error, error_of(v.error));
    emit_once_read(&FairnessCardModel::fairnessChanged);
  });
  // The same rules as for the month, on the audits' own fields, so a failure here leaves the
  // month's figures usable.
  watch(scheduleFairnessAuditsProvider, std::string(), [this, error_of](const AsyncValue<std::vector<api::FairnessAudit>>& v) {
    const bool had = audits_.has_value();
    if (v.has_value()) audits_ = *v.value;
    audits_error_.clear();
    if (v.has_error() && !v.has_value() && !v.retrying) audits_error_ = error_of(v.error);
    if (v.has_error() && had && !v.loading) notify(NoticeKind::Error, error_of(v.error));
    emit_once_read(&FairnessCardModel::fairnessChanged);
  });
}

QString FairnessCardModel::monthState() const {
  // Held figures win over an error, which is why a failed refresh does not blank the card.
  if (view_) return QStringLiteral("ready");
  return month_error_.isEmpty() ? QStringLiteral("loading") : QStringLiteral("error");
}

QString FairnessCardModel::auditsState() const {
  if (audits_) return QStringLiteral("ready");
  return audits_error_.isEmpty() ? QStringLiteral("loading") : QStringLiteral("error");
}

QVariantList FairnessCardModel::genders() const {
  QVariantList out;
  if (!view_) return out;
  for (const auto& r : view_->rows) {
    // Any value other than "m" or "f" is labelled as not set, yet its row is kept, so the people
    // in it still appear.
    const std::string label = r.gender == "m" ? "kelmo.gender_m" : r.gender == "f" ? "kelmo.gender_f" : "kelmo.notSet";
    out.append(QVariantMap{{"cells", QStringList{qtext(label), num(r.people), num(r.willing), num(r.shifts), num(r.night_shifts)}},
                           // Each cell as a reader says it: the figures without the marks that order them on screen.
                           {"said", QStringList{qtext(label), plain(r.people), plain(r.willing), plain(r.shifts), plain(r.night_shifts)}}});
  }
  return out;
}

QString FairnessCardModel::decisionLine() const {
  if (!view_) return {};
  std::string line = text("kelmo.fairnessDecided", Json::object().add("accepted", ltr(std::to_string(view_->accepted_4w))).add("decided", ltr(std::to_string(view_->decided_4w))));
  if (view_->learning_frozen) line += " " + text("kelmo.learningFrozen");
  return q(line);
}

QVariantList FairnessCardModel::branches() const {
  QVariantList out;
  if (!view_) return out;
  for (const auto& b : view_->branches) {
    // The state as its pills show it, and when none shows, that the branch's nights fall evenly.
    QStringList state;
    // The two flags are independent: a branch with both gets both words, joined below with the
    // Arabic comma when the language is Arabic.
    if (b.flagged) state << qtext("kelmo.flagged");
    if (b.learning_frozen) state << qtext("kelmo.frozen");
    if (state.isEmpty()) state << qtext("kelmo.fair");
    // Kept bare here, so 3 accepted of 4 decided is "3/4"; only the on-screen cell wraps it with
    // ltr, while the spoken one uses it as it is.
    const std::string accepted = std::to_string(b.accepted) + "/" + std::to_string(b.decided);
    out.append(QVariantMap{{"cells", QStringList{q(b.branch_name), num(b.gap_points), q(ltr(accepted)), num(b.by_default_decided)}},
                           {"said", QStringList{q(b.branch_name), plain(b.gap_points), q(accepted), plain(b.by_default_decided)}},
                           {"state", state.join(lang() == "ar" ? QStringLiteral("\u060C ") : QStringLiteral(", "))},
                           {"flagged", b.flagged},
                           {"frozen", b.learning_frozen}});
  }
  return out;
}

QVariantList FairnessCardModel::audits() const {
  QVariantList out;
  if (!audits_) return out;
  std::optional<DashFormat> format;
  // Reading the formatter may throw. The list is then still returned, with each month as the
  // service wrote it.
  try {
    if (container() != nullptr) format = container()->read(formatProvider);
  } catch (const std::exception&) {
  }
  for (const auto& a : *audits_)
    out.append(QVariantMap{{"branch", q(a.report.branch_name)},
                           {"month", q(format ? format->fmt_date(a.month) : a.month)},
                           {"gap", qtext("kelmo.gapOf", Json::object().add("n", ltr(std::to_string(a.report.gap_points))))},
                           {"flagged", a.flagged}});
  return out;
}

}  // namespace palvo::app::team
