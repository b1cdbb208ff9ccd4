#include "combos/combo_settings_model.h"
#include "palvo/app/kit/number_readers.h"
#include "palvo/numbers.h"
#include "shared/settings_text.h"

#include "palvo/app/format/number.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <QString>

#include <cmath>
#include <cstdio>

namespace palvo::app::settings {

namespace {

const char* kComboSettingsPath = "/settings/combos";
const char* kComboSettingsKeys[] = {"pos", "qr", "online", "delivery"};
const char* kIcons[] = {"store", "qr-code", "globe", "truck"};
// What a change of where combos sell touches.
const Invalidates kChanged = {"/combos", "/deals", "/settings/combos", "/reports/bundles", "/menu-items", "/costing"};

// A rate or a margin: the text read whole as a number (kit::js_number, a sign
// and an exponent too: "1e1" is 10); none when blank or no finite number.
std::optional<double> combo_settings_number_of(const std::string& text) {
  const QString t = QString::fromStdString(text).trimmed();
  if (t.isEmpty()) return std::nullopt;
  const double v = ::palvo::kit::js_number(t);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

double half_away(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

std::optional<bool> toggle_of(const api::ChannelToggles& t, int i) {
  switch (i) {
    case 0: return t.pos;
    case 1: return t.qr;
    case 2: return t.online;
    default: return t.delivery;
  }
}
std::optional<bool> override_of(const api::ChannelOverride& t, int i) {
  switch (i) {
    case 0: return t.pos;
    case 1: return t.qr;
    case 2: return t.online;
    default: return t.delivery;
  }
}

api::ChannelOverride branch_override(const std::optional<api::ComboSettings>& s, const std::string& branch) {
  if (s) {
    for (const auto& o : s->branch_overrides) {
      if (o.branch_id == branch) return o.sell;
    }
  }
  return {};
}

}  // namespace

FutureProvider<api::ComboSettings> comboSettingsProvider("comboSettingsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(kComboSettingsPath));
  return ref.read(apiProvider)->menu().get_settings();
});

std::string rate_to_percent(const std::optional<std::string>& rate) {
  if (!rate) return {};
  const auto v = combo_settings_number_of(*rate);
  if (!v) return {};
  const double percent = half_away(*v * 10000) / 100;
  return plain_decimal(percent);
}

std::optional<std::string> percent_to_rate(const std::string& percent) {
  const auto v = combo_settings_number_of(percent);
  if (!v) return std::nullopt;
  const std::string text = palvo::numbers::fixed_text(half_away(*v * 100) / 10000, 4);
  return std::string(text);
}

bool margin_ok(const std::string& percent) {
  if (QString::fromStdString(percent).trimmed().isEmpty()) return true;
  const auto v = combo_settings_number_of(percent);
  return v && *v >= 0 && *v < 100;
}

ComboForm ComboForm::from(const api::ComboSettings& s) {
  ComboForm f;
  f.margin = rate_to_percent(s.min_margin);
  // A channel the service leaves without a value sells.
  for (int i = 0; i < 4; ++i) f.channels[static_cast<size_t>(i)] = toggle_of(s.channels, i).value_or(true);
  return f;
}

api::ComboSettingsWrite ComboForm::to_wire() const {
  api::ComboSettingsWrite w{.channels = {.delivery = channels[3], .online = channels[2], .pos = channels[0], .qr = channels[1]},
                            .min_margin = percent_to_rate(margin)};
  w.explicit_nulls.insert("min_margin");
  return w;
}

api::ChannelOverride override_with(const api::ChannelOverride& current, int channel, std::optional<bool> value) {
  api::ChannelOverride o{.delivery = current.delivery, .online = current.online, .pos = current.pos, .qr = current.qr};
  switch (channel) {
    case 0: o.pos = value; break;
    case 1: o.qr = value; break;
    case 2: o.online = value; break;
    default: o.delivery = value; break;
  }
  for (int i = 0; i < 4; ++i) {
    if (!override_of(o, i)) o.explicit_nulls.insert(kComboSettingsKeys[i]);
  }
  return o;
}

ComboSettingsModel::ComboSettingsModel(QObject* parent) : FormModel(parent) {
  connect(this, &ScreenModel::permissionsChanged, this, [this] {
    if (!settings_ && mayRead()) refresh_reads();
  });
}

void ComboSettingsModel::reload() {
  // A change of language keeps the form and its edits; another organisation starts afresh.
  if (org() != form_org_) {
    settings_.reset();
    form_ = baseline_ = ComboForm{};
    submitted_ = false;
    form_org_ = org();
  }
  branches_.clear();
  emit_once_read(&ComboSettingsModel::formChanged);
  emit_once_read(&ComboSettingsModel::branchesChanged);
  if (!mayRead() || org().empty()) return;
  watch(comboSettingsProvider, org(), [this](const AsyncValue<api::ComboSettings>& v) {
    if (!v.has_value() || v.has_error()) return;
    settings_ = *v.value;
    // A refetch refreshes a clean form and never overwrites unsaved edits.
    if (!dirty()) form_ = baseline_ = ComboForm::from(*settings_);
    if (!v.is_loading()) busy_branch_.clear();
    emit_once_read(&ComboSettingsModel::formChanged);
    emit_once_read(&ComboSettingsModel::branchesChanged);
  });
  branches_loaded_ = false;
  branches_error_.clear();
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    // The branch list's own failure stands in the branches card, with its retry.
    branches_error_ = failed_first(v) ? error_text(v.error) : QString();
    branches_retrying_ = v.is_loading() && v.has_error();
    if (!v.has_value() || !*v.value) {
      emit_once_read(&ComboSettingsModel::branchesChanged);
      return;
    }
    branches_loaded_ = true;
    branches_.clear();
    for (const auto& b : **v.value) {
      if (b.selling()) branches_.push_back(b);
    }
    emit_once_read(&ComboSettingsModel::branchesChanged);
  });
}

