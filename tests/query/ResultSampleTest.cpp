// The result screen on the sample dataset: each stored query chosen in the index shows exactly
// the columns, rows and cell texts that the headless CSV export writes for it, and the screen is
// photographed with the query that has colours and footers.
#include "cli/QueryCsv.h"
#include "platform/MessageBox.h"
#include "query/QueryStore.h"
#include "query/StoredQueryRun.h"
#include "query/ui/DovaneQueryView.h"
#include "query/ui/QueryContent.h"
#include "query/ui/QueryIndex.h"
#include "store/DovaneDatabase.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestQuerySession.h"
#include "tests/support/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QHeaderView>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Works on a copy of the template sample in the temp folder, so no test writes to the template
// itself.
std::string SampleCopy(const TempFolder& folder)
{
    const QString sample = QDir(qEnvironmentVariable("TAVRIN_TEMPLATE_DIR")).filePath("sample.tvd");
    const std::string copy = folder.Path("sample.tvd");
    QFile::copy(sample, QString::fromStdString(copy));
    // Whatever permissions the copy came with, the owner can now read and write it.
    QFile::setPermissions(QString::fromStdString(copy), QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

// The list as the screen shows it, in CSV: the titles left to right on screen without the
// check box column, then every row's cell texts as a screen reader reads them.
std::string ShownCsv(CQueryContent& list)
{
    QAccessibleInterface* table = FreshAccessible(&list);
    QHeaderView* header = list.horizontalHeader();
    std::string csv;
    // Builds one CRLF-ended CSV line from visual 1 onward; textOf receives the logical column, so
    // fields follow the order on screen.
    const auto line = [&](const std::function<std::string(int)>& textOf) {
        for (int visual = 1; visual < header->count(); ++visual) {
            csv += (visual > 1 ? "," : "") + CsvField(textOf(header->logicalIndex(visual)));
        }
        csv += "\r\n";
    };
    // The title line uses the accessible column descriptions.
    line([&](int column) {
        return table->tableInterface()->columnDescription(column).toStdString();
    });
    for (int row = 0; row < table->tableInterface()->rowCount(); ++row) {
        line([&](int column) {
            return table->tableInterface()
                ->cellAt(row, column)
                ->text(QAccessible::Name)
                .toStdString();
        });
    }
    return csv;
}

TEST(ResultSample, EachStoredQueryShowsWhatTheCsvExportWrites)
{
    TempFolder folder;
    const std::string dataset = SampleCopy(folder);
    const std::vector<std::string> names{"Whole collection", "Heavy ore minerals",
                                         "Hard coloured stones", "Bought 2015 to 2019"};
    std::map<std::string, std::string> exported;
    for (const std::string& name : names) {
        std::string error;
        // First pass: each query runs headless and its CSV export is kept by name, to be compared
        // with the screen later.
        ASSERT_TRUE(RunStoredQuery(
            TheDatabase(), dataset, name,
            [&](const CDovaneView& view, std::string&) {
                exported[name] = ResultListCsv(view);
                return true;
            },
            error))
            << error;
    }

    ScriptedMessages messages;
    TheDatabase().SetCurrentDatasetPath(dataset);
    ASSERT_TRUE(TheDatabase().OpenDataset(dataset));
    TheDatabase().RunFirstLoads();
    EXPECT_TRUE(TestQuerySession().Queries().LoadQueries());
    // The first query is made current before the screen is built.
    TestQuerySession().Queries().SetCurrentIndex(0);
    CDovaneQueryView screen(TestQuerySession());
    screen.resize(1200, 500);
    screen.show();
    screen.OnActivateView(true);
    CQueryIndex& index = *screen.Index();
    // The index must list exactly the four stored queries.
    ASSERT_EQ(index.topLevelItemCount(), int(names.size()));
    for (int row = 0; row < index.topLevelItemCount(); ++row) {
        const std::string name = index.topLevelItem(row)->text(0).toStdString();
        // Choosing an index item shows that query; its shown CSV must equal the headless export of
        // the same name.
        index.setCurrentItem(index.topLevelItem(row));
        EXPECT_EQ(ShownCsv(*screen.Content()), exported[name]) << name;
        if (name == "Whole collection")
            screen.grab().save(QDir(qEnvironmentVariable("TAVRIN_BINARY_DIR"))
                                   .filePath("result-screen-sample.png"));
    }
    TheDatabase().CloseDataset();
}

// The sample's "Hard coloured stones" excludes two colours (its colour condition is negated): the
// query editor's text for it says so instead of reading as the colours it keeps out.
TEST(ResultSample, TheSamplesNegatedColourConditionReadsAllBut)
{
    TempFolder folder;
    const std::string dataset = SampleCopy(folder);
    ScriptedMessages messages;
    TheDatabase().SetCurrentDatasetPath(dataset);
    ASSERT_TRUE(TheDatabase().OpenDataset(dataset));
    TheDatabase().RunFirstLoads();
    CDovaneQuery& queries = TestQuerySession().Queries();
    ASSERT_TRUE(queries.LoadQueries());
    // -1 marks the query as not found, and the assertion below stops the test in that case.
    int32_t queryId = -1;
    for (const tagQUERY& query : queries.Queries())
        if (query.QUERY_NAME == "Hard coloured stones")
            queryId = query.QUERY_ID;
    ASSERT_GE(queryId, 0);
    ASSERT_TRUE(queries.LoadConditions(queryId));
    std::vector<std::string> shown;
    // The condition texts as ShownCondition gives them with false; one of them must read "All but:
    // Colourless, White".
    for (int index = 0; index < int(queries.Conditions().size()); ++index)
        shown.push_back(queries.ShownCondition(index, false));
    EXPECT_NE(std::find(shown.begin(), shown.end(), "All but: Colourless, White"), shown.end())
        << ::testing::PrintToString(shown);
    TheDatabase().CloseDataset();
}

TEST(ResultSample, AReadOnlyDatasetIsQueriedAndLeftByteForByte)
{
    TempFolder folder;
    const std::string dataset = SampleCopy(folder);
    // The copy becomes read-only for everyone, and its bytes are taken before any query runs.
    QFile::setPermissions(QString::fromStdString(dataset),
                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const std::string before = ReadWholeFile(dataset);
    std::string error;
    int headlessRows = 0;
    ASSERT_TRUE(RunStoredQuery(
        TheDatabase(), dataset, "Whole collection",
        [&](const CDovaneView& view, std::string&) {
            headlessRows = view.RowCount();
            return true;
        },
        error))
        << error;
    EXPECT_GT(headlessRows, 0);

    ScriptedMessages messages;
    TheDatabase().SetCurrentDatasetPath(dataset);
    const Outcome opened = TheDatabase().OpenDataset(dataset);
    ASSERT_TRUE(opened && opened.Messages().empty()) << opened.FirstText();
    // Opening must succeed with no messages and give a read-only connection.
    ASSERT_TRUE(TheDatabase().Connection().IsReadOnly());
    TheDatabase().RunFirstLoads();
    EXPECT_TRUE(TestQuerySession().Queries().LoadQueries());
    TestQuerySession().Queries().SetCurrentIndex(0);
    {
        CDovaneQueryView screen(TestQuerySession());
        screen.show();
        screen.OnActivateView(true);
        for (int row = 0; row < screen.Index()->topLevelItemCount(); ++row) {
            screen.Index()->setCurrentItem(screen.Index()->topLevelItem(row));
            // Every stored query must still return rows on the read-only file.
            EXPECT_GT(screen.Engine().RowCount(), 0) << row;
        }
        screen.OnActivateView(false);
    }
    EXPECT_TRUE(messages.Texts().empty());
    TheDatabase().CloseDataset();
    // The file is byte for byte what it was before.
    EXPECT_EQ(ReadWholeFile(dataset), before);
    // The owner gets write permission back on the copy.
    QFile::setPermissions(QString::fromStdString(dataset), QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace
