// The headless item export and import, run as a user scripts them: the real program, no display.
// The sample dataset makes the round trip byte for byte (and its stored queries, copied over,
// answer alike); a table of files gives each exit status and last line; refusals leave the
// dataset as it was.
#include "cli/CommandLine.h"
#include "tests/cli/RunTavrin.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/DatasetFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns a std::string path into the QString that RunTavrin's argument list takes.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// True when part occurs anywhere in text.
bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The last line of a program's standard output, without its line end.
std::string LastLine(const std::string& out)
{
    // Trailing line ends are dropped first. If no line end remains, rfind gives npos and npos + 1
    // wraps to 0, so the whole text is returned: "a\nb\n" gives "b", "b" gives "b" and "" gives
    // "".
    std::string text = out;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text.substr(text.rfind('\n') + 1);
}

// A small dataset for the import cases: an alphanumeric Colour with the values Red and Blue, a
// numeric Price, and one item, Apple, which the --update case changes.
const DatasetDescription kShop{
    .parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue"}}, {"Price", TYPE_NUMERIC, 2}},
    .items = {{.identifier = "Apple", .values = {{"Colour", "Red"}, {"Price", "1.5"}}}},
};

// The stored queries of `source` copied into `target`, whose parameters and values have other
// identifiers: each is found by its name (parameters) or its parameter and text (values). The
// items have the same identifiers in both, so the links (not part of the CSV, shown by the
// result's Links column) are copied as they are.
void CopyQueries(const std::string& source, const std::string& target)
{
    // ATTACH makes source readable as src on the same connection. pmap and vmap map each source id
    // to the target id and are built first because the inserts look them up; a source id with no
    // match gets NULL from its subquery. Tables that hold no parameter or value ids are copied
    // whole.
    const std::string sql =
        "ATTACH '" + source +
        "' AS src;"
        "CREATE TEMP TABLE pmap AS SELECT s.PROPERTY_ID AS old, n.PROPERTY_ID AS new "
        "  FROM src.Property s JOIN main.Property n ON n.PROPERTY_NAME = s.PROPERTY_NAME;"
        "CREATE TEMP TABLE vmap AS SELECT sv.VALUE_ID AS old, nv.VALUE_ID AS new "
        "  FROM src.[Values] sv JOIN pmap ON pmap.old = sv.PROPERTY_ID "
        "  JOIN main.[Values] nv ON nv.PROPERTY_ID = pmap.new AND nv.VALUE_ANUM = sv.VALUE_ANUM;"
        "INSERT INTO main.Queries SELECT * FROM src.Queries;"
        "INSERT INTO main.Conditions SELECT CONDITION_ID, QUERY_ID, "
        "  (SELECT new FROM pmap WHERE old = PROPERTY_ID), OPERATION_ID, ARGUMENT_ALPH, "
        "  ARGUMENT_NUM, ARGUMENT_NUM_2, ARGUMENT_DATE, ARGUMENT_DATE_2, ALL_BUT, IS_MULTY "
        "  FROM src.Conditions;"
        "INSERT INTO main.Multiply SELECT MULTY_ID, CONDITION_ID, "
        "  (SELECT new FROM vmap WHERE old = VALUE_ID) FROM src.Multiply;"
        "INSERT INTO main.Viewable SELECT VIEWABLE_ID, QUERY_ID, "
        "  (SELECT new FROM pmap WHERE old = PROPERTY_ID) FROM src.Viewable;"
        "INSERT INTO main.SortOrder SELECT SORT_ID, QUERY_ID, "
        "  (SELECT new FROM pmap WHERE old = PROPERTY_ID), SORT_ORDER FROM src.SortOrder;"
        "INSERT INTO main.Footer SELECT FOOTER_ID, QUERY_ID, "
        "  (SELECT new FROM pmap WHERE old = PROPERTY_ID), FORMULA_ID FROM src.Footer;"
        "INSERT INTO main.Combo SELECT * FROM src.Combo;"
        "INSERT INTO main.Sizes SELECT * FROM src.Sizes;"
        "INSERT INTO main.Hyperlink SELECT * FROM src.Hyperlink;";
    // The whole script runs in one sqlite3_exec, which stops at the first failing statement and
    // reports its message. If the file cannot be opened, the ASSERT returns before anything runs.
    sqlite3* db = nullptr;
    char* error = nullptr;
    ASSERT_EQ(sqlite3_open(target.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST(ItemsCsvTest, TheSampleMakesTheRoundTripByteForByte)
{
    TempFolder folder;
    const std::string sample = CopySampleDataset(folder);
    ASSERT_FALSE(sample.empty());
    const std::string first = folder.Path("first.csv"), second = folder.Path("second.csv");
    const std::string copy = folder.Path("copy.tvd");

    // Exports the sample's items to first.csv. This file is both the input of the import and the
    // reference for the re-export.
    RunResult run = RunTavrin({"--export-items", Q(first), Q(sample)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string exported = ReadWholeFile(first);
    // The header order and the start of the first row are fixed. The first identifier holds a
    // comma, so it is written in quotes.
    EXPECT_EQ(exported.rfind("Item,Class,Colour,Lustre,Hardness,Density,Weight,Price,Country,"
                             "Acquired,Note\n\"Native copper, Michigan\",Native elements,",
                             0),
              0u)
        << exported.substr(0, 200);
    // 71 line ends means one header and 70 items.
    EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), 71) << "70 specimens";

    // The import goes into a freshly made dataset, so every parameter and value it reports as new
    // is created by the import.
    ASSERT_EQ(RunTavrin({"--new", Q(copy)}).exitCode, 0);
    run = RunTavrin({"--import", Q(first), Q(copy)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Imported 70 items, 9 new parameters, 62 new values; skipped 0 rows.\n");
    EXPECT_EQ(run.err, "");
    run = RunTavrin({"--export-items", Q(second), Q(copy)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Exporting the copy must reproduce the first export byte for byte.
    EXPECT_EQ(ReadWholeFile(second), exported);

    // The stored queries are copied with their ids remapped, and each must then give the same CSV
    // on both datasets.
    CopyQueries(sample, copy);
    for (const char* query : {"Whole collection", "Heavy ore minerals", "Hard coloured stones",
                              "Bought 2015 to 2019"}) {
        const RunResult original = RunTavrin({"--query", query, "--csv", "-", Q(sample)});
        const RunResult copied = RunTavrin({"--query", query, "--csv", "-", Q(copy)});
        ASSERT_EQ(original.exitCode, 0) << query << ": " << original.err;
        ASSERT_EQ(copied.exitCode, 0) << query << ": " << copied.err;
        EXPECT_EQ(copied.out, original.out) << query;
    }
}

TEST(ItemsCsvTest, EachImportEndsWithItsStatusAndOneLine)
{
    const struct {
        const char* why;
        // Rows are counted with the header as row 1, so in "Item,Price\nPear,2\nPlum,..." the bad
        // Plum line is row 3.
        std::string csv;
        QStringList options;
        // In these cases 0 is success, dry runs included. 1 is a bad row or an unreadable
        // encoding, even when --skip-bad-rows imports the rest. 2 is a usage error such as a
        // missing identifier column.
        int status;
        // Empty when the command stops before printing a summary, as in the usage error and the
        // encoding refusal.
        std::string lastLine;
        std::string error;  // a part of standard error ("": nothing there)
        bool written;       // whether the dataset changed
    } cases[] = {
        {"every row imported",
         "Item,Colour,Size\nPear,Green,L\nPlum,blue,S\n",
         {},
         0,
         "Imported 2 items, 1 new parameter, 3 new values; skipped 0 rows.",
         "",
         true},
        {"semicolons and tabs are found in the header",
         "Item;Price\nPear;2.25\n",
         {},
         0,
         "Imported 1 item, 0 new parameters, 0 new values; skipped 0 rows.",
         "",
         true},
        {"a bad number: nothing is imported",
         "Item,Price\nPear,2\nPlum,\"12,5x\"\n",
         {},
         1,
         "Nothing imported: 1 bad row.",
         "Tavrin: row 3, column Price: \"12,5x\" is not a number",
         false},
        {"a bad number skipped",
         "Item,Price\nPear,2\nPlum,\"12,5x\"\n",
         {"--skip-bad-rows"},
         1,
         "Imported 1 item, 0 new parameters, 0 new values; skipped 1 row.",
         "Tavrin: row 3, column Price: \"12,5x\" is not a number",
         true},
        {"a row with too many fields",
         "Item,Colour\nPear,Green,extra\n",
         {},
         1,
         "Nothing imported: 1 bad row.",
         "row 2: too many fields (3, the header names 2 columns)",
         false},
        {"a dry run writes nothing",
         "Item,Colour\nPear,Green\n",
         {"--dry-run"},
         0,
         "Would import 1 item, 0 new parameters, 1 new value; would skip 0 rows.",
         "",
         false},
        {"a dry run finds the bad rows",
         "Item,Price\nPear,x\n",
         {"--dry-run"},
         1,
         "Would import nothing: 1 bad row.",
         "row 2, column Price: \"x\" is not a number",
         false},
        {"the same identifier with --update changes the item",
         "Item,Price\nApple,3\n",
         {"--update"},
         0,
         "Imported 1 item (1 updated), 0 new parameters, 0 new values; skipped 0 rows.",
         "",
         true},
        {"another identifier column, another column skipped",
         "Code,Name,Colour\nc1,Pear,Green\n",
         {"--identifier", "Name", "--skip", "Code"},
         0,
         "Imported 1 item, 0 new parameters, 1 new value; skipped 0 rows.",
         "",
         true},
        {"an identifier column that is not there is a usage error",
         "Item,Colour\nPear,Green\n",
         {"--identifier", "Code"},
         2,
         "",
         "no column named \"Code\" for the identifier",
         false},
        {"a file that is not UTF-8 says how to read it",
         "Item,Colour\nCaf\xE9,Green\n",
         {},
         1,
         "",
         "--encoding cp1252",
         false},
        {"... and imports read as Windows-1252",
         "Item,Colour\nCaf\xE9,Green\n",
         {"--encoding", "cp1252"},
         0,
         "Imported 1 item, 0 new parameters, 1 new value; skipped 0 rows.",
         "",
         true},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh dataset, so no case sees another's import.
        TestDataset dataset(kShop);
        const std::string before = ReadWholeFile(dataset.Path());
        const std::string csv = dataset.Folder().WriteFile("items.csv", c.csv);
        const RunResult run =
            RunTavrin(QStringList{"--import", Q(csv), Q(dataset.Path())} + c.options);
        EXPECT_EQ(run.exitCode, c.status) << c.why << ": " << run.err;
        EXPECT_EQ(LastLine(run.out), c.lastLine) << c.why;
        if (c.error.empty())
            EXPECT_EQ(run.err, "") << c.why;
        else
            EXPECT_TRUE(Has(run.err, c.error)) << c.why << ": " << run.err;
        // written compares the dataset's whole bytes before and after the run.
        EXPECT_EQ(ReadWholeFile(dataset.Path()) != before, c.written) << c.why;
    }
}

TEST(ItemsCsvTest, AnImportIntoADatasetThatCannotBeWrittenIsRefused)
{
    const struct {
        const char* why;
        void (*spoil)(const std::string& path);
    } cases[] = {
        {"a read-only dataset", [](const std::string& path) { ::chmod(path.c_str(), 0444); }},
        {"a damaged dataset", [](const std::string& path) { AddDamagedTable(path); }},
    };
    for (const auto& c : cases) {
        TestDataset dataset(kShop);
        // before is read after spoiling, so the chmod or the damage does not count as a change
        // made by the import.
        c.spoil(dataset.Path());
        const std::string before = ReadWholeFile(dataset.Path());
        const std::string csv = dataset.Folder().WriteFile("items.csv", "Item\nPear\n");
        // A dry run, which writes nothing, must still be refused with the same message and leave
        // the file as it was.
        for (const QStringList& options : {QStringList{}, QStringList{"--dry-run"}}) {
            const RunResult run =
                RunTavrin(QStringList{"--import", Q(csv), Q(dataset.Path())} + options);
            EXPECT_EQ(run.exitCode, 1) << c.why;
            EXPECT_EQ(run.err, "Tavrin: Data update is not supported. May be not enough rights.\n")
                << c.why;
            EXPECT_EQ(ReadWholeFile(dataset.Path()), before) << c.why;
        }
    }
}

TEST(ItemsCsvTest, TheDatasetItselfIsNeitherReadAsItemsNorWrittenAsThem)
{
    TestDataset dataset(kShop);
    const std::string before = ReadWholeFile(dataset.Path());
    const std::string link = dataset.Folder().Path("link.csv");
    // A hard link is a second name for the same file, so refusing it needs a check of file
    // identity, not only a comparison of path texts.
    ASSERT_EQ(::link(dataset.Path().c_str(), link.c_str()), 0);
    // For both names, the import must not read the dataset as items and the export must not write
    // over the dataset it reads.
    for (const std::string& csv : {dataset.Path(), link}) {
        const RunResult run = RunTavrin({"--import", Q(csv), Q(dataset.Path())});
        EXPECT_EQ(run.exitCode, 1) << csv;
        EXPECT_TRUE(Has(run.err, "the dataset being written")) << run.err;
        const RunResult exported = RunTavrin({"--export-items", Q(csv), Q(dataset.Path())});
        EXPECT_EQ(exported.exitCode, 1) << csv;
        EXPECT_TRUE(Has(exported.err, "the file being read")) << exported.err;
    }
    EXPECT_EQ(ReadWholeFile(dataset.Path()), before);

    // A read-only output is left alone; standard output takes the items, the dataset unwritten.
    const std::string kept = dataset.Folder().WriteFile("kept.csv", "kept");
    // An export to a read-only file must fail and leave the file's text as it was.
    ASSERT_EQ(::chmod(kept.c_str(), 0444), 0);
    EXPECT_EQ(RunTavrin({"--export-items", Q(kept), Q(dataset.Path())}).exitCode, 1);
    EXPECT_EQ(ReadWholeFile(kept), "kept");
    // "-" sends the CSV to standard output. Apple's price shows as 1.50 and the Note field is
    // empty.
    const RunResult out = RunTavrin({"--export-items", "-", Q(dataset.Path())});
    EXPECT_EQ(out.exitCode, 0) << out.err;
    EXPECT_EQ(out.out, "Item,Colour,Price,Note\nApple,Red,1.50,\n");
    EXPECT_EQ(ReadWholeFile(dataset.Path()), before);
}

TEST(ItemsCsvTest, TheCommandLineKnowsBothCommandsAndRefusesMisuse)
{
    // Options may follow the positional arguments. --skip may repeat, and its values are kept in
    // the order given.
    const CommandLine import = ParseCommandLine(
        {"--import", "a.csv", "d.tvd", "--update", "--skip", "X", "--skip", "Y", "--dry-run"});
    EXPECT_EQ(import.action, CommandLine::Action::ImportItems);
    EXPECT_EQ(import.itemsCsvPath, "a.csv");
    EXPECT_EQ(import.datasetPath, "d.tvd");
    EXPECT_TRUE(import.importUpdate && import.importDryRun && !import.importSkipBadRows);
    EXPECT_EQ(import.importSkip, (std::vector<std::string>{"X", "Y"}));
    // --export-items may come after the dataset path.
    const CommandLine exported = ParseCommandLine({"d.tvd", "--export-items", "-"});
    EXPECT_EQ(exported.action, CommandLine::Action::ExportItems);
    EXPECT_EQ(exported.datasetPath, "d.tvd");

    // Each misuse must parse as Invalid, and its error must contain the given text.
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } misuses[] = {
        {{"--update", "d.tvd"}, "go with --import"},
        {{"--import", "a.csv"}, "--import needs a dataset"},
        {{"--export-items", "a.csv"}, "--export-items needs a dataset"},
        {{"--import", "a.csv", "d.tvd", "--encoding", "latin9"}, "--encoding takes cp1252"},
        {{"--import", "a.csv", "d.tvd", "--identifier"}, "--identifier needs a value"},
        {{"--export-items", "a.csv", "--query", "Q", "--csv", "-", "d.tvd"}, "cannot be combined"},
        {{"--import", "a.csv", "--export-items", "b.csv", "d.tvd"}, "cannot be combined"},
    };
    for (const auto& c : misuses) {
        const CommandLine command = ParseCommandLine(c.arguments);
        EXPECT_EQ(command.action, CommandLine::Action::Invalid)
            << testing::PrintToString(c.arguments);
        EXPECT_TRUE(Has(command.error, c.error)) << command.error;
    }
    // Run as a program, a misuse is a usage error with status 2.
    const RunResult usage = RunTavrin({"--update", "d.tvd"});
    EXPECT_EQ(usage.exitCode, 2);

    // The help text must name both commands and the menu entries that do the same in the window.
    const RunResult help = RunTavrin({"--help"});
    EXPECT_TRUE(Has(help.out, "Tavrin --export-items OUT.csv DATASET.tvd")) << help.out;
    EXPECT_TRUE(Has(help.out, "Tavrin --import ITEMS.csv DATASET.tvd [--update]")) << help.out;
    // ... and where the window offers the same.
    EXPECT_TRUE(Has(help.out, "File > Import items...")) << help.out;
    EXPECT_TRUE(Has(help.out, "File > Export items...")) << help.out;
}

}  // namespace
