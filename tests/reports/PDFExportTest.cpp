// The report CPDFExport builds from a result list: which rows and columns it takes, the page
// size, the positions of the title block and the table, the cell colours and the document
// information, each read back from the saved file.
#include "tests/reports/ExportFixture.h"

#include <gtest/gtest.h>

namespace {

// Each channel is 0xC8, so byte order does not matter and ColourOperands writes 200/255 for all
// three, "0.784314 0.784314 0.784314".
constexpr COLORREF kGrey = 0xC8C8C8;
constexpr COLORREF kBlack = 0x000000;

// The exported columns of the fixture's query: Links, Place, Weight, Item.
constexpr int kLinksX = 53;
// Each column starts where the one before it ends. The widths 47, 92 and 56 are what the tests
// expect CellWidth to give for 5, 10 and 6 characters, so Place starts at 100, Weight at 192 and
// Item at 248.
constexpr int kPlaceX = 53 + 47;        // Links: 5 characters ("Links")
constexpr int kWeightX = kPlaceX + 92;  // Place: 10 characters ("Münstertal")
constexpr int kItemX = kWeightX + 56;   // Weight: 6 characters ("Weight")

TEST_F(ExportTest, TheCheckedFormTakesTheCheckedRowsOnAPageSizedForTheWholeList)
{
    Run(QueryId());
    // The expected rows come from the view's own row of Beta, not from the order the items were
    // added in.
    const int beta = View().FindRowOfItem(Dataset().ItemId("Beta"));
    View().SetChecked(beta, true);
    // Each case gives the rows Build must export, the texts pdftotext must find, and the texts
    // that must be absent from that form of the report.
    const struct {
        const char* why;
        bool allItems;
        std::vector<int> rows;
        std::vector<std::string> shown;
        std::vector<std::string> left;
    } cases[] = {
        {"all items: every row", true, {0, 1, 2}, {"Alpha", "Beta", "Gamma"}, {}},
        {"checked items: one row, the page still as high as three",
         false,
         {beta},
         {"Beta"},
         {"Alpha", "Gamma"}},
    };
    for (const auto& c : cases) {
        auto report = MakeReport(c.allItems);
        ASSERT_TRUE(report->Build()) << c.why;
        EXPECT_EQ(report->PageHeight(), 250) << c.why;  // 20 x 3 + 190
        EXPECT_EQ(report->ExportedRows(), c.rows) << c.why;
        // Each form is saved under its own name, so PageText below reads the file this case has
        // just written.
        const std::string file = Saved(*report, c.allItems ? "all.pdf" : "checked.pdf");
        EXPECT_TRUE(
            Contains(file, "/MediaBox [ 0 0 " + std::to_string(report->PageWidth()) + " 250 ]"))
            << c.why;
        const std::string text = PageText(Folder().Path(c.allItems ? "all.pdf" : "checked.pdf"));
        for (const std::string& shown : c.shown)
            EXPECT_TRUE(Contains(text, shown)) << c.why << ": " << shown << "\n" << text;
        // Rows outside the checked set must not reach the page, even though the page height still
        // allows for them.
        for (const std::string& left : c.left)
            EXPECT_FALSE(Contains(text, left)) << c.why << ": " << left << "\n" << text;
    }
}

TEST_F(ExportTest, ColumnsAreAsWideAsTheirLongestTextAndThePageFollowsThem)
{
    Run(QueryId());
    auto report = MakeReport(true);
    ASSERT_TRUE(report->Build());
    // Links ("Links"), Place ("Münstertal", counted in characters, not bytes), Weight (its
    // title beats "12.3"), Item ("Alpha", "Gamma").
    EXPECT_EQ(report->ColumnUnits(), (std::vector<int>{5, 10, 6, 5}));
    // The Place column is 10 characters wide because "Münstertal" has ten characters even though
    // it takes more bytes.
    EXPECT_EQ(CPDFExport::CellWidth(10), 92);
    // S = 26 + 4 columns; W = 9 x 30 - 15 + 80.
    EXPECT_EQ(report->PageWidth(), 335);
    const std::string file = Saved(*report);
    // The header row is one band, so every header cell shares this bottom edge and only its x and
    // width differ.
    const int header = report->HeaderBottom();
    // The grey header boxes check the derived positions directly: Place at 100 with width 92, and
    // Item at 248 with width 47.
    EXPECT_TRUE(Contains(file, CellBox(kGrey, kPlaceX, header, 92)));
    EXPECT_TRUE(Contains(file, CellBox(kGrey, kItemX, header, 47)));
}

TEST_F(ExportTest, APageNeverCutsOffTheTable)
{
    // One long text makes the table wider than the page the width rule gives.
    Run(QueryId());
    const int itemColumn = View().ColumnCount() - 1;
    // The item column is the view's last column, so row 0's item text becomes 60 characters and
    // its cell widens the table.
    View().SetCellText(0, itemColumn, std::string(60, 'x'));
    auto report = MakeReport(true);
    ASSERT_TRUE(report->Build());
    // The table's right edge is TableLeft plus the width of every cell, and the page must reach at
    // least that far.
    int right = CPDFExport::TableLeft();
    for (int units : report->ColumnUnits())
        right += CPDFExport::CellWidth(units);
    EXPECT_GE(report->PageWidth(), right);
    Saved(*report);
}

TEST_F(ExportTest, TheTitleBlockAndTheHeaderRowMoveDownForAPermutationName)
{
    Run(QueryId());
    const struct {
        const char* why;
        std::string permutationName;
        // The distances are measured down from the page top. Adding a permutation name pushes
        // Produced By and the header 20 lower.
        int producedBy;  // below the top
        int headerBottom;
    } cases[] = {
        {"without a name the Produced By line takes its place", "", 70, 110},
        {"with a name", "Heaviest first", 90, 130},
    };
    for (const auto& c : cases) {
        auto report = MakeReport(true, c.permutationName);
        ASSERT_TRUE(report->Build());
        // All y positions below are relative to the page height, and x positions to the page's
        // middle, so the cases do not depend on the page size.
        const int h = report->PageHeight();
        const int middle = report->PageWidth() / 2;
        EXPECT_EQ(report->ProducedByY(), h - c.producedBy) << c.why;
        EXPECT_EQ(report->HeaderBottom(), h - c.headerBottom) << c.why;
        const std::string file = Saved(*report);
        EXPECT_TRUE(Contains(file, TextRun(middle - 30, h - 20, 0xFF0000, "F1", 24) + "Stock) Tj"))
            << c.why;
        EXPECT_TRUE(Contains(file, TextRun(middle - 70, h - 50, kBlack, "F1", 14) +
                                       "Permutation number: 2) Tj"))
            << c.why;
        // Comparing against whether the name is empty checks both ways: the line appears with a
        // name and is missing without one.
        EXPECT_EQ(Contains(file, TextRun(middle - 70, h - 70, kBlack, "F1", 14) +
                                     "Permutation name: Heaviest first) Tj"),
                  !c.permutationName.empty())
            << c.why;
        EXPECT_TRUE(Contains(file, TextRun(middle - 70, h - c.producedBy, kBlack, "F1", 14) +
                                       "Produced By: Ana Ruiz) Tj"))
            << c.why;
        EXPECT_TRUE(Contains(file, CellBox(kGrey, kLinksX, h - c.headerBottom, 47)));
        // Cell text starts 4 to the right of and 4 above the cell's corner, in F2 at 12 points.
        // With a name, Links is written at (57, h - 126).
        EXPECT_TRUE(Contains(file, TextRun(kLinksX + 4, h - c.headerBottom + 4, kBlack, "F2", 12) +
                                       "Links) Tj"));
        // The first data row lies right under the header row.
        EXPECT_TRUE(Contains(
            file, TextRun(kItemX + 4, h - c.headerBottom - 20 + 4, kBlack, "F2", 12) + "Alpha) Tj"))
            << c.why;
    }
}

TEST_F(ExportTest, CellsTakeTheirOwnColoursThenTheItemsThenTheColumnsThenTheDefaults)
{
    const COLORREF columnText = 0x112233, columnFill = 0x445566;
    const COLORREF itemText = 0x0A0B0C, itemFill = 0x7080F0;
    const COLORREF cellText = 0x00FF00, cellFill = 0x20E0A0;
    const COLORREF defaultText = 0x302010, defaultFill = 0xFAFBFC;
    const int alpha = Dataset().ItemId("Alpha");
    const int beta = Dataset().ItemId("Beta");
    // Writes one row into the Colors table. An empty `more` fills only OBJECT_ID, while a
    // non-empty one also supplies OBJECT_ID2 and OBJECT_ID3 through its leading comma.
    const auto colours = [&](int type, int object, const std::string& more, COLORREF text,
                             COLORREF fill) {
        Dataset().Exec("INSERT INTO Colors (OBJECT_TYPE, OBJECT_ID" +
                       std::string(more.empty() ? "" : ", OBJECT_ID2, OBJECT_ID3") +
                       ", COLOR_FG, COLOR_BG) VALUES (" + std::to_string(type) + ", " +
                       std::to_string(object) + more + ", " + std::to_string(text) + ", " +
                       std::to_string(fill) + ")");
    };
    // Colours for a column go by the parameter's id, and colours for an item by the item's id,
    // each under its own object type.
    colours(0, Dataset().ParameterId("Place"), "", columnText, columnFill);
    colours(2, alpha, "", itemText, itemFill);
    colours(4, beta, ", 2, " + std::to_string(QueryId()), cellText, cellFill);  // Beta's Place cell
    // The colours are stored before the query runs and the cell colours are then loaded for this
    // query. The defaults are set last, after both.
    Run(QueryId());
    View().Changes().LoadCellColours(QueryId());
    View().SetDefaultColours(defaultFill, defaultText);
    auto report = MakeReport(true);
    ASSERT_TRUE(report->Build());
    const std::string file = Saved(*report);
    // Data rows are 20 high and hang under the header, so row r's bottom is HeaderBottom - 20 × (r
    // + 1); row 0 sits 20 below the header.
    const auto bottomOf = [&](int item) {
        return report->HeaderBottom() - 20 * (View().FindRowOfItem(item) + 1);
    };
    const int gamma = Dataset().ItemId("Gamma");
    const struct {
        const char* why;
        int item;
        int x;
        int width;
        COLORREF text;
        COLORREF fill;
    } cases[] = {
        {"a cell's own colours", beta, kPlaceX, 92, cellText, cellFill},
        {"the item's colours over the column's", alpha, kPlaceX, 92, itemText, itemFill},
        {"the item's colours in every column", alpha, kItemX, 47, itemText, itemFill},
        {"the column's colours", gamma, kPlaceX, 92, columnText, columnFill},
        {"the defaults elsewhere", gamma, kWeightX, 56, defaultText, defaultFill},
        {"the defaults beside a coloured cell", beta, kWeightX, 56, defaultText, defaultFill},
    };
    for (const auto& c : cases) {
        const int bottom = bottomOf(c.item);
        // Every cell is stroked in black before its fill, so the black stroke operands must come
        // straight before the expected fill box.
        EXPECT_TRUE(Contains(file, ColourOperands(kBlack) + " RG\r\n" +
                                       CellBox(c.fill, c.x, bottom, c.width)))
            << c.why;
        // Only the start of the run is matched, which fixes the text colour without depending on
        // the cell's text.
        EXPECT_TRUE(Contains(file, TextRun(c.x + 4, bottom + 4, c.text, "F2", 12))) << c.why;
    }
}

TEST_F(ExportTest, TheDocumentNamesTheReportItsMakerAndTheDateAndOpensFitted)
{
    Run(QueryId());
    auto report = MakeReport(true);
    ASSERT_TRUE(report->Build());
    const std::string file = Saved(*report);
    // Objects 1, 2 and 3 of the saved file are read as plain text. The title, creator and creation
    // date are expected in object 2.
    const std::string info = ObjectText(file, 2);
    EXPECT_TRUE(Contains(info, "/Title (Tavrin report for Query Report - Stock)")) << info;
    EXPECT_TRUE(Contains(info, "/Creator (Ana Ruiz)")) << info;
    EXPECT_TRUE(Contains(info, "/CreationDate (D:20261211090507)")) << info;
    EXPECT_TRUE(Contains(ObjectText(file, 1), "/PageMode /UseOutlines"));
    EXPECT_TRUE(Contains(ObjectText(file, 3), "/FitWindow true"));
    // One page, nothing to follow.
    EXPECT_EQ(report->Document()->GetPages()->GetCount(), 1);
    // With no annotations on the single page, there is nothing to follow.
    EXPECT_FALSE(Contains(file, "/Annots"));
    const std::string pdfinfo =
        RunTool("pdfinfo", {QString::fromStdString(Folder().Path("report.pdf"))}).output;
    EXPECT_TRUE(Contains(pdfinfo, "Tavrin report for Query Report - Stock")) << pdfinfo;
}

TEST_F(ExportTest, AnAllLatinReportIsTheSameWithTheInstalledFontsAsWithTheStandardFontsAlone)
{
    // Accented letters, typographic quotes, a dash and the euro sign all fit Windows-1252: the
    // report keeps the standard fonts and the bytes they always gave, whatever is installed.
    Run(QueryId());
    View().SetCellText(0, View().ColumnCount() - 1,
                       "\xE2\x80\x9C"
                       "Alpha\xE2\x80\x9D \xE2\x80\x93 12 \xE2\x82\xAC");
    // Both reports come from the same list. The second loses its font source, so it can use only
    // the standard fonts.
    auto installed = MakeReport(true);  // the installed fonts, as the program saves
    auto standardOnly = MakeReport(true);
    standardOnly->SetFontSource(nullptr);
    ASSERT_TRUE(installed->Build());
    ASSERT_TRUE(standardOnly->Build());
    const std::string withFonts = Saved(*installed, "installed.pdf");
    // The two saves must match byte for byte, which shows that the installed fonts left an
    // all-Latin report untouched.
    EXPECT_EQ(withFonts, Saved(*standardOnly, "standard.pdf"));
    // No composite font is written; the text uses the standard Courier font as it is.
    EXPECT_FALSE(Contains(withFonts, "/Type0"));
    EXPECT_TRUE(Contains(withFonts, "/BaseFont /Courier\r\n"));
}

TEST_F(ExportTest, NothingIsBuiltWithoutAListOrWithoutColumns)
{
    // Without a view there is no list, so Build fails before anything is laid out.
    CPDFExport withoutList(Folder().Path("none.pdf"), nullptr, nullptr, "t", "u", 1, {}, true,
                           Created());
    EXPECT_FALSE(withoutList.Build());
    // A model that was never filled has no header, as a query that met nothing.
    auto report = MakeReport(true);
    // The fixture's query was never run here, so the model has no header; Build fails and the
    // document stays without pages.
    EXPECT_FALSE(report->Build());
    EXPECT_EQ(report->Document()->GetPages()->GetCount(), 0);
}

}  // namespace
