// The dataset store: opening (and failing to open) datasets, the colour table upgrade and the
// write test, type names, colours of the object lists, compaction and the template folder.
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "store/DovaneDatabase.h"
#include "tests/support/DatasetFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The observer records how many times the screens were reset, the last title, and whether a
// dataset was open at the moment of the last reset.
struct ObservedFrame : IDatasetObserver {
    int resets = 0;
    std::string title;
    bool openWhenReset = true;
    CDovaneDatabase* database = nullptr;
    void ResetScreens() override
    {
        ++resets;
        // With no database set, openWhenReset becomes false.
        openWhenReset = database && database->IsOpen();
    }
    void SetMainTitle(const std::string& text) override { title = text; }
};

// A record of an object list, as the stores keep them.
struct ListRecord {
    int32_t id = 0;
    RecordState state = RecordLoaded;
    uint32_t flags = 0;
    COLORREF background = 0xFFFFFF;
    COLORREF text = 0;
};

class DovaneDatabaseTest : public ::testing::Test {
protected:
    // OpenAndLoad runs the first loads even when the open fails, and returns only whether the open
    // succeeded.
    bool OpenAndLoad(const std::string& path)
    {
        const bool opened = database_.OpenDataset(path).Succeeded();
        database_.RunFirstLoads();
        return opened;
    }

    // The write-test marker is the Colors row with OBJECT_TYPE 1 and OBJECT_ID 0, and its value is
    // kept in OBJECT_ID2.
    std::vector<std::vector<std::string>> Marker(const TestDataset& dataset) const
    {
        return dataset.Rows("SELECT OBJECT_ID2 FROM Colors WHERE OBJECT_TYPE=1 AND OBJECT_ID=0");
    }

    CDovaneDatabase database_;
};

// AppendBytes pads the file with zero bytes up to a total of size bytes. For example, a file of
// 60000 bytes padded to 999'999 gains 939999 bytes.
void AppendBytes(const std::string& path, long long size)
{
    const auto current = static_cast<long long>(fs::file_size(path));
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << std::string(static_cast<size_t>(size - current), '\0');
}

}  // namespace

TEST_F(DovaneDatabaseTest, AMissingFileIsAnInvalidPath)
{
    TempFolder folder;
    const std::string path = folder.Path("gone.tvd");
    ScriptedMessages messages;
    // A missing file fails the open. The store returns one message whose caption is the path, and
    // it still records that path as the current one.
    const Outcome opened = database_.OpenDataset(path);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(database_.IsOpen());
    EXPECT_TRUE(messages.Shown().empty()) << "the store shows nothing itself";
    ASSERT_EQ(opened.Messages().size(), 1u);
    EXPECT_EQ(opened.Messages()[0].text, "Invalid Path");
    EXPECT_EQ(opened.Messages()[0].caption, path);
    EXPECT_EQ(database_.currentDatasetPath(), path);
}

TEST_F(DovaneDatabaseTest, AFileThatIsNoDatasetOpensNothing)
{
    TempFolder folder;
    const std::string path = folder.WriteFile("photo.tvd", std::string(5000, 'x'));
    ScriptedMessages messages;
    const Outcome opened = database_.OpenDataset(path);
    // The open itself succeeds, but no dataset is open. Two messages come back: the connection's
    // own error text, then a general error.
    EXPECT_TRUE(opened) << "the open completes, with no dataset open";
    EXPECT_FALSE(database_.IsOpen());
    EXPECT_TRUE(messages.Shown().empty()) << "the store shows nothing itself";
    const std::vector<ShownMessage>& told = opened.Messages();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].caption, "error1");
    EXPECT_EQ(told[0].text, database_.Connection().lastError());
    EXPECT_EQ(told[1].text, "Error opening dataset");
    // The 0xF0 mask keeps only the icon bits of the message box style.
    EXPECT_EQ(told[1].style & 0xF0, static_cast<unsigned>(MB_ICONERROR));
    database_.RunFirstLoads();
    EXPECT_TRUE(database_.TypeNames().empty());
    // Failing to open must leave the foreign file byte for byte as it was, and first loads find no
    // type names.
    EXPECT_EQ(ReadWholeFile(path), std::string(5000, 'x'));
}

