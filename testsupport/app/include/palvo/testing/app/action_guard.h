#pragma once
// The check that no action of a screen does nothing. Every action a
// view-model offers QML (its Q_INVOKABLE methods and public slots, read from
// its meta-object) is listed in its area's table: as a read (it only answers
// a question), as local (it changes only the screen's own state: what it
// shows, a draft, a filter, a retry of a read) or as an action with the
// capability its write needs. Each action is run, headless over the area's
// demo, for a user who holds every capability of the area but that one, and
// must then have sent a write (the service decides, and says why), posted a
// notice, changed what the table says it shows (a dialog it opens, the
// messages of a refused form), or find its control disabled by the property
// the table names. Reads do not count: a screen reads again all the time.
//
// The classes are the view-models the area's QML module registers (its type
// description, which the build writes from the meta-objects): a class, or an
// action of a class, without a row fails, and so does a row that names an
// action its class no longer has. The scaffold's own invokables (a form's
// errorOf, a list's filters) are the bases' and are not listed per area.
//
// One outcome, one notice: an action that was run may tell its outcome once,
// as a person sees it. A busy notice that turns into the outcome ("Generating
// the workbook…", then "Saved") is one; a toast beside the form's own error
// line (the row's `said`), or two toasts for one refusal, is two.

#include "palvo/app/scaffold/changing_notices.h"
#include "palvo/app/scaffold/notices.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/scaffold/view_model.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"

#include <QDirIterator>
#include <QFile>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QTextStream>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace palvo::app::testing {

// One user's session for one row, as the area's harness gives it.
struct GuardWorld {
  std::shared_ptr<void> keep;                   // the area's harness, alive while the view-model is
  std::function<void(ViewModel&)> attach;       // attaches a view-model where the area's tests put it, and settles
  std::function<void()> settle;                 // runs the clock's due work
  std::function<size_t()> requests;             // writes sent so far (every request but a GET)
  std::function<size_t()> notices;              // notices posted so far
  // Notices as a person sees them (a busy notice and the outcome it turns
  // into are one); unset: `notices`.
  std::function<size_t()> seen{};
};
// What a world sent and said, counted by guard_count().
struct GuardCounters {
  size_t sent = 0, notices = 0;  // writes (every request but a GET) and notices
  size_t seen = 0;               // notices as a person sees them (see GuardWorld::seen)
};

