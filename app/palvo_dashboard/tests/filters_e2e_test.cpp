// Every filter of every list page goes back to "All": the whole program
// offscreen against the local demo service, signed in as the owner with a
// branch in scope, walks every page of the route table. On each page:
//
// - every filter of every list view-model (read from the model, so a new
//   filter is covered) is set to a value and then cleared, and the rows are
//   those of the unfiltered list again;
// - every filter select on screen is driven with the pointer, as a person
//   drives it, to its first choice and back to its "All" choice, and then the
//   select shows "All", the page's filter is unset and the rows are the
//   unfiltered ones again.

#include "palvo/app/mock/demo_service.h"
#include "palvo/app/scaffold/area_module.h"
#include "palvo/app/scaffold/list_screen_model.h"

#include "page_walk.h"
#include "running_app.h"

#include <QPointer>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace palvo::app {
namespace {

using Running = testing::RunningApp;

constexpr const char* kOwner = "mona@nile-roasters.example";

// The rows a list shows, by their ids (the whole row where it has no id).
QVariantList rows_of(ListScreenModel* list) {
  QVariantList out;
  const RecordListModel* rows = list->rows();
  for (int i = 0; i < rows->count(); ++i) {
    const QVariantMap row = rows->get(i);
    out.push_back(row.contains("id") ? row.value("id") : QVariant(row));
  }
  return out;
}

std::vector<ListScreenModel*> filtered_lists(QQuickItem* root) {
  std::vector<ListScreenModel*> out;
  for (auto* list : root->findChildren<ListScreenModel*>()) {
    if (list->attached() && !list->filter_specs().empty()) out.push_back(list);
  }
  return out;
}

bool lists_ready(const std::vector<ListScreenModel*>& lists) {
  for (auto* list : lists) {
    if (list->loading() || list->busy()) return false;
  }
  return true;
}

// The unfiltered rows, once the lists have them. First every list's first
// answer, however long a loaded machine takes to give it (the time the
// program is at work on it does not count): rows read before it are no
// list's rows. Then a list whose rows come a turn after its read is given a
// few seconds; one that stays empty is empty.
void wait_for_rows(const Running& app, const std::vector<ListScreenModel*>& lists) {
  ASSERT_TRUE(app.wait_on_work([&] { return lists_ready(lists); }, std::chrono::seconds(20)))
      << "a list never gave its first answer";
  palvo::testing::wait_until(
      [&] {
        if (!lists_ready(lists)) return false;
        for (auto* list : lists) {
          if (list->rows()->count() == 0) return false;
        }
        return true;
      },
      std::chrono::seconds(5));
}

// The filter selects a person can reach on the page.
std::vector<QQuickItem*> filter_selects(QQuickItem* item) {
  std::vector<QQuickItem*> out;
  if (!item->isVisible()) return out;
  if (QString::fromLatin1(item->metaObject()->className()).startsWith("DashFilterSelect") && item->isEnabled()) {
    out.push_back(item);
    return out;
  }
  for (const auto children = item->childItems(); QQuickItem* child : children) {
    for (QQuickItem* hit : filter_selects(child)) out.push_back(hit);
  }
  return out;
}

bool unset(const QVariant& v) { return !v.isValid() || v.isNull(); }

class FilterWalk {
 public:
  explicit FilterWalk(Running& app) : app_(app) {}

  // Presses the item where the window shows it. What changed since the last
  // frame is laid out first, as it is before a person sees the window: a
  // list's table shown again as its answer comes stands where it was last
  // laid out (at the top of the page, over the filters, when it never was)
  // until then, and a press meanwhile lands on it.
  void click(QQuickItem* item) {
    QQuickWindow* window = app_.harness.window();
    (void)window->grabWindow();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    ASSERT_TRUE(QRectF(0, 0, window->width(), window->height()).contains(centre)) << where();
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
  }

