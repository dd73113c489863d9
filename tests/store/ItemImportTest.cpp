// The item import: tables of CSV files and what the dataset holds after them (read back through
// the item export), the bad rows of each kind in both modes, updates, value lists, the preview,
// cancelling, refusals and the mapping the caller may change.
#include "store/DatasetWrites.h"
#include "store/DbStatement.h"
#include "store/DbTransaction.h"
#include "store/ItemExport.h"
#include "store/ItemImport.h"
#include "tests/support/DatasetStoreFixture.h"

#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace {

// Prices, dates and colours that files can name; the bad rows need parameters of a fixed type.
const DatasetDescription kShop{
    .parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue"}},
                   {"Price", TYPE_NUMERIC, 2},
                   {"Made", TYPE_DATETIME}},
    .items = {{.identifier = "Apple",
               .values = {{"Colour", "Red"}, {"Price", "1.5"}, {"Made", "2020-05-01"}},
               .note = "Sweet"}},
};

// Default settings except for the locale: the decimal separator and short date pattern the import
// reads cells with.
ImportSettings Settings(char decimalSeparator = '.', const char* shortDates = "")
{
    ImportSettings settings;
    settings.locale.decimalSeparator = decimalSeparator;
    settings.locale.shortDateFormat = QString::fromUtf8(shortDates);
    return settings;
}

class ItemImportTest : public DatasetStoreTest {
protected:
    // Scan must come before Import. A failed scan is reported with its first text, but Import
    // still runs so the test can look at the report.
    ImportReport Import(const std::string& csv, const ImportSettings& settings = Settings())
    {
        CItemImport import(Database(), ImportSource::Text(csv), settings);
        const Outcome scanned = import.Scan();
        EXPECT_TRUE(scanned) << scanned.FirstText();
        return import.Import();
    }

    // Reads the dataset back through the item export, so each test checks what the import stored
    // in the text the export writes.
    std::string Export()
    {
        std::string text;
        EXPECT_TRUE(ExportItems(Database(), [&](std::string_view bytes) {
            text += bytes;
            return true;
        }));
        return text;
    }

    // The parameters as "name:type:precision", in the Parameters screen's order.
    std::string Parameters() const
    {
        std::string text;
        for (const auto& row : Dataset().Rows("SELECT PROPERTY_NAME, TYPE_ID, PRESCISION, "
                                              "SORT_ORDER FROM Property ORDER BY SORT_ORDER")) {
            // Rows are joined by commas with none before the first. Type and precision are the
            // stored numbers: in the cases below, 1 is text, 2 is number and 3 is date, so
            // "Price:2:1" is a number with one decimal.
            text += (text.empty() ? "" : ",") + row[0] + ":" + row[1] + ":" + row[2];
        }
        return text;
    }

    // The value list of one parameter in VALUE_ID order, used to check the order in which new
    // values are added.
    std::vector<std::string> ValueTexts(const std::string& parameter) const
    {
        std::vector<std::string> texts;
        for (const auto& row : Dataset().Rows(
                 "SELECT VALUE_ANUM FROM [Values] WHERE PROPERTY_ID = " +
                 std::to_string(Dataset().ParameterId(parameter)) + " ORDER BY VALUE_ID"))
            texts.push_back(row[0]);
        return texts;
    }

    // The raw bytes of the dataset file, compared before and after to show that an import left it
    // as it was.
    std::string FileBytes() const { return ReadWholeFile(Dataset().Path()); }
};

