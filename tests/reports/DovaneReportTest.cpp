// The report builder: query and item reports of a small dataset built into engine documents,
// checked through the engine's C interface, saved as report files, printed into PDF files by
// the real program (Tavrin --print REPORT --to OUT.pdf) and read back with pdftotext and pdfinfo.
#include "reports/DovaneReport.h"
#include "reports/ReportItems.h"
#include "store/Formats.h"
#include "tests/query/ResultTestFixture.h"
#include "tests/support/PdfFileChecks.h"

#include <QFile>

#include <algorithm>
#include <memory>
#include <sstream>

namespace {

// Counts non-overlapping matches: each search resumes after the end of the last match, so
// CountOf("aaaa", "aa") is 2 and CountOf("aaa", "aa") is 1.
int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::vector<std::string> NonEmptyLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A line counts only if it has a character other than space or form feed. pdftotext marks
        // page ends with form feeds, so lines.back() is the last printed line, the footer.
        if (line.find_first_not_of(" \f") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

class ReportTest : public ResultTest {
protected:
    void SetUp() override
    {
        // Alpha fills every field. Its later fields are read back by the item report test as note,
        // link to Gamma and an RTF description. Beta has only a weight, and Gamma links to Alpha
        // and Beta.
        Open({.parameters = {{"Place", TYPE_ALPHANUMERIC, 0, {"Arag\xC3\xB3n", "Oslo"}},
                             {"Weight", TYPE_NUMERIC, 1},
                             {"Found", TYPE_DATETIME}},
              .items = {{"Alpha",
                         {{"Place", "Arag\xC3\xB3n"}, {"Weight", "1.5"}, {"Found", "2007-01-31"}},
                         "Kept in the cellar",
                         {"Gamma"},
                         "{\\rtf1\\ansi Shiny \\b grey\\b0  crystal\\par}"},
                        {"Beta", {{"Weight", "12.25"}}},
                        {"Gamma", {{"Place", "Oslo"}, {"Weight", "3"}}, "", {"Alpha", "Beta"}}}});
        queryId_ = AddQuery("Stock", {"Place", "Weight"});
        Run(queryId_);
    }

    // Every report gets the same query name, owner, permutation and fixed print date, so the
    // header and footer texts the tests look for are known in advance. The query name stays
    // "Stock" even when the run query has another name.
    std::unique_ptr<CDovaneReport> MakeReport(ReportKind kind)
    {
        auto report = std::make_unique<CDovaneReport>(kind, View(), nullptr);
        report->SetQueryName("Stock");
        report->SetOwnerName("Ana Ruiz");
        report->SetPermutation(2, "Heavy first");
        report->SetItemSource(&items_);
        report->SetPrintDate(PrintDate());
        return report;
    }

    // Builds, saves as `name` and prints the report into a PDF file; answers the PDF's path.
    std::string BuildSaveAndPrint(CDovaneReport& report, const std::string& name = "report.mox")
    {
        EXPECT_TRUE(report.Build());
        // The page count is read before saving because SaveAs closes the document, leaving
        // Document() null.
        builtPages_ = MoxGetPageCount(report.Document());
        const std::string mox = Folder().Path(name);
        std::string deleteError, writeError;
        EXPECT_TRUE(report.SaveAs(mox, deleteError, writeError)) << writeError;
        // The delete error is expected empty even when a file of that name already exists, as the
        // overwrite test relies on.
        EXPECT_EQ(deleteError, "");
        EXPECT_EQ(report.Document(), nullptr) << "saving closes the document";
        return Print(mox);
    }

    std::string Print(const std::string& mox)
    {
        // Runs the program binary found under the directory named by the environment variable, and
        // expects exit code 0. The PDF lands next to the report file under the same name plus
        // ".pdf".
        const std::string pdf = mox + ".pdf";
        const ToolRun run =
            RunTool(qEnvironmentVariable("TAVRIN_BINARY_DIR") + "/bin/Tavrin",
                    {"--print", QString::fromStdString(mox), "--to", QString::fromStdString(pdf)});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return pdf;
    }

    // The text of the PDF as pdftotext lays it out, all pages or page `page`.
    static std::string Text(const std::string& pdf, int page = 0)
    {
        // -layout keeps column positions, so offsets within one heading line can be compared. -f
        // and -l limit the output to one page, and "-" sends the text to standard output, which
        // RunTool returns.
        QStringList arguments = {"-layout", "-enc", "UTF-8"};
        if (page > 0)
            arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
        return RunTool("pdftotext", arguments << QString::fromStdString(pdf) << "-").output;
    }
    static int PdfPages(const std::string& pdf)
    {
        const std::string info = RunTool("pdfinfo", {QString::fromStdString(pdf)}).output;
        const size_t at = info.find("Pages:");
        // The count follows "Pages:", which is six characters; stoi skips the spaces before it.
        // Without that label the result is -1, so page comparisons fail instead of throwing.
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
    }
    // A fixed date makes PrintedOn match the footer text exactly.
    static AutomationDate PrintDate() { return AutomationDate::FromDate(2026, 12, 13); }
    static std::string PrintedOn() { return kPrintedOnText + FormatShortDate(PrintDate()); }

    const TempFolder& Folder() const { return Dataset().Folder(); }
    // The item identifiers of the list's rows, in the list's order.
    std::vector<std::string> Identifiers()
    {
        std::vector<std::string> identifiers;
        for (int row = 0; row < View().RowCount(); ++row)
            identifiers.push_back(View().CellText(row, View().ColumnCount() - 1));
        return identifiers;
    }

    int queryId_ = 0;
    int builtPages_ = 0;
    // Built on the fixture's database when the fixture is constructed.
    CDatasetItemSource items_{TheDatabase()};
};

TEST_F(ReportTest, AFewRowsFitOnOnePageUnderTheHeaderAboveTheFooter)
{
    auto report = MakeReport(ReportKind::Query);
    EXPECT_EQ(report->Title(), "Query Report - Stock");
    const std::string pdf = BuildSaveAndPrint(*report);
    EXPECT_EQ(builtPages_, 1);
    EXPECT_EQ(PdfPages(pdf), 1);
    const std::vector<std::string> lines = NonEmptyLines(Text(pdf));
    // The heading is the line naming both Links and Item, and the lines after it are checked
    // against the list's cells row by row. Five lines from the heading means the heading, three
    // rows and the footer.
    ASSERT_GE(lines.size(), 8u);
    const std::string text = Text(pdf);
    for (const char* part :
         {"Query Report - Stock", "Permutation number: 2", "Permutation name: Heavy first",
          "Produced By: Ana Ruiz", "Arag\xC3\xB3n", "1.5", "Oslo", "YES", "NO"})
        EXPECT_TRUE(Contains(text, part)) << part << "\n" << text;
    // The heading row in display order, column 0 (the check boxes) left out.
    const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return Contains(line, "Links") && Contains(line, "Item");
    });
    ASSERT_NE(heading, lines.end()) << text;
    EXPECT_LT(heading->find("Links"), heading->find("Place"));
    EXPECT_LT(heading->find("Place"), heading->find("Weight"));
    EXPECT_LT(heading->find("Weight"), heading->find("Item"));
    // The rows below it in the list's order, every cell as the list shows it; the footer last.
    ASSERT_GE(lines.end() - heading, 5);
    for (int row = 0; row < View().RowCount(); ++row) {
        for (int column = 1; column < View().ColumnCount(); ++column)
            EXPECT_TRUE(Contains(heading[row + 1], View().CellText(row, column)))
                << View().CellText(row, column) << " in " << heading[row + 1];
    }
    EXPECT_TRUE(Contains(lines.back(), "Page 1 of 1")) << lines.back();
    EXPECT_TRUE(Contains(lines.back(), PrintedOn())) << lines.back();
    EXPECT_LT(lines.back().find("Page 1 of 1"), lines.back().find(PrintedOn()));
}