  // Opens the select's list and picks a row with the pointer; false when the
  // list has no such row.
  bool pick(QQuickItem* select, int row) {
    click(select->findChild<QQuickItem*>("selectTrigger"));
    QObject* popover = nullptr;
    QQuickItem* option = nullptr;
    Running::wait([&] {
      popover = select->property("popover").value<QObject*>();
      if (!popover || !popover->property("opened").toBool()) return false;
      // The row the option list's view shows now: one left over from options
      // the page has since made again takes no press.
      auto* list = popover->property("contentItem").value<QQuickItem*>();
      QQuickItem* rows = list ? palvo::testing::find_item(list, QStringLiteral("optionRows")) : nullptr;
      QQuickItem* shown = nullptr;
      if (rows) QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, shown), Q_ARG(int, row));
      option = shown ? palvo::testing::find_item(shown, QStringLiteral("option%1").arg(row)) : nullptr;
      return option != nullptr && option->isVisible() && option->height() > 0;
    });
    if (option == nullptr) {
      // A list that never opened is a press that did nothing, not a select
      // with nothing to choose.
      EXPECT_TRUE(popover && popover->property("opened").toBool())
          << where() << " " << select->objectName().toStdString() << ": its option list did not open";
      if (popover) QMetaObject::invokeMethod(popover, "close");
      return false;
    }
    click(option);
    // A press that reached no option leaves the list open: that is a failure,
    // not a pick the page has yet to take.
    EXPECT_TRUE(Running::wait([&] { return !popover->property("visible").toBool(); }))
        << where() << " the option list stayed open";
    return true;
  }

  void lists_on_the_page() {
    const auto lists = filtered_lists(shown_);
    ASSERT_NO_FATAL_FAILURE(wait_for_rows(app_, lists));
    for (ListScreenModel* list : lists) {
      for (const ListFilter& f : list->filter_specs()) {
        const QString name = QString::fromStdString(f.name);
        const QVariantList before = rows_of(list);
        std::string value = "no-such-value";
        for (const auto& allowed : f.allowed) {
          if (!allowed.empty() && allowed != f.default_value) {
            value = allowed;
            break;
          }
        }
        // (A list may drop at once a value its data does not have.)
        list->setFilter(name, QString::fromStdString(value));
        Running::wait([&] { return lists_ready(lists); });
        list->setFilter(name, QString());
        Running::wait([&] { return lists_ready(lists) && rows_of(list) == before; });
        EXPECT_EQ(list->filter(name).toStdString(), f.default_value) << where() << " " << f.name;
        EXPECT_EQ(rows_of(list), before) << where() << " " << f.name;
        seen_.insert(page_ + " " + f.name);
      }
    }
  }

  void selects_on_the_page() {
    const auto lists = filtered_lists(shown_);
    ASSERT_NO_FATAL_FAILURE(wait_for_rows(app_, lists));
    for (QQuickItem* select : filter_selects(shown_)) {
      const QString name = select->objectName();
      std::vector<QVariantList> before;
      for (auto* list : lists) before.push_back(rows_of(list));
      if (!pick(select, 1)) continue;  // nothing to choose but "All"
      // The choice reaches the select through the page (on some pages through
      // the address), once the list has closed.
      ASSERT_TRUE(Running::wait([&] { return !unset(select->property("filterValue")); }))
          << where() << " " << name.toStdString();
      Running::wait([&] { return lists_ready(lists); });
      for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(pick(select, 0)) << where() << " " << name.toStdString();
        auto back = [&] {
          for (size_t i = 0; i < lists.size(); ++i) {
            if (!lists_ready(lists) || rows_of(lists[i]) != before[i]) return false;
          }
          return unset(select->property("filterValue"));
        };
        Running::wait(back);
        EXPECT_TRUE(unset(select->property("filterValue"))) << where() << " " << name.toStdString();
        EXPECT_EQ(select->findChild<QQuickItem*>("selectTrigger")->property("label").toString(),
                  select->property("allLabel").toString())
            << where() << " " << name.toStdString();
        for (size_t i = 0; i < lists.size(); ++i) EXPECT_EQ(rows_of(lists[i]), before[i]) << where();
      }
      seen_.insert(page_ + " " + name.toStdString());
    }
  }

  void page(const std::string& path) {
    page_ = path;
    app_.shell()->navigate(QString::fromStdString(path));
    // The page built for where the shell went (a page may send the user on,
    // also out of the frame, whose page slot then goes).
    QPointer<QObject> host = app_.find<QObject>("pageHost");
    QPointer<QObject> loader = app_.find<QObject>("pageLoader");
    ASSERT_TRUE(host && loader);
    shown_ = nullptr;
    app_.wait_on_work(
        [&] {
          if (!host || !loader) return true;
          if (app_.shell()->gate() == shell::ShellModel::Gate::Loading) return false;
          if (host->property("builtPath").toString() != app_.shell()->path()) return false;
          shown_ = loader->property("item").value<QQuickItem*>();
          return shown_ != nullptr;
        },
        std::chrono::seconds(20), [&] { return loader && loader->property("status").toInt() == 2; });  // Loader.Loading
    if (shown_ == nullptr) return;  // no page here (a gate, a placeholder)
    lists_on_the_page();
    selects_on_the_page();
  }

  bool saw(const std::string& what) const { return seen_.contains(what); }

 private:
  std::string where() const { return "on " + page_; }

  Running& app_;
  std::string page_;
  QQuickItem* shown_ = nullptr;
  std::set<std::string> seen_;
};

TEST(FiltersEndToEnd, EveryFilterOfEveryListPageGoesBackToAll) {
  // Nothing may be logged at warning level while filters are set and reset.
  testing::LoggedWarnings warnings;
  auto service = testing::start_demo_now();
  ASSERT_TRUE(service);

  Running app;
  ASSERT_TRUE(app.boot(service->base_url()));
  ASSERT_TRUE(app.wait([&] { return app.find("signInPage") != nullptr; }));
  app.sign_in(kOwner, service->access_code());
  ASSERT_TRUE(app.wait([&] { return app.find("homePage") != nullptr; }));
  ASSERT_TRUE(app.wait([&] { return !app.shell()->branches().isEmpty(); }));
  app.shell()->setBranch(app.shell()->branches().front().toMap().value("id").toString());

  FilterWalk walk(app);
  for (const AreaModule& area : area_modules()) {
    for (const AreaPage& page : area.pages) {
      if (page.path.find(':') != std::string::npos) continue;  // a record's page, not a list
      SCOPED_TRACE(page.path);
      walk.page(page.path);
    }
  }
  // The pages where a person was stuck are among those walked.
  EXPECT_TRUE(walk.saw("/orders ordersStatus"));
  EXPECT_TRUE(walk.saw("/orders ordersPayment"));
  EXPECT_TRUE(walk.saw("/staff/employees employeesStatusFilter"));
  EXPECT_TRUE(walk.saw("/staff/employees employeesDepartmentFilter"));
  EXPECT_TRUE(walk.saw("/tills filter-status"));
  const QStringList logged = testing::unreviewed(warnings.take());
  EXPECT_TRUE(logged.isEmpty()) << "logged while filtering:\n  " << logged.join("\n  ").toStdString();
  service->stop();
}

}  // namespace
}  // namespace palvo::app
