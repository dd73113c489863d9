// The headless query export: the run of the result screen without widgets, then the CSV text.
#include "cli/QueryCsv.h"

#include "cli/OutputTarget.h"
#include "query/DovaneView.h"
#include "query/StoredQueryRun.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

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
    QSaveFile output(QString::fromStdString(outputPath));
    if (!MayWriteOutputOf(datasetPath, outputPath, error))
        return false;
    // Opened only once there is a dataset to read: a missing one leaves no empty file behind.
    const bool datasetThere = QFileInfo(QString::fromStdString(datasetPath)).isFile();
    if (datasetThere && !toStandardOutput && !output.open(QIODevice::WriteOnly)) {
        error = "cannot write " + outputPath + ": " + output.errorString().toStdString();
        return false;
    }
    return RunStoredQuery(
        database, datasetPath, queryName,
        [&](const CDovaneView& view, std::string& why) {
            const std::string csv = ResultListCsv(view);
            if (toStandardOutput) {
                if (std::fwrite(csv.data(), 1, csv.size(), stdout) != csv.size() ||
                    std::fflush(stdout) != 0) {
                    why = "cannot write to standard output";
                    return false;
                }
                return true;
            }
            if (output.write(csv.data(), qint64(csv.size())) != qint64(csv.size()) ||
                !output.commit()) {
                why = "cannot write " + outputPath + ": " + output.errorString().toStdString();
                return false;
            }
            return true;
        },
        error);
}
