// The headless query export: the run of the result screen without widgets, then the CSV text.
#include "app/QueryCsv.h"

#include "platform/MessageBox.h"
#include "query/DovaneView.h"
#include "query/QueryStore.h"
#include "store/DovaneDatabase.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <functional>

namespace {

// A message made for a box, on one line.
std::string OneLine(std::string text)
{
    // Each CR and each LF becomes its own space, so a CRLF pair turns into two spaces.
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

// The first message a box would have shown, else the fallback.
std::string Reason(const ScriptedMessages& messages, const std::string& fallback)
{
    // Messages are tried in the order they were shown. The first with text wins, and the fallback
    // is flattened the same way.
    for (const ShownMessage& message : messages.Shown()) {
        if (!message.text.empty())
            return OneLine(message.text);
    }
    return OneLine(fallback);
}

// Fields are comma-separated and quoted only where CsvField needs it. Every record, the header
// included, ends with CRLF.
void AppendLine(std::string& csv, const std::vector<std::string>& fields)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            csv += ',';
        csv += CsvField(fields[i]);
    }
    csv += "\r\n";
}

// Closes the dataset when the export ends, whichever way.
struct DatasetGuard {
    // Made right after the database is fetched, so every return of RunStoredQuery from there on
    // closes the dataset, a failed open included.
    ~DatasetGuard() { TheDatabase().CloseDataset(); }
};

}  // namespace

std::string CsvField(const std::string& text)
{
    // Text without a comma, quote, CR or LF is returned as is. Otherwise it is wrapped in quotes
    // with each quote doubled, so a"b becomes "a""b".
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
    // Only column numbers above 0 are kept, in ColumnOrder's order. The header and every row use
    // this same list, so cells line up with their titles.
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

bool RunStoredQuery(const std::string& datasetPath, const std::string& queryName,
                    const std::function<bool(const CDovaneView&, std::string&)>& use, std::string& error)
{
    ScriptedMessages messages;  // every box of the run becomes at most the one line of error
    const QFileInfo dataset(QString::fromStdString(datasetPath));
    if (!dataset.isFile()) {
        error = "no dataset at " + datasetPath;
        return false;
    }

    CDovaneDatabase& database = TheDatabase();
    DatasetGuard guard;
    const std::string path = dataset.absoluteFilePath().toStdString();
    database.SetCurrentDatasetPath(path);
    // A false result and a database that still reports not open both count as failure.
    if (!database.OpenDataset(path) || !database.IsOpen()) {
        error = "cannot open " + datasetPath + ": " + Reason(messages, database.Connection().lastError());
        return false;
    }
    database.RunFirstLoads();

    CDovaneQuery& queries = database.Queries();
    queries.LoadQueries();
    int32_t queryId = -1;
    // The first query in list order that is not removed and whose name matches exactly wins;
    // queryId stays -1 when none does.
    for (const tagQUERY& query : queries.Queries()) {
        if (!IsRemoved(query.state) && query.QUERY_NAME == queryName) {
            queryId = query.QUERY_ID;
            break;
        }
    }
    if (queryId < 0) {
        error = "no query named \"" + queryName + "\" in " + datasetPath;
        return false;
    }

    CDovaneView view(database);
    if (!view.RunQuery(queryId, true)) {
        error = "query \"" + queryName + "\" failed: " + Reason(messages, view.LastError());
        return false;
    }
    // The callback's result is the function's result, and the callback reports its own failure
    // through the same error string.
    return use(view, error);
}

bool ExportQueryCsv(const std::string& datasetPath, const std::string& queryName,
                    const std::string& outputPath, std::string& error)
{
    // An output path of "-" sends the CSV to standard output, and no file is opened then.
    const bool toStandardOutput = outputPath == "-";
    QSaveFile output(QString::fromStdString(outputPath));
    // The target is opened before the query runs, so an unwritable one fails first. When the
    // dataset is not a file, the target is left alone and RunStoredQuery reports the missing
    // dataset.
    if (QFileInfo(QString::fromStdString(datasetPath)).isFile() && !toStandardOutput &&
        !output.open(QIODevice::WriteOnly)) {
        error = "cannot write " + outputPath + ": " + output.errorString().toStdString();
        return false;
    }
    return RunStoredQuery(datasetPath, queryName, [&](const CDovaneView& view, std::string& why) {
        const std::string csv = ResultListCsv(view);
        if (toStandardOutput) {
            // A short write or a failed flush both count as failure.
            if (std::fwrite(csv.data(), 1, csv.size(), stdout) != csv.size() || std::fflush(stdout) != 0) {
                why = "cannot write to standard output";
                return false;
            }
            return true;
        }
        // QSaveFile replaces the target only on commit, so a short write or a failed commit leaves
        // any existing file as it was.
        if (output.write(csv.data(), qint64(csv.size())) != qint64(csv.size()) || !output.commit()) {
            why = "cannot write " + outputPath + ": " + output.errorString().toStdString();
            return false;
        }
        return true;
    }, error);
}