TEST_F(DovaneDatabaseTest, OpeningResetsTheScreensAndTitlesTheWindow)
{
    TestDataset first, second;
    ObservedFrame frame;
    frame.database = &database_;
    database_.SetObserver(&frame);
    ASSERT_TRUE(OpenAndLoad(first.Path()));
    // The second open resets the screens again. openWhenReset is false because the first dataset
    // was already closed at that reset.
    ASSERT_TRUE(OpenAndLoad(second.Path()));
    EXPECT_EQ(frame.resets, 2);
    EXPECT_FALSE(frame.openWhenReset) << "the previous dataset is closed before the screens reset";
    EXPECT_EQ(frame.title, second.Path() + " - Tavrin");
    EXPECT_TRUE(database_.IsOpen());
    // The observer is cleared because frame is destroyed at the end of the test body, before the
    // fixture's database.
    database_.SetObserver(nullptr);
}

TEST_F(DovaneDatabaseTest, LoadsTheTypeNames)
{
    TestDataset dataset;
    ASSERT_TRUE(OpenAndLoad(dataset.Path()));
    EXPECT_EQ(database_.TypeNames(),
              (std::vector<std::string>{"Alphanumeric", "Numeric", "Date/Time"}));
    EXPECT_EQ(database_.TypeName(TYPE_DATETIME), "Date/Time");
    // An index past the three loaded types gives an empty name.
    EXPECT_EQ(database_.TypeName(4), "");
    EXPECT_FALSE(database_.writeRefused());
}

TEST_F(DovaneDatabaseTest, EachOpenAlternatesTheWriteTestMarker)
{
    TestDataset dataset;
    const char* expected[] = {"0", "1", "0"};
    // Each normal open flips the marker between 0 and 1. Closing before each read lets the second
    // connection see the written value.
    for (const char* flag : expected) {
        ASSERT_TRUE(OpenAndLoad(dataset.Path()));
        database_.CloseDataset();
        EXPECT_EQ(Marker(dataset), (std::vector<std::vector<std::string>>{{flag}}));
    }
}

TEST_F(DovaneDatabaseTest, ADatasetWithoutColoursGetsTheTableOnce)
{
    TestDataset dataset;
    // Dropping Colors makes the first open create it. Colors2 checks that the table lookup matches
    // whole names, not prefixes.
    dataset.Exec("DROP TABLE Colors; CREATE TABLE Colors2(ID INTEGER PRIMARY KEY, NOTE TEXT)");
    ASSERT_TRUE(OpenAndLoad(dataset.Path()));
    EXPECT_FALSE(database_.writeRefused());
    EXPECT_TRUE(database_.HasTable("Colors"));
    EXPECT_TRUE(database_.HasTable("colors")) << "table names compare without case";
    EXPECT_TRUE(database_.HasTable("Colors2"));
    ASSERT_TRUE(OpenAndLoad(dataset.Path()));
    EXPECT_FALSE(database_.writeRefused())
        << "the second open finds the table and does not create it";
    // Colors2 stays empty, so the upgrade wrote only to Colors. After two opens the marker has
    // gone from 0 to 1.
    EXPECT_EQ(dataset.Count("Colors2"), 0);
    database_.CloseDataset();
    EXPECT_EQ(Marker(dataset), (std::vector<std::vector<std::string>>{{"1"}}));
}