// "1.5" and "2" make one numeric column of precision 1, so 2 exports as 2.0. "12,5" is a number
// only when the separator setting is a comma, and otherwise the column becomes text. Values match
// without case, so RED is stored as the existing Red, while "red " with its trailing space is a
// second new value.
TEST_F(ItemImportTest, FilesOfEveryShapeReadBackAsTheyWereMeant)
{
    const std::string longNote(300, 'n');
    const struct {
        const char* why;
        std::string csv;
        ImportSettings settings;
        std::string parameters;  // the new parameters, as Parameters() gives them
        std::string exported;    // the items afterwards, as the export writes them
        std::string summary;
    } cases[] = {
        {"quotes, a delimiter and a line break inside quotes, and the note",
         "Item,Colour,Note\n\"Ring \"\"gold\"\"\",\"Red, dark\",\"first\nsecond\"\n", Settings(),
         "Colour:1:0", "Item,Colour,Note\n\"Ring \"\"gold\"\"\",\"Red, dark\",\"first\nsecond\"\n",
         "Imported 1 item, 1 new parameter, 1 new value; skipped 0 rows."},
        {"a byte-order mark and CR LF line ends: the first column is still \"Item\"",
         "\xEF\xBB\xBFItem,Colour\r\nA,Red\r\n", Settings(), "Colour:1:0",
         "Item,Colour,Note\nA,Red,\n",
         "Imported 1 item, 1 new parameter, 1 new value; skipped 0 rows."},
        {"semicolons found in the header; whole numbers and decimals make one numeric column",
         "Item;Price\nA;1.5\nB;2\n", Settings(), "Price:2:1", "Item,Price,Note\nA,1.5,\nB,2.0,\n",
         "Imported 2 items, 1 new parameter, 0 new values; skipped 0 rows."},
        {"tabs found in the header", "Item\tColour\tPrice\nA\tRed\t3\n", Settings(),
         "Colour:1:0,Price:2:0", "Item,Colour,Price,Note\nA,Red,3,\n",
         "Imported 1 item, 2 new parameters, 1 new value; skipped 0 rows."},
        {"accents and Chinese text in names, identifiers and values",
         "Item,Gr\xC3\xB6\xC3\x9F"
         "e,Farbe\nCaf\xC3\xA9,\xE4\xB8\xAD,Gr\xC3\xBCn\n",
         Settings(),
         "Gr\xC3\xB6\xC3\x9F"
         "e:1:0,Farbe:1:0",
         "Item,Gr\xC3\xB6\xC3\x9F"
         "e,Farbe,Note\nCaf\xC3\xA9,\xE4\xB8\xAD,Gr\xC3\xBCn,\n",
         "Imported 1 item, 2 new parameters, 2 new values; skipped 0 rows."},
        {"numbers with two decimals keep them as the precision",
         "Item,Price\nA,12.50\nB,3.25\nC,7\n", Settings(), "Price:2:2",
         "Item,Price,Note\nA,12.50,\nB,3.25,\nC,7.00,\n",
         "Imported 3 items, 1 new parameter, 0 new values; skipped 0 rows."},
        {"numbers with a comma in a locale that writes them so", "Item;Weight\nA;12,5\nB;3\n",
         Settings(','), "Weight:2:1", "Item,Weight,Note\nA,12.5,\nB,3.0,\n",
         "Imported 2 items, 1 new parameter, 0 new values; skipped 0 rows."},
        {"numbers with a comma where the locale uses a period are texts",
         "Item;Weight\nA;12,5\nB;3\n", Settings('.'), "Weight:1:0",
         "Item,Weight,Note\nA,\"12,5\",\nB,3,\n",
         "Imported 2 items, 1 new parameter, 2 new values; skipped 0 rows."},
        {"ISO dates", "Item,Bought\nA,2023-03-16\nB,1999-12-31\n", Settings(), "Bought:3:0",
         "Item,Bought,Note\nA,2023-03-16,\nB,1999-12-31,\n",
         "Imported 2 items, 1 new parameter, 0 new values; skipped 0 rows."},
        {"dates with times, with T or a space, with and without seconds",
         "Item,Seen\nA,2023-03-16T10:30:00\nB,2023-03-17 08:05\nC,2023-03-18\n", Settings(),
         "Seen:3:0",
         "Item,Seen,Note\nA,2023-03-16T10:30:00,\nB,2023-03-17T08:05:00,\nC,2023-03-18,\n",
         "Imported 3 items, 1 new parameter, 0 new values; skipped 0 rows."},
        {"dates in the user's short format when the whole column has it",
         "Item,Bought\nA,16.03.2023\nB,01.12.1999\n", Settings('.', "dd.MM.yyyy"), "Bought:3:0",
         "Item,Bought,Note\nA,2023-03-16,\nB,1999-12-01,\n",
         "Imported 2 items, 1 new parameter, 0 new values; skipped 0 rows."},
        {"two-digit years of the short format fall in 1950 to 2049",
         "Item,Bought\nA,3/16/23\nB,12/31/99\n", Settings('.', "M/d/yy"), "Bought:3:0",
         "Item,Bought,Note\nA,2023-03-16,\nB,1999-12-31,\n",
         "Imported 2 items, 1 new parameter, 0 new values; skipped 0 rows."},
        {"empty cells are no value; a row of empty cells is no row",
         "Item,Colour,Price\nA,,1.5\nB,Red,\n,,\n", Settings(), "Colour:1:0,Price:2:1",
         "Item,Colour,Price,Note\nA,,1.5,\nB,Red,,\n",
         "Imported 2 items, 2 new parameters, 1 new value; skipped 0 rows."},
        {"numbers and words in one column make it text", "Item,Size\nA,12\nB,large\n", Settings(),
         "Size:1:0", "Item,Size,Note\nA,12,\nB,large,\n",
         "Imported 2 items, 1 new parameter, 2 new values; skipped 0 rows."},
        {"the same identifier twice adds two items", "Item,Colour\nA,Red\nA,Blue\n", Settings(),
         "Colour:1:0", "Item,Colour,Note\nA,Red,\nA,Blue,\n",
         "Imported 2 items, 1 new parameter, 2 new values; skipped 0 rows."},
        {"values compare without case, as the store compares them; a space makes another",
         "Item,Colour\nA,Red\nB,RED\nC,red \n", Settings(), "Colour:1:0",
         "Item,Colour,Note\nA,Red,\nB,Red,\nC,red ,\n",
         "Imported 3 items, 1 new parameter, 2 new values; skipped 0 rows."},
        {"a column without a name is skipped", "Item,,Colour\nA,x,Red\n", Settings(), "Colour:1:0",
         "Item,Colour,Note\nA,Red,\n",
         "Imported 1 item, 1 new parameter, 1 new value; skipped 0 rows."},
        {"the identifier column is \"Item\" wherever it stands; the note may be long",
         "Colour,Note,Item\nRed," + longNote + ",A\n", Settings(), "Colour:1:0",
         "Item,Colour,Note\nA,Red," + longNote + "\n",
         "Imported 1 item, 1 new parameter, 1 new value; skipped 0 rows."},
        {"a precision is at most what the Parameters screen offers", "Item,Ratio\nA,0.123456789\n",
         Settings(), "Ratio:2:6", "Item,Ratio,Note\nA,0.123457,\n",
         "Imported 1 item, 1 new parameter, 0 new values; skipped 0 rows."},
    };
    for (const auto& c : cases) {
        // Each case gets a new empty dataset, so no case sees the parameters or items of another.
        Open({});
        const ImportReport report = Import(c.csv, c.settings);
        EXPECT_EQ(report.Summary(), c.summary) << c.why;
        EXPECT_TRUE(report.problems.empty()) << c.why << ": " << report.problems.front();
        EXPECT_EQ(Parameters(), c.parameters) << c.why;
        EXPECT_EQ(Export(), c.exported) << c.why;
    }
}

