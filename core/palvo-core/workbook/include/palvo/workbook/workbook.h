#pragma once
// The two workbook calls of the bridge, in one place.
//
//   function 78, read:   palvo::workbook::xlsx_read(bytes)
//       bytes  the whole workbook file (xls, xlsx, xlsb or ods; told apart by content)
//       ->     the JSON text [{"name":…,"rows":[[…],…]},…]
//              or CoreError Validation with field "file" (detail "Cannot detect file format",
//              or the format's prefix "Xls error: ", "Xlsx error: ", "Xlsb error: ", "Ods error: "
//              and a reason), or Internal when the JSON cannot be produced.
//
//   function 79, write:  palvo::workbook::xlsx_write(spec, logo)
//       spec   the JSON workbook specification (text)
//       logo   the logo image bytes as downloaded, or std::nullopt (flag byte 0)
//       ->     the bytes of the xlsx file
//              or CoreError Validation with field "spec" (unreadable or unusable
//              specification), or Internal (the xlsx writer refused an operation).
//
// Both are meant to run as one job on the bridge's worker pool: they block for
// as long as the workbook takes, share no state, may run concurrently, and
// never throw. The CoreError kinds map one to one onto the bridge's error tags.

#include "palvo/workbook/reader.h"
#include "palvo/workbook/writer.h"
