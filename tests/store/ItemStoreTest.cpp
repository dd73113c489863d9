// The items store: moving through the items, creating, copying and deleting them, and saving
// the current item with its values, links and description.
#include "store/ItemStore.h"
#include "tests/support/DatasetStoreFixture.h"

#include <sys/stat.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Four parameters and two items shared by most tests, which rely on Apple being entry 0 and Plum
// entry 1. Apple has a Colour and a Price, a note, one link to Plum and an RTF description. Plum
// has a Colour and a Size but no note, no price, no date, no links and no description.
const DatasetDescription kShop{
    .parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue"}},
                   {"Price", TYPE_NUMERIC, 2},
                   {"Size", TYPE_ALPHANUMERIC, 0, {"Small", "Large"}},
                   {"Made", TYPE_DATETIME}},
    .items = {{.identifier = "Apple",
               .values = {{"Colour", "Red"}, {"Price", "1.5"}},
               .note = "Sweet",
               .links = {"Plum"},
               .description = "{\\rtf1 An {\\b apple}.}"},
              {.identifier = "Plum", .values = {{"Colour", "Blue"}, {"Size", "Small"}}}},
};

// Helpers that drive Items() the way the Items screen does, so each test reads as a sequence of
// screen actions on the dataset that the DatasetStoreTest base opens.
class ItemStoreTest : public DatasetStoreTest {
protected:
    // Makes entry `index` current with its values and links, as the Items screen shows it.
    void Show(int index)
    {
        // ShowItem has to succeed first, because both loads that follow take their id from
        // Current(); loading before it would read the previous item's values and links.
        ASSERT_TRUE(Items().ShowItem(index));
        Items().LoadItemValues(Items().Current().ITEM_ID);
        Items().LoadLinks(Items().Current().ITEM_ID);
    }

    // Saves the current item in the order the Items screen saves it.
    bool SaveCurrentItem()
    {
        // The item rows, including any deletion, are written first. The description, values and
        // links are only written for an item that still exists, since a removed item has nothing
        // left to attach them to.
        if (!Items().SaveItems())
            return false;
        if (!IsRemoved(Items().Current().state)) {
            // The id is read once and passed to both the value save and the link save, so the two
            // always target the same item.
            const int32_t id = Items().Current().ITEM_ID;
            // The description text is handed back through SetDescription before SaveDescription
            // runs, which is the step the screen takes with its editor's text.
            Items().SetDescription(Items().GetDescription());
            // The || chain stops at the first failed save, so later parts are not attempted and
            // the list is not reloaded. The caller sees false and the records keep their states.
            if (!Items().SaveDescription() || !Items().SaveItemValues(id) || !Items().SaveLinks(id))
                return false;
        }
        // The list is reread only after every part has saved. Its own result is not checked here.
        Items().LoadItems();
        return true;
    }

    // Finds the value record whose PROPERTY_ID is the parameter's id. If there is none, it logs a
    // non-fatal failure and returns a default-constructed static record, so the caller's EXPECT
    // still has fields to read. The returned reference points into ItemValues() and becomes
    // invalid once the store reloads or changes that list.
    const tagVALUE& ValueOf(const std::string& parameter)
    {
        const int id = Dataset().ParameterId(parameter);
        for (const tagVALUE& value : Items().ItemValues()) {
            if (value.PROPERTY_ID == id)
                return value;
        }
        ADD_FAILURE() << "no value record for " << parameter;
        static const tagVALUE none;
        return none;
    }

    // Turns an item id into text for building SQL. An identifier the dataset lacks comes out as
    // "-1", which the copy test checks before it uses the id in a query.
    std::string Id(const std::string& identifier) const
    {
        return std::to_string(Dataset().ItemId(identifier));
    }
};

// ---- Reading -------------------------------------------------------------------------------------