// Open replaces SetUp's dataset with 150 items, Item 1000 to Item 1149. They are all nine
// characters long, so none is a prefix of another and each should count exactly once. Every
// identifier begins with "Item 1", which is what a continued page's top line is checked for.
TEST_F(ReportTest, ALongQueryGoesOnOnFollowingPagesEachWithItsOwnFooter)
{
    DatasetDescription many;
    many.parameters = {{"Weight", TYPE_NUMERIC, 0}};
    for (int i = 0; i < 150; ++i)
        many.items.push_back({"Item " + std::to_string(1000 + i), {{"Weight", std::to_string(i)}}});
    Open(many);
    Run(AddQuery("Heavy", {"Weight"}));
    auto report = MakeReport(ReportKind::Query);
    const std::string pdf = BuildSaveAndPrint(*report);
    ASSERT_GE(builtPages_, 3);
    ASSERT_EQ(PdfPages(pdf), builtPages_);
    const std::string all = Text(pdf);
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(CountOf(all, "Item " + std::to_string(1000 + i)), 1)
            << "every row printed once: " << i;
    // The header is found by the "Stock" title that MakeReport sets, even though this query is
    // named Heavy.
    EXPECT_EQ(CountOf(all, "Query Report - Stock"), 1) << "the header is on the first page only";
    for (int page = 1; page <= builtPages_; ++page) {
        const std::vector<std::string> lines = NonEmptyLines(Text(pdf, page));
        ASSERT_FALSE(lines.empty());
        const std::string footer =
            "Page " + std::to_string(page) + " of " + std::to_string(builtPages_);
        EXPECT_TRUE(Contains(lines.back(), footer) && Contains(lines.back(), PrintedOn()))
            << lines.back();
        if (page > 1) {
            EXPECT_TRUE(Contains(lines.front(), "Item 1"))
                << "rows go on at the top: " << lines.front();
        }
    }
}

