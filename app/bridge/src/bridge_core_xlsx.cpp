// The native spreadsheet writer and reader, reached through the bridge's
// workbook calls; their results arrive on the Qt event loop.
#include "palvo/app/bridge/adapters.h"
#include "palvo/app/bridge/bridge.h"

#include <QByteArray>

namespace palvo::app {

CoreXlsx bridge_core_xlsx() {
  CoreXlsx x;
  x.write = [](const std::string& spec_json, const std::optional<QByteArray>& logo) {
    std::optional<std::string> logo_bytes;
    if (logo) logo_bytes = logo->toStdString();
    return xlsx_write(spec_json, logo_bytes).then([](const std::string& b) { return QByteArray::fromStdString(b); });
  };
  x.read = [](const QByteArray& workbook) { return xlsx_read(workbook.toStdString()); };
  return x;
}

}  // namespace palvo::app
