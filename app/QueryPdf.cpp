// The headless PDF export: the stored query's run, then the report built and saved.
#include "app/QueryPdf.h"

#include "app/OutputTarget.h"
#include "query/DovaneView.h"
#include "query/StoredQueryRun.h"
#include "reports/PDFExport.h"
#include "reports/UserName.h"

#include <QFileInfo>

bool ExportQueryPdf(CDovaneDatabase& database, const std::string& datasetPath,
                    const std::string& queryName, const std::string& outputPath, std::string& error)
{
    if (QFileInfo(QString::fromStdString(datasetPath)).isFile()) {
        error = OutputTargetProblem(outputPath, datasetPath);
        if (!error.empty())
            return false;
    }
    return RunStoredQuery(database, datasetPath, queryName, [&](const CDovaneView& view, std::string& why) {
        CPDFExport report(outputPath, &view, nullptr, kQueryReportTitle + queryName, CurrentUserName(), 1, {},
                          true, LocalTimeNow());
        report.SetQueryName(queryName);
        if (!report.Build()) {
            why = "query \"" + queryName + "\" has no items to report";
            return false;
        }
        if (!report.Document()->Save(outputPath.c_str())) {
            why = "cannot write " + outputPath + ": " + kPdfSaveFailedText;
            return false;
        }
        return true;
    }, error);
}
