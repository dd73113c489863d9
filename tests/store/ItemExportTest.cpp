// The item export: the exact text it writes for a small dataset, and a writer that gives up.
#include "store/ItemExport.h"
#include "tests/support/DatasetStoreFixture.h"

namespace {

// Apple's note holds quotes and a line break, Pear's identifier holds a comma, and Plum has no
// values. The export must therefore quote fields and double the quotes inside them, as CSV does.
const DatasetDescription kShop{
    .parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue"}},
                   {"Price", TYPE_NUMERIC, 2},
                   {"Weight", TYPE_NUMERIC, 0},
                   {"Made", TYPE_DATETIME}},
    .items = {{.identifier = "Apple",
               .values = {{"Colour", "Red"}, {"Price", "1.5"}, {"Made", "2007-01-31"}},
               .note = "He said \"sweet\"\nsecond line"},
              {.identifier = "Pear, green", .values = {{"Weight", "120"}, {"Made", "1999-12-31"}}},
              {.identifier = "Plum"}},
};

class ItemExportTest : public DatasetStoreTest {
protected:
    // Collects every chunk the exporter hands over. The writer returns true to ask for more, and a
    // failed export prints its first message.
    std::string Export()
    {
        std::string text;
        const Outcome exported = ExportItems(Database(), [&](std::string_view bytes) {
            text += bytes;
            return true;
        });
        EXPECT_TRUE(exported) << exported.FirstText();
        return text;
    }
};

TEST_F(ItemExportTest, WritesEveryItemWithItsValuesInTheParametersOrder)
{
    Open(kShop);
    // Made first in the Parameters screen's order; Apple's date with a time of day; Plum's
    // price a Values row without a number (no value, as the Items screen leaves one).
    Dataset().Exec("UPDATE Property SET SORT_ORDER = CASE PROPERTY_NAME WHEN 'Made' THEN 0 "
                   "WHEN 'Colour' THEN 1 WHEN 'Price' THEN 2 ELSE 3 END;");
    // Adds 10:30:15, as a fraction of a day (37815 / 86400), to every date after day 39000.
    // Apple's 2007 date then carries a time, while Pear's 1999 date stays a plain day.
    Dataset().Exec("UPDATE [Values] SET VALUE_DATE = VALUE_DATE + (10 * 3600 + 30 * 60 + 15) / "
                   "86400.0 WHERE VALUE_DATE > 39000;");
    Dataset().Exec("INSERT INTO [Values] (VALUE_ID, PROPERTY_ID, VALUE_NUMBER) VALUES (900, " +
                   std::to_string(Dataset().ParameterId("Price")) + ", NULL);");
    Dataset().Exec("INSERT INTO ItemValues (ITEM_ID, VALUE_ID) VALUES (" +
                   std::to_string(Dataset().ItemId("Plum")) + ", 900);");
    // Columns follow SORT_ORDER, so Weight comes last at 3. Price shows two decimals (1.50) from
    // its precision. Plum's Values row with a NULL number exports as an empty field.
    EXPECT_EQ(Export(), "Item,Made,Colour,Price,Weight,Note\n"
                        "Apple,2007-01-31T10:30:15,Red,1.50,,\"He said \"\"sweet\"\"\n"
                        "second line\"\n"
                        "\"Pear, green\",1999-12-31,,,120,\n"
                        "Plum,,,,,\n");
}

TEST_F(ItemExportTest, ADatasetWithoutParametersOrItemsGivesTheHeader)
{
    Open({});
    // With no parameters, only the Item and Note columns remain.
    EXPECT_EQ(Export(), "Item,Note\n");
}

// The writer refuses its first chunk. The export then fails with no messages, calls the writer no
// more, and reports through the optional count that it stopped before all 5000 items.
TEST_F(ItemExportTest, AWriterThatGivesUpStopsTheExport)
{
    DatasetDescription many{.parameters = {{"Code", TYPE_ALPHANUMERIC}}};
    for (int i = 0; i < 5000; ++i)
        many.items.push_back({.identifier = "Item " + std::to_string(i),
                              .values = {{"Code", "C" + std::to_string(i % 7)}}});
    Open(many);
    int calls = 0;
    int64_t items = -1;
    const Outcome exported = ExportItems(
        Database(), [&](std::string_view) { return ++calls < 1; }, &items);
    EXPECT_FALSE(exported);
    EXPECT_TRUE(exported.Messages().empty()) << "the writer knows why it gave up";
    EXPECT_EQ(calls, 1) << "nothing more is written once the writer refused";
    EXPECT_LT(items, 5000);
}

}  // namespace
