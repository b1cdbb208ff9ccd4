/*
 * Gives the sell area's list pages their failure words, a refresh when the rights change, and the
 * editing of one address parameter.
 */
#include "shared/sell_list_page.h"

#include "palvo/app/sales/error_text.h"

#include <QUrl>
#include <QUrlQuery>

namespace palvo::app::sell {

SellListPage::SellListPage(std::string memory_key, std::vector<ListFilter> filters, QList<QByteArray> fields,
                           QObject* parent)
    : ListScreenModel(std::move(memory_key), std::move(filters), std::move(fields), "id", parent) {
  use_failure_words(&sell_error_text);
  connect(this, &ScreenModel::permissionsChanged, this, [this] {
    rights_changed();
    refresh_reads();
  });
}

QString SellListPage::locationWith(const QString& location, const QString& key, const QString& value) const {
  QUrl url(location);
  QUrlQuery query(url);
  // Removing the key first makes this a replacement: "/orders?tab=a&tab=b" with tab set to "c"
  // ends with a single tab=c, and the other parameters stay.
  query.removeAllQueryItems(key);
  if (!value.isEmpty()) query.addQueryItem(key, value);
  // A null text leaves no "?" behind.
  url.setQuery(query.isEmpty() ? QString() : query.toString(QUrl::FullyEncoded));
  return url.toString(QUrl::FullyEncoded);
}

}  // namespace palvo::app::sell
