/*
 * Keeps a list screen's query (search text, page index and filter values) together with the rows
 * and totals shown for it. The setters check a value and hand the assignment to change, which runs
 * it through the remembered state if there is one, emits queryChanged and, once the model is
 * attached, calls query_changed. attached_once ties the query to the list memory, with values
 * writing it out and restore reading it back. Results arrive through show_page or set_paging.
 */
#include "palvo/app/scaffold/list_screen_model.h"

#include <algorithm>

namespace palvo::app {

ListScreenModel::ListScreenModel(std::string memory_key, std::vector<ListFilter> filters, QList<QByteArray> fields,
                                 QByteArray id_field, QObject* parent)
    : ScreenModel(parent),
      memory_key_(std::move(memory_key)),
      specs_(std::move(filters)),
      rows_(std::move(fields), std::move(id_field), this) {
  for (const auto& f : specs_) values_[f.name] = f.default_value;
}

ListScreenModel::~ListScreenModel() = default;

const ListFilter* ListScreenModel::spec(const std::string& name) const {
  for (const auto& f : specs_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

QVariantMap ListScreenModel::filters() const {
  QVariantMap m;
  for (const auto& [k, v] : values_) m.insert(QString::fromStdString(k), QString::fromStdString(v));
  return m;
}

QString ListScreenModel::filter(const QString& name) const {
  auto it = values_.find(name.toStdString());
  return it == values_.end() ? QString() : QString::fromStdString(it->second);
}

std::optional<std::string> ListScreenModel::filter_value(const std::string& name) const {
  auto it = values_.find(name);
  // An empty value stands for no filter and gives the same answer as an unknown name.
  if (it == values_.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

// The setters' lambdas capture locals by reference, so apply must run before this returns, and
// before queryChanged so that listeners read the new values.
void ListScreenModel::change(const std::function<void()>& apply) {
  if (remembered_) {
    remembered_->set_state(apply);
  } else {
    apply();
  }
  emit queryChanged();
  if (attached()) query_changed();
}

void ListScreenModel::setSearch(const QString& text) {
  // Trimming comes before the comparison, so a typed trailing space starts no new query. A new
  // search goes back to page 0, since the old index belonged to the old results.
  const std::string t = text.trimmed().toStdString();
  if (t == search_) return;
  change([&] {
    search_ = t;
    page_ = 0;
  });
}

void ListScreenModel::setPage(int index) {
  // Pages count from 0. There is no upper limit here; page_span brings a page past the end back to
  // the last one.
  if (index < 0 || index == page_) return;
  change([&] { page_ = index; });
}

void ListScreenModel::setFilter(const QString& name, const QString& value) {
  const ListFilter* f = spec(name.toStdString());
  if (f == nullptr) return;
  std::string v = value.toStdString();
  if (v.empty()) v = f->default_value;
  // An empty value here means the default is empty too, and passes even when allowed has entries.
  // An empty allowed list accepts every value; otherwise an unlisted one is ignored.
  if (!v.empty() && !f->allowed.empty() && std::find(f->allowed.begin(), f->allowed.end(), v) == f->allowed.end())
    return;
  if (values_[f->name] == v) return;
  change([&] {
    values_[f->name] = v;
    page_ = 0;
  });
}

void ListScreenModel::drop_filter(const std::string& name) {
  const ListFilter* f = spec(name);
  if (f == nullptr || values_[name] == f->default_value) return;
  setFilter(QString::fromStdString(name), QString());
}

ListScreenModel::PageSpan ListScreenModel::page_span(size_t count, size_t per_page) const {
  // With 45 rows at 20 a page, (45 + 19) / 20 gives 3 pages; a page_ of 7 is shown as index 2,
  // rows 40 up to but not including 45. No rows still make one page, with an empty span. per_page
  // must be above 0, and page_ itself stays as it was.
  const size_t pages = std::max<size_t>(1, (count + per_page - 1) / per_page);
  const size_t shown = std::min(static_cast<size_t>(page_), pages - 1);
  return {shown * per_page, std::min(count, (shown + 1) * per_page), static_cast<int64_t>(pages)};
}

// Both values and restore look up these names, so a query stored under other names is not found
// again and the defaults apply.
void ListScreenModel::remember_as(std::string search, std::string page, std::map<std::string, std::string> filters) {
  search_memo_ = std::move(search);
  page_memo_ = std::move(page);
  filter_memo_ = std::move(filters);
}

std::string ListScreenModel::filter_memo_name(const std::string& name) const {
  auto it = filter_memo_.find(name);
  // A filter without a name of its own is stored with a prefix, "status" as "filter.status", which
  // keeps it apart from the search and page entries.
  return it == filter_memo_.end() ? "filter." + name : it->second;
}

MemoValues ListScreenModel::values() const {
  MemoValues v;
  v[search_memo_] = search_;
  v[page_memo_] = static_cast<int64_t>(page_);
  for (const auto& [k, value] : values_) v[filter_memo_name(k)] = value;
  return v;
}

void ListScreenModel::restore(const DashMemo& memo) {
  search_ = memo.get_or<std::string>(search_memo_, "");
  // The stored number is limited before it is narrowed to int: -3 becomes 0 and 5,000,000 becomes
  // 1,000,000.
  page_ = static_cast<int>(std::clamp<int64_t>(memo.get_or<int64_t>(page_memo_, 0), 0, 1'000'000));
  for (const auto& f : specs_) {
    std::string v = memo.get_or<std::string>(filter_memo_name(f.name), f.default_value);
    const bool allowed = v.empty() || f.allowed.empty() || std::find(f.allowed.begin(), f.allowed.end(), v) != f.allowed.end();
    // A choice made at another branch means nothing here.
    if (!allowed || (f.branch_bound && !memo.same_scope())) v = f.default_value;
    values_[f.name] = v;
  }
  // Only the signal is sent; unlike change, restoring does not call query_changed.
  emit queryChanged();
}

void ListScreenModel::attached_once(Container& c) {
  // An empty key means that this list is not remembered.
  if (memory_key_.empty()) return;
  remembered_ = std::make_unique<RememberedState>(
      memory_key_, [this] { return values(); },
      [this](const DashMemo& m) { restore(m); });
  try {
    remembered_->init(c.read(dashListMemoryProvider));
  } catch (const std::exception&) {
    remembered_.reset();  // no memory in this container: the screen works with its defaults
  }
}

void ListScreenModel::scope_changed(bool organisation) {
  if (!remembered_) return;
  if (organisation) {
    remembered_->organisation_changed();
  } else {
    remembered_->branch_changed();
  }
}

void ListScreenModel::show_page(std::vector<QVariantMap> rows, int64_t total, int64_t page_count) {
  // The rows go in first, so a listener to pagingChanged already finds the new ones.
  rows_.setRows(std::move(rows));
  set_paging(total, page_count);
}

void ListScreenModel::set_paging(int64_t total, int64_t page_count) {
  if (total == total_ && page_count == page_count_) return;
  total_ = total;
  page_count_ = page_count;
  emit pagingChanged();
}

}  // namespace palvo::app