TEST_F(ItemImportTest, BadRowsStopTheImportOrAreSkipped)
{
    // 300 characters is beyond the 255 that the existing Colour column's text type allows.
    const std::string longText(300, 'x');
    const struct {
        const char* why;
        std::string csv;
        std::vector<std::string> problems;
        std::string imported;  // the rows added with --skip-bad-rows, as exported
    } cases[] = {
        {"a number that is not one",
         "Item,Price\nB,2\nC,\"12,5x\"\n",
         {"row 3, column Price: \"12,5x\" is not a number"},
         "B,,2.00,,\n"},
        {"an impossible date",
         "Item,Made\nB,2023-02-30\nC,2023-02-28\n",
         {"row 2, column Made: \"2023-02-30\" is not a date"},
         "C,,,2023-02-28,\n"},
        {"more fields than the header names",
         "Item,Colour\nB,Red,extra\nC,Blue\n",
         {"row 2: too many fields (3, the header names 2 columns)"},
         "C,Blue,,,\n"},
        {"an empty identifier",
         "Item,Colour\n,Red\nC,Blue\n",
         {"row 2: the identifier is empty"},
         "C,Blue,,,\n"},
        {"a text longer than the store allows",
         "Item,Colour\nB," + longText + "\nC,Blue\n",
         {"row 2, column Colour: the text is longer than 255 characters"},
         "C,Blue,,,\n"},
        {"every problem of every row is told, rows as the file numbers them",
         "Item,Price,Made\n,abc,xyz\nB,1,2023-01-01\n\n\"C\nD\",zz,\nE,,\n",
         {"row 2, column Price: \"abc\" is not a number",
          "row 2, column Made: \"xyz\" is not a date", "row 2: the identifier is empty",
          "row 5, column Price: \"zz\" is not a number"},
         "B,,1.00,2023-01-01,\nE,,,,\n"},
        {"a quote left open at the end",
         "Item,Colour\nB,Blue\nC,\"open\n",
         {"row 3: a quoted field is not closed before the end of the file"},
         "B,Blue,,,\n"},
    };
    for (const auto& c : cases) {
        Open(kShop);
        // Both the file bytes and the exported text are taken before the refused import. The bytes
        // show that nothing was written; the text is the base that the skipping import adds its
        // rows after.
        const std::string before = FileBytes();
        const std::string exportedBefore = Export();
        const ImportReport refused = Import(c.csv);
        EXPECT_EQ(refused.ending, ImportReport::Ending::RefusedBadRows) << c.why;
        EXPECT_EQ(refused.problems, c.problems) << c.why;
        EXPECT_EQ(refused.Summary(), "Nothing imported: " + std::to_string(refused.badRows) +
                                         (refused.badRows == 1 ? " bad row." : " bad rows."))
            << c.why;
        EXPECT_EQ(FileBytes(), before) << c.why << ": the dataset is as it was";

        ImportSettings skip = Settings();
        skip.skipBadRows = true;
        const ImportReport skipped = Import(c.csv, skip);
        EXPECT_EQ(skipped.ending, ImportReport::Ending::Imported) << c.why;
        EXPECT_EQ(skipped.problems, c.problems) << c.why;
        // The skipped rows are left out, so c.imported lists only the good rows in the file's
        // order, with empty fields for the columns of kShop they do not fill.
        EXPECT_EQ(Export(), exportedBefore + c.imported) << c.why;
    }
}

