#pragma once
// The four format readers behind read_sheets. Each `open_*` answers nothing
// when the data is not of its format (so the next one is tried) and a workbook
// whose sheets are read one by one otherwise; a broken sheet throws ReadError.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cells.h"

namespace palvo::workbook::detail {

class OpenedWorkbook {
 public:
  virtual ~OpenedWorkbook() = default;
  virtual const std::vector<std::string>& sheet_names() const = 0;
  virtual bool date1904() const = 0;
  virtual void read_sheet(size_t index, SheetSink& sink) = 0;
};

std::unique_ptr<OpenedWorkbook> open_xls(std::span<const uint8_t> bytes);
std::unique_ptr<OpenedWorkbook> open_xlsx(std::span<const uint8_t> bytes);
std::unique_ptr<OpenedWorkbook> open_xlsb(std::span<const uint8_t> bytes);
std::unique_ptr<OpenedWorkbook> open_ods(std::span<const uint8_t> bytes);

}  // namespace palvo::workbook::detail
