// The headless PDF export: the stored query's run, then the report built and saved.
#include "cli/QueryPdf.h"

#include "cli/OutputTarget.h"
#include "query/DovaneView.h"
#include "query/StoredQueryRun.h"
#include "reports/PDFExport.h"

// The output check runs before the query, so a refused path costs no query run and leaves any
// existing file at that path as it was.
bool ExportQueryPdf(CDovaneDatabase& database, const std::string& datasetPath,
                    const std::string& queryName, const std::string& outputPath, std::string& error)
{
    if (!MayWriteOutputOf(datasetPath, outputPath, error))
        return false;
    return RunStoredQuery(
        database, datasetPath, queryName,
        [&](const CDovaneView& view, std::string& why) {
            // An all-items report of permutation 1 with no permutation name, the form the header
            // describes.
            const PdfReportRequest request{.path = outputPath,
                                           .queryName = queryName,
                                           .permutationNumber = 1,
                                           .permutationName = {},
                                           .allItems = true};
            // The result picks the line: NotBuilt is reported as a query with no items, and every
            // other failure as a failed write of the output path.
            switch (WritePdfReport(request, &view, LocalTimeNow())) {
            case PdfSaveResult::Saved: return true;
            case PdfSaveResult::NotBuilt:
                why = "query \"" + queryName + "\" has no items to report";
                break;
            default: why = "cannot write " + outputPath + ": " + kPdfSaveFailedText; break;
            }
            // Both failure branches reach here with `why` already set for the caller.
            return false;
        },
        error);
}
