// The CSV and the PDF report of every stored query are the same bytes whether the program's
// connection kept its result table and rewrote the rows of the items saved since, or a fresh
// connection made the table anew (the headless commands' run): on the sample and on a generated
// dataset of a few hundred items with ties in the sort order, footers and links.
#include "cli/QueryCsv.h"
#include "platform/MessageBox.h"
#include "query/DovaneView.h"
#include "query/QueryRun.h"
#include "query/StoredQueryRun.h"
#include "reports/PDFExport.h"
#include "store/DovaneDatabase.h"
#include "store/ItemStore.h"
#include "tests/support/DatasetFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <map>
#include <random>

namespace {

struct Export {
    std::string csv;
    std::string pdf;
};
using Exports = std::map<std::string, Export>;

// A fixed moment for the report's date line, so that two reports compare byte for byte.
std::tm ReportTime()
{
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 13;
    time.tm_hour = 12;
    return time;
}

bool ExportOf(const CDovaneView& view, const std::string& name, const std::string& pdfPath,
              Export& out)
{
    out.csv = ResultListCsv(view);
    const PdfReportRequest request{.path = pdfPath,
                                   .queryName = name,
                                   .permutationNumber = 1,
                                   .permutationName = {},
                                   .allItems = true};
    const PdfSaveResult saved = WritePdfReport(request, &view, ReportTime());
    out.pdf = saved == PdfSaveResult::Saved ? ReadWholeFile(pdfPath) : std::string("no report");
    return true;
}

// The stored queries of the dataset file, read without the program.
std::vector<std::pair<int, std::string>> StoredQueries(const std::string& path)
{
    std::vector<std::pair<int, std::string>> queries;
    sqlite3* db = nullptr;
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "SELECT QUERY_ID, QUERY_NAME FROM Queries WHERE IS_TEMPORARY = 0 "
                           "ORDER BY QUERY_ID",
                           -1, &rows, nullptr) == SQLITE_OK) {
        while (sqlite3_step(rows) == SQLITE_ROW)
            queries.emplace_back(sqlite3_column_int(rows, 0),
                                 reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)));
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return queries;
}

// A few items edited, one deleted and one added through the items store, as the Items screen
// saves them.
void SaveSomeItemChanges(std::mt19937& random)
{
    CItemStore& items = TheDatabase().Items();
    ASSERT_TRUE(items.LoadItems());
    const auto pick = [&random](size_t count) {
        return size_t(std::uniform_int_distribution<size_t>(0, count - 1)(random));
    };
    for (int edit = 0; edit < 6; ++edit) {
        ASSERT_TRUE(items.ShowItem(int(pick(items.Items().size()))));
        const int32_t id = items.Current().ITEM_ID;
        items.LoadItemValues(id);
        items.LoadLinks(id);
        if (edit == 0) {
            items.DeleteItem(true);
        } else if (edit == 1) {
            items.CreateItem(true);  // a copy of the item, with its values
        } else {
            for (const tagVALUE& value : items.ItemValues()) {
                if (value.TYPE_ID == TYPE_NUMERIC) {
                    ASSERT_TRUE(
                        items.SetItemValue(value.PROPERTY_ID, std::to_string(pick(40)) + ".5"));
                }
            }
            items.SetItemText(items.Current().ITEM_IDENTIFIER + " edited", "");
        }
        ASSERT_TRUE(items.SaveItems());
        if (!IsRemoved(items.Current().state)) {
            const int32_t saved = items.Current().ITEM_ID;
            ASSERT_TRUE(items.SaveItemValues(saved));
            ASSERT_TRUE(items.SaveLinks(saved));
        }
        ASSERT_TRUE(items.LoadItems());
    }
}

// The program's run: the dataset open, every query run once (the table is made), items saved,
// then every query run again over the kept table brought up to date.
void ExportOverTheKeptTable(const std::string& path, const TempFolder& folder, Exports& exports)
{
    ScriptedMessages messages;
    TheDatabase().SetCurrentDatasetPath(path);
    ASSERT_TRUE(TheDatabase().OpenDataset(path));
    TheDatabase().RunFirstLoads();
    CDovaneView view(TheDatabase());
    const auto queries = StoredQueries(path);
    ASSERT_FALSE(queries.empty());
    ASSERT_TRUE(RunQuery(view, QueryRun(queries.front().first)).outcome);
    std::mt19937 random(7);
    SaveSomeItemChanges(random);
    int rewritten = 0;
    for (const auto& [id, name] : queries) {
        const QueryRunResult run = RunQuery(view, QueryRun(id));
        ASSERT_TRUE(run.outcome) << name << ": " << run.outcome.FirstText();
        rewritten += view.ResultTable().LastUpdate() == CResultTableBuilder::Update::RowsRewritten;
        EXPECT_NE(view.ResultTable().LastUpdate(), CResultTableBuilder::Update::Rebuilt) << name;
        ExportOf(view, name, folder.Path("kept.pdf"), exports[name]);
    }
    EXPECT_EQ(rewritten, 1) << "the first run rewrote the saved items' rows, the others took them";
    TheDatabase().CloseDataset();
}