// Counts every write and notice of a container: its transport and notice
// sink become counting ones around `transport` and `sink` (the area's demo and
// its own recorder; a null sink keeps none). Called before the container
// first reads either.
inline std::shared_ptr<GuardCounters> guard_count(Container& c, std::shared_ptr<ApiTransport> transport,
                                                  std::shared_ptr<NoticeSink> sink) {
  class CountedTransport final : public ApiTransport {
   public:
    CountedTransport(std::shared_ptr<ApiTransport> inner, std::shared_ptr<GuardCounters> n)
        : inner_(std::move(inner)), n_(std::move(n)) {}
    Future<ApiResponse> send(const ApiRequest& r) override {
      if (r.method != "GET") ++n_->sent;
      return inner_->send(r);
    }
    Stream<std::string> stream(const ApiRequest& r) override { return inner_->stream(r); }

   private:
    std::shared_ptr<ApiTransport> inner_;
    std::shared_ptr<GuardCounters> n_;
  };
  class CountedNotices final : public NoticeSink {
   public:
    CountedNotices(std::shared_ptr<NoticeSink> inner, std::shared_ptr<GuardCounters> n)
        : inner_(std::move(inner)), n_(std::move(n)) {}
    void notice(NoticeKind kind, const QString& text) override {
      ++n_->notices;
      ++n_->seen;
      if (inner_) inner_->notice(kind, text);
    }

   private:
    std::shared_ptr<NoticeSink> inner_;
    std::shared_ptr<GuardCounters> n_;
  };
  // The notices that change after showing: a busy notice is seen once, and
  // the outcome it turns into is that same notice. Each step still reaches
  // the area's own recorder as a plain notice.
  class CountedChangingNotices final : public ChangingNotices {
   public:
    CountedChangingNotices(std::shared_ptr<NoticeSink> inner, std::shared_ptr<GuardCounters> n)
        : inner_(std::move(inner)), n_(std::move(n)) {}
    int begin(const QString& text) override {
      ++n_->notices;
      ++n_->seen;
      if (inner_) inner_->notice(NoticeKind::Info, text);
      live_.insert(next_);
      return next_++;
    }
    void settle(int id, NoticeKind kind, const QString& text) override {
      ++n_->notices;
      if (live_.erase(id) == 0) ++n_->seen;  // shown alone: its busy notice had gone
      if (inner_) inner_->notice(kind, text);
    }
    int keep(NoticeKind kind, const QString& text) override {
      ++n_->notices;
      ++n_->seen;
      if (inner_) inner_->notice(kind, text);
      return -1;
    }
    void withdraw(int id) override { live_.erase(id); }

   private:
    std::shared_ptr<NoticeSink> inner_;
    std::shared_ptr<GuardCounters> n_;
    std::set<int> live_;
    int next_ = 0;
  };
  // An element keeps the builder it was made with: counting must start before
  // anything read the transport or the sink, or it would see nothing.
  EXPECT_FALSE(c.exists(transportProvider)) << "guard_count after the transport was read: nothing would be counted";
  EXPECT_FALSE(c.exists(noticeSinkProvider)) << "guard_count after the notice sink was read: nothing would be counted";
  auto n = std::make_shared<GuardCounters>();
  if (!c.exists(changingNoticesProvider))
    c.override_value(changingNoticesProvider,
                     std::shared_ptr<ChangingNotices>(std::make_shared<CountedChangingNotices>(sink, n)));
  c.override_value(transportProvider, std::shared_ptr<ApiTransport>(std::make_shared<CountedTransport>(transport, n)));
  c.override_value(noticeSinkProvider, std::shared_ptr<NoticeSink>(std::make_shared<CountedNotices>(sink, n)));
  return n;
}

// `capabilities` but those `without` names (space separated: a control that
// any of several rights opens is refused only without all of them).
inline std::vector<std::string> guard_without(std::vector<std::string> capabilities, const std::string& without) {
  std::istringstream words(without);
  for (std::string w; words >> w;) std::erase(capabilities, w);
  return capabilities;
}

// The session's capabilities become `capabilities` but `without` (an area
// whose harness signs in as a demo persona). Called before the container first
// reads the permissions.
inline void guard_capabilities(Container& c, std::vector<std::string> capabilities, const std::string& without,
                               const std::string& user_id = "u1") {
  // An element keeps the builder it was made with: this must come first.
  EXPECT_FALSE(c.exists(authzProvider)) << "guard_capabilities after the permissions were read: nothing would change";
  MyAuthz a;
  a.capabilities = guard_without(std::move(capabilities), without);
  a.user_id = user_id;
  c.override_value(authzProvider, Authz::from(a));
}

// The GuardWorld of an area's harness over container `c`: `settle` runs its
// clock, `pin` puts a screen where the area's tests put it (an organisation,
// a branch) before it is attached, `counts` are guard_count()'s.
inline GuardWorld guard_world(std::shared_ptr<void> harness, std::shared_ptr<Container> c,
                              std::shared_ptr<GuardCounters> counts, std::function<void()> settle,
                              std::function<void(ScreenModel&)> pin = {}) {
  GuardWorld g;
  g.keep = std::move(harness);
  g.settle = settle;
  g.attach = [c, settle, pin](ViewModel& vm) {
    if (auto* screen = qobject_cast<ScreenModel*>(&vm); screen && pin) pin(*screen);
    vm.attach(c);
    settle();
  };
  g.requests = [counts] { return counts->sent; };
  g.notices = [counts] { return counts->notices; };
  g.seen = [counts] { return counts->seen; };
  return g;
}