TEST_F(DovaneDatabaseTest, AReadOnlyDatasetRefusesWritesAndStaysAsItWas)
{
    TestDataset readOnly({.parameters = {{"Size", TYPE_NUMERIC}}});
    TestDataset withoutColours;
    withoutColours.Exec("DROP TABLE Colors");
    TestDataset writable;
    for (const TestDataset* dataset : {&readOnly, &withoutColours}) {
        // Mode 0444 makes the file read-only. One case keeps Colors and one has no Colors table,
        // so the upgrade cannot create it either.
        ASSERT_EQ(::chmod(dataset->Path().c_str(), 0444), 0);
        const std::string before = ReadWholeFile(dataset->Path());
        ScriptedMessages messages;
        ASSERT_TRUE(OpenAndLoad(dataset->Path()));
        EXPECT_TRUE(database_.IsOpen());
        EXPECT_TRUE(database_.writeRefused());
        EXPECT_TRUE(messages.Shown().empty()) << "the write test itself shows nothing";
        for (const Outcome& refused :
             {database_.RefuseWriteIfReadOnly(),
              database_.SaveColor(COLOUR_OBJECT_PARAMETER, 1, RGB(1, 2, 3), RGB(4, 5, 6))}) {
            EXPECT_FALSE(refused);
            ASSERT_EQ(refused.Messages().size(), 1u);
            EXPECT_EQ(refused.Messages()[0].text, kUpdateNotSupportedText);
        }
        EXPECT_TRUE(messages.Shown().empty()) << "the refusals are returned, not shown";
        database_.CloseDataset();
        // Neither the marker nor the colour table is written, so the bytes match the copy taken
        // before the open.
        EXPECT_EQ(ReadWholeFile(dataset->Path()), before);
        ::chmod(dataset->Path().c_str(), 0644);
    }
    ASSERT_TRUE(OpenAndLoad(writable.Path()));
    // writeRefused is reset on every open, so a writable dataset accepts both calls again.
    EXPECT_FALSE(database_.writeRefused()) << "the flag is cleared at each open";
    EXPECT_TRUE(database_.RefuseWriteIfReadOnly());
    EXPECT_TRUE(database_.SaveColor(COLOUR_OBJECT_PARAMETER, 1, RGB(1, 2, 3), RGB(4, 5, 6)));
}

// A command that only reads a dataset opens it for reading alone: a writable file is then left
// exactly as it was, without the write test's marker or the colour table's upgrade.
TEST_F(DovaneDatabaseTest, AWritableDatasetOpenedForReadingAloneIsLeftAsItWas)
{
    TestDataset withColours;
    TestDataset withoutColours;
    withoutColours.Exec("DROP TABLE Colors");
    for (const TestDataset* dataset : {&withColours, &withoutColours}) {
        const std::string before = ReadWholeFile(dataset->Path());
        // The second argument asks for a read-only open. The connection reports read-only, and the
        // store sets writeRefused without running the write test.
        ASSERT_TRUE(database_.OpenDataset(dataset->Path(), true) && database_.IsOpen());
        database_.RunFirstLoads();
        EXPECT_TRUE(database_.Connection().IsReadOnly());
        EXPECT_TRUE(database_.writeRefused());
        const Outcome refused =
            database_.SaveColor(COLOUR_OBJECT_PARAMETER, 1, RGB(1, 2, 3), RGB(4, 5, 6));
        EXPECT_FALSE(refused);
        database_.CloseDataset();
        EXPECT_EQ(ReadWholeFile(dataset->Path()), before);
    }
    // Opened as the program opens it, the same file gets its marker.
    ASSERT_TRUE(OpenAndLoad(withColours.Path()));
    EXPECT_FALSE(database_.writeRefused());
    database_.CloseDataset();
    // The first normal open writes marker 0, which the read-only opens above never did.
    EXPECT_EQ(Marker(withColours), (std::vector<std::vector<std::string>>{{"0"}}));
}