// The headless commands' run: a fresh connection per query, the table made anew.
void ExportOverAFreshTable(const std::string& path, const TempFolder& folder, Exports& exports)
{
    for (const auto& [id, name] : StoredQueries(path)) {
        std::string error;
        ASSERT_TRUE(RunStoredQuery(
            TheDatabase(), path, name,
            [&](const CDovaneView& view, std::string&) {
                return ExportOf(view, name, folder.Path("fresh.pdf"), exports[name]);
            },
            error))
            << error;
    }
}

void ExpectTheSameBytes(const std::string& path, const TempFolder& folder)
{
    Exports kept;
    ExportOverTheKeptTable(path, folder, kept);
    Exports fresh;
    ExportOverAFreshTable(path, folder, fresh);
    ASSERT_EQ(kept.size(), fresh.size());
    for (const auto& [name, exported] : fresh) {
        EXPECT_EQ(kept[name].csv, exported.csv) << name;
        EXPECT_TRUE(kept[name].pdf == exported.pdf) << name << ": the PDF reports differ";
        EXPECT_GT(exported.csv.size(), 100u) << name;
    }
}

// Three hundred items: a short choice list (many ties in the sort order), numbers with repeats,
// dates, gaps, links; queries sorted on ties, with footers, conditions and deleted items.
DatasetDescription GeneratedDataset()
{
    DatasetDescription description{
        .parameters = {{"Kind", TYPE_ALPHANUMERIC, 0, {"Ore", "Gem", "Rock"}},
                       {"Mass", TYPE_NUMERIC, 1},
                       {"Found", TYPE_DATETIME},
                       {"Price", TYPE_NUMERIC, 2}}};
    std::mt19937 random(11);
    const auto pick = [&random](int count) {
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    };
    const char* kinds[] = {"Ore", "Gem", "Rock"};
    for (int i = 0; i < 300; ++i) {
        FixtureItem item{.identifier = "Piece " + std::to_string(pick(120))};
        if (pick(6) != 0)
            item.values.push_back({"Kind", kinds[pick(3)]});
        if (pick(5) != 0)
            item.values.push_back({"Mass", std::to_string(pick(20)) + ".5"});
        if (pick(4) != 0)
            item.values.push_back({"Found", "20" + std::to_string(10 + pick(10)) + "-0" +
                                                std::to_string(1 + pick(9)) + "-1" +
                                                std::to_string(pick(10))});
        if (pick(3) != 0)
            item.values.push_back({"Price", std::to_string(pick(30))});
        if (i > 0 && pick(10) == 0)
            item.links.push_back(description.items[size_t(pick(i))].identifier);
        description.items.push_back(item);
    }
    return description;
}

void AddQuery(const TestDataset& dataset, const std::string& name,
              const std::vector<std::string>& sorted, const std::string& footerColumn)
{
    dataset.Exec("INSERT INTO Queries (QUERY_NAME, IS_TEMPORARY, USER_ORDER) VALUES ('" + name +
                 "', 0, 0)");
    const std::string id = std::to_string(int(dataset.Number("SELECT MAX(QUERY_ID) FROM Queries")));
    for (size_t i = 0; i < sorted.size(); ++i) {
        const std::string property = std::to_string(dataset.ParameterId(sorted[i]));
        dataset.Exec("INSERT INTO Viewable (QUERY_ID, PROPERTY_ID) VALUES (" + id + ", " +
                     property + ")");
        dataset.Exec("INSERT INTO SortOrder (QUERY_ID, PROPERTY_ID, SORT_ORDER) VALUES (" + id +
                     ", " + property + ", " + std::to_string(i) + ")");
    }
    if (!footerColumn.empty())
        dataset.Exec("INSERT INTO Footer (QUERY_ID, PROPERTY_ID, FORMULA_ID) VALUES (" + id + ", " +
                     std::to_string(dataset.ParameterId(footerColumn)) + ", 1)");
}

TEST(KeptTableExport, EveryStoredQueryOfTheSampleExportsTheSameBytes)
{
    TempFolder folder;
    const std::string path = folder.Path("sample.tvd");
    ASSERT_TRUE(
        QFile::copy(QDir(qEnvironmentVariable("TAVRIN_TEMPLATE_DIR")).filePath("sample.tvd"),
                    QString::fromStdString(path)));
    QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner);
    ExpectTheSameBytes(path, folder);
}

TEST(KeptTableExport, EveryStoredQueryOfAGeneratedDatasetExportsTheSameBytes)
{
    const TestDataset dataset(GeneratedDataset());
    // Ties: a three-value kind first, so the order within a kind is the table's own.
    AddQuery(dataset, "By kind", {"Kind"}, "Mass");
    AddQuery(dataset, "By kind and mass", {"Kind", "Mass", "Found"}, "Price");
    AddQuery(dataset, "Everything", {"Found", "Price", "Mass", "Kind"}, "");
    ExpectTheSameBytes(dataset.Path(), dataset.Folder());
}

}  // namespace