// The same over a harness that records its own writes and notices from the
// start (one whose container already read its transport and sink).
inline GuardWorld guard_world(std::shared_ptr<void> harness, std::shared_ptr<Container> c,
                              std::function<size_t()> writes, std::function<size_t()> notices,
                              std::function<void()> settle, std::function<void(ScreenModel&)> pin = {}) {
  GuardWorld g = guard_world(std::move(harness), std::move(c), std::make_shared<GuardCounters>(), std::move(settle),
                             std::move(pin));
  g.requests = std::move(writes);
  g.notices = std::move(notices);
  g.seen = {};
  return g;
}

// Pins a screen to an organisation and, unless empty, a branch.
inline std::function<void(ScreenModel&)> guard_pin(std::string org, std::string branch = {}) {
  return [org = std::move(org), branch = std::move(branch)](ScreenModel& s) {
    s.setOrgId(QString::fromStdString(org));
    if (!branch.empty()) s.setBranchId(QString::fromStdString(branch));
  };
}

// The world of a user who holds the area's capabilities except `without`
// (none left out when it is empty).
using GuardWorlds = std::function<GuardWorld(const std::string& without)>;

using GuardMake = std::function<std::unique_ptr<QObject>(GuardWorld&)>;

// One step of bringing a view-model to where an action applies: a property
// set, or an action called with its arguments.
struct GuardStep {
  std::string name;
  QVariant value{};
  QVariantList args{};
  bool call = false;
};
inline GuardStep guard_set(std::string property, QVariant value) { return {std::move(property), std::move(value), {}, false}; }
inline GuardStep guard_call(std::string method, QVariantList args = {}) { return {std::move(method), {}, std::move(args), true}; }

struct GuardAction {
  std::string method;
  // The capability the action's write needs ("" when it needs none; several,
  // space separated, when any of them opens the control).
  std::string capability;
  QVariantList args{};
  // The view-model's property that enables the action's control, when the
  // screen keeps a check of its own: it must read false without the capability.
  std::string enabled{};
  // A property the action changes when it acts without a request (the dialog it opens).
  std::string shows{};
  // A property in which the screen says the outcome itself (a form's error
  // line): its change counts as the outcome's one notice.
  std::string said{};
  // Brings the view-model to where the action applies (a record chosen, a form
  // filled): the steps in order, then `prepare`.
  std::vector<GuardStep> before{};
  std::function<void(QObject&, GuardWorld&)> prepare{};
  // The arguments taken from the prepared view-model (a listed record's id), in place of `args`.
  std::function<QVariantList(QObject&, GuardWorld&)> args_from{};
  // In place of `enabled`, when the screen offers the control through a list
  // (a row's menu): whether it is offered; it must not be without the capability.
  std::function<bool(QObject&, GuardWorld&)> offered{};
};

// The `role` of row `at` of the view-model's list property `list`: a list
// model with get(row) (a RecordListModel) or a list of maps.
inline QVariant guard_row(QObject& vm, const char* list, const char* role, int at = 0) {
  const QVariant value = vm.property(list);
  if (QObject* rows = value.value<QObject*>()) {
    QVariantMap row;
    QMetaObject::invokeMethod(rows, "get", Q_RETURN_ARG(QVariantMap, row), Q_ARG(int, at));
    return row.value(role);
  }
  const QVariantList items = value.toList();
  return at < items.size() ? items[at].toMap().value(role) : QVariant();
}

struct GuardClass {
  const QMetaObject* meta = nullptr;
  GuardMake make;
  std::string reads;  // space separated
  std::string local;  // space separated
  std::vector<GuardAction> actions;
};