TEST_F(ItemStoreTest, ShowingAnItemReadsItsFieldsValuesLinksAndDescription)
{
    Open(kShop);
    ASSERT_TRUE(Items().LoadItems());
    ASSERT_EQ(Items().Items().size(), 2u);
    // Apple is entry 0 because kShop lists it first.
    Show(0);
    const CurrentItem& apple = Items().Current();
    EXPECT_EQ(apple.ITEM_IDENTIFIER, "Apple");
    EXPECT_EQ(apple.ITEM_NOTE, "Sweet");
    EXPECT_EQ(apple.state, RecordLoaded);
    // The description comes back exactly as stored, RTF control words included.
    EXPECT_EQ(Items().GetDescription(), "{\\rtf1 An {\\b apple}.}") << "returned unchanged";
    EXPECT_EQ(Items().DescriptionState(), RecordLoaded);
    ASSERT_EQ(Items().Links().size(), 1u);
    // A link record holds the target item's id in ITEM_LINK_ID.
    EXPECT_EQ(Items().Links()[0].ITEM_LINK_ID, Dataset().ItemId("Plum"));
    EXPECT_TRUE(Items().HasLinks(apple.ITEM_ID));
    // Apple links to Plum, yet HasLinks is false for Plum, so only links an item holds itself
    // count, not links that point at it.
    EXPECT_FALSE(Items().HasLinks(Dataset().ItemId("Plum")));

    // One record per parameter in the parameters' order.
    ASSERT_EQ(Items().ItemValues().size(), 4u);
    EXPECT_EQ(ValueOf("Colour").VALUE_ANUM, "Red");
    EXPECT_EQ(ValueOf("Colour").state, RecordLoaded);
    EXPECT_EQ(ValueOf("Price").VALUE_NUMBER, 1.5f);
    EXPECT_FALSE(ValueOf("Price").noNumber);
    // Price has 2 decimals, so the stored 1.5 is shown as "1.50".
    EXPECT_EQ(ValueOf("Price").VALUE_ANUM, "1.50") << "shown with the parameter's decimals";
    // Without a row: an alphanumeric record is unchanged and offers the first value by text,
    // a numeric or date one is new, so the next save gives the item a row for it.
    EXPECT_EQ(ValueOf("Size").state, RecordUnchanged);
    // Size offers Small and Large. "Large" sorts first by text, so it is the offered value even
    // though it is listed second.
    EXPECT_EQ(ValueOf("Size").VALUE_ID, Dataset().ValueId("Size", "Large"));
    EXPECT_EQ(ValueOf("Made").state, RecordNew);
    // noDate marks that the record holds no date, in the same way that noNumber does for Price.
    EXPECT_TRUE(ValueOf("Made").noDate);

    Show(1);
    EXPECT_EQ(Items().Current().ITEM_NOTE, "") << "a NULL note is no note";
    // Plum has no Descriptions row, so its description is new and would be inserted on save.
    EXPECT_EQ(Items().DescriptionState(), RecordNew);
    EXPECT_EQ(Items().GetDescription(), "") << "the previous item's description is not kept";
    EXPECT_EQ(Items().GetItemIdentifier(Dataset().ItemId("Apple")), "Apple");
    // An unknown id gives an empty identifier, and FindItemIndex gives -1 for it below. An index
    // past the last entry, 2 of 2, gives -1 from GetItemId.
    EXPECT_EQ(Items().GetItemIdentifier(999), "");
    EXPECT_EQ(Items().FindItemIndex(Dataset().ItemId("Plum")), 1);
    EXPECT_EQ(Items().FindItemIndex(999), -1);
    EXPECT_EQ(Items().GetItemId(1), Dataset().ItemId("Plum"));
    EXPECT_EQ(Items().GetItemId(2), -1);
}

// ---- Moving --------------------------------------------------------------------------------------

TEST_F(ItemStoreTest, StepsSkipWhatTheyMustAndStepItemRefusesRemovedTargets)
{
    Open({.items = {{"A"}, {"B"}, {"C"}, {"D"}}});
    ASSERT_TRUE(Items().LoadItems());
    Show(1);
    // SetItemText edits the list entry in memory only; nothing is written.
    Items().SetItemText("B changed", "");  // B is Changed
    Show(2);
    ASSERT_EQ(Items().DeleteItem(true), 1);  // C is Deleted, and stays current
    Show(0);

    EXPECT_TRUE(Items().IsFirstItem());
    EXPECT_FALSE(Items().MoveItem(false)) << "nothing before A";
    // MoveItem(true) from A skips B (index 1) and C (index 2) and lands on D (index 3).
    EXPECT_TRUE(Items().MoveItem(true)) << "walks over the changed and the deleted entry";
    EXPECT_EQ(Items().Current().ITEM_IDENTIFIER, "D");
    EXPECT_TRUE(Items().IsLastItem());
    // The second argument asks for wrap-around; without it, stepping past D fails and D stays
    // current.
    EXPECT_FALSE(Items().StepItem(true, false)) << "past the end without wrap";
    EXPECT_TRUE(Items().StepItem(true, true)) << "wraps to the first";
    EXPECT_EQ(Items().Current().index, 0);
    // Unlike MoveItem, StepItem goes to the very next index, here from 0 to 1, and accepts an
    // entry that has unsaved changes.
    EXPECT_TRUE(Items().StepItem(true, false)) << "a changed target is fine";
    EXPECT_EQ(Items().Current().index, 1);
    EXPECT_EQ(Items().Items()[1].ITEM_IDENTIFIER, "B") << "showing it dropped the unsaved edit";
    // From B the next entry is the deleted C, so the step fails and B (index 1) stays current.
    EXPECT_FALSE(Items().StepItem(true, false)) << "a deleted target is refused";
    EXPECT_EQ(Items().Current().index, 1);
    // Stepping back with wrap goes from 1 to 0, and then from 0 round to 3, which is D.
    EXPECT_TRUE(Items().StepItem(false, true));
    EXPECT_TRUE(Items().StepItem(false, true)) << "wraps to the last";
    EXPECT_EQ(Items().Current().ITEM_IDENTIFIER, "D");
    EXPECT_FALSE(Items().IsFirstItem());

    // After a jump the steps follow the dataset's rows: changed ones too, removed ones never.
    Items().JumpToItem(0);
    EXPECT_TRUE(Items().IsPositioned());
    ASSERT_TRUE(Items().ShowItem(Items().RememberedIndex()));
    EXPECT_TRUE(Items().MoveItem(true));
    EXPECT_EQ(Items().Current().index, 1);
    // From B (index 1) the next move lands on index 3 because the deleted C at index 2 is passed
    // over. After D there is nothing left, so the next move fails.
    EXPECT_TRUE(Items().MoveItem(true));
    EXPECT_EQ(Items().Current().index, 3);
    EXPECT_FALSE(Items().MoveItem(true));
}

