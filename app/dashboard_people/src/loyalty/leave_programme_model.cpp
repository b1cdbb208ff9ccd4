/*
 * Sends the deletion of a customer's loyalty membership and emits left from its result callback,
 * wording failures as points adjustments do.
 */
#include "leave_programme_model.h"

#include "palvo/api/loyalty_api.h"
#include "points_adjust_model.h"

namespace palvo::app::people {

LeaveProgrammeModel::LeaveProgrammeModel(QObject* parent) : ScreenModel(parent) {
  // A refusal reads as every loyalty refusal, a reason asked for included.
  use_failure_words(&loyalty_failure_words);
}

bool LeaveProgrammeModel::allowed() const {
  return can("loyalty.members.delete");
}

void LeaveProgrammeModel::confirm(const QString& customerId) {
  // An empty id never reaches the service, and permission is checked again here since confirm can
  // be invoked directly from QML.
  if (busy() || !allowed() || customerId.isEmpty()) return;
  const std::string id = customerId.toStdString();
  write<api::Done>([id](api::DashboardApi& a) { return a.loyalty().delete_loyalty_member(id); },
                   {"/customers", "/loyalty/"}, [this](const api::Done&) { emit left(); },
                   WriteNotice{"loyalty.leave.done", Json::object()});
}

}  // namespace palvo::app::people