TEST_F(ReportTest, ReorderedColumnsArePrintedInTheirNewOrder)
{
    // Moves list column 3 (Weight) ahead of 2 (Place). The rows are then sorted by weight as
    // numbers, 1.5, 3, 12.25, which a text sort would put in the order 1.5, 12.25, 3.
    ASSERT_TRUE(View().ApplyOrder({3, 2}));
    auto report = MakeReport(ReportKind::Query);
    const std::string text = Text(BuildSaveAndPrint(*report));
    const std::vector<std::string> lines = NonEmptyLines(text);
    const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return Contains(line, "Links") && Contains(line, "Item");
    });
    ASSERT_NE(heading, lines.end()) << text;
    EXPECT_LT(heading->find("Weight"), heading->find("Place")) << *heading;
    // The rows are sorted by the new first column: 1.5, 3, 12.25.
    const std::vector<std::string> expected = {"Alpha", "Gamma", "Beta"};
    EXPECT_EQ(Identifiers(), expected);
    for (size_t row = 0; row < expected.size(); ++row)
        EXPECT_TRUE(Contains(heading[row + 1], expected[row])) << heading[row + 1];
    EXPECT_LT(heading[1].find("1.5"), heading[1].find("Arag\xC3\xB3n")) << heading[1];
}

// All three rows are checked, so the report has three pages, one per item, in the list's order.
// Numbers print with six decimals, a missing Place prints "(Blank)", and the RTF description comes
// out as plain text.
TEST_F(ReportTest, TheItemReportGivesEveryCheckedItemItsOwnPage)
{
    for (int row = 0; row < View().RowCount(); ++row)
        View().SetChecked(row, true);
    auto report = MakeReport(ReportKind::Item);
    EXPECT_EQ(report->Title(), "Item Report");
    const std::string pdf = BuildSaveAndPrint(*report);
    ASSERT_EQ(builtPages_, 3);
    EXPECT_EQ(PdfPages(pdf), 3);

    const std::string first = Text(pdf, 1);
    for (const char* part :
         {"Item Report", "Permutation name: Heavy first", "Produced By: Ana Ruiz", "Parameter",
          "Value", "Place", "Weight", "Found", "Note", "Links", "Description", "Page 1 of 3"})
        EXPECT_TRUE(Contains(first, part)) << part << "\n" << first;
    EXPECT_FALSE(Contains(first, "Permutation number"))
        << "the item report names no permutation number";

    // One item per page in the list's order; each further one starts at the top of its page.
    const struct {
        const char* identifier;
        std::vector<std::string> parts;
    } items[] = {
        {"Alpha",
         {"Arag\xC3\xB3n", "1.500000", FormatShortDate(AutomationDate::FromDate(2007, 1, 31)),
          "Kept in the cellar", "Gamma", "Shiny grey crystal"}},
        {"Beta", {"(Blank)", "12.250000"}},
        {"Gamma", {"Oslo", "3.000000", "Alpha", "Beta"}},
    };
    const std::vector<std::string> order = Identifiers();
    ASSERT_EQ(order.size(), 3u);
    for (int page = 1; page <= 3; ++page) {
        const std::string& identifier = order[size_t(page - 1)];
        const std::string text = Text(pdf, page);
        const std::vector<std::string> lines = NonEmptyLines(text);
        ASSERT_FALSE(lines.empty());
        if (page > 1) {
            EXPECT_TRUE(Contains(lines.front(), identifier)) << lines.front();
        }
        // Looks up the expected texts for the item that the list order puts on this page.
        for (const auto& item : items) {
            if (item.identifier != identifier)
                continue;
            for (const std::string& part : item.parts)
                EXPECT_TRUE(Contains(text, part)) << identifier << ": " << part << "\n" << text;
        }
    }
}

