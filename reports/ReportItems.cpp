// Reading the items of an item report from the dataset.
#include "reports/ReportItems.h"

#include "store/DovaneDatabase.h"
#include "store/Formats.h"
#include "store/RtfReader.h"

namespace {

// "%2f" prints six decimals (the width 2 never pads a number).
constexpr int kReportNumberDecimals = 6;

}  // namespace

std::string ReportValueText(const tagVALUE& value)
{
    switch (value.TYPE_ID) {
    case TYPE_NUMERIC:
        return value.noNumber ? std::string()
                              : FormatNumber(value.VALUE_NUMBER, kReportNumberDecimals);
    case TYPE_DATETIME: return value.noDate ? std::string() : FormatShortDate(value.VALUE_DATE);
    default:
        // Only a record read from an ItemValues row carries the item's value.
        return value.state == RecordLoaded ? value.VALUE_ANUM : std::string(kBlankValueText);
    }
}

// Nothing is read here: the first ReadItem loads the parameters and items into items_.
CDatasetItemSource::CDatasetItemSource(CDovaneDatabase& database)
    : database_(database), items_(database)
{}

std::string CDatasetItemSource::ParameterName(int32_t propertyId) const
{
    const CParamStore& params = database_.Params();
    // An unknown property gives a null parameter, and the value is then listed under an empty name
    // instead of failing the read.
    const tagPARAM* param = params.ParamAt(params.FindParamIndex(propertyId));
    return param ? param->PROPERTY_NAME : std::string();
}

bool CDatasetItemSource::ReadItem(int32_t itemId, ReportItem& item)
{
    // The loading runs once per source, and parameters only when the database has none loaded yet;
    // later reads reuse what was loaded.
    if (!loaded_) {
        if (database_.Params().Params().empty())
            database_.Params().LoadParams();
        items_.LoadItems();
        loaded_ = true;
    }
    // When ShowItem fails, `item` is left as the caller passed it.
    if (!items_.ShowItem(items_.FindItemIndex(itemId)))
        return false;
    // Reset first so the values and links of an earlier read do not pile up when the caller reuses
    // one ReportItem.
    item = ReportItem{};
    item.identifier = items_.Current().ITEM_IDENTIFIER;
    item.note = items_.Current().ITEM_NOTE;
    // Values and links are loaded again on every call, by this item's id.
    items_.LoadItemValues(itemId);
    for (const tagVALUE& value : items_.ItemValues())
        item.values.push_back({ParameterName(value.PROPERTY_ID), ReportValueText(value)});
    items_.LoadLinks(itemId);
    for (const tagLINK& link : items_.Links())
        item.links.push_back(items_.GetItemIdentifier(link.ITEM_LINK_ID));
    item.description = RtfPlainText(items_.GetDescription());
    return true;
}