TEST_F(ItemStoreTest, DeletingMovesToANeighbour)
{
    // DeleteItem(false) moves to a neighbour and reports which one: 1 when the earlier entry
    // became current, 0 when the later one did, and -1 when no entry that is not deleted remains.
    // In that last case the deleted entry stays current.
    Open({.items = {{"A"}, {"B"}, {"C"}}});
    ASSERT_TRUE(Items().LoadItems());
    Show(1);
    EXPECT_EQ(Items().DeleteItem(false), 1) << "the one before";
    EXPECT_EQ(Items().Current().ITEM_IDENTIFIER, "A");
    EXPECT_EQ(Items().DeleteItem(false), 0) << "none before: the one after";
    EXPECT_EQ(Items().Current().ITEM_IDENTIFIER, "C");
    EXPECT_EQ(Items().DeleteItem(false), -1);
    EXPECT_TRUE(IsRemoved(Items().Current().state));
}

// ---- Creating and copying ------------------------------------------------------------------------

TEST_F(ItemStoreTest, CopiesAreNamedCopyOfWithAtMost49Characters)
{
    // "Copy of " is 8 characters, so a copy keeps at most 41 characters of the source name, giving
    // 8 + 41 = 49. A 45-character name loses its last 4 characters.
    const std::string name45(45, 'x');
    std::string accented;
    // Forty-five two-byte characters make 90 bytes. Cutting after 41 characters keeps 82 bytes, so
    // no character is split in half.
    for (int i = 0; i < 45; ++i)
        accented += "\xC3\xA9";  // é: two bytes, one character
    const struct {
        std::string source;
        std::string copy;
    } cases[] = {
        {"Apple", "Copy of Apple"},
        {name45, "Copy of " + name45.substr(0, 41)},          // 49 characters in all
        {accented, "Copy of " + accented.substr(0, 41 * 2)},  // characters, not bytes
        {std::string(41, 'y'), "Copy of " + std::string(41, 'y')},
    };
    // Each case opens a fresh dataset with one item and closes it at the end, so the next Open
    // starts clean.
    for (const auto& c : cases) {
        Open({.items = {{c.source}}});
        ASSERT_TRUE(Items().LoadItems());
        Show(0);
        // CreateItem(true) copies the current item into a new entry at the end of the list and
        // makes that entry current.
        Items().CreateItem(true);
        EXPECT_EQ(Items().Current().ITEM_IDENTIFIER, c.copy) << c.source;
        EXPECT_EQ(Items().Items().back().ITEM_IDENTIFIER, c.copy);
        EXPECT_EQ(Items().Current().state, RecordNew);
        EXPECT_TRUE(Items().IsCopy());
        TheDatabase().CloseDataset();
    }
}