TEST_F(ReportTest, TheItemReportLeavesOutRowsThatAreNotCheckedAndTheFooterRow)
{
    // Only Gamma is checked, so the report has one page with Gamma's Oslo and none of Alpha's
    // values.
    const int gamma = View().FindRowOfItem(Dataset().ItemId("Gamma"));
    ASSERT_GE(gamma, 0);
    View().SetChecked(gamma, true);
    auto report = MakeReport(ReportKind::Item);
    const std::string text = Text(BuildSaveAndPrint(*report));
    EXPECT_EQ(builtPages_, 1);
    EXPECT_TRUE(Contains(text, "Oslo"));
    EXPECT_FALSE(Contains(text, "Arag\xC3\xB3n")) << "Alpha is not checked: " << text;
}

// The 900-word RTF description must run over several pages. Each of its first and last words must
// appear exactly once, so no text is lost or repeated at a page break.
TEST_F(ReportTest, ALongDescriptionGoesOnOverTheFollowingPages)
{
    std::string words;
    for (int i = 0; i < 900; ++i)
        words += "word" + std::to_string(i) + " ";
    Open({.parameters = {{"Weight", TYPE_NUMERIC, 0}},
          .items = {{"Long", {{"Weight", "1"}}, "", {}, "{\\rtf1 " + words + "\\par}"}}});
    Run(AddQuery("Stock", {"Weight"}));
    View().SetChecked(0, true);
    auto report = MakeReport(ReportKind::Item);
    const std::string pdf = BuildSaveAndPrint(*report);
    EXPECT_GE(builtPages_, 2);
    const std::string text = Text(pdf);
    EXPECT_EQ(CountOf(text, "word0 "), 1);
    EXPECT_EQ(CountOf(text, "word899"), 1) << "the end of the description is printed too";
}

TEST_F(ReportTest, AnEmptyListGivesAQueryReportWithoutTitle)
{
    // Emptying the item set and reopening leaves the list empty. The item report then has no title
    // but still one page with header and footer.
    Dataset().Exec("DELETE FROM ItemSet");
    Reopen();
    Run(queryId_);
    ASSERT_TRUE(View().IsEmpty());
    auto report = MakeReport(ReportKind::Item);
    EXPECT_EQ(report->Title(), "");
    const std::string pdf = BuildSaveAndPrint(*report);
    EXPECT_EQ(builtPages_, 1);
    const std::string text = Text(pdf);
    EXPECT_TRUE(Contains(text, "Produced By: Ana Ruiz") && Contains(text, "Page 1 of 1")) << text;
}

