#pragma once
// The base of every screen's view-model.
//
// A view-model is created by its QML page (or by a test) and gets the
// container from the engine's services once QML has finished creating it
// (componentComplete); a test or a C++ owner calls attach() instead. Nothing
// global is reached in a constructor. On attach the subclass subscribes to the
// providers it needs in onAttached(), handing every subscription to keep();
// all of them are cancelled when the view-model goes. A subscription the
// subclass holds itself (one it replaces as its subject changes) is a member:
// it ends with the view-model too, as every subscription ends with its last
// handle.
//
// Asynchronous continuations (a save, a refetch) must only touch the
// view-model while it still exists: guard() gives a token whose alive() turns
// false when the view-model is destroyed, and guarded(f) wraps a callback so
// that it does nothing afterwards. This is the "if the page is still shown"
// check of the screens.
//
// State is exposed as `status` (loading, ready, error) with `errorText`;
// subclasses add their own properties, each with its own change signal.

#include "palvo/app/state/container.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <utility>
#include <vector>

namespace palvo::app {

class AppServices;

// The liveness token of one view-model.
class Liveness {
 public:
  Liveness() = default;
  explicit Liveness(std::weak_ptr<const bool> flag) : flag_(std::move(flag)) {}
  bool alive() const {
    auto f = flag_.lock();
    return f && *f;
  }

 private:
  std::weak_ptr<const bool> flag_;
};

class ViewModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_NAMED_ELEMENT(ViewModel)
  QML_UNCREATABLE("a view-model is one of a screen's own types")
  Q_PROPERTY(Status status READ status NOTIFY statusChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY statusChanged)
  Q_PROPERTY(bool attached READ attached NOTIFY attachedChanged)

 public:
  enum class Status { Loading, Ready, Error };
  Q_ENUM(Status)

  explicit ViewModel(QObject* parent = nullptr);
  ~ViewModel() override;

  // Binds the view-model to a container (once; a second call is ignored).
  void attach(std::shared_ptr<Container> container);

  Status status() const { return status_; }
  QString errorText() const { return error_text_; }
  bool loading() const { return status_ == Status::Loading; }
  bool attached() const { return container_ != nullptr; }
  Container* container() const { return container_.get(); }
  Liveness guard() const { return Liveness(alive_); }

  // A callback that runs `f` only while this view-model exists.
  template <typename F>
  auto guarded(F f) const {
    return [g = guard(), f = std::move(f)](auto&&... args) {
      if (g.alive()) f(std::forward<decltype(args)>(args)...);
    };
  }

  void classBegin() override;
  void componentComplete() override;

 signals:
  void statusChanged();
  void errorTextChanged();
  void attachedChanged();

 protected:
  // Subscribe to providers here; hand each subscription to keep().
  virtual void onAttached(Container& container) { (void)container; }
  void keep(Subscription subscription) { subscriptions_.push_back(std::move(subscription)); }
  void setLoading();
  void setReady();
  void setError(const QString& text);
  // For a view-model whose reads follow nothing its QML sets on it: it
  // attaches as QML begins making it, before any binding of its page reads
  // it, so a page made over answers already held is made once with them
  // rather than made waiting and then remade.
  void attach_as_made() { attach_as_made_ = true; }

 private:
  bool attach_as_made_ = false;
  void set_status(Status s);
  std::shared_ptr<Container> container_;
  std::vector<Subscription> subscriptions_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Status status_ = Status::Loading;
  QString error_text_;
};

}  // namespace palvo::app
