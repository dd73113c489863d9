// The export of every item of the open dataset as CSV, the file the item import reads back: one
// row per item in item order (ITEM_ID); the columns "Item", every parameter in the order of the
// Parameters screen (SORT_ORDER), then "Note". Numbers carry a period and the parameter's
// decimals, dates are ISO 8601 (YYYY-MM-DD, and THH:MM:SS only when the date has a time of day),
// texts are as stored; a cell is empty when the item has no value. RFC 4180 quoting, UTF-8
// without a byte-order mark, LF line ends. Descriptions, links and colours are not exported.
//
// The rows are streamed to a writer a block at a time, never held whole: two statements walk
// the items and their values side by side in item order, so the export of a million items holds
// one row.
#pragma once

#include "store/Outcome.h"

#include <cstdint>
#include <functional>
#include <string_view>

class CDovaneDatabase;

// Takes the next piece of the file; false when it could not be written (the export stops).
using CsvWriter = std::function<bool(std::string_view bytes)>;

// Exports the items of the dataset open in `database` to `write`. Fails with the engine's text
// when the dataset cannot be read, and silently when the writer refused (the caller knows why).
// `items`, when given, is set to the number of items written.
Outcome ExportItems(CDovaneDatabase& database, const CsvWriter& write, int64_t* items = nullptr);
