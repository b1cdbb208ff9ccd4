#pragma once
// Folding two customer records into one: the customer whose sheet is open and
// a second one picked from a searched list. The service keeps one and folds
// the other into it; a loyalty member always stays, so the direction turns
// when only the open customer is a member, or when the service says so.

#include "palvo/api/customers_api.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/state/clock.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <string>
#include <vector>

namespace palvo::app::people {

class MergeModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool allowed READ allowed NOTIFY permissionsChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY candidatesChanged)
  Q_PROPERTY(QVariantList candidates READ candidates NOTIFY candidatesChanged)
  Q_PROPERTY(bool searching READ searching NOTIFY candidatesChanged)
  Q_PROPERTY(QString pickedId READ pickedId NOTIFY pickedChanged)
  Q_PROPERTY(QString pickedName READ pickedName NOTIFY pickedChanged)
  Q_PROPERTY(bool reversed READ reversed NOTIFY pickedChanged)
  Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY pickedChanged)
  // [{key, text}]: the member who stays (when turned round), both members, what happens.
  Q_PROPERTY(QVariantList notes READ notes NOTIFY pickedChanged)

 public:
  explicit MergeModel(QObject* parent = nullptr);
  ~MergeModel() override;
  bool allowed() const;
  QString query() const { return QString::fromStdString(typed_); }
  void setQuery(const QString& q);
  QVariantList candidates() const;
  bool searching() const { return searching_; }
  QString pickedId() const { return picked_ ? QString::fromStdString(picked_->id) : QString(); }
  QString pickedName() const { return picked_ ? QString::fromStdString(picked_->name) : QString(); }
  bool reversed() const;
  QString submitLabel() const;
  QVariantList notes() const;

  // The open customer: the dialog starts afresh for it. Its phone and order
  // count tell it apart from a namesake.
  Q_INVOKABLE void start(const QString& id, const QString& name, bool member, const QString& phone = QString(),
                         qlonglong orders = -1);
  // Reads the first candidates ahead, before the dialog opens.
  Q_INVOKABLE void warm();
  Q_INVOKABLE void pick(const QString& id);
  Q_INVOKABLE void submit();

 signals:
  void candidatesChanged();
  void pickedChanged();
  // The customer that stayed.
  void merged(const QString& id);

 protected:
  void reload() override;

 private:
  struct Person {
    std::string id, name, phone;
    bool member = false;
    int64_t orders = -1;  // -1: not known
  };
  // How the notes and the button name a person: the name, and, when both
  // share one name, what tells them apart (the phone, else the order count).
  std::string label_of(const Person& p) const;
  void search();
  const Person* kept() const;
  const Person* from() const;

  Person dup_;
  std::optional<Person> picked_;
  bool forced_ = false;
  std::string typed_, query_;
  std::vector<Person> found_;
  bool searching_ = false;
  TimerHandle debounce_;
};

}  // namespace palvo::app::people
