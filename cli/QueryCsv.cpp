// The headless query export: the run of the result screen without widgets, then the CSV text.
#include "cli/QueryCsv.h"

#include "cli/OutputTarget.h"
#include "platform/ReplaceFile.h"
#include "query/DovaneView.h"
#include "query/StoredQueryRun.h"
#include "store/CsvReader.h"

#include <cstdio>

namespace {

// The CSV text is handed on in blocks of about this size: a million rows are never held whole.
constexpr size_t kBlockSize = 1 << 16;

bool WriteText(std::FILE* out, std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

void AppendLine(std::string& csv, const std::vector<std::string>& fields)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            csv += ',';
        AppendCsvField(csv, fields[i]);
    }
    csv += "\r\n";
}

}  // namespace

std::string CsvField(const std::string& text)
{
    std::string field;
    AppendCsvField(field, text);
    return field;
}

bool WriteResultListCsv(const CDovaneView& view, const CsvSink& sink)
{
    std::string block;
    std::vector<std::string> fields;
    if (view.ParameterColumnCount() == 0 && view.IsEmpty()) {
        // Nothing met the query, so the list made no columns: the header still names them.
        fields.push_back(kLinksTitle);
        for (const std::string& name : view.Sql().ColumnNames())
            fields.push_back(name);
        fields.push_back(kItemTitle);
        AppendLine(block, fields);
        return sink(block);
    }
    std::vector<int> order;
    for (int column : view.ColumnOrder()) {
        if (column > 0)
            order.push_back(column);
    }
    for (int column : order)
        fields.push_back(view.Column(column).title);
    AppendLine(block, fields);
    block.reserve(kBlockSize + 4096);
    for (int row = 0; row < view.RowCount(); ++row) {
        for (size_t i = 0; i < order.size(); ++i) {
            if (i > 0)
                block += ',';
            AppendCsvField(block, view.CellText(row, order[i]));
        }
        block += "\r\n";
        if (block.size() >= kBlockSize) {
            if (!sink(block))
                return false;
            block.clear();
        }
    }
    return block.empty() || sink(block);
}

std::string ResultListCsv(const CDovaneView& view)
{
    std::string csv;
    WriteResultListCsv(view, [&csv](std::string_view block) {
        csv += block;
        return true;
    });
    return csv;
}

bool ExportQueryCsv(CDovaneDatabase& database, const std::string& datasetPath,
                    const std::string& queryName, const std::string& outputPath, std::string& error)
{
    const bool toStandardOutput = outputPath == "-";
    if (!MayWriteOutputOf(datasetPath, outputPath, error))
        return false;
    // The file is written only once the query has run: a missing dataset or query leaves none.
    return RunStoredQuery(
        database, datasetPath, queryName,
        [&](const CDovaneView& view, std::string& why) {
            const auto writeTo = [&view](std::FILE* out) {
                return WriteResultListCsv(
                    view, [out](std::string_view block) { return WriteText(out, block); });
            };
            if (toStandardOutput) {
                if (!writeTo(stdout) || std::fflush(stdout) != 0) {
                    why = "cannot write to standard output";
                    return false;
                }
                return true;
            }
            const auto write = [&](std::FILE* out) { return writeTo(out); };
            if (!ReplaceFile(outputPath, write, why)) {
                why = "cannot write " + outputPath + ": " + why;
                return false;
            }
            return true;
        },
        error);
}
