// The native spreadsheet writer and reader, reached through the bridge's
// workbook calls; their results arrive on the Qt event loop.
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/export/gateways.h"

#include <QCoreApplication>
#include <QFuture>

#include <stdexcept>

namespace palvo::app {
namespace {

// A continuation that takes the QFuture itself runs on failure too; result() rethrows.
template <typename T, typename U, typename F>
Future<U> adopt(QFuture<T> future, F convert) {
  Promise<U> promise;
  future.then(QCoreApplication::instance(), [promise, convert](QFuture<T> done) {
    try {
      promise.complete(convert(done.result()));
    } catch (...) {
      promise.fail(std::current_exception());
    }
  });
  return promise.future();
}

}  // namespace

CoreXlsx bridge_core_xlsx() {
  CoreXlsx x;
  x.write = [](const std::string& spec_json, const std::optional<QByteArray>& logo) {
    return adopt<QByteArray, QByteArray>(xlsxWrite(QString::fromStdString(spec_json), logo),
                                         [](const QByteArray& b) { return b; });
  };
  x.read = [](const QByteArray& workbook) {
    return adopt<QString, std::string>(xlsxRead(workbook), [](const QString& s) { return s.toStdString(); });
  };
  return x;
}

}  // namespace palvo::app