TEST_F(DovaneDatabaseTest, SavesLoadsAndDeletesColours)
{
    TestDataset dataset;
    ASSERT_TRUE(OpenAndLoad(dataset.Path()));
    ASSERT_TRUE(database_.SaveColor(COLOUR_OBJECT_ITEM, 5, RGB(255, 0, 0), RGB(0, 0, 255)));
    ASSERT_TRUE(database_.SaveColor(COLOUR_OBJECT_ITEM, 5, RGB(0, 255, 0), RGB(0, 0, 255)))
        << "updates the row";
    ASSERT_TRUE(database_.SaveColor(COLOUR_OBJECT_ITEM, 6, RGB(1, 1, 1), RGB(2, 2, 2)));
    // For cells the last two arguments end up in OBJECT_ID2 and OBJECT_ID3, so (3, 7) and (4, 7)
    // make two rows. RGB(9, 9, 9) is 9 + 9*256 + 9*65536 = 592137, which appears as COLOR_FG.
    ASSERT_TRUE(database_.SaveColor(COLOUR_OBJECT_CELL, 5, RGB(9, 9, 9), RGB(8, 8, 8), 3, 7));
    ASSERT_TRUE(database_.SaveColor(COLOUR_OBJECT_CELL, 5, RGB(7, 7, 7), RGB(6, 6, 6), 4, 7));
    EXPECT_EQ(dataset.Count("Colors", "OBJECT_TYPE=2 AND OBJECT_ID=5"), 1);
    EXPECT_EQ(
        dataset.Rows(
            "SELECT COLOR_FG, COLOR_BG, OBJECT_ID2, OBJECT_ID3 FROM Colors WHERE OBJECT_TYPE=4 ORDER BY ID"),
        (std::vector<std::vector<std::string>>{{"592137", "526344", "3", "7"},
                                               {"460551", "394758", "4", "7"}}));

    // Record 5 is loaded and has colours. Record 6 has stored colours but is marked deleted. The
    // new record has no id. Record 7 has no stored colours.
    std::vector<ListRecord> items{
        {5, RecordLoaded}, {6, RecordDeleted}, {0, RecordNew}, {7, RecordLoaded}};
    // The member pointers tell the target which fields hold the id, state and flags, and which
    // fields receive the two colours.
    ColourListTarget target(items, &ListRecord::id, &ListRecord::text, &ListRecord::background,
                            &ListRecord::flags, &ListRecord::state);
    ASSERT_TRUE(database_.LoadColors(COLOUR_OBJECT_ITEM, 0, target));
    // The first colour given to SaveColor lands in text and the second in background, and
    // COLOUR_STORED is set.
    EXPECT_EQ(items[0].text, RGB(0, 255, 0));
    EXPECT_EQ(items[0].background, RGB(0, 0, 255));
    EXPECT_EQ(items[0].flags, static_cast<uint32_t>(COLOUR_STORED));
    EXPECT_EQ(items[1].flags, 0u) << "a deleted record gets nothing";
    EXPECT_EQ(items[3].flags, 0u) << "an object without colours keeps its defaults";

    struct CellTarget : IColourTarget {
        std::vector<StoredColour> cells;
        void ApplyStoredColour(const StoredColour& colour) override { cells.push_back(colour); }
    } cells;
    // Both cell rows were saved with 7 as their last argument, so querying 7 returns both in
    // insert order and querying 8 returns none.
    ASSERT_TRUE(database_.LoadColors(COLOUR_OBJECT_CELL, 7, cells));
    ASSERT_EQ(cells.cells.size(), 2u);
    EXPECT_EQ(cells.cells[1].objectId2, 4);
    CellTarget otherQuery;
    ASSERT_TRUE(database_.LoadColors(COLOUR_OBJECT_CELL, 8, otherQuery));
    EXPECT_TRUE(otherQuery.cells.empty());

    // Deleting item 5's colours leaves only item 6's row among the item colours.
    ASSERT_TRUE(database_.DeleteColors(COLOUR_OBJECT_ITEM, 5));
    EXPECT_EQ(dataset.Count("Colors", "OBJECT_TYPE=2"), 1);
}

TEST_F(DovaneDatabaseTest, TheMarkerRowNeverColoursAnUnsavedValue)
{
    TestDataset dataset;
    ASSERT_TRUE(OpenAndLoad(dataset.Path()));
    // A new record has id 0, the same OBJECT_ID as the marker row, so loading must skip it to keep
    // it white and unflagged.
    std::vector<ListRecord> values{{0, RecordNew}};
    ColourListTarget target(values, &ListRecord::id, &ListRecord::text, &ListRecord::background,
                            &ListRecord::flags, &ListRecord::state);
    ASSERT_TRUE(database_.LoadColors(COLOUR_OBJECT_VALUE, 0, target));
    EXPECT_EQ(values[0].background, 0xFFFFFFu);
    EXPECT_EQ(values[0].flags, 0u);
}