// With update set, a row whose identifier matches an existing item changes only the columns the
// file maps. Apple's price becomes 2.25, and its empty Note cell clears the note, while Colour and
// Made stay. The first Kiwi row adds an item and the second updates it, so 3 rows count as items,
// 2 of them updates.
TEST_F(ItemImportTest, AnUpdateChangesTheMappedColumnsOfTheItemWithTheIdentifier)
{
    Open(kShop);
    // The count before traces the replacement: Apple's 1.5 gives way to 2.25 (net 0), and Kiwi's 3
    // gives way to 4 (net 1), which makes pricesBefore + 1.
    const int64_t pricesBefore = Dataset().Count(
        "Values", "PROPERTY_ID = " + std::to_string(Dataset().ParameterId("Price")));
    ImportSettings update = Settings();
    update.update = true;
    // Apple gets a new price and loses its note (an empty cell); its colour and date stay. Kiwi
    // is new, and its second row changes the Kiwi the first one added.
    const ImportReport report =
        Import("Item,Price,Note\nApple,2.25,\nKiwi,3,Hairy\nKiwi,4,Green\n", update);
    EXPECT_EQ(report.Summary(),
              "Imported 3 items (2 updated), 0 new parameters, 0 new values; skipped 0 rows.");
    EXPECT_EQ(Export(), "Item,Colour,Price,Made,Note\n"
                        "Apple,Red,2.25,2020-05-01,\n"
                        "Kiwi,,4.00,,Green\n");
    // Each item has a number of its own: the replaced ones are gone.
    EXPECT_EQ(Dataset().Count("Values",
                              "PROPERTY_ID = " + std::to_string(Dataset().ParameterId("Price"))),
              pricesBefore + 1);

    // Without --update the same file adds items.
    EXPECT_EQ(Import("Item,Price\nApple,9\n").itemsAdded, 1);
    // Without update, a second Apple is added beside the first, so two items share the identifier.
    EXPECT_EQ(Dataset().Count("ItemSet", "ITEM_IDENTIFIER = 'Apple'"), 2);
}

// The column "colour" maps to the existing Colour parameter without case. Zebra and apple are
// added after Red and Blue in the order they are first seen, while blue matches Blue and ZEBRA
// matches the new Zebra. Size adds S, M and L, which makes 5 new values in all.
TEST_F(ItemImportTest, NewValuesFollowTheValueListInFirstSeenOrder)
{
    Open(kShop);
    const ImportReport report =
        Import("Item,colour,Size\nA,Zebra,S\nB,blue,M\nC,apple,S\nD,ZEBRA,L\n");
    EXPECT_EQ(report.newValues, 5);
    EXPECT_EQ(report.newParameters, 1) << "\"colour\" is the parameter Colour";
    EXPECT_EQ(ValueTexts("Colour"), (std::vector<std::string>{"Red", "Blue", "Zebra", "apple"}));
    EXPECT_EQ(ValueTexts("Size"), (std::vector<std::string>{"S", "M", "L"}));
    // The store's parameter list must now hold the new Size as well: Colour, Price, Made and Size.
    EXPECT_EQ(Params().Params().size(), 4u) << "the store's parameter list was reloaded";
}

// Preview goes through the import without writing. It returns the first kPreviewRows rows as they
// would be stored, each numbered by its file row, so the data starts at row 2. Item 4's price
// "cheap" is row 5 of the file and index 3 of the preview.
TEST_F(ItemImportTest, APreviewWritesNothingAndShowsTheFirstRowsAsTheyWillBe)
{
    Open(kShop);
    std::string csv = "Item,Price,Size\n";
    for (int i = 1; i <= 60; ++i)
        csv += "Item " + std::to_string(i) + "," + (i == 4 ? "cheap" : std::to_string(i)) + ",S" +
               std::to_string(i % 3) + "\n";
    const std::string before = FileBytes();
    CItemImport import(Database(), ImportSource::Text(csv), Settings());
    ASSERT_TRUE(import.Scan());
    EXPECT_EQ(import.RowCount(), 60);
    ImportReport preview = import.Preview();
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(preview.ending, ImportReport::Ending::Previewed);
    EXPECT_EQ(preview.Summary(), "Would import nothing: 1 bad row.");
    ASSERT_EQ(preview.preview.size(), size_t(kPreviewRows));
    EXPECT_EQ(preview.preview.front().row, 2);
    EXPECT_EQ(preview.preview.back().row, kPreviewRows + 1);
    const PreviewRow& first = preview.preview.front();
    ASSERT_EQ(first.cells.size(), 3u);
    // Price maps to kShop's existing parameter with two decimals, so 1 shows as "1.00".
    EXPECT_EQ(first.cells[1].text, "1.00") << "the parameter's decimals";
    EXPECT_EQ(first.cells[2].text, "S1");
    const PreviewRow& bad = preview.preview[3];
    EXPECT_EQ(bad.cells[1].text, "cheap");
    EXPECT_EQ(bad.cells[1].problem, "\"cheap\" is not a number");
    EXPECT_EQ(bad.problems,
              (std::vector<std::string>{"row 5, column Price: \"cheap\" is not a number"}));

    ImportSettings skip = Settings();
    skip.skipBadRows = true;
    CItemImport skipping(Database(), ImportSource::Text(csv), skip);
    ASSERT_TRUE(skipping.Scan());
    preview = skipping.Preview();
    // With skipping, 59 of the 60 rows would be imported. Size is the one new parameter, and its
    // values S0, S1 and S2 are the 3 new values.
    EXPECT_EQ(preview.Summary(),
              "Would import 59 items, 1 new parameter, 3 new values; would skip 1 row.");
    EXPECT_EQ(FileBytes(), before);
}