// A view-model of type VM made and attached in the row's world.
template <typename VM>
GuardMake guard_made() {
  if constexpr (std::is_default_constructible_v<VM>) {
    return [](GuardWorld& w) {
      auto vm = std::make_unique<VM>();
      w.attach(*vm);
      return std::unique_ptr<QObject>(std::move(vm));
    };
  } else {
    return {};
  }
}

// The table's entry for VM; `make` replaces the plain construction (a
// view-model another one hands out, or one that needs an argument).
template <typename VM>
GuardClass guard_class(std::string reads, std::string local, std::vector<GuardAction> actions = {},
                       GuardMake make = guard_made<VM>()) {
  return GuardClass{&VM::staticMetaObject, std::move(make), std::move(reads), std::move(local), std::move(actions)};
}

namespace guard_detail {

inline std::set<std::string> words(const std::string& text) {
  std::set<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

inline bool is_scaffold_base(const QMetaObject* m) {
  static const std::set<std::string> bases = {"palvo::app::ViewModel", "palvo::app::ScreenModel",
                                              "palvo::app::FormModel", "palvo::app::ListScreenModel", "QObject"};
  return bases.count(m->className()) != 0;
}

// The actions QML can call on a view-model of this class: its public
// invokables and slots, down to the scaffold's bases.
inline std::set<std::string> invokables(const QMetaObject* meta) {
  std::set<std::string> out;
  for (const QMetaObject* m = meta; m && !is_scaffold_base(m); m = m->superClass()) {
    for (int i = m->methodOffset(); i < m->methodCount(); ++i) {
      const QMetaMethod method = m->method(i);
      const bool callable = method.methodType() == QMetaMethod::Method || method.methodType() == QMetaMethod::Slot;
      if (callable && method.access() == QMetaMethod::Public) out.insert(method.name().toStdString());
    }
  }
  return out;
}

// name -> prototype of every class a type description lists.
inline void read_types(const QString& path, std::map<std::string, std::string>& prototypes,
                       std::vector<std::string>* names) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  QTextStream in(&file);
  int depth = 0;
  std::string name, prototype;
  const auto quoted = [](const QString& line) {
    const int a = line.indexOf('"'), b = line.lastIndexOf('"');
    return a >= 0 && b > a ? line.mid(a + 1, b - a - 1).toStdString() : std::string();
  };
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (depth == 2 && line.startsWith("name:")) name = quoted(line);
    if (depth == 2 && line.startsWith("prototype:")) prototype = quoted(line);
    depth += static_cast<int>(line.count('{')) - static_cast<int>(line.count('}'));
    if (depth == 1 && !name.empty()) {
      prototypes[name] = prototype;
      if (names) names->push_back(name);
      name.clear();
      prototype.clear();
    }
  }
}

