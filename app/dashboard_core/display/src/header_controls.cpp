/*
 * Connects the header's controls to the container: getters read the providers afresh on each call,
 * and user actions go to the scope or locale notifier. Nothing is cached but the picker's
 * orientation, so a control shows a new choice only through the provider it wrote to.
 * Subscriptions turn provider changes into the changed signal, which makes QML read the properties
 * again.
 */
#include "palvo/app/display/header_controls.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/scope.h"

#include <QVariantMap>

namespace palvo::app {
namespace {

// The calendar day of an instant in the business zone, not the machine's: 2026-02-09T22:00Z is 10
// February in Cairo.
QDate date_in_zone(Container& c, Instant t) {
  const CalendarDate d = calendar_date_in(*c.read(zoneRulesProvider), t, c.read(businessTimeZoneProvider));
  return QDate(d.year, d.month, d.day);
}

}  // namespace

PeriodPickerModel::PeriodPickerModel(Container& container, QObject* parent) : QObject(parent), container_(&container) {
  // Three sources can alter the picker: the scope alters the selection, the range its days (a new
  // zone can move them under the same preset), and the translator its labels. One choice may
  // therefore emit more than once.
  subscriptions_.push_back(container.listen(scopeProvider, [this](const ScopeState&) { emit changed(); }));
  subscriptions_.push_back(container.listen(periodRangeProvider, [this](const PeriodRange&) { emit changed(); }));
  subscriptions_.push_back(container.listen(tProvider, [this](const Translator&) { emit changed(); }));
}

PeriodPickerModel::~PeriodPickerModel() {
  // The listeners capture this, so they must be cancelled before the model goes; the container may
  // live longer.
  for (auto& s : subscriptions_) s.cancel();
}

QVariantList PeriodPickerModel::options() const {
  const Translator t = container_->read(tProvider);
  QVariantList out;
  for (auto p : {ScopePreset::Today, ScopePreset::Yesterday, ScopePreset::Last7Days, ScopePreset::Last30Days,
                 ScopePreset::MonthToDate}) {
    QVariantMap option;
    option.insert("value", QString::fromStdString(preset_wire(p)));
    option.insert("label", QString::fromStdString(t.text(preset_label_key(p), preset_default_label(p))));
    out.push_back(option);
  }
  return out;
}

QString PeriodPickerModel::selected() const {
  return QString::fromStdString(container_->read(scopeProvider).preset);
}

QDate PeriodPickerModel::first_day() const {
  return date_in_zone(*container_, container_->read(periodRangeProvider).from_instant());
}

QDate PeriodPickerModel::last_day() const {
  // The range ends on the last millisecond of its last day, so the end's own date is that day and
  // nothing is subtracted.
  return date_in_zone(*container_, container_->read(periodRangeProvider).to_instant());
}

QDate PeriodPickerModel::today() const {
  return date_in_zone(*container_, from_unix_ms(container_->clock().now_ms()));
}

void PeriodPickerModel::set_vertical(bool v) {
  // Emitting only on a real change keeps a QML binding that writes the same value back from
  // looping.
  if (v == vertical_) return;
  vertical_ = v;
  emit verticalChanged();
}

void PeriodPickerModel::chooseOption(const QString& wire) {
  auto preset = preset_from_wire(wire.toStdString());
  // Custom is refused although it is a known preset, because it means nothing without days; those
  // come in through chooseDays.
  if (!preset || *preset == ScopePreset::Custom) return;
  container_->notifier(scopeProvider).set_preset(preset_wire(*preset));
}

void PeriodPickerModel::chooseDays(const QDate& first, const QDate& last) {
  if (!first.isValid() || !last.isValid()) return;
  // Whole days become instants by the zone's rules: 10 to 12 February 2026 in Cairo gives
  // 2026-02-09T22:00:00.000Z to 2026-02-12T21:59:59.999Z.
  const PeriodRange r =
      custom_days_range(*container_->read(zoneRulesProvider), container_->read(businessTimeZoneProvider),
                        {first.year(), first.month(), first.day()}, {last.year(), last.month(), last.day()});
  container_->notifier(scopeProvider).set_custom_range(r.from, r.to);
}

I18nModel::I18nModel(Container& container, QObject* parent) : QObject(parent), container_(&container) {
  subscriptions_.push_back(container.listen(tProvider, [this](const Translator&) { emit changed(); }));
}

I18nModel::~I18nModel() {
  for (auto& s : subscriptions_) s.cancel();
}

QString I18nModel::language() const {
  return QString::fromStdString(container_->read(tProvider).language());
}

bool I18nModel::is_rtl() const {
  return container_->read(tProvider).is_rtl();
}

QString I18nModel::t(const QString& key, const QString& defaultValue, const QVariantMap& args,
                     const QVariant& count) const {
  TranslateOptions o;
  // An empty default counts as none given, which is what QML passes when it leaves the argument
  // out.
  if (!defaultValue.isEmpty()) o.default_value = defaultValue.toStdString();
  for (auto it = args.begin(); it != args.end(); ++it) {
    const QVariant& v = it.value();
    // Numbers and booleans keep their type for the translator, other values go in as text, and an
    // invalid or null one leaves this Json as constructed.
    Json value;
    switch (v.typeId()) {
      case QMetaType::Bool:
        value = Json(v.toBool());
        break;
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::ULongLong:
        value = Json(static_cast<int64_t>(v.toLongLong()));
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        value = Json(v.toDouble());
        break;
      default:
        if (v.isValid() && !v.isNull()) value = Json(v.toString().toStdString());
    }
    o.args.add(it.key().toStdString(), std::move(value));
  }
  // Zero is a real count and must not be taken for a missing one. An absent count fails the
  // conversion and leaves the plural choice unset, while numeric text such as "4" converts and
  // counts as 4.
  bool numeric = false;
  const double n = count.toDouble(&numeric);
  if (count.isValid() && numeric) o.count = n;
  return QString::fromStdString(container_->read(tProvider)(key.toStdString(), o));
}

LanguageToggleModel::LanguageToggleModel(Container& container, QObject* parent)
    : QObject(parent), container_(&container) {
  subscriptions_.push_back(container.listen(tProvider, [this](const Translator&) { emit changed(); }));
}

LanguageToggleModel::~LanguageToggleModel() {
  for (auto& s : subscriptions_) s.cancel();
}

QString LanguageToggleModel::glyph() const {
  // Reads the locale, while the signal comes from the translator, which changes along with it.
  return container_->read(localeProvider) == "ar" ? QStringLiteral("EN") : QStringLiteral("ع");
}

QString LanguageToggleModel::tooltip() const {
  return QString::fromStdString(container_->read(tProvider).text("language.switch", "Switch language"));
}

void LanguageToggleModel::press() {
  // A language other than "ar" switches to Arabic, so two presses return to the start only from
  // "ar" or "en".
  const std::string target = container_->read(localeProvider) == "ar" ? "en" : "ar";
  container_->notifier(localeProvider).set(target);
}

}  // namespace palvo::app
