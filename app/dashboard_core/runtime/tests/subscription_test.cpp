// A subscription owns its listen: the last handle to go cancels it, whatever
// the source (a container's provider, a single-listener stream, a broadcast),
// and a handle outliving its source, or dropped by its own listener, is safe.
#include "palvo/app/state/container.h"
#include "palvo/app/state/stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app {
namespace {

class Ticks : public Notifier<int> {
 public:
  int build(Ref&) override { return 0; }
  void tick() { set_state(state() + 1); }
};
NotifierProvider<Ticks> ticksProvider("ticksProvider", [] { return std::make_shared<Ticks>(); }, /*auto_dispose=*/true);

// Something that can be listened to, told to fire, and made to go away.
class Source {
 public:
  virtual ~Source() = default;
  virtual Subscription listen(std::function<void()> heard) = 0;
  virtual void fire() = 0;
  // The source and everything it holds are gone.
  virtual void end() = 0;
  // True while the source still holds a listener.
  virtual bool listened() const = 0;
};

class ContainerSource final : public Source {
 public:
  Subscription listen(std::function<void()> heard) override {
    return c_->listen(ticksProvider, [heard = std::move(heard)](const int&) { heard(); });
  }
  void fire() override {
    if (c_) c_->notifier(ticksProvider).tick();
  }
  void end() override { c_.reset(); }
  bool listened() const override {
    const Element* e = c_ ? c_->find(ticksProvider) : nullptr;
    return e != nullptr && e->listener_count() > 0;
  }

 private:
  ManualClock clock_;
  std::unique_ptr<Container> c_ = std::make_unique<Container>(clock_);
};

class StreamSource final : public Source {
 public:
  Subscription listen(std::function<void()> heard) override {
    return controller_->stream().listen([heard = std::move(heard)](const int&) { heard(); });
  }
  void fire() override {
    if (controller_) controller_->add(1);
  }
  void end() override { controller_.reset(); }
  bool listened() const override { return controller_ && controller_->has_listener(); }

 private:
  std::optional<StreamController<int>> controller_{std::in_place};
};

class BroadcastSource final : public Source {
 public:
  Subscription listen(std::function<void()> heard) override {
    return broadcast_->listen([heard = std::move(heard)](const int&) { heard(); });
  }
  void fire() override {
    if (broadcast_) broadcast_->add(1);
  }
  void end() override { broadcast_.reset(); }
  bool listened() const override { return broadcast_ && broadcast_->listener_count() > 0; }

 private:
  std::unique_ptr<Broadcast<int>> broadcast_ = std::make_unique<Broadcast<int>>();
};

struct Kind {
  const char* name;
  std::function<std::unique_ptr<Source>()> make;
  bool many_listeners;  // a stream has one listener only
};

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = {
      {"container", [] { return std::make_unique<ContainerSource>(); }, true},
      {"stream", [] { return std::make_unique<StreamSource>(); }, false},
      {"broadcast", [] { return std::make_unique<BroadcastSource>(); }, true},
  };
  return all;
}

TEST(Subscription, TheLastHandleToGoStopsTheListen) {
  for (const auto& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    auto source = kind.make();
    int heard = 0;
    auto sub = source->listen([&] { ++heard; });
    source->fire();
    EXPECT_EQ(heard, 1);
    {
      auto copy = sub;  // a copy that goes leaves the listen to the others
    }
    source->fire();
    EXPECT_EQ(heard, 2);
    auto last = sub;
    sub = Subscription();
    source->fire();
    EXPECT_EQ(heard, 3);
    EXPECT_TRUE(last);
    last = Subscription();
    source->fire();
    EXPECT_EQ(heard, 3);
    EXPECT_FALSE(source->listened());

    // A listen whose subscription is dropped at once never hears anything.
    if (kind.many_listeners) {
      { auto dropped = source->listen([&] { ++heard; }); }
      source->fire();
      EXPECT_EQ(heard, 3);
      EXPECT_FALSE(source->listened());
    }
  }
}

TEST(Subscription, CopiesShareOneListenAndAMovedFromHandleCancelsNothing) {
  for (const auto& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    auto source = kind.make();
    int heard = 0;
    auto first = source->listen([&] { ++heard; });
    auto copy = first;
    copy.cancel();  // cancelling one copy ends the listen for all
    EXPECT_FALSE(first);
    source->fire();
    EXPECT_EQ(heard, 0);

    auto fresh = kind.make();
    auto moved_from = fresh->listen([&] { ++heard; });
    Subscription moved_to = std::move(moved_from);
    moved_from.cancel();  // what a handle moved from does is the point here
    moved_from = Subscription();
    fresh->fire();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(moved_to);
    moved_to = Subscription();
    fresh->fire();
    EXPECT_EQ(heard, 1);
  }
}

TEST(Subscription, AHandleThatOutlivesItsSourceDoesNothing) {
  for (const auto& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    int heard = 0;
    auto source = kind.make();
    auto cancelled_late = source->listen([&] { ++heard; });
    std::optional<Subscription> dropped_late;
    if (kind.many_listeners) dropped_late = source->listen([&] { ++heard; });
    source->end();
    cancelled_late.cancel();
    cancelled_late.cancel();
    dropped_late.reset();
    EXPECT_EQ(heard, 0);

    // Held only by its own listener: it goes with the source.
    auto held = std::make_shared<Subscription>();
    auto own = kind.make();
    *held = own->listen([keep = held] { (void)keep; });
    held.reset();
    own->end();
  }
}

TEST(Subscription, AListenerMayCancelOrDropItsOwnSubscriptionWhileItRuns) {
  for (const auto& kind : kinds()) {
    for (const bool drop : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (drop ? " dropped" : " cancelled"));
      auto source = kind.make();
      int heard = 0;
      Subscription own;
      // What the listener holds is still there after it let its listen go.
      auto token = std::make_shared<int>(1);
      own = source->listen([&, token] {
        if (drop) {
          own = Subscription();
        } else {
          own.cancel();
        }
        heard += *token;
      });
      token.reset();
      source->fire();
      source->fire();
      EXPECT_EQ(heard, 1);
      EXPECT_FALSE(source->listened());
    }
  }
}

}  // namespace
}  // namespace palvo::app
