// The headless query export: the run of the result screen without widgets, then the CSV text.
#include "cli/QueryCsv.h"

#include "cli/OutputTarget.h"
#include "platform/ReplaceFile.h"
#include "query/DovaneView.h"
#include "query/StoredQueryRun.h"

#include <cstdio>

namespace {

bool WriteText(std::FILE* out, const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

void AppendLine(std::string& csv, const std::vector<std::string>& fields)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            csv += ',';
        csv += CsvField(fields[i]);
    }
    csv += "\r\n";
}

}  // namespace

std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string ResultListCsv(const CDovaneView& view)
{
    std::string csv;
    std::vector<std::string> fields;
    if (view.ParameterColumnCount() == 0 && view.IsEmpty()) {
        // Nothing met the query, so the list made no columns: the header still names them.
        fields.push_back(kLinksTitle);
        for (const std::string& name : view.Sql().ColumnNames())
            fields.push_back(name);
        fields.push_back(kItemTitle);
        AppendLine(csv, fields);
        return csv;
    }
    std::vector<int> order;
    for (int column : view.ColumnOrder()) {
        if (column > 0)
            order.push_back(column);
    }
    for (int column : order)
        fields.push_back(view.Column(column).title);
    AppendLine(csv, fields);
    for (int row = 0; row < view.RowCount(); ++row) {
        fields.clear();
        for (int column : order)
            fields.push_back(view.CellText(row, column));
        AppendLine(csv, fields);
    }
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
            const std::string csv = ResultListCsv(view);
            if (toStandardOutput) {
                if (!WriteText(stdout, csv) || std::fflush(stdout) != 0) {
                    why = "cannot write to standard output";
                    return false;
                }
                return true;
            }
            const auto write = [&](std::FILE* out) { return WriteText(out, csv); };
            if (!ReplaceFile(outputPath, write, why)) {
                why = "cannot write " + outputPath + ": " + why;
                return false;
            }
            return true;
        },
        error);
}