// What a class the module of `qmltypes` registers is: a view-model, not one,
// or unknown (its base is not registered for QML, so the description names
// none). `qml_dir` holds every module's description, for the bases of others.
enum class Kind { ViewModel, Other, Unknown };
inline std::vector<std::pair<std::string, Kind>> registered_classes(const std::string& qmltypes,
                                                                   const std::string& qml_dir) {
  std::map<std::string, std::string> prototypes;
  QDirIterator it(QString::fromStdString(qml_dir), {"*.qmltypes"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) read_types(it.next(), prototypes, nullptr);
  std::vector<std::string> names;
  read_types(QString::fromStdString(qmltypes), prototypes, &names);
  std::vector<std::pair<std::string, Kind>> out;
  for (const auto& n : names) {
    std::string at = n;
    Kind kind = Kind::Unknown;
    for (int hops = 0; hops < 32; ++hops) {
      if (at == "palvo::app::ViewModel") {
        kind = Kind::ViewModel;
        break;
      }
      auto p = prototypes.find(at);
      if (p == prototypes.end()) {
        kind = Kind::Other;  // a base no module of ours registers: Qt's own
        break;
      }
      if (p->second.empty()) break;  // a base the description does not name
      at = p->second;
    }
    if (kind == Kind::Unknown) {
      // The registered pointer type knows its meta-object.
      const QMetaType type = QMetaType::fromName(QByteArray::fromStdString(n + "*"));
      if (const QMetaObject* m = type.isValid() ? type.metaObject() : nullptr) {
        kind = m->inherits(&ViewModel::staticMetaObject) ? Kind::ViewModel : Kind::Other;
      }
    }
    out.emplace_back(n, kind);
  }
  return out;
}

// A property of the view-model, or of an object it holds ("caps.canEditItems").
inline QVariant read_path(const QObject& vm, const std::string& path) {
  const QObject* at = &vm;
  std::string rest = path;
  for (size_t dot; (dot = rest.find('.')) != std::string::npos; rest = rest.substr(dot + 1)) {
    at = at->property(rest.substr(0, dot).c_str()).value<QObject*>();
    if (!at) return {};
  }
  return at->property(rest.c_str());
}

// Calls `name` with `args`, each converted to its parameter's type.
inline bool invoke(QObject& object, const std::string& name, const QVariantList& args) {
  const QMetaObject* m = object.metaObject();
  for (int i = 0; i < m->methodCount(); ++i) {
    const QMetaMethod method = m->method(i);
    if (method.name().toStdString() != name || method.parameterCount() != args.size()) continue;
    std::vector<QVariant> values;
    values.reserve(static_cast<size_t>(args.size()));
    std::vector<QGenericArgument> generic(10);
    for (int p = 0; p < method.parameterCount(); ++p) {
      const QMetaType type(method.parameterType(p));
      QVariant v = args[p];
      if (type.id() != QMetaType::QVariant && !v.convert(type)) return false;
      values.push_back(v);
    }
    // The arguments hold the type names' bytes only by pointer: the names
    // are kept here until the call is made.
    std::vector<QByteArray> type_names;
    type_names.reserve(static_cast<size_t>(method.parameterCount()));
    for (int p = 0; p < method.parameterCount(); ++p) {
      const bool variant = method.parameterType(p) == QMetaType::QVariant;
      type_names.push_back(method.parameterTypeName(p));
      generic[static_cast<size_t>(p)] =
          QGenericArgument(type_names.back().constData(),
                           variant ? static_cast<const void*>(&values[static_cast<size_t>(p)])
                                   : values[static_cast<size_t>(p)].constData());
    }
    QVariant result;
    QGenericReturnArgument ret;
    if (method.returnType() != QMetaType::Void) {
      if (method.returnType() == QMetaType::QVariant) {
        ret = QGenericReturnArgument(method.typeName(), &result);
      } else {
        result = QVariant(QMetaType(method.returnType()));
        ret = QGenericReturnArgument(method.typeName(), result.data());
      }
    }
    return method.invoke(&object, Qt::DirectConnection, ret, generic[0], generic[1], generic[2], generic[3], generic[4],
                         generic[5], generic[6], generic[7], generic[8], generic[9]);
  }
  return false;
}

}  // namespace guard_detail