TEST_F(DovaneDatabaseTest, ColourWritesLeaveTheSharedRecordsetsAlone)
{
    TestDataset dataset(
        {.parameters = {{"A", TYPE_NUMERIC}, {"B", TYPE_NUMERIC}, {"C", TYPE_NUMERIC}}});
    ASSERT_TRUE(OpenAndLoad(dataset.Path()));
    CDbConnection& connection = database_.Connection();
    // Slot 0 of the store's own connection walks the parameters while SaveColor writes. Seeing all
    // three ids shows the writes never replace that recordset.
    ASSERT_TRUE(connection.Execute("SELECT * FROM [Property] ORDER BY PROPERTY_ID;", 0));
    CDbRecordset& parameters = connection.Recordset(0);
    std::vector<int> walked;
    for (; !parameters.IsEOF(); parameters.MoveNext()) {
        walked.push_back(parameters.GetValue("PROPERTY_ID").ToLong());
        ASSERT_TRUE(database_.SaveColor(COLOUR_OBJECT_PARAMETER, walked.back(), 1, 2));
    }
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 3}));
}

TEST_F(DovaneDatabaseTest, CompactsOnlyFilesOfAMillionBytesOrMore)
{
    TestDataset small({.parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red"}}}});
    // At 999'999 bytes the file is below the threshold: the result is false with no message, and
    // no backup is made.
    AppendBytes(small.Path(), 999'999);
    const std::string smallBefore = ReadWholeFile(small.Path());
    database_.SetCurrentDatasetPath(small.Path());
    ScriptedMessages messages;
    const Outcome left = database_.CompactDataset();
    EXPECT_FALSE(left);
    EXPECT_TRUE(left.Messages().empty());
    EXPECT_EQ(ReadWholeFile(small.Path()), smallBefore);
    EXPECT_FALSE(FileExists(small.Folder().Path("dataset.bak")));

    TestDataset large({.parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red"}}}});
    AppendBytes(large.Path(), 1'000'000);
    const std::string largeBefore = ReadWholeFile(large.Path());
    // A stale .tmp file in the folder must be removed by the compaction.
    const std::string stale = large.Folder().WriteFile("dataset.tmp", "left over from a crash");
    database_.SetCurrentDatasetPath(large.Path());
    const Outcome compacted = database_.CompactDataset();
    EXPECT_TRUE(compacted);
    EXPECT_FALSE(FileExists(stale));
    // The backup keeps the bytes from before the compaction, and the message reports the old and
    // new sizes.
    EXPECT_EQ(ReadWholeFile(large.Folder().Path("dataset.bak")), largeBefore);
    const auto newSize = fs::file_size(large.Path());
    EXPECT_LT(newSize, 1'000'000u);
    ASSERT_EQ(compacted.Messages().size(), 1u);
    EXPECT_EQ(compacted.Messages()[0].text,
              "Database compacted from size 1000000 to " + std::to_string(newSize));
    EXPECT_TRUE(messages.Shown().empty()) << "the store shows nothing itself";
    EXPECT_EQ(large.Rows("SELECT VALUE_ANUM FROM [Values]"),
              (std::vector<std::vector<std::string>>{{"Red"}}));
}

TEST_F(DovaneDatabaseTest, CompactingTheOpenDatasetClosesItAndKeepsItsRows)
{
    TestDataset dataset({.parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue"}}}});
    // hex(zeroblob(800000)) is 1,600,000 characters. Deleting the row leaves free pages, which
    // pushes the file past the one-million-byte threshold.
    dataset.Exec(
        "INSERT INTO ItemSet (ITEM_NOTE) VALUES (hex(zeroblob(800000))); DELETE FROM ItemSet;");
    const auto oldSize = fs::file_size(dataset.Path());
    ASSERT_GE(oldSize, 1'000'000u);
    ASSERT_TRUE(OpenAndLoad(dataset.Path()));
    const Outcome compacted = database_.CompactDataset();
    EXPECT_TRUE(compacted);
    // Compacting the open dataset closes it. The compacted file keeps its rows, including the
    // marker written by the open, and stays writable.
    EXPECT_FALSE(database_.IsOpen());
    EXPECT_LT(fs::file_size(dataset.Path()), oldSize);
    EXPECT_EQ(compacted.Messages().size(), 1u);
    EXPECT_EQ(dataset.Count("Values"), 2);
    EXPECT_EQ(dataset.Count("Colors", "OBJECT_TYPE=1 AND OBJECT_ID=0"), 1)
        << "the write test of the open is kept";
    EXPECT_EQ(::access(dataset.Path().c_str(), W_OK), 0);
    ASSERT_TRUE(OpenAndLoad(dataset.Path()));
    EXPECT_FALSE(database_.writeRefused());
}

TEST_F(DovaneDatabaseTest, LeavesReadOnlyAndForeignFilesUncompacted)
{
    TestDataset readOnly;
    AppendBytes(readOnly.Path(), 1'200'000);
    ASSERT_EQ(::chmod(readOnly.Path().c_str(), 0444), 0);
    TempFolder folder;
    const std::string foreign = folder.WriteFile("movie.tvd", std::string(1'100'000, 'm'));
    ScriptedMessages messages;
    // Neither a read-only dataset nor a file that is not a dataset is compacted or changed, and
    // neither shows a message.
    for (const std::string& path : {readOnly.Path(), foreign}) {
        const std::string before = ReadWholeFile(path);
        database_.SetCurrentDatasetPath(path);
        EXPECT_FALSE(database_.CompactDataset()) << path;
        EXPECT_EQ(ReadWholeFile(path), before) << path;
    }
    EXPECT_TRUE(messages.Shown().empty());
    database_.SetCurrentDatasetPath("");
    // With no current path there is nothing to compact.
    EXPECT_FALSE(database_.CompactDataset());
    ::chmod(readOnly.Path().c_str(), 0644);
}

TEST_F(DovaneDatabaseTest, FindsTheTemplateFolder)
{
    // The environment variable is saved so it can be restored at the end.
    const char* forced = std::getenv("TAVRIN_TEMPLATE_DIR");
    const std::string saved = forced ? forced : "";
    ::setenv("TAVRIN_TEMPLATE_DIR", "/opt/forced", 1);
    // The environment variable takes priority over every other source.
    EXPECT_EQ(CDovaneDatabase::ResolveTemplateDir(), "/opt/forced");

    ::unsetenv("TAVRIN_TEMPLATE_DIR");
    {
        // Each QSettings lives in its own block so the change is written when it is destroyed,
        // before the next resolve reads it.
        QSettings settings("Brennick", "Tavrin");
        settings.remove("Settings/TEMPLATEDIR");
    }
    // With neither the variable nor the setting present, the folder resolves to share beside the
    // binary's folder.
    const std::string beside =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/tavrin/template")
            .toStdString();
    EXPECT_EQ(CDovaneDatabase::ResolveTemplateDir(), beside);
    {
        QSettings settings("Brennick", "Tavrin");
        settings.setValue("Settings/TEMPLATEDIR", "/srv/templates");
    }
    // The settings key is used once the environment variable is absent.
    EXPECT_EQ(CDovaneDatabase::ResolveTemplateDir(), "/srv/templates");
    // LoadTemplateDir stores the resolved folder in the database.
    database_.LoadTemplateDir();
    EXPECT_EQ(database_.templateDir(), "/srv/templates");
    {
        QSettings settings("Brennick", "Tavrin");
        settings.remove("Settings/TEMPLATEDIR");
    }
    // The variable is restored only if it was set before. Otherwise it stays unset from the
    // earlier unsetenv.
    if (forced)
        ::setenv("TAVRIN_TEMPLATE_DIR", saved.c_str(), 1);
}

TEST(GlobalDatabase, IsOneObjectForTheProcess)
{
    // Both calls return the same address, and the shared object has no dataset open.
    EXPECT_EQ(&TheDatabase(), &TheDatabase());
    EXPECT_FALSE(TheDatabase().IsOpen());
}
