#pragma once
// What the sell area's list pages (orders, tills) share: the area's words for
// a failure, rows made again when the rights change (each row carries what
// the user may do with it), the page's address with one parameter changed,
// and the read-ahead and retry of the page's list.

#include "palvo/app/scaffold/list_screen_model.h"
#include "palvo/app/services/query_cache.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <vector>

namespace palvo::app::sell {

class SellListPage : public ListScreenModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(SellListPage)
  QML_UNCREATABLE("a base of the sell area's list pages")

 public:
  SellListPage(std::string memory_key, std::vector<ListFilter> filters, QList<QByteArray> fields,
               QObject* parent = nullptr);

  // The address with query parameter `key` set to `value` ("" removes it; no
  // "?" is left when nothing remains).
  Q_INVOKABLE QString locationWith(const QString& location, const QString& key, const QString& value) const;

 protected:
  // The rights arrived or changed, just before the rows are made again.
  virtual void rights_changed() {}
  // Reads ahead the list `query` would show (nothing without an organisation).
  template <typename P, typename Query>
  void warm_list(const P& list, const Query& query) {
    if (container() && !org().empty()) prefetch(*container(), list, query);
  }
  // Reads the list of `query` again after it failed, then makes the page's reads again.
  template <typename P, typename Query>
  void retry_list(const P& list, const Query& query) {
    if (container() && !org().empty()) container()->invalidate(list, query.key_text());
    refresh_reads();
  }
};

}  // namespace palvo::app::sell
