#pragma once
// A branch's delivery: its four sales channels (in-mall, outside, umbrella,
// pickup) with their hours, fees and discounts and the branch-wide rules, and
// the zones that price the branch's own delivery by road distance.

#include "palvo/api/delivery_api.h"
#include "palvo/api/discounts_api.h"
#include "palvo/app/scaffold/form_model.h"
#include "palvo/app/scaffold/list_screen_model.h"

#include <QVariantList>
#include <QVariantMap>

#include <array>

namespace palvo::app::settings {

// A branch's delivery settings (keyed by branch id).
extern FutureProvider<api::BranchDeliverySettings> deliverySettingsProvider;
// A branch's zones (keyed by branch id).
extern FutureProvider<std::vector<api::DeliveryZone>> deliveryZonesProvider;
// The organisation's discounts the channels may use (keyed by organisation id).
extern FutureProvider<std::vector<api::Discount>> deliveryDiscountsProvider;

// Halves away from zero.
int64_t round_half_away(double v);

// The working copy of a branch's delivery settings, in channel order.
struct DeliveryForm {
  struct Channel {
    bool enabled = false;
    std::optional<std::string> open, close;  // as on the wire: "HH:mm:ss"
    std::optional<double> fee;               // pounds; never set for the outside channel
    std::optional<std::string> discount;
  };
  static constexpr std::array<const char*, 4> kWire = {"in_mall", "outside", "umbrella", "pickup"};
  static constexpr size_t kOutside = 1;
  std::array<Channel, 4> channels;
  std::optional<double> distance;  // metres
  bool distance_edited = false;
  bool otp = true;
  bool require_location = true;
  std::optional<double> prep;  // minutes
  std::optional<int64_t> auto_reject;

  static DeliveryForm from(const api::BranchDeliverySettings& s);
  // Every key present: the empty optional ones as JSON null.
  api::BranchSettingsInput to_input(const std::string& branch) const;
  // The first problem of a channel that is switched off (its fields are not on screen), or "".
  std::string hidden_problem() const;
};

// A picked time as the service keeps it ("09:30" gives "09:30:00"); none for "".
std::optional<std::string> time_from_field(const QString& text);
// A discount as the channel select names it: its name, " · ", then 10% or the amount.
std::string discount_label(const api::Discount& d, const std::string& language, const std::string& money_text);

class DeliverySettingsModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY scopeChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY formChanged)
  // {key, wire, icon, enabled, open, close, fee, hasFee, discount}, in channel order.
  Q_PROPERTY(QVariantList channels READ channels NOTIFY formChanged)
  Q_PROPERTY(QVariant distance READ distance NOTIFY formChanged)
  Q_PROPERTY(bool otpRequired READ otpRequired NOTIFY formChanged)
  Q_PROPERTY(bool requireLocation READ requireLocation NOTIFY formChanged)
  Q_PROPERTY(QVariant prepTime READ prepTime NOTIFY formChanged)
  // No discount first, then the organisation's discounts as the service lists them.
  Q_PROPERTY(QVariantList discountOptions READ discountOptions NOTIFY discountsChanged)

 public:
  explicit DeliverySettingsModel(QObject* parent = nullptr) : FormModel(parent) {}
  bool hasBranch() const { return !branch().empty(); }
  bool loaded() const { return form_.has_value(); }
  QVariantList channels() const;
  QVariant distance() const;
  bool otpRequired() const { return form_ && form_->otp; }
  bool requireLocation() const { return form_ && form_->require_location; }
  QVariant prepTime() const;
  QVariantList discountOptions() const;
  const std::optional<DeliveryForm>& form() const { return form_; }

  Q_INVOKABLE void setEnabled(int channel, bool on);
  Q_INVOKABLE void setOpenTime(int channel, const QString& hhmm);
  Q_INVOKABLE void setCloseTime(int channel, const QString& hhmm);
  // A number, or undefined / null for an empty field.
  Q_INVOKABLE void setFee(int channel, const QVariant& pounds);
  Q_INVOKABLE void setDiscount(int channel, const QString& id);
  Q_INVOKABLE void setDistance(const QVariant& metres);
  Q_INVOKABLE void setOtpRequired(bool on);
  Q_INVOKABLE void setRequireLocation(bool on);
  Q_INVOKABLE void setPrepTime(const QVariant& minutes);
  Q_INVOKABLE void save();
  Q_INVOKABLE void retry();

 signals:
  void formChanged();
  void discountsChanged();

 protected:
  void reload() override;

 private:
  template <typename F>
  void edit(F change);
  bool check();
  std::optional<DeliveryForm> form_;
  std::string form_branch_;
  std::vector<api::Discount> discounts_;
  bool attempted_ = false;
};

