#pragma once
// The base of a list screen: search, named filters and a page, remembered for
// the session per organisation (back to the defaults when the organisation
// changes; branch-bound filters dropped when the branch changes), and the rows
// of the page shown through a RecordListModel.
//
// A change of search or filter goes back to the first page. Every change of
// the query re-runs reload(), where the subclass watches the read of its
// typed list key (made from search(), filter() and page()) and hands the
// records it got to show_page().

#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/json.h"

#include <QVariantMap>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app {

// One filter of a list: its name, its value when unset ("" for none), the
// values it may take (empty: any text) and whether it means something only
// for the branch it was chosen at.
struct ListFilter {
  std::string name;
  std::string default_value;
  std::vector<std::string> allowed{};
  bool branch_bound = false;
};

class ListScreenModel : public ScreenModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(ListScreenModel)
  QML_UNCREATABLE("a base of the list screens' view-models")
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY queryChanged)
  Q_PROPERTY(QVariantMap filters READ filters NOTIFY queryChanged)
  // 0-based.
  Q_PROPERTY(int page READ page WRITE setPage NOTIFY queryChanged)
  Q_PROPERTY(int pageCount READ pageCount NOTIFY pagingChanged)
  Q_PROPERTY(int total READ total NOTIFY pagingChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY pagingChanged)

 public:
  // `memory_key` empty: nothing is remembered.
  ListScreenModel(std::string memory_key, std::vector<ListFilter> filters, QList<QByteArray> fields,
                  QByteArray id_field, QObject* parent = nullptr);
  ~ListScreenModel() override;

  RecordListModel* rows() { return &rows_; }
  const RecordListModel* rows() const { return &rows_; }
  QString search() const { return QString::fromStdString(search_); }
  void setSearch(const QString& text);
  QVariantMap filters() const;
  int page() const { return page_; }
  void setPage(int index);
  int pageCount() const { return static_cast<int>(page_count_); }
  int total() const { return static_cast<int>(total_); }
  bool empty() const { return total_ == 0; }

  // A value outside the filter's allowed values is ignored; "" sets its default.
  Q_INVOKABLE void setFilter(const QString& name, const QString& value);
  Q_INVOKABLE QString filter(const QString& name) const;

  const std::string& search_text() const { return search_; }
  // The filter's value; none when it is "" (unset).
  std::optional<std::string> filter_value(const std::string& name) const;
  // Clears a filter whose value the data no longer has (a deleted category).
  void drop_filter(const std::string& name);
  // The list's filters: names, values when unset, allowed values.
  const std::vector<ListFilter>& filter_specs() const { return specs_; }

 signals:
  void queryChanged();
  void pagingChanged();

 protected:
  void attached_once(Container& container) override;
  void scope_changed(bool organisation) override;
  // The search, a filter or the page changed: by default the reads are made
  // again (a list that filters and pages what it already holds rebuilds its
  // rows instead).
  virtual void query_changed() { refresh_reads(); }
  // The names the search, the page and each filter are remembered under
  // (default "search", "page" and "filter.<name>"). Lists of one screen that
  // share a memory key each name their own values; the memory keeps the
  // values the others wrote. Call before the model is attached.
  void remember_as(std::string search, std::string page, std::map<std::string, std::string> filters);
  // The records [first, last) the page shows when `count` are listed
  // `per_page` to a page (a page past the end shows the last), and how many
  // pages there are (at least one).
  struct PageSpan {
    size_t first = 0;
    size_t last = 0;
    int64_t pages = 1;
  };
  PageSpan page_span(size_t count, size_t per_page) const;
  // The record of `records` whose id is `id`; none when it is not listed.
  template <typename Record>
  static const Record* record_by_id(const std::vector<Record>& records, const std::string& id) {
    for (const auto& r : records) {
      if (r.id == id) return &r;
    }
    return nullptr;
  }
  // Whether `records` differ from those this was last given (never the first
  // time): a list that pages what it holds goes back to the first page on any
  // change of its data, from here or elsewhere.
  template <typename Record>
  bool records_changed(const std::vector<Record>& records) {
    Json all = Json::array();
    for (const auto& r : records) all.push(r.to_json());
    std::string print = json::write(all);
    const bool changed = records_print_ && *records_print_ != print;
    records_print_ = std::move(print);
    return changed;
  }
  // The page's rows and counts, from the records the read gave.
  void show_page(std::vector<QVariantMap> rows, int64_t total, int64_t page_count);
  // Counts only (the rows kept elsewhere).
  void set_paging(int64_t total, int64_t page_count);

 private:
  MemoValues values() const;
  void restore(const DashMemo& memo);
  void change(const std::function<void()>& apply);
  const ListFilter* spec(const std::string& name) const;
  std::string filter_memo_name(const std::string& name) const;

  std::string memory_key_;
  std::string search_memo_ = "search";
  std::string page_memo_ = "page";
  std::map<std::string, std::string> filter_memo_;
  std::vector<ListFilter> specs_;
  RecordListModel rows_;
  std::string search_;
  std::map<std::string, std::string> values_;
  int page_ = 0;
  int64_t total_ = 0;
  int64_t page_count_ = 0;
  std::optional<std::string> records_print_;
  std::unique_ptr<RememberedState> remembered_;
};

}  // namespace palvo::app