// A scan asked to cancel at once fails with no messages. A second, full scan reports totalBytes
// from its first progress onwards and ends with every byte and all 3000 rows. The import is then
// cancelled when it asks for the 2501st time. The last progress it reported shows 2048 rows read,
// and the dataset still holds only Apple, with the same file bytes.
TEST_F(ItemImportTest, CancellingLeavesTheDatasetByteForByteAsItWas)
{
    Open(kShop);
    std::string csv = "Item,Price,Colour\n";
    for (int i = 0; i < 3000; ++i)
        csv += "Item " + std::to_string(i) + "," + std::to_string(i) + ",C" +
               std::to_string(i % 10) + "\n";
    const std::string before = FileBytes();
    CItemImport import(Database(), ImportSource::Text(csv), Settings());
    const Outcome stopped = import.Scan({}, [] { return true; });
    EXPECT_FALSE(stopped);
    EXPECT_TRUE(stopped.Messages().empty()) << "a cancelled scan has nothing to tell";
    std::vector<ImportProgress> scanned;
    ASSERT_TRUE(import.Scan([&](const ImportProgress& progress) { scanned.push_back(progress); }));
    ASSERT_FALSE(scanned.empty());
    EXPECT_EQ(scanned.front().totalBytes, csv.size()) << "known from the start";
    EXPECT_EQ(scanned.back().bytesRead, csv.size());
    EXPECT_EQ(scanned.back().totalRows, 3000);
    int asked = 0;
    std::vector<ImportProgress> told;
    const ImportReport report =
        import.Import([&](const ImportProgress& progress) { told.push_back(progress); },
                      [&] { return ++asked > 2500; });
    EXPECT_EQ(report.ending, ImportReport::Ending::Cancelled);
    EXPECT_EQ(report.Summary(), "Import cancelled: nothing imported.");
    EXPECT_EQ(asked, 2501) << "asked between rows";
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().totalRows, 3000);
    EXPECT_EQ(told.back().rowsRead, 2048);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(Dataset().Count("ItemSet"), 1);
}

// After a 1000-row import, foreign_keys must still be 1 and cache_size its old value. No
// ItemValues row may point at a missing item or value.
TEST_F(ItemImportTest, TheConnectionIsAsItWasAfterTheBulkWrite)
{
    Open(kShop);
    CDbConnection& connection = Database().Connection();
    const auto pragma = [&](const char* name) {
        CDbStatement read(connection, std::string("PRAGMA ") + name, false);
        return read.Next() == CDbStatement::Step::Row ? read.Column(0).ToLong() : -1;
    };
    const int32_t cache = pragma("cache_size");
    std::string csv = "Item,Price,Colour\n";
    for (int i = 0; i < 1000; ++i)
        csv += "Item " + std::to_string(i) + "," + std::to_string(i) + ",C" +
               std::to_string(i % 10) + "\n";
    ASSERT_EQ(Import(csv).ending, ImportReport::Ending::Imported);
    EXPECT_EQ(pragma("foreign_keys"), 1);
    EXPECT_EQ(pragma("cache_size"), cache);
    EXPECT_EQ(Dataset().Count("ItemValues", "ITEM_ID NOT IN (SELECT ITEM_ID FROM ItemSet) OR "
                                            "VALUE_ID NOT IN (SELECT VALUE_ID FROM [Values])"),
              0);
    // Inside a transaction of the caller's the import is part of it, and goes when it goes.
    {
        // The import succeeds inside the caller's open transaction. The block then ends without a
        // commit, and afterwards the item is gone and foreign_keys is still 1.
        CDbTransaction outer(connection);
        ASSERT_TRUE(outer.IsActive());
        EXPECT_EQ(Import("Item,Colour\nInside,Red\n").ending, ImportReport::Ending::Imported);
    }
    EXPECT_EQ(Dataset().Count("ItemSet", "ITEM_IDENTIFIER = 'Inside'"), 0);
    EXPECT_EQ(pragma("foreign_keys"), 1);
}

