/*
 * Turns what is typed on the employee forms into verdicts and figures: the fault in a phone
 * number, the years a hire date may take, and pay rates worked out from one another. The free
 * functions do the checking and converting; the models keep the typed text and call them again
 * when QML reads a property. A setter that changes something emits its model's one change signal,
 * which sends QML back to those properties. In the calculator monthly_ is the figure the rates and
 * the first pay start from, and the attendance settings supply the basis.
 */
#include "employee_fields.h"
#include "palvo/numbers.h"
#include "palvo/text.h"
#include "shared/team_calls.h"
#include "shared/team_strings.h"

#include <QVariantMap>

#include "palvo/app/bridge/rules.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/sales/phone.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/setup.h"
#include "palvo/app/team/team_text.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include "palvo/app/kit/kit_inputs.h"

#include <cmath>
#include <cstdio>

namespace palvo::app::team {

// The canonical check comes first, so the rest only sorts out why a refused number was refused.
// Among refused texts "0101234567" has ten digits and gives "short", while "0131234567" has a 3 in
// third place and gives "prefix".
std::optional<std::string> phone_problem(const std::string& text) {
  const std::string t = trim(text);
  if (t.empty() || sell::canonical_phone(t)) return std::nullopt;
  if (!kit::phoneCharactersOnly(QString::fromStdString(t))) return "bad";
  std::string digits;
  for (char c : latin_digits(t))
    if (c >= '0' && c <= '9') digits += c;
  // Brings an international spelling back to the local one before the "01" test: "+20 101 234 567"
  // has become "20101234567" by now and turns into "0101234567".
  if (digits.rfind("0020", 0) == 0) digits = "0" + digits.substr(4);
  else if (digits.rfind("20", 0) == 0) digits = "0" + digits.substr(2);
  if (digits.rfind("01", 0) != 0) return "bad";
  // The size test guards the index; a bare "01" falls through to "prefix".
  if (digits.size() >= 3 && (digits[2] == '0' || digits[2] == '1' || digits[2] == '2' || digits[2] == '5'))
    return digits.size() >= 11 ? "long" : "short";
  return "prefix";
}

PayBasis PayBasis::from(const std::optional<api::AttendanceSettings>& settings) {
  PayBasis b;
  if (!settings) return b;
  if (settings->working_days_per_month > 0) b.working_days = settings->working_days_per_month;
  // Tested after the conversion to whole minutes: a limit of 7.5 hours gives 450, and one that
  // comes to zero keeps the default 480.
  const auto minutes = palvo::numbers::whole_number<long long>(settings->limit_day_hours * 60);
  if (minutes > 0) b.day_minutes = minutes;
  if (settings->period_start_day > 0) b.period_start_day = settings->period_start_day;
  return b;
}

// A rule that throws and a rule that answers nothing both come out as no rates, so callers have
// one failure case to handle.
std::optional<Rates> rates_from(const PayBasis& basis, const std::string& on, int64_t piastres) {
  std::optional<port::SalaryRates> r;
  try {
    r = rules::salary_rates(on, piastres, basis.working_days, basis.day_minutes);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!r) return std::nullopt;
  return Rates{r->daily, r->hourly, r->monthly};
}

// ---- phone field ----------------------------------------------------------------------------------

void PhoneFieldModel::setValue(const QString& v) {
  const std::string next = v.toStdString();
  if (next == value_) return;
  value_ = next;
  // The fault hides as soon as the number is good; it shows again only after the field is left.
  if (own_fault_ && sell::canonical_phone(value_)) own_fault_ = false;
  emit changed();
}

// Leaving a blank field sets the flag as well, but problem() stays empty until something is typed.
void PhoneFieldModel::left() {
  if (own_fault_) return;
  own_fault_ = true;
  emit changed();
}

QString PhoneFieldModel::problem() const {
  if (!own_fault_) return {};
  const auto p = phone_problem(value_);
  // Upper-cases the first letter to build the message key, "short" giving "inputs.phoneShort"; the
  // fault words are never empty, so there is a letter to take.
  return p ? QString::fromStdString("inputs.phone" + std::string(1, static_cast<char>(std::toupper((*p)[0]))) + p->substr(1))
           : QString();
}

// A blank field is not valid, although phone_problem() finds no fault in it.
bool PhoneFieldModel::valid() const { return !trim(value_).empty() && sell::canonical_phone(value_).has_value(); }

QString PhoneFieldModel::shown() const {
  const auto c = sell::canonical_phone(value_);
  return c ? QString::fromStdString(sell::format_phone_display(value_)) : QString();
}

// ---- hire date ------------------------------------------------------------------------------------

std::vector<int> hire_years(int shown_year, int today_year) {
  std::vector<int> out;
  for (int y = std::max(shown_year, today_year + 5); y >= std::min(shown_year, today_year - 60); --y) out.push_back(y);
  return out;
}

void HireDateModel::setMonth(const QString& v) {
  if (v == month_) return;
  month_ = v;
  emit changed();
}

void HireDateModel::setToday(const QString& v) {
  if (v == today_) return;
  today_ = v;
  emit changed();
}

QVariantList HireDateModel::years() const {
  QVariantList out;
  const int today_year = today_.left(4).toInt();
  // With no month set year() would be 0 and the list would run down to year 0, so today's year
  // stands in.
  for (int y : hire_years(month_.isEmpty() ? today_year : year(), today_year))
    out << QVariantMap{{"value", y}, {"label", QString::number(y)}};
  return out;
}

QString HireDateModel::inYear(int year) const {
  // "2024-02-29" moved to 2023 gives "2023-02-01": the first exists in every month, so no leap day
  // can go wrong.
  return QStringLiteral("%1-%2-01").arg(year, 4, 10, QLatin1Char('0')).arg(month_.mid(5, 2));
}

// ---- salary calculator ----------------------------------------------------------------------------

SalaryCalculatorModel::SalaryCalculatorModel(QObject* parent) : ScreenModel(parent) {
  use_failure_words_of(team_failure_words);
  connect(this, &ScreenModel::languageChanged, this, &SalaryCalculatorModel::calculatorChanged);
}

void SalaryCalculatorModel::reload() {
  // Settings not loaded or refused: 26 days of 480 minutes, periods from the 1st.
  follow(staffAttendanceSettingsProvider, std::string(), [this](const AsyncValue<api::AttendanceSettings>& v) {
    basis_ = PayBasis::from(v.value);
    emit_once_read(&SalaryCalculatorModel::calculatorChanged);
  });
}

// Leaves last_rate_edit_ standing, so a form can store the text typeRate() answered without wiping
// the box being typed in.
void SalaryCalculatorModel::setMonthly(const QString& v) {
  if (v.toStdString() == monthly_) return;
  monthly_ = v.toStdString();
  emit calculatorChanged();
}

void SalaryCalculatorModel::setHireDate(const QString& v) {
  if (v.toStdString() == hire_date_) return;
  hire_date_ = v.toStdString();
  emit calculatorChanged();
}

void SalaryCalculatorModel::setHideEndedFirstPay(bool v) {
  if (v == hide_ended_) return;
  hide_ended_ = v;
  emit calculatorChanged();
}

std::optional<Rates> SalaryCalculatorModel::rates() const {
  const auto piastres = pay_piastres(monthly_);
  if (!piastres) return std::nullopt;
  return rates_from(basis_, "monthly", *piastres);
}

QString SalaryCalculatorModel::rate_text(const char* box) const {
  if (last_rate_edit_ && last_rate_edit_->first == box) return QString::fromStdString(last_rate_edit_->second);
  const auto r = rates();
  if (!r) return {};
  return QString::fromStdString(egp_text(std::string(box) == "daily" ? r->daily : r->hourly));
}

void SalaryCalculatorModel::typeMonthly(const QString& text) {
  last_rate_edit_.reset();
  setMonthly(text);
  // Emitted here too because setMonthly() stays silent on unchanged text, while dropping
  // last_rate_edit_ may still have changed a rate box.
  emit calculatorChanged();
}

QString SalaryCalculatorModel::typeRate(const QString& box, const QString& text) {
  // A box name other than "hourly" counts as the daily one.
  const std::string b = box.toStdString() == "hourly" ? "hourly" : "daily";
  last_rate_edit_ = std::make_pair(b, text.toStdString());
  const auto piastres = pay_piastres(text.toStdString());
  std::optional<Rates> r = piastres ? rates_from(basis_, b, *piastres) : std::nullopt;
  // Text that is no amount empties the monthly salary, which also blanks the other rate box; the
  // typed box keeps its text.
  monthly_ = r ? egp_text(r->monthly) : std::string();
  emit calculatorChanged();
  return QString::fromStdString(monthly_);
}

QString SalaryCalculatorModel::basisText() const {
  return qtext("kelmo.salaryBasis", Json::object()
                                        .add("days", js_number(basis_.working_days))
                                        .add("hours", js_number(static_cast<double>(basis_.day_minutes) / 60.0)));
}

QString SalaryCalculatorModel::firstPayText() const {
  const auto piastres = pay_piastres(monthly_);
  if (!piastres || !palvo::text::matches_shape(hire_date_, "9999-99-99") || container() == nullptr) return {};
  std::optional<port::FirstPay> pay;
  try {
    pay = rules::first_pay(*piastres, hire_date_, basis_.period_start_day);
  } catch (const std::exception&) {
    return {};
  }
  if (!pay) return {};
  if (hide_ended_) {
    // A pay period that ended before the business day today is past.
    const std::string today = business_today(container());
    // Compared as text, which follows the calendar for zero-padded, year-first dates. A pay that
    // ends today still shows, and an unknown today hides nothing.
    if (!today.empty() && pay->end_date < today) return {};
  }
  std::string from = pay->start_date, to = pay->end_date, amount = egp_text(pay->prorated_piastres);
  try {
    const DashFormat f = container()->read(formatProvider);
    from = f.fmt_date(LooseValue(std::string(pay->start_date)));
    to = f.fmt_date(LooseValue(std::string(pay->end_date)));
    amount = f.fmt_money(static_cast<double>(pay->prorated_piastres));
  } catch (const std::exception&) {
    // Without the program's formats the plain texts stand.
  }
  return qtext("kelmo.firstPay", Json::object().add("from", from).add("to", to).add("amount", amount));
}

}  // namespace palvo::app::team