void ComboSettingsModel::retryBranches() {
  if (attached()) container()->invalidate(branchesProvider, std::string());
}

QVariantList ComboSettingsModel::channels() const {
  QVariantList out;
  for (size_t i = 0; i < 4; ++i) {
    out.push_back(QVariantMap{{"key", QString(kComboSettingsKeys[i])}, {"icon", QString(kIcons[i])}, {"on", form_.channels[i]}});
  }
  return out;
}

void ComboSettingsModel::setMargin(const QString& text) {
  form_.margin = text.toStdString();
  emit formChanged();
}

QString ComboSettingsModel::marginError() const {
  return submitted_ && !margin_ok(form_.margin) ? qtext("combos.errors.percent") : QString();
}

void ComboSettingsModel::setChannel(int channel, bool on) {
  if (channel < 0 || channel > 3 || !editable()) return;
  form_.channels[static_cast<size_t>(channel)] = on;
  emit formChanged();
}

QVariantList ComboSettingsModel::branches() const {
  QVariantList out;
  if (!settings_) return out;
  for (const auto& b : branches_) {
    const api::ChannelOverride o = branch_override(settings_, b.id);
    QVariantList cells;
    for (int i = 0; i < 4; ++i) {
      // "Follow" names the organisation's saved choice, not an unsaved switch.
      const bool org_on = toggle_of(settings_->channels, i).value_or(true);
      const auto v = override_of(o, i);
      cells.push_back(QVariantMap{
          {"channel", i},
          {"value", v ? (*v ? QStringLiteral("on") : QStringLiteral("off")) : QStringLiteral("inherit")},
          {"options", QVariantList{QVariantMap{{"value", "inherit"}, {"label", qtext(org_on ? "combos.settings.followOn" : "combos.settings.followOff")}},
                                   QVariantMap{{"value", "on"}, {"label", qtext("combos.settings.on")}},
                                   QVariantMap{{"value", "off"}, {"label", qtext("combos.settings.off")}}}}});
    }
    out.push_back(QVariantMap{{"id", qs(b.id)}, {"name", qs(b.name)}, {"cells", cells}});
  }
  return out;
}

void ComboSettingsModel::save() {
  if (saving() || !editable() || org().empty()) return;
  submitted_ = true;
  emit formChanged();
  if (!margin_ok(form_.margin)) return;
  const api::ComboSettingsWrite body = form_.to_wire();
  auto answered = std::make_shared<std::optional<api::ComboSettings>>();
  run_steps({{"save",
              [this, body, answered] {
                return api().menu().put_settings(body).then([answered](const api::ComboSettings& s) {
                  *answered = s;
                  return Done{};
                });
              },
              kChanged}},
            [this, answered] {
              submitted_ = false;
              // The service's answer is shown again, its margin as a percent.
              if (*answered) {
                settings_ = **answered;
                form_ = baseline_ = ComboForm::from(**answered);
              }
              emit formChanged();
              emit branchesChanged();
            },
            WriteNotice{"combos.settings.saved"});
}

void ComboSettingsModel::setBranch(const QString& qbranch, int channel, const QString& value) {
  if (!editable() || !settings_ || channel < 0 || channel > 3) return;
  const std::string branch = qbranch.toStdString();
  const api::ChannelOverride current = branch_override(settings_, branch);
  const std::optional<bool> next = value == "on" ? std::optional<bool>(true)
                                   : value == "off" ? std::optional<bool>(false) : std::nullopt;
  if (override_of(current, channel) == next) return;
  const api::ChannelOverride changed = override_with(current, channel, next);
  const bool any = changed.pos || changed.qr || changed.online || changed.delivery;
  busy_branch_ = branch;
  emit branchesChanged();
  // A branch left with nothing of its own has its override removed.
  write<Done>(
      [changed, branch, any](api::DashboardApi& a) {
        return any ? a.menu().put_branch_channels(changed, branch) : a.menu().delete_branch_channels(branch);
      },
      kChanged, {}, WriteNotice{"combos.settings.branchSaved"}, [this](std::exception_ptr) {
        busy_branch_.clear();
        emit branchesChanged();
      });
}

void ComboSettingsModel::retry() { invalidate({kComboSettingsPath}); }

}  // namespace palvo::app::settings