// A large import into a small dataset builds the value indexes at the end instead of row by row.
// What it writes must be what the row-by-row way writes (an update import into an empty dataset
// keeps the indexes throughout), and the indexes must end as the schema has them.
TEST_F(ItemImportTest, ALargeImportEndsWithTheDatasetAndIndexesOfTheRowByRowWay)
{
    // 6000 rows, with 23 colours, 700 prices and 19 days. Each row links three values, so
    // ItemValues ends with 18000 rows.
    std::string csv = "Item,Colour,Price,Made\n";
    for (int i = 0; i < 6000; ++i)
        csv += "Item " + std::to_string(i) + ",Shade " + std::to_string(i % 23) + "," +
               std::to_string(i % 700) + ".5,2020-01-" + std::to_string(10 + i % 19) + "\n";
    const std::string indexes = "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                                "tbl_name IN ('Values', 'ItemValues') ORDER BY name";
    const auto integrity = [&] { return Dataset().Rows("PRAGMA integrity_check"); };
    const std::vector<std::vector<std::string>> ok{{"ok"}};

    // Open() with no description gives the dataset whose three indexes on Values and ItemValues
    // are the reference. The update import keeps them throughout, and its export is the expected
    // text.
    Open();
    const auto schema = Dataset().Rows(indexes);
    ASSERT_EQ(schema.size(), 3u);
    ImportSettings rowByRow = Settings();
    rowByRow.update = true;
    ASSERT_EQ(Import(csv, rowByRow).ending, ImportReport::Ending::Imported);
    const std::string expected = Export();

    Open();
    ASSERT_EQ(Import(csv).ending, ImportReport::Ending::Imported);
    EXPECT_EQ(Export(), expected);
    // After the large plain import, the index names and definitions must be the schema's again,
    // and the integrity check must report only "ok".
    EXPECT_EQ(Dataset().Rows(indexes), schema);
    EXPECT_EQ(integrity(), ok);
    // The index answers what the table holds.
    EXPECT_EQ(Dataset().Rows("SELECT COUNT(*) FROM ItemValues INDEXED BY ItemValues_VALUE_ID "
                             "WHERE VALUE_ID > 0"),
              (std::vector<std::vector<std::string>>{{"18000"}}));

    // Refused for a bad row after the indexes went: they come back with the rollback.
    Open();
    const std::string before = FileBytes();
    // The added row has five fields against four header columns, so the import is refused after
    // the indexes were dropped. The rollback must bring back both the file bytes and the index
    // definitions.
    EXPECT_EQ(Import(csv + "Last,Red,1,2020-01-01,too many\n").ending,
              ImportReport::Ending::RefusedBadRows);
    EXPECT_TRUE(FileBytes() == before);
    EXPECT_EQ(Dataset().Rows(indexes), schema);
}

// The connection notes what it writes so that the result table can rewrite only the items
// touched. A small import is noted row by row; a large one is not noted row by row, so it must
// say afterwards -- committed or rolled back -- that what changed is not known, and the notes
// must go on after it.
TEST_F(ItemImportTest, ALargeImportCountsEverythingAsTouchedAndTheNotesGoOnAfterIt)
{
    // After a small import, the only item noted is 2, the new Pear, counted from the generation
    // taken before it.
    Open(kShop);
    const CDatasetWrites& writes = WritesOf(Database().Connection());
    uint64_t before = writes.Generation();
    ASSERT_EQ(Import("Item,Colour\nPear,Blue\n").ending, ImportReport::Ending::Imported);
    DatasetTouches touched = writes.TouchedSince(before);
    EXPECT_TRUE(touched.known) << "a small import is noted row by row";
    EXPECT_EQ(touched.items, (std::vector<int32_t>{2}));

    std::string csv = "Item,Colour,Price\n";
    for (int i = 0; i < 6000; ++i)
        csv += "Item " + std::to_string(i) + ",Shade " + std::to_string(i % 7) + "," +
               std::to_string(i) + "\n";
    // Each check takes a new generation first, so it sees only the writes made after it.
    before = writes.Generation();
    ASSERT_EQ(Import(csv).ending, ImportReport::Ending::Imported);
    EXPECT_FALSE(writes.TouchedSince(before).known) << "committed";

    before = writes.Generation();
    // The extra field refuses the large import after its bulk writes began. Even then the touches
    // must read as not known.
    ASSERT_EQ(Import(csv + "Last,Red,1,too many\n").ending, ImportReport::Ending::RefusedBadRows);
    EXPECT_FALSE(writes.TouchedSince(before).known) << "rolled back";

    before = writes.Generation();
    // A plain UPDATE after the large imports is noted again and names item 1 alone.
    ASSERT_TRUE(CDbStatement(Database().Connection(),
                             "UPDATE ItemSet SET ITEM_NOTE = 'Crisp' WHERE ITEM_ID = 1", false)
                    .Run());
    touched = writes.TouchedSince(before);
    EXPECT_TRUE(touched.known) << "the writes after the import are noted again";
    EXPECT_EQ(touched.items, (std::vector<int32_t>{1}));
}

