// The headless report file: the stored query's run, then the report built and saved.
#include "cli/QueryReport.h"

#include "cli/OutputTarget.h"
#include "query/DovaneView.h"
#include "query/StoredQueryRun.h"
#include "reports/DovaneReport.h"
#include "reports/ReportItems.h"
#include "reports/UserName.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A new file in the target's folder that the report is written to before it takes the target's
// name, so that an interrupted or failed save never leaves half a report behind.
bool SaveBesideAndRename(CDovaneReport& report, const std::string& outputPath, std::string& error)
{
    const QString target = QString::fromStdString(outputPath);
    QTemporaryFile scratch(QFileInfo(target).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!scratch.open()) {
        error = "cannot write " + outputPath + ": " + scratch.errorString().toStdString();
        return false;
    }
    const std::string scratchPath = scratch.fileName().toStdString();
    scratch.close();
    std::string deleteError, writeError;
    if (!report.SaveAs(scratchPath, deleteError, writeError)) {
        error = "cannot write " + outputPath + ": " + writeError;
        return false;
    }
    // rename() replaces an old report in one step.
    if (std::rename(scratchPath.c_str(), outputPath.c_str()) != 0) {
        error = "cannot write " + outputPath + ": " + std::strerror(errno);
        std::remove(scratchPath.c_str());
        return false;
    }
    scratch.setAutoRemove(false);
    return true;
}

}  // namespace

bool ExportQueryReport(CDovaneDatabase& database, const std::string& datasetPath,
                       const std::string& queryName, const std::string& outputPath,
                       HeadlessReport kind, std::string& error)
{
    if (!MayWriteOutputOf(datasetPath, outputPath, error))
        return false;
    return RunStoredQuery(
        database, datasetPath, queryName,
        [&](const CDovaneView& view, std::string& why) {
            CDatasetItemSource items(database);
            CDovaneReport report(kind == HeadlessReport::Query ? ReportKind::Query
                                                               : ReportKind::Item,
                                 view, nullptr);
            report.SetQueryName(queryName);
            report.SetOwnerName(CurrentUserName());
            report.SetPermutation(1, {});
            report.SetItemSource(&items);
            report.SetAllItems(true);
            if (!report.Build()) {
                why = kReportNotCreatedText;
                return false;
            }
            return SaveBesideAndRename(report, outputPath, why);
        },
        error);
}
