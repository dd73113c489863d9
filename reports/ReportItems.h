// What the item report prints of one item: its identifier and note, one text per parameter, the
// identifiers of the items it links to and its description as plain text. CDatasetItemSource
// reads it from the open dataset through an items store of its own, so that printing never
// moves the Items screen's current item.
#pragma once

#include "query/ValueChanges.h"  // kBlankValueText, "(Blank)"
#include "store/ItemStore.h"

#include <cstdint>
#include <string>
#include <vector>

class CDovaneDatabase;

struct ReportItem {
    struct Value {
        std::string parameter;
        std::string text;
    };
    std::string identifier;
    std::string note;
    std::vector<Value> values;       // in the parameters' order
    std::vector<std::string> links;  // identifiers of the linked items
    std::string description;         // plain text; empty: none
};

class IReportItemSource {
public:
    virtual ~IReportItemSource() = default;
    // False when there is no such item.
    virtual bool ReadItem(int32_t itemId, ReportItem& item) = 0;
};

class CDatasetItemSource : public IReportItemSource {
public:
    explicit CDatasetItemSource(CDovaneDatabase& database);
    bool ReadItem(int32_t itemId, ReportItem& item) override;

private:
    std::string ParameterName(int32_t propertyId) const;

    CDovaneDatabase& database_;
    CItemStore items_;
    bool loaded_ = false;
};

// The text of an item's value as the item report prints it: an alphanumeric value's text, or
// "(Blank)" when the item has none; a number with six decimals ("%2f"), a date in the user's
// short date format, each empty when missing.
std::string ReportValueText(const tagVALUE& value);