// The file is made read-only and reopened. The import fails with the store's rights message and
// leaves the bytes as they were. The write permission is given back at the end.
TEST_F(ItemImportTest, AReadOnlyDatasetIsRefusedAndKeptAsItWas)
{
    Open(kShop);
    ASSERT_EQ(::chmod(Dataset().Path().c_str(), 0444), 0);
    Reopen();
    const std::string before = FileBytes();
    const ImportReport report = Import("Item,Colour\nB,Blue\n");
    EXPECT_EQ(report.ending, ImportReport::Ending::Failed);
    EXPECT_EQ(report.Summary(), "Nothing imported: Data update is not supported. May be not "
                                "enough rights.");
    EXPECT_EQ(FileBytes(), before);
    ::chmod(Dataset().Path().c_str(), 0644);
}

// identifierColumn "name" matches the header Name without case. Code becomes a new parameter, Note
// becomes the note, and Colour maps to the existing parameter. Size is typed text because "big" is
// no number.
TEST_F(ItemImportTest, TheCallerMayChangeTheMappingAndTheTypes)
{
    Open(kShop);
    const std::string csv = "Code,Name,Size,Note,Colour\nc1,A,10,n1,Red\nc2,B,big,n2,Blue\n";
    ImportSettings named = Settings();
    named.identifierColumn = "name";
    CItemImport import(Database(), ImportSource::Text(csv), named);
    ASSERT_TRUE(import.Scan());
    const std::vector<ImportColumn>& columns = import.Columns();
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[0].use, ColumnUse::NewParameter);
    EXPECT_EQ(columns[1].use, ColumnUse::Identifier) << "named by the settings, without case";
    EXPECT_EQ(columns[2].type, TYPE_ALPHANUMERIC) << "\"big\" is no number";
    EXPECT_EQ(columns[3].use, ColumnUse::Note);
    EXPECT_EQ(columns[4].use, ColumnUse::Parameter);
    EXPECT_EQ(columns[4].propertyId, Dataset().ParameterId("Colour"));

    // Skip the code, make Size a number: "big" becomes a bad row.
    EXPECT_TRUE(import.SetColumnUse(0, ColumnUse::Skipped));
    // Changing Size to a number turns "big" into a bad row. Colour is an existing parameter, so a
    // type change for it is refused.
    EXPECT_TRUE(import.SetColumnType(2, TYPE_NUMERIC));
    EXPECT_FALSE(import.SetColumnType(4, TYPE_NUMERIC)) << "an existing parameter keeps its type";
    EXPECT_TRUE(import.MappingProblems().empty());
    ImportReport report = import.Preview();
    EXPECT_EQ(report.problems,
              (std::vector<std::string>{"row 3, column Size: \"big\" is not a number"}));

    // Two columns for one parameter, and a name the query engine reserves, cannot be imported.
    CItemImport clashing(
        Database(), ImportSource::Text("Item,Colour,COLOUR,ITEM_ID\nA,Red,Blue,1\n"), Settings());
    ASSERT_TRUE(clashing.Scan());
    // Colour and COLOUR both map to Colour without case, and ITEM_ID is a name the query engine
    // reserves. Each gives one mapping problem, and Import then fails without adding an item, so
    // only Apple remains.
    const std::vector<std::string> problems = clashing.MappingProblems();
    ASSERT_EQ(problems.size(), 2u);
    // Only the start of the reserved-name message is fixed. rfind with position 0 returns 0
    // exactly when the text begins with it.
    EXPECT_EQ(problems[0].rfind("column 4: The parameter name \"ITEM_ID\" cannot be used.", 0), 0u)
        << problems[0];
    EXPECT_EQ(problems[1], "columns 2 and 3 are both the parameter \"Colour\": skip one of them");
    report = clashing.Import();
    EXPECT_EQ(report.ending, ImportReport::Ending::Failed);
    EXPECT_EQ(Dataset().Count("ItemSet"), 1);
}

// Every name in identifierColumn and skipColumns must match a header. Each miss fails Scan with
// SettingsRefused set and one message. The skip name "item" matches the Item column without case,
// and it is refused because the identifier cannot be skipped.
TEST_F(ItemImportTest, ColumnsNamedBySettingsMustBeThere)
{
    Open(kShop);
    const struct {
        const char* why;
        std::string identifier;
        std::vector<std::string> skip;
        std::string message;
    } cases[] = {
        {"an identifier column that is not there",
         "Code",
         {},
         "no column named \"Code\" for the identifier"},
        {"a column to skip that is not there",
         "",
         {"Weight"},
         "no column named \"Weight\" to skip"},
        {"the identifier cannot be skipped",
         "",
         {"item"},
         "the identifier column \"Item\" cannot be skipped"},
    };
    for (const auto& c : cases) {
        ImportSettings settings = Settings();
        settings.identifierColumn = c.identifier;
        settings.skipColumns = c.skip;
        CItemImport import(Database(), ImportSource::Text("Item,Colour\nA,Red\n"), settings);
        const Outcome scanned = import.Scan();
        EXPECT_FALSE(scanned) << c.why;
        EXPECT_TRUE(import.SettingsRefused()) << c.why;
        EXPECT_EQ(scanned.FirstText(), c.message) << c.why;
    }
}