// Runs the table of one area: `qmltypes` is the area's type description,
// `qml_dir` the build's QML folder. The area's QML module must be registered
// first (its pointer types name the meta-objects).
inline void check_actions(const std::vector<GuardClass>& table, const GuardWorlds& worlds, const std::string& qmltypes,
                          const std::string& qml_dir) {
  using namespace guard_detail;
  std::map<std::string, const GuardClass*> by_name;
  for (const auto& c : table) by_name[c.meta->className()] = &c;
  const auto registered = registered_classes(qmltypes, qml_dir);
  EXPECT_FALSE(registered.empty()) << "no class found in " << qmltypes;
  for (const auto& [name, kind] : registered) {
    if (by_name.count(name) || kind == Kind::Other) continue;
    ADD_FAILURE() << name
                  << (kind == Kind::ViewModel ? " is a view-model registered for QML and has no table"
                                              : " is registered for QML, may be a view-model, and has no table");
  }
  for (const auto& c : table) {
    const std::string cls = c.meta->className();
    const auto offered = invokables(c.meta);
    std::set<std::string> listed = words(c.reads);
    for (const auto& w : words(c.local)) listed.insert(w);
    for (const auto& a : c.actions) listed.insert(a.method);
    for (const auto& m : offered) {
      EXPECT_TRUE(listed.count(m)) << cls << "::" << m << " can be called from QML and has no row";
    }
    for (const auto& m : listed) {
      EXPECT_TRUE(offered.count(m)) << cls << "::" << m << " has a row but the class offers no such action";
    }
    for (const auto& a : c.actions) {
      SCOPED_TRACE(cls + "::" + a.method + " without \"" + a.capability + "\"");
      if (!c.make) {
        ADD_FAILURE() << cls << " has actions and no way to make it";
        break;
      }
      // The view-model made in `w` and brought to where the action applies.
      const auto prepared = [&](GuardWorld& w) {
        std::unique_ptr<QObject> made = c.make(w);
        if (!made) return made;
        w.settle();
        for (const auto& step : a.before) {
          if (step.call) {
            EXPECT_TRUE(invoke(*made, step.name, step.args)) << "could not call " << step.name << " to prepare";
          } else {
            EXPECT_TRUE(made->setProperty(step.name.c_str(), step.value)) << "could not set " << step.name << " to prepare";
          }
          w.settle();
        }
        if (a.prepare) a.prepare(*made, w);
        w.settle();
        return made;
      };
      GuardWorld world = worlds(a.capability);
      std::unique_ptr<QObject> vm = prepared(world);
      ASSERT_TRUE(vm);
      if (a.offered) {
        EXPECT_FALSE(a.offered(*vm, world)) << "it is offered to a user the action is refused";
        // Offered to one who holds every right: a list that offers nothing to
        // anyone would pass the check above having checked nothing.
        GuardWorld allowed = worlds("");
        std::unique_ptr<QObject> full = prepared(allowed);
        ASSERT_TRUE(full);
        EXPECT_TRUE(a.offered(*full, allowed)) << "it is not offered even to a user who may";
        continue;
      }
      if (!a.enabled.empty()) {
        const QVariant enabled = read_path(*vm, a.enabled);
        EXPECT_TRUE(enabled.isValid()) << cls << " has no property " << a.enabled;
        EXPECT_FALSE(enabled.toBool()) << a.enabled << " stays true for a user the action is refused";
        continue;
      }
      const QVariantList args = a.args_from ? a.args_from(*vm, world) : a.args;
      const auto seen = world.seen ? world.seen : world.notices;
      const size_t sent = world.requests(), posted = world.notices(), seen_before = seen();
      const QVariant before = a.shows.empty() ? QVariant() : read_path(*vm, a.shows);
      const QVariant said_before = a.said.empty() ? QVariant() : read_path(*vm, a.said);
      EXPECT_TRUE(invoke(*vm, a.method, args)) << "could not call it with the row's arguments";
      world.settle();
      const bool shown = !a.shows.empty() && read_path(*vm, a.shows) != before;
      const size_t said = !a.said.empty() && read_path(*vm, a.said) != said_before ? 1 : 0;
      EXPECT_LE(seen() - seen_before + said, 1u)
          << "one outcome told " << (seen() - seen_before + said) << " times"
          << (said ? " (a notice beside its own error line)" : "");
      QStringList shown_args;
      for (const auto& v : args) shown_args << v.toString();
      EXPECT_TRUE(world.requests() > sent || world.notices() > posted || shown)
          << "it sent nothing, said nothing and showed nothing (called with: "
          << shown_args.join(", ").toStdString() << ")";
    }
  }
}

}  // namespace palvo::app::testing