TEST_F(ItemStoreTest, SavingADuplicateCreatesExactlyTheNewRows)
{
    Open(kShop);
    ASSERT_TRUE(Items().LoadItems());
    Show(0);
    // Snapshots of every row in the four tables a copy could touch, so that the source's rows can
    // be compared with them after the save.
    const Rows valuesBefore = Dataset().Rows("SELECT * FROM [Values] ORDER BY VALUE_ID");
    const Rows itemValuesBefore = Dataset().Rows("SELECT * FROM ItemValues ORDER BY ITEMVALUE_ID");
    const Rows linksBefore = Dataset().Rows("SELECT * FROM Hyperlink ORDER BY LINK_ID");
    const Rows descriptionsBefore =
        Dataset().Rows("SELECT * FROM Descriptions ORDER BY DESCRIPTION_ID");

    Items().CreateItem(true);
    // The screen shows the copy: loading for item 0 keeps what was copied.
    Items().LoadItemValues(0);
    Items().LoadLinks(0);
    ASSERT_EQ(Items().ItemValues().size(), 4u);
    ASSERT_EQ(Items().Links().size(), 1u);
    ASSERT_TRUE(SaveCurrentItem());

    const std::string copy = Id("Copy of Apple");
    // "-1" means that no item with the copy's name was found.
    ASSERT_NE(copy, "-1");
    EXPECT_EQ(Text("SELECT ITEM_NOTE FROM ItemSet WHERE ITEM_ID=" + copy), "Sweet");
    // Values for exactly Colour (the shared choice) and Price (a row of its own).
    const Rows copied = Dataset().Rows(
        "SELECT [Values].PROPERTY_ID, [Values].VALUE_ID, [Values].VALUE_NUMBER FROM ItemValues JOIN"
        " [Values] USING (VALUE_ID) WHERE ITEM_ID=" +
        copy + " ORDER BY [Values].PROPERTY_ID");
    // Only Colour and Price produce rows. Colour reuses Red's shared Values row, and Price gets a
    // new Values row of its own holding 1.5.
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0][1], std::to_string(Dataset().ValueId("Colour", "Red")));
    EXPECT_EQ(copied[1][0], std::to_string(Dataset().ParameterId("Price")));
    EXPECT_EQ(copied[1][2], "1.5");
    EXPECT_EQ(Dataset().Count("Values"), int64_t(valuesBefore.size()) + 1)
        << "one new number, and no row for the values the source had none of";
    EXPECT_EQ(Dataset().Rows("SELECT ITEM_LINK_ID FROM Hyperlink WHERE ITEM_ID=" + copy),
              (Rows{{Id("Plum")}}));
    EXPECT_EQ(Text("SELECT DESCRIPTION FROM Descriptions WHERE ITEM_ID=" + copy),
              "{\\rtf1 An {\\b apple}.}");

    // The source's rows are as they were.
    const std::string apple = Id("Apple");
    // The first N rows ordered by VALUE_ID must equal the snapshot. This assumes the copy's new
    // Price row received a higher VALUE_ID than the existing rows.
    EXPECT_EQ(Dataset().Rows("SELECT * FROM [Values] ORDER BY VALUE_ID LIMIT " +
                             std::to_string(valuesBefore.size())),
              valuesBefore);
    // The copy's rows are excluded by ITEM_ID, so what remains must be exactly the rows that
    // existed before.
    EXPECT_EQ(Dataset().Rows("SELECT * FROM ItemValues WHERE ITEM_ID<>" + copy +
                             " ORDER BY ITEMVALUE_ID"),
              itemValuesBefore);
    EXPECT_EQ(
        Dataset().Rows("SELECT * FROM Hyperlink WHERE ITEM_ID<>" + copy + " ORDER BY LINK_ID"),
        linksBefore);
    EXPECT_EQ(Dataset().Rows("SELECT * FROM Descriptions WHERE ITEM_ID<>" + copy +
                             " ORDER BY DESCRIPTION_ID"),
              descriptionsBefore);
}

TEST_F(ItemStoreTest, AValueGivenToACopyIsSavedEvenWhereTheSourceHadNone)
{
    Open(kShop);
    ASSERT_TRUE(Items().LoadItems());
    Show(1);  // Plum has no price
    Items().CreateItem(true);
    Items().LoadItemValues(0);
    // For a numeric parameter only the text is passed, and the store parses the number from it.
    ASSERT_TRUE(Items().SetItemValue(Dataset().ParameterId("Price"), "4.25"));
    ASSERT_TRUE(SaveCurrentItem());
    const std::string copy = Id("Copy of Plum");
    EXPECT_EQ(
        Text("SELECT VALUE_NUMBER FROM ItemValues JOIN [Values] USING (VALUE_ID) WHERE ITEM_ID=" +
             copy + " AND PROPERTY_ID=" + std::to_string(Dataset().ParameterId("Price"))),
        "4.25");
    // Three rows: Colour Blue and Size Small, copied from Plum, plus the new Price row.
    EXPECT_EQ(Dataset().Count("ItemValues", "ITEM_ID=" + copy), 3);
}

TEST_F(ItemStoreTest, ANewItemGetsItsOwnDescription)
{
    Open(kShop);
    ASSERT_TRUE(Items().LoadItems());
    Show(0);
    // CreateItem(false) makes an empty item rather than a copy, so no description or links are
    // carried over.
    Items().CreateItem(false);
    EXPECT_EQ(Items().Current().ITEM_IDENTIFIER, "NEW ITEM");
    EXPECT_EQ(Items().GetDescription(), "");
    // A DescriptionId of 0 means no Descriptions row exists yet, so saving inserts one rather than
    // updating Apple's.
    EXPECT_EQ(Items().DescriptionId(), 0);
    EXPECT_EQ(Items().RememberedIndex(), 0) << "the item to return to";
    Items().LoadItemValues(0);
    EXPECT_TRUE(Items().Links().empty());
    Items().SetDescription("{\\rtf1 New}");
    ASSERT_TRUE(SaveCurrentItem());

    EXPECT_EQ(Text("SELECT DESCRIPTION FROM Descriptions WHERE ITEM_ID=" + Id("NEW ITEM")),
              "{\\rtf1 New}");
    EXPECT_EQ(Dataset().Rows("SELECT DESCRIPTION FROM Descriptions WHERE ITEM_ID=" + Id("Apple")),
              (Rows{{"{\\rtf1 An {\\b apple}.}"}}));
    // There are two rows, Apple's untouched and the new item's.
    EXPECT_EQ(Dataset().Count("Descriptions"), 2);
}

// ---- Values ----------------------------------------------------------------------------------------

