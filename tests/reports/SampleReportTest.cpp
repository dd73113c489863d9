// The report of a stored query of the sample dataset, read back by pdftotext: the query name,
// every column title and every cell text the list shows, accented item names included.
#include "platform/MessageBox.h"
#include "query/DovaneView.h"
#include "query/QueryRun.h"
#include "query/QueryStore.h"
#include "reports/PDFExport.h"
#include "store/DovaneDatabase.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/PdfFileChecks.h"
#include "tests/support/TestQuerySession.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Opens a copy of the sample dataset in a temporary folder, so the sample itself is never changed.
// The copy becomes the current dataset, the first loads are run, and the stored queries are loaded
// before each test.
class SampleReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dataset_ = CopySampleDataset(folder_);
        ASSERT_FALSE(dataset_.empty());
        TheDatabase().SetCurrentDatasetPath(dataset_);
        ASSERT_TRUE(TheDatabase().OpenDataset(dataset_));
        TheDatabase().RunFirstLoads();
        EXPECT_TRUE(TestQuerySession().Queries().LoadQueries());
    }
    // Runs before the members are destroyed, so the dataset is closed before folder_ removes the
    // copy.
    void TearDown() override { TheDatabase().CloseDataset(); }

    // A linear search by name. A missing name is reported as a failure and gives -1.
    int32_t QueryNamed(const std::string& name)
    {
        for (const tagQUERY& query : TestQuerySession().Queries().Queries()) {
            if (query.QUERY_NAME == name)
                return query.QUERY_ID;
        }
        ADD_FAILURE() << "no query " << name;
        return -1;
    }

    ScriptedMessages messages_;
    TempFolder folder_;
    std::string dataset_;
};

TEST_F(SampleReportTest, PdftotextReadsBackTheQueryTheTitlesAndEveryCell)
{
    const std::string name = "Whole collection";
    CDovaneView view(TheDatabase());
    // Runs the stored query into the view; the report is built from what the view then holds.
    const QueryRunResult run = RunQuery(view, QueryRun(QueryNamed(name)));
    ASSERT_TRUE(run.outcome) << run.outcome.FirstText();
    // A fixed creation time, so the report does not depend on the clock.
    std::tm created{};
    created.tm_year = 126;
    created.tm_mday = 1;
    CPDFExport report(folder_.Path("sample.pdf"), &view, nullptr, kQueryReportTitle + name,
                      "Ana Ruiz", 1, {}, true, created);
    report.SetQueryName(name);
    ASSERT_TRUE(report.Build());
    // An empty result from SaveAndCheck counts as a failure.
    ASSERT_FALSE(SaveAndCheck(*report.Document(), folder_, "sample.pdf").empty());

    const std::string text =
        RunTool("pdftotext",
                {"-enc", "UTF-8", QString::fromStdString(folder_.Path("sample.pdf")), "-"})
            .output;
    EXPECT_TRUE(Contains(text, name)) << text;
    EXPECT_TRUE(Contains(text, "Produced By: Ana Ruiz"));
    // The names are written as escaped bytes and compared with pdftotext's UTF-8 output.
    for (const char* accented : {"Pyrite, Navaj\xC3\xBAn", "Fluorite, M\xC3\xBCnstertal",
                                 "Aragonite, Molina de Arag\xC3\xB3n"})
        EXPECT_TRUE(Contains(text, accented)) << accented;
    // Guards that the query really returned a sizeable list, so the loop below checks many cells.
    ASSERT_GT(view.RowCount(), 20);
    int missing = 0;
    // Column 0 is left out; every other column's title and cells must appear in the text.
    for (int column = 1; column < view.ColumnCount(); ++column) {
        EXPECT_TRUE(Contains(text, view.Column(column).title)) << view.Column(column).title;
        for (int row = 0; row < view.RowCount(); ++row) {
            const std::string cell = view.CellText(row, column);
            // Every missing cell is counted, but only the first ten get their own failure line, to
            // keep the output short.
            if (!Contains(text, cell) && ++missing <= 10)
                ADD_FAILURE() << "row " << row << " column " << column << ": " << cell;
        }
    }
    EXPECT_EQ(missing, 0);
}

}  // namespace
