// The headless report file: the stored query's run, then the report built and saved.
#include "cli/QueryReport.h"

#include "cli/OutputTarget.h"
#include "query/DovaneView.h"
#include "query/StoredQueryRun.h"
#include "reports/DovaneReport.h"
#include "reports/ReportItems.h"
#include "reports/UserName.h"

namespace {

// A saved report replaces an old file only once it is complete (CDovaneReport::SaveAs).
bool SaveReport(CDovaneReport& report, const std::string& outputPath, std::string& error)
{
    std::string replaceError, writeError;
    if (report.SaveAs(outputPath, replaceError, writeError))
        return true;
    // The line takes the "cannot write OUT: why" form of the output check, so the headless
    // commands report a refused or failed write alike.
    error = "cannot write " + outputPath + ": " + writeError;
    return false;
}

}  // namespace

bool ExportQueryReport(CDovaneDatabase& database, const std::string& datasetPath,
                       const std::string& queryName, const std::string& outputPath,
                       HeadlessReport kind, std::string& error)
{
    // Checked before the query runs, as in the CSV and PDF exports, so a refused path leaves the
    // old file untouched.
    if (!MayWriteOutputOf(datasetPath, outputPath, error))
        return false;
    return RunStoredQuery(
        database, datasetPath, queryName,
        [&](const CDovaneView& view, std::string& why) {
            // The report keeps only a pointer to this source, so building and saving both happen
            // inside this callback while it lives.
            CDatasetItemSource items(database);
            // Any kind other than Query, which means HeadlessReport::Items, becomes an item
            // report.
            CDovaneReport report(kind == HeadlessReport::Query ? ReportKind::Query
                                                               : ReportKind::Item,
                                 view, nullptr);
            report.SetQueryName(queryName);
            report.SetOwnerName(CurrentUserName());
            // Permutation 1 with no name, with all items, the same settings as the PDF export.
            report.SetPermutation(1, {});
            report.SetItemSource(&items);
            report.SetAllItems(true);
            // A failed build returns before SaveReport, so no file is written or replaced.
            if (!report.Build()) {
                why = kReportNotCreatedText;
                return false;
            }
            return SaveReport(report, outputPath, why);
        },
        error);
}