TEST_F(ItemStoreTest, BlankRemovesTheItemValueButKeepsTheChoice)
{
    Open(kShop);
    ASSERT_TRUE(Items().LoadItems());
    Show(0);
    const int colour = Dataset().ParameterId("Colour");
    const int red = Dataset().ValueId("Colour", "Red");
    // "(Blank)" with a value id of -1 marks the item's record as deleted rather than pointing it
    // at a value.
    ASSERT_TRUE(Items().SetItemValue(colour, "(Blank)", -1));
    EXPECT_EQ(ValueOf("Colour").state, RecordDeleted);
    ASSERT_TRUE(Items().SaveItemValues(Items().Current().ITEM_ID));
    // Only the item's link to Red in ItemValues is deleted. The Red row in Values is a choice
    // other items can share, so it stays.
    EXPECT_EQ(Dataset().Count("ItemValues",
                              "ITEM_ID=" + Id("Apple") + " AND VALUE_ID=" + std::to_string(red)),
              0);
    EXPECT_EQ(Dataset().Count("Values", "VALUE_ID=" + std::to_string(red)), 1);
    // ITEMVALUE_ID is reset to 0, so the next choice for this record inserts a new ItemValues row
    // instead of updating a gone one.
    EXPECT_EQ(ValueOf("Colour").ITEMVALUE_ID, 0);

    // Choosing a value again gives the item a new row.
    ASSERT_TRUE(Items().SetItemValue(colour, "Blue", Dataset().ValueId("Colour", "Blue")));
    ASSERT_TRUE(Items().SaveItemValues(Items().Current().ITEM_ID));
    EXPECT_EQ(
        Text("SELECT VALUE_ANUM FROM ItemValues JOIN [Values] USING (VALUE_ID) WHERE ITEM_ID=" +
             Id("Apple") + " AND PROPERTY_ID=" + std::to_string(colour)),
        "Blue");
}

TEST_F(ItemStoreTest, AChangedNumberIsWrittenIntoTheSameValuesRow)
{
    Open(kShop);
    ASSERT_TRUE(Items().LoadItems());
    Show(0);
    const int price = Dataset().ParameterId("Price");
    // The Values row id is captured before the edit so the test can check that this same row
    // receives the new number.
    const int32_t row = ValueOf("Price").VALUE_ID;
    const std::string prices = "PROPERTY_ID=" + std::to_string(price);
    const int64_t values = Dataset().Count("Values", prices);
    // "1.50" is the text already shown for 1.5 with 2 decimals, so the record is not marked
    // changed.
    EXPECT_TRUE(Items().SetItemValue(price, "1.50"));
    EXPECT_EQ(ValueOf("Price").state, RecordUnchanged) << "the text it already shows";
    ASSERT_TRUE(Items().SetItemValue(price, "2.25"));
    EXPECT_EQ(ValueOf("Price").state, RecordChanged);
    ASSERT_TRUE(Items().SaveItemValues(Items().Current().ITEM_ID));
    EXPECT_EQ(Text("SELECT VALUE_NUMBER FROM [Values] WHERE VALUE_ID=" + std::to_string(row)),
              "2.25");
    // The number is updated in place, so no extra Price row appears in Values.
    EXPECT_EQ(Dataset().Count("Values", prices), values);
}

TEST_F(ItemStoreTest, ValuesAnItemLackedGetRowsWhenSaved)
{
    // For each entered text, the VALUE_NUMBER that Plum's new Price row should hold after saving.
    const struct {
        const char* text;
        const char* stored;  // VALUE_NUMBER as the file holds it
    } cases[] = {
        {"", "NULL"},  // no number entered
        {"0", "0"},    // zero is a number
        {"-3.5", "-3.5"},
        {"12abc", "NULL"},  // not a number
    };
    for (const auto& c : cases) {
        Open(kShop);
        ASSERT_TRUE(Items().LoadItems());
        Show(1);  // Plum: no price, no date
        const int price = Dataset().ParameterId("Price");
        // With empty text no value is set at all. The record is still new from loading, so the
        // save still inserts a row, and its number is NULL.
        if (*c.text) {
            ASSERT_TRUE(Items().SetItemValue(price, c.text));
        }
        ASSERT_TRUE(Items().SaveItemValues(Items().Current().ITEM_ID));
        // quote() renders SQL NULL as the text NULL, which keeps it apart from 0 and from an empty
        // string.
        EXPECT_EQ(
            Text("SELECT quote(VALUE_NUMBER) FROM ItemValues JOIN [Values] USING (VALUE_ID) WHERE "
                 "ITEM_ID=" +
                 Id("Plum") + " AND PROPERTY_ID=" + std::to_string(price)),
            c.stored)
            << c.text;
        // Made was also new and was never set, so its row is inserted with a NULL date.
        EXPECT_EQ(
            Text("SELECT VALUE_DATE FROM ItemValues JOIN [Values] USING (VALUE_ID) WHERE ITEM_ID=" +
                 Id("Plum") + " AND PROPERTY_ID=" + std::to_string(Dataset().ParameterId("Made"))),
            "NULL");
        // After saving, the record is marked loaded, so a second save would write nothing for it.
        EXPECT_EQ(ValueOf("Price").state, RecordLoaded);
        TheDatabase().CloseDataset();
    }
}

