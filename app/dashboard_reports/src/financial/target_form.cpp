#include "financial/target_form.h"
#include "palvo/numbers.h"
#include "palvo/app/kit/kit_inputs.h"
#include "palvo/app/kit/number_readers.h"

#include "palvo/api/dashboard_api.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/realtime.h"

#include <charconv>
#include <cmath>
#include <memory>

namespace palvo::app::reports {

namespace {
std::string trimmed(const std::string& text) {
  const auto a = text.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return text.substr(a, text.find_last_not_of(" \t\r\n") - a + 1);
}

// A typed target as kept: digits in Latin forms, nothing dropped.
std::string typed(const QString& text) { return ::palvo::kit::latinDigits(text).toStdString(); }

// A typed target: the whole text read as a number (kit::js_number, a sign and
// an exponent too: "1e1" is 10); none when blank or no finite number.
std::optional<double> parsed(const std::string& text) {
  const QString t = QString::fromStdString(text);
  if (t.trimmed().isEmpty()) return std::nullopt;
  const double v = ::palvo::kit::js_number(t);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}
}  // namespace

std::string fin_target_key(const std::string& source) {
  if (source == "branch") return "insights.target.branchSource";
  if (source == "org") return "insights.target.orgSource";
  return "insights.target.defaultSource";
}

std::string fin_target_pct_text(const DashFormat& format, double pct) {
  return format.fmt_number(pct, NumberOptions{.min_dp = 0, .max_dp = 1});
}

std::optional<double> fin_pct_parse(const std::string& text) {
  const auto value = parsed(trimmed(text));
  if (!value || !(*value > 0 && *value < 100)) return std::nullopt;
  return value;
}

bool fin_pct_valid(const std::string& text) { return trimmed(text).empty() || fin_pct_parse(text).has_value(); }

QString fin_pct_words(const std::string& text, const QString& language) {
  if (fin_pct_valid(text)) return {};
  const ::palvo::kit::NumberBounds bounds{0, 100.0, 2, true};
  const QString typed = QString::fromStdString(text);
  // A number out of the range (0 and 100 themselves are no target either): the range is said.
  const QString range = ::palvo::kit::numberWords(
      {::palvo::kit::NumberRead::Kind::Value, 0, QStringLiteral("inputs.between"), true}, typed, bounds, {}, language);
  if (parsed(trimmed(text))) return range;
  // No number: why, in its reader's words.
  const QString words = ::palvo::kit::readerWords(typed, ::palvo::kit::NumberReader::JsNumber, language);
  return words.isEmpty() ? range : words;
}

std::string fin_pct_string(double value) {
  if (std::isfinite(value) && value == std::nearbyint(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

FinTargetFormModel::FinTargetFormModel(QObject* parent) : ScreenModel(parent) {}

void FinTargetFormModel::setOrgText(const QString& text) {
  org_text_ = typed(text);
  org_edited_ = true;
  emit formChanged();
}

void FinTargetFormModel::setBranchText(const QString& text) {
  branch_text_ = typed(text);
  branch_edited_ = true;
  emit formChanged();
}

std::string FinTargetFormModel::initial_org() const {
  if (!basis_ || !basis_->org_default_pct) return {};
  return fin_pct_string(*basis_->org_default_pct);
}

std::string FinTargetFormModel::initial_branch() const {
  if (!hasBranch() || !basis_) return {};
  for (const auto& b : basis_->branches)
    if (b.branch_id == branch()) return fin_pct_string(b.target_pct);
  return {};
}

// A blank field is never a change: the form cannot clear a target. The
// comparison is on the text as typed, so " 60" against "60" is a change.
bool FinTargetFormModel::org_dirty() const { return !trimmed(org_text_).empty() && org_text_ != initial_org(); }

bool FinTargetFormModel::branch_dirty() const {
  return hasBranch() && !trimmed(branch_text_).empty() && branch_text_ != initial_branch();
}

bool FinTargetFormModel::canSave() const {
  return orgValid() && branchValid() && (org_dirty() || branch_dirty()) && !saving_;
}

QString FinTargetFormModel::builtinText() const {
  return QString::fromStdString(basis_ ? fin_pct_string(basis_->builtin_default_pct) : std::string("60"));
}

QString FinTargetFormModel::branchPlaceholder() const {
  return org_text_.empty() ? builtinText() : QString::fromStdString(org_text_);
}

void FinTargetFormModel::seed(const api::MarginTargets& targets) {
  basis_ = targets;
  // Fields the user has typed in keep the user's text and are compared with the new values.
  if (!org_edited_) org_text_ = initial_org();
  if (!branch_edited_) branch_text_ = initial_branch();
}

void FinTargetFormModel::reload() {
  if (!container() || org().empty()) {
    awaiting_ = false;
    emit_once_read(&FinTargetFormModel::formChanged);
    return;
  }
  awaiting_ = true;
  watch(finTargetsProvider, org(), [this](const AsyncValue<api::MarginTargets>& v) {
    if (v.has_value()) seed(*v.value);
    // A failed read shows the fields empty, with the built-in default as placeholder.
    awaiting_ = !v.has_value() && !v.has_error();
    emit_once_read(&FinTargetFormModel::formChanged);
  });
  emit_once_read(&FinTargetFormModel::formChanged);
}

void FinTargetFormModel::save() {
  if (!canSave() || !container()) return;
  const std::optional<double> org_pct = org_dirty() ? fin_pct_parse(org_text_) : std::nullopt;
  const std::optional<double> branch_pct = branch_dirty() ? fin_pct_parse(branch_text_) : std::nullopt;
  saving_ = true;
  emit formChanged();

  const std::shared_ptr<RealtimeBus> bus = container()->read(realtimeBusProvider);
  const std::shared_ptr<api::DashboardApi> client = api_ptr();
  const std::string org_id = org(), branch_id = branch();
  auto put = [client, org_id](const api::PutTargetRequest& body) {
    try {
      return client->insights().put_margin_target(body, org_id);
    } catch (...) {
      return Future<api::MarginTargets>::failed(std::current_exception());
    }
  };
  // Runs whether or not the form is still shown: what was written is read
  // again everywhere (the targets, the ledger, repricing and decisions).
  auto finish = [this, g = guard(), bus](bool written, std::exception_ptr error) {
    if (written && bus) bus->invalidate({api::insights_prefixes::insights});
    if (!g.alive()) return;
    saving_ = false;
    emit formChanged();
    if (error) {
      notify(NoticeKind::Error, qtext("common.somethingWrong"));
    } else {
      notify_success("common.savedChanges");
      emit saved();
    }
  };
  // The branch's target goes after the organisation's default, never alongside it.
  auto then_branch = [put, finish, branch_id, branch_pct](bool org_written) {
    if (!branch_pct) {
      finish(org_written, nullptr);
      return;
    }
    put(api::PutTargetRequest{.branch_id = branch_id, .target_pct = *branch_pct})
        .on_complete([finish, org_written](const Future<api::MarginTargets>& f) {
          finish(org_written || !f.has_error(), f.has_error() ? f.error() : nullptr);
        });
  };
  if (org_pct) {
    put(api::PutTargetRequest{.branch_id = std::nullopt, .target_pct = *org_pct})
        .on_complete([then_branch, finish](const Future<api::MarginTargets>& f) {
          if (f.has_error())
            finish(false, f.error());
          else
            then_branch(true);
        });
  } else {
    then_branch(false);
  }
}

}  // namespace palvo::app::reports
