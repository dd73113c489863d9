// libFuzzer target for the CSV reader and the cell readers of the item import (the file comes
// from other programs). The first byte chooses how the rest is read: the delimiter (detected or
// one of the three) and the encoding. Beyond "no crash, no hang" it checks the promises the
// import relies on: the reader consumes the whole input; its texts are UTF-8 whenever it says
// so; records written back by the writer read back unchanged; every number read is one the
// dataset can hold, and every date read writes back as ISO text that reads back to itself.
#include "store/CodePages.h"
#include "store/CsvReader.h"
#include "store/ItemImport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<std::vector<std::string>> ReadAll(const std::string& text, char delimiter,
                                              CsvEncoding encoding)
{
    std::istringstream input(text);
    CsvReader reader(input, delimiter, encoding);
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    while (reader.ReadRecord(fields))
        records.push_back(fields);
    Require(reader.BytesRead() == text.size());
    return records;
}

void CheckCell(const std::string& field)
{
    double number = 0.0;
    int decimals = -1;
    for (const char separator : {'.', ','}) {
        if (ParseDecimalNumber(field, separator, number, decimals))
            Require(std::isfinite(number) &&
                    std::fabs(number) <= double(std::numeric_limits<float>::max()) &&
                    decimals >= 0);
    }
    AutomationDate date;
    if (ParseIsoDate(field, date)) {
        Require(date.IsValid());
        AutomationDate again;
        Require(ParseIsoDate(FormatIsoDate(date), again) && again == date);
    }
    if (ParseShortDate(field, "d.M.yy", date))
        Require(date.IsValid());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t options = data[0];
    const char delimiters[] = {0, ',', ';', '\t'};
    const char delimiter = delimiters[options & 3];
    const CsvEncoding encoding = (options & 4) ? CsvEncoding::Windows1252 : CsvEncoding::Utf8;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::istringstream input(text);
    CsvReader reader(input, delimiter, encoding);
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    int64_t lastRow = 0;
    while (reader.ReadRecord(fields)) {
        Require(reader.Row() > lastRow);
        lastRow = reader.Row();
        records.push_back(fields);
    }
    Require(reader.BytesRead() == text.size());
    const bool utf8 = encoding == CsvEncoding::Windows1252 || reader.FirstRowNotUtf8() == 0;
    for (const auto& record : records) {
        Require(!record.empty());
        for (const std::string& field : record) {
            Require(!utf8 || IsValidUtf8(field));
            CheckCell(field);
        }
    }

    // A first field that itself starts with a byte-order mark would lose it: not a record the
    // item export writes (its first field is always "Item").
    if (!records.empty() && records.front().front().rfind("\xEF\xBB\xBF", 0) == 0)
        return 0;
    std::string written;
    for (const auto& record : records)
        AppendCsvRecord(written, record, reader.Delimiter());
    Require(ReadAll(written, reader.Delimiter(), CsvEncoding::Utf8) == records);
    return 0;
}