TEST_F(ItemStoreTest, ADateIsStoredAsTheAutomationDate)
{
    Open(kShop);
    ASSERT_TRUE(Items().LoadItems());
    Show(0);
    const AutomationDate date = AutomationDate::FromDate(2007, 1, 31);
    // The displayed text is passed alongside the date, but it is the date's numeric Value() that
    // ends up in VALUE_DATE.
    ASSERT_TRUE(Items().SetItemValue(Dataset().ParameterId("Made"), "31/01/2007", 0, date));
    ASSERT_TRUE(Items().SaveItemValues(Items().Current().ITEM_ID));
    // The date is stored as a floating-point day number, so the check compares doubles.
    EXPECT_DOUBLE_EQ(
        Dataset().Number("SELECT VALUE_DATE FROM ItemValues JOIN [Values] USING (VALUE_ID)"
                         " WHERE ITEM_ID=" +
                         Id("Apple") +
                         " AND PROPERTY_ID=" + std::to_string(Dataset().ParameterId("Made"))),
        date.Value());
}

// ---- Items -----------------------------------------------------------------------------------------

TEST_F(ItemStoreTest, ChangedTextsAndColoursAreWritten)
{
    Open(kShop);
    ASSERT_TRUE(Items().LoadItems());
    Show(1);
    // Both the current copy and the list entry at index 1 are marked changed.
    Items().SetItemText("Plum's twin", "It's ripe");
    EXPECT_EQ(Items().Current().state, RecordChanged);
    EXPECT_EQ(Items().Items()[1].state, RecordChanged);
    EXPECT_TRUE(Items().IsCurrentChanged());
    ASSERT_TRUE(Items().SetItemColour(1, RGB(1, 2, 3), true));
    ASSERT_TRUE(Items().SaveItems());
    EXPECT_EQ(Dataset().Rows("SELECT ITEM_IDENTIFIER, ITEM_NOTE FROM ItemSet WHERE ITEM_ID=" +
                             Id("Plum's twin")),
              (Rows{{"Plum's twin", "It's ripe"}}));
    // A successful SaveItems returns the written entry to the loaded state.
    EXPECT_EQ(Items().Items()[1].state, RecordLoaded);

    // ReloadAfterSave rereads the list and the colours, then shows the remembered item again, here
    // the renamed Plum.
    Items().ReloadAfterSave();
    COLORREF text = 0, background = 0;
    ASSERT_TRUE(Items().GetItemColours(Dataset().ItemId("Plum's twin"), text, background));
    EXPECT_EQ(text, RGB(1, 2, 3));
    // Apple has no colour row, so GetItemColours returns false for it.
    EXPECT_FALSE(Items().GetItemColours(Dataset().ItemId("Apple"), text, background));
    EXPECT_EQ(Items().Current().ITEM_IDENTIFIER, "Plum's twin") << "the remembered item";

    Items().SetItemText("Plum", "");
    ASSERT_TRUE(Items().SaveItems());
    EXPECT_EQ(Text("SELECT ITEM_NOTE FROM ItemSet WHERE ITEM_ID=" + Id("Plum")), "NULL")
        << "an empty note is written as NULL";
}

TEST_F(ItemStoreTest, DeletingTheOnlyItemLeavesNoCurrentItem)
{
    Open({.parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red"}}, {"Price", TYPE_NUMERIC, 2}},
          .items = {{.identifier = "Solo",
                     .values = {{"Colour", "Red"}, {"Price", "3"}},
                     .description = "{\\rtf1 x}"}}});
    // A colour row is inserted directly so the check at the end can show that deleting the item
    // also removes its colours.
    Dataset().Exec(
        "INSERT INTO Colors (OBJECT_TYPE, OBJECT_ID, COLOR_FG, COLOR_BG) VALUES (2, 1, 1, 2)");
    ASSERT_TRUE(Items().LoadItems());
    Show(0);
    // -1: Solo has no neighbour, so the deleted Solo stays current.
    EXPECT_EQ(Items().DeleteItem(false), -1);
    // Because the current item is removed, SaveCurrentItem only runs SaveItems and then reloads.
    ASSERT_TRUE(SaveCurrentItem());
    Items().ReloadAfterSave();

    // With no rows left, the current item resets to index -1 and ITEM_ID 0.
    EXPECT_TRUE(Items().Items().empty());
    EXPECT_EQ(Items().Current().index, -1);
    EXPECT_EQ(Items().Current().ITEM_ID, 0);
    EXPECT_EQ(Dataset().Count("ItemSet"), 0);
    EXPECT_EQ(Dataset().Count("ItemValues"), 0);
    EXPECT_EQ(Dataset().Count("Descriptions"), 0);
    EXPECT_EQ(Dataset().Count("Colors", "OBJECT_TYPE=2"), 0);
    EXPECT_EQ(Dataset().Count("Values", "PROPERTY_ID=2"), 0) << "its number goes with it";
    EXPECT_EQ(Dataset().Count("Values", "PROPERTY_ID=1"), 1) << "the choice stays";
}