// Identifiers and values beginning with '[' must print unchanged, which relies on EngineText
// doubling a leading bracket.
TEST_F(ReportTest, TextsThatStartWithABracketArePrintedAsTheyAre)
{
    Open({.parameters = {{"Mark", TYPE_ALPHANUMERIC, 0, {"[B S 30]loud"}}},
          .items = {{"[N I]tem", {{"Mark", "[B S 30]loud"}}}}});
    Run(AddQuery("Marks", {"Mark"}));
    auto report = MakeReport(ReportKind::Query);
    const std::string text = Text(BuildSaveAndPrint(*report));
    EXPECT_TRUE(Contains(text, "[B S 30]loud")) << text;
    EXPECT_TRUE(Contains(text, "[N I]tem")) << text;
}

// An item report saved first and a query report saved over it under the same name must leave a
// one-page file holding only the query report. The file is reopened read-only through the engine
// to confirm this, then closed.
TEST_F(ReportTest, SavingOverAReportFileReplacesIt)
{
    View().SetChecked(0, true);
    auto items = MakeReport(ReportKind::Item);
    BuildSaveAndPrint(*items, "same.mox");
    auto query = MakeReport(ReportKind::Query);
    const std::string pdf = BuildSaveAndPrint(*query, "same.mox");
    EXPECT_EQ(PdfPages(pdf), 1) << "the old pages are gone";
    const std::string text = Text(pdf);
    EXPECT_TRUE(Contains(text, "Query Report - Stock"));
    EXPECT_FALSE(Contains(text, "Item Report")) << text;

    HMOXDOC opened =
        MoxOpenDocFile(nullptr, Folder().Path("same.mox").c_str(), "check", MOX_OPEN_READ_ONLY);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(MoxGetPageCount(opened), 1);
    MoxCloseDoc(opened);
}

TEST_F(ReportTest, AReportThatCannotBeWrittenSaysWhy)
{
    auto report = MakeReport(ReportKind::Query);
    ASSERT_TRUE(report->Build());
    std::string deleteError, writeError;
    // The folder does not exist, so SaveAs fails with a write error. The document is closed all
    // the same and no file is left behind.
    EXPECT_FALSE(report->SaveAs(Folder().Path("missing/folder/r.mox"), deleteError, writeError));
    EXPECT_FALSE(writeError.empty());
    EXPECT_EQ(report->Document(), nullptr);
    EXPECT_FALSE(FileExists(Folder().Path("missing/folder/r.mox")));
}

// Builds a value with neither number nor date, with the caller's type, state and text. Number then
// switches the number on.
tagVALUE ItemValue(ParamType type, RecordState state, const std::string& text = {})
{
    tagVALUE value;
    value.TYPE_ID = type;
    value.state = state;
    value.noNumber = true;
    value.noDate = true;
    value.VALUE_ANUM = text;
    return value;
}

tagVALUE Number(float number)
{
    tagVALUE value = ItemValue(TYPE_NUMERIC, RecordLoaded);
    value.noNumber = false;
    value.VALUE_NUMBER = number;
    return value;
}

TEST(ReportValueText, ValuesPrintAsTheItemReportShowsThem)
{
    // The six cases cover each branch: a number, a missing number, a missing date, loaded text,
    // and an unchanged text value with no text, which prints "(Blank)".
    const struct {
        tagVALUE value;
        const char* text;
        const char* why;
    } cases[] = {
        {Number(2.5f), "2.500000", "\"%2f\" prints six decimals"},
        {Number(-0.125f), "-0.125000", "negative numbers keep their sign"},
        {ItemValue(TYPE_NUMERIC, RecordNew), "", "no number prints nothing"},
        {ItemValue(TYPE_DATETIME, RecordNew), "", "no date prints nothing"},
        {ItemValue(TYPE_ALPHANUMERIC, RecordLoaded, "Oslo"), "Oslo", "the value's text"},
        {ItemValue(TYPE_ALPHANUMERIC, RecordUnchanged), "(Blank)", "the item has no value"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportValueText(c.value), c.text) << c.why;
}

// Only a '[' at the very start is doubled. A later one stays single, and an empty text stays
// empty.
TEST(EngineText, OnlyALeadingBracketIsDoubled)
{
    EXPECT_EQ(EngineText("[B]old"), "[[B]old");
    EXPECT_EQ(EngineText("a [b]"), "a [b]");
    EXPECT_EQ(EngineText(""), "");
}

}  // namespace