// ---- Zones ------------------------------------------------------------------------------------

// The zones by distance, nearest first, each with its number from 1.
std::vector<std::pair<int, api::DeliveryZone>> number_zones(const std::vector<api::DeliveryZone>& zones);
// One kilometre beyond the farthest zone; 1 with none.
double default_zone_km(const std::vector<api::DeliveryZone>& zones);

class DeliveryZonesModel : public ListScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY scopeChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY zonesChanged)
  // Adding, changing and deleting a zone, as the service takes them from the person.
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY permissionsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY permissionsChanged)

 public:
  explicit DeliveryZonesModel(QObject* parent = nullptr);
  bool hasBranch() const { return !branch().empty(); }
  bool canCreate() const { return can("delivery.settings.create"); }
  bool canEdit() const { return can("delivery.settings.edit"); }
  bool canDelete() const { return can("delivery.settings.delete"); }
  bool loaded() const { return loaded_; }
  // The zone as the dialog starts from ({} for an id not listed).
  Q_INVOKABLE QVariantMap zone(const QString& id) const;
  Q_INVOKABLE QString zoneName(const QString& id) const;
  Q_INVOKABLE void remove(const QString& id);
  Q_INVOKABLE void retry();

 signals:
  void zonesChanged();

 protected:
  void reload() override;
  void query_changed() override { rebuild(); }

 private:
  void rebuild();
  std::vector<api::DeliveryZone> list_;
  bool loaded_ = false;
};

class ZoneDialogModel : public FormModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool isNew READ isNew NOTIFY formChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
  // The name a zone saved without one takes: "Zone N", N the count of zones plus one.
  Q_PROPERTY(QString defaultName READ defaultName NOTIFY formChanged)
  Q_PROPERTY(QVariant distanceKm READ distanceKm WRITE setDistanceKm NOTIFY formChanged)
  Q_PROPERTY(QVariant fee READ fee WRITE setFee NOTIFY formChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY formChanged)

 public:
  explicit ZoneDialogModel(QObject* parent = nullptr) : FormModel(parent) {}
  // From a zone as the page gives it ({} for a new one).
  Q_INVOKABLE void start(const QVariantMap& zone);
  Q_INVOKABLE void save();

  bool isNew() const { return id_.empty(); }
  QString name() const { return QString::fromStdString(name_); }
  void setName(const QString& v);
  QString defaultName() const;
  QVariant distanceKm() const { return km_ ? QVariant(*km_) : QVariant(); }
  void setDistanceKm(const QVariant& v);
  QVariant fee() const { return fee_ ? QVariant(*fee_) : QVariant(); }
  void setFee(const QVariant& v);
  bool active() const { return active_; }
  void setActive(bool v);

 signals:
  void formChanged();
  void saved();

 protected:
  void reload() override;

 private:
  void take(const std::vector<api::DeliveryZone>& zones);
  void changed();
  bool check();
  std::string id_;
  Json translations_ = Json::object();
  std::vector<api::DeliveryZone> zones_;
  std::string followed_;
  bool attempted_ = false;
  std::string name_;
  std::optional<double> km_, fee_;
  bool active_ = true;
};

}  // namespace palvo::app::settings