TEST_F(ItemStoreTest, LinksToADeletedItemNeverSurviveTheSave)
{
    Open({.items = {{.identifier = "A", .links = {"B"}},
                    {.identifier = "B", .links = {"A"}},
                    {.identifier = "C"}}});
    ASSERT_TRUE(Items().LoadItems());
    Show(2);
    // These links exist only in memory; nothing is written until SaveLinks runs.
    Items().AddLink(Dataset().ItemId("B"));  // C links to B, not yet saved
    Items().AddLink(Dataset().ItemId("A"));
    Show(1);
    ASSERT_EQ(Items().DeleteItem(true), 1);  // B goes: its links in both directions go too
    ASSERT_TRUE(Items().SaveItems());
    // A→B and B→A were both stored and both go with B. C's unsaved links were never written.
    EXPECT_EQ(Dataset().Count("Hyperlink"), 0);

    // The screen dropped C's edits when it moved; a link list that still names B keeps only A.
    ASSERT_TRUE(Items().ShowItem(Items().FindItemIndex(Dataset().ItemId("C"))));
    ASSERT_TRUE(Items().LoadLinks(Items().Current().ITEM_ID));
    Items().AddLink(Dataset().ItemId("A"));
    Items().AddLink(Dataset().ItemId("B"));
    ASSERT_TRUE(Items().SaveLinks(Items().Current().ITEM_ID));
    EXPECT_EQ(Dataset().Rows("SELECT ITEM_ID, ITEM_LINK_ID FROM Hyperlink"),
              (Rows{{Id("C"), Id("A")}}));
    // The link to B, record 1, is marked discarded instead of being written, because its target no
    // longer exists.
    EXPECT_EQ(Items().Links()[1].state, RecordDiscarded);
}

TEST_F(ItemStoreTest, LinkEditsAreSavedAndTargetsLeaveOutTheLinked)
{
    Open({.items = {{.identifier = "A", .links = {"B"}},
                    {.identifier = "B"},
                    {.identifier = "C"},
                    {.identifier = "D"}}});
    ASSERT_TRUE(Items().LoadItems());
    Show(3);
    // D is only marked deleted, but that is already enough to keep it out of the link targets.
    ASSERT_EQ(Items().DeleteItem(true), 1);  // D is deleted, not yet saved
    Show(0);
    Items().BuildLinkTargets(Items().Current().ITEM_ID);
    ASSERT_EQ(Items().LinkTargets().size(), 1u) << "not A itself, not B, not the deleted D";
    EXPECT_EQ(Items().LinkTargets()[0].ITEM_IDENTIFIER, "C");

    // Adding and removing again in one visit writes nothing; removing a stored link deletes it.
    const int added = Items().AddLink(Dataset().ItemId("C"));
    ASSERT_TRUE(Items().RemoveLink(added));
    EXPECT_EQ(Items().Links()[added].state, RecordDiscarded);
    ASSERT_TRUE(Items().RemoveLink(0));
    EXPECT_EQ(Items().Links()[0].state, RecordDeleted);
    Items().BuildLinkTargets(Items().Current().ITEM_ID);
    // B is offered again because its stored link is now marked deleted. C is offered again because
    // its added link was discarded.
    EXPECT_EQ(Items().LinkTargets().size(), 2u) << "B is offered again";
    ASSERT_TRUE(Items().SaveLinks(Items().Current().ITEM_ID));
    EXPECT_EQ(Dataset().Count("Hyperlink"), 0);

    Items().AddLink(Dataset().ItemId("C"));
    ASSERT_TRUE(Items().SaveLinks(Items().Current().ITEM_ID));
    // Reloading from the file shows that only the link to C was stored.
    ASSERT_TRUE(Items().LoadLinks(Items().Current().ITEM_ID));
    ASSERT_EQ(Items().Links().size(), 1u);
    EXPECT_EQ(Items().Links()[0].ITEM_LINK_ID, Dataset().ItemId("C"));
}

TEST_F(ItemStoreTest, AFailedSaveWritesNothingAndKeepsTheStates)
{
    Open(
        {.items = {{.identifier = "A", .links = {"B"}}, {.identifier = "B"}, {.identifier = "C"}}});
    // The engine refuses every new link: the save fails after it deleted one.
    Dataset().Exec("CREATE TRIGGER NoNewLinks BEFORE INSERT ON Hyperlink BEGIN SELECT RAISE(ABORT, "
                   "'no new links'); END;");
    ASSERT_TRUE(Items().LoadItems());
    Show(0);
    ASSERT_TRUE(Items().RemoveLink(0));
    Items().AddLink(Dataset().ItemId("C"));
    // SaveLinks deletes the stored A→B link first, and then the trigger aborts the insert of A→C.
    const Outcome saved = Items().SaveLinks(Items().Current().ITEM_ID);
    EXPECT_FALSE(saved);
    // The deletion was undone along with the failed insert, so the A→B row is still in the file.
    EXPECT_EQ(Dataset().Rows("SELECT ITEM_LINK_ID FROM Hyperlink"), (Rows{{Id("B")}}));
    EXPECT_EQ(Items().Links()[0].state, RecordDeleted);
    EXPECT_EQ(Items().Links()[1].state, RecordNew);
    // The new link was never given a stored id, so retrying the save inserts it again.
    EXPECT_EQ(Items().Links()[1].LINK_ID, 0);
    ASSERT_EQ(saved.Messages().size(), 1u);
    EXPECT_NE(saved.Messages()[0].text.find("no new links"), std::string::npos)
        << "the engine's reason is returned";
    EXPECT_TRUE(Messages().Shown().empty()) << "the store shows nothing itself";
}