// A byte that is not valid UTF-8 fails the scan with NotUtf8 set and names the row it is on, row
// 3. Read as Windows1252, the same bytes import, and the export writes that character in UTF-8.
TEST_F(ItemImportTest, AFileThatIsNotUtf8CanBeReadAsWindows1252)
{
    Open({});
    const std::string csv = "Item,Name\nA,plain\nB,Caf\xE9\n";
    CItemImport asUtf8(Database(), ImportSource::Text(csv), Settings());
    const Outcome scanned = asUtf8.Scan();
    EXPECT_FALSE(scanned);
    EXPECT_TRUE(asUtf8.NotUtf8());
    EXPECT_EQ(scanned.FirstText(),
              "the text is not UTF-8 text (row 3); it may be Windows-1252 text");

    ImportSettings windows = Settings();
    windows.encoding = CsvEncoding::Windows1252;
    EXPECT_EQ(Import(csv, windows).ending, ImportReport::Ending::Imported);
    EXPECT_EQ(Export(), "Item,Name,Note\nA,plain,\nB,Caf\xC3\xA9,\n");
}

// An optional sign, surrounding spaces and a separator with digits on one side only are accepted.
// Decimals count the digits after the separator, so "7." has 0. Grouping, exponents, a lone
// separator, empty text and a value beyond a single are refused.
TEST(ItemImportCellTest, NumbersAndDatesReadAsTheImportReadsThem)
{
    const struct {
        const char* text;
        char separator;
        bool number;
        double value;
        int decimals;
    } numbers[] = {
        {"12.50", '.', true, 12.5, 2},
        {" -3 ", '.', true, -3.0, 0},
        {"+.5", '.', true, 0.5, 1},
        {"7.", '.', true, 7.0, 0},
        {"12,5", ',', true, 12.5, 1},
        {"12,5", '.', false, 0, 0},
        {"1.234,5", ',', false, 0, 0},
        {"1e5", '.', false, 0, 0},
        {".", '.', false, 0, 0},
        {"", '.', false, 0, 0},
        {"1000000000000000000000000000000000000000000", '.', false, 0, 0},  // beyond a single
    };
    for (const auto& c : numbers) {
        double value = 0;
        int decimals = -1;
        EXPECT_EQ(ParseDecimalNumber(c.text, c.separator, value, decimals), c.number) << c.text;
        if (c.number) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
            EXPECT_EQ(decimals, c.decimals) << c.text;
        }
    }
    // Whatever way a number is read, it is the double nearest to it, as the C library reads it:
    // short and long digit strings, decimals a binary fraction cannot hold, the last digit a
    // double can tell.
    for (const char* text : {"0.1", "0.3", "-2.675", "1.005", "123456789012345", "99999999999999.9",
                             "9007199254740.993", "1234567890123456", "0.0000000000000000000001",
                             "-0.30000000000000004", "0.000000000000000000000123",
                             ".123456789012345", "-0.00000000000001"}) {
        double value = 0;
        int decimals = -1;
        ASSERT_TRUE(ParseDecimalNumber(text, '.', value, decimals)) << text;
        // Equality with strtod on the same text checks that the digits are rounded exactly.
        // Decimals must equal the number of characters after the period.
        EXPECT_EQ(value, std::strtod(text, nullptr)) << text;
        const char* point = std::strchr(text, '.');
        EXPECT_EQ(decimals, point ? int(std::strlen(point + 1)) : 0) << text;
    }
    // A real day is accepted, with an optional time after T or a space. Refused: February 29 in a
    // year that is not a leap year, the year 0099, a month or day without its leading zero, hour
    // 25, and a trailing zone letter. A time without seconds is written back with :00.
    const struct {
        const char* text;
        const char* iso;  // as written back; empty: not a date
    } dates[] = {
        {"2024-02-29", "2024-02-29"},
        {"2023-02-29", ""},
        {"1899-12-30T00:00:01", "1899-12-30T00:00:01"},
        {"1850-06-01 12:00", "1850-06-01T12:00:00"},
        {"0099-01-01", ""},
        {"2023-1-5", ""},
        {"2023-01-05T25:00", ""},
        {"2023-01-05Z", ""},
    };
    for (const auto& c : dates) {
        AutomationDate date;
        // An empty iso marks text that must not parse, so the expected result is false exactly
        // when c.iso is empty.
        EXPECT_EQ(ParseIsoDate(c.text, date), *c.iso != '\0') << c.text;
        if (*c.iso) {
            EXPECT_EQ(FormatIsoDate(date), c.iso) << c.text;
        }
    }
}

}  // namespace