TEST_F(ItemStoreTest, AFieldThatCannotBeSetFailsTheSaveWithItsReasonAndWritesNothing)
{
    Open({.items = {{.identifier = "A"}}});
    ASSERT_TRUE(Items().LoadItems());
    Show(0);
    // One character more than the identifier column holds: the other fields of the row are set,
    // but the row is not written.
    Items().SetItemText(std::string(256, 'x'), "a note");
    const Outcome saved = Items().SaveItems();
    EXPECT_FALSE(saved);
    ASSERT_EQ(saved.Messages().size(), 1u);
    EXPECT_NE(saved.Messages()[0].text.find("ITEM_IDENTIFIER"), std::string::npos)
        << saved.Messages()[0].text;
    // The message carries an error style for the caller to show; the store shows nothing itself.
    EXPECT_EQ(saved.Messages()[0].style, unsigned(MB_OK | MB_ICONERROR));
    EXPECT_EQ(Dataset().Rows("SELECT ITEM_IDENTIFIER, ITEM_NOTE FROM ItemSet"),
              (Rows{{"A", "NULL"}}));
    EXPECT_EQ(Items().Current().state, RecordChanged) << "the entry can be corrected and saved";
    EXPECT_TRUE(Messages().Shown().empty());
}

// ---- A dataset that cannot be written ------------------------------------------------------------

TEST_F(ItemStoreTest, AReadOnlyDatasetRefusesEverySaveAndStaysUnchanged)
{
    Open(kShop);
    TheDatabase().CloseDataset();
    // The file is made read-only while the dataset is closed, and its bytes are kept so the end of
    // the test can prove that nothing was written.
    ASSERT_EQ(chmod(Dataset().Path().c_str(), 0444), 0);
    const std::string before = ReadWholeFile(Dataset().Path());
    Reopen();
    ASSERT_TRUE(TheDatabase().writeRefused());

    // Edits are made in both the parameter store and the item store, so every save below has
    // something it would try to write.
    Params().AddParam("Weight", TYPE_NUMERIC, 0);
    ASSERT_TRUE(Params().UpdateParam(0, "Hue", TYPE_NUMERIC, 0, 0));
    ASSERT_TRUE(Params().LoadValues(1));
    Params().AddValue(1, "Green");
    ASSERT_TRUE(Items().LoadItems());
    Show(0);
    Items().SetItemText("Pear", "note");
    Items().SetItemColour(0, RGB(1, 1, 1), false);
    Items().SetDescription("{\\rtf1 changed}");
    ASSERT_TRUE(Items().SetItemValue(Dataset().ParameterId("Price"), "9"));
    Items().AddLink(Dataset().ItemId("Apple"));

    Messages().Clear();
    const struct {
        const char* save;
        // Each save is a captureless lambda, so it converts to a plain function pointer stored in
        // the table.
        Outcome (*run)(DatasetStoreTest&);
    } saves[] = {
        {"SaveParams", [](DatasetStoreTest&) { return TheDatabase().Params().SaveParams(); }},
        {"SaveValues", [](DatasetStoreTest&) { return TheDatabase().Params().SaveValues(); }},
        {"SaveItems", [](DatasetStoreTest&) { return TheDatabase().Items().SaveItems(); }},
        {"SaveDescription",
         [](DatasetStoreTest&) { return TheDatabase().Items().SaveDescription(); }},
        {"SaveItemValues",
         [](DatasetStoreTest&) { return TheDatabase().Items().SaveItemValues(1); }},
        {"SaveLinks", [](DatasetStoreTest&) { return TheDatabase().Items().SaveLinks(1); }},
    };
    for (const auto& s : saves) {
        Messages().Clear();
        // Every save must fail with the same not-supported text and must not show a message
        // itself.
        const Outcome saved = s.run(*this);
        EXPECT_FALSE(saved) << s.save;
        ASSERT_EQ(saved.Messages().size(), 1u) << s.save;
        EXPECT_EQ(saved.Messages()[0].text, kUpdateNotSupportedText) << s.save;
        EXPECT_TRUE(Messages().Shown().empty()) << s.save;
    }
    EXPECT_EQ(Params().Params().back().state, RecordNew) << "the records keep their states";
    EXPECT_EQ(Items().Current().state, RecordChanged);
    TheDatabase().CloseDataset();
    // After closing, the file's bytes must match the bytes read before reopening.
    EXPECT_EQ(ReadWholeFile(Dataset().Path()), before);
    // Write permission is restored on the file once the checks are done.
    chmod(Dataset().Path().c_str(), 0644);
}

}  // namespace
