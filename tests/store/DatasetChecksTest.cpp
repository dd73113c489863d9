// The checks a dataset file passes when it opens, before anything is written to it: a file whose
// b-trees are damaged opens read-only and gets nothing written, not even the write test's
// marker; a file that lacks a table or column the program reads is refused, naming what is
// missing, and is left byte for byte as it was.
#include "platform/MessageBox.h"
#include "store/DovaneDatabase.h"
#include "tests/support/DatasetFixture.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// True when part occurs anywhere in text.
bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Two parameters and two items; Plum has no Weight value.
DatasetDescription SmallCollection()
{
    return {.parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue"}},
                           {"Weight", TYPE_NUMERIC, 1}},
            .items = {{"Apple", {{"Colour", "Red"}, {"Weight", "1.5"}}},
                      {"Plum", {{"Colour", "Blue"}}}}};
}

// A file made with SQLite alone, holding only the statements given.
std::string MakeDatabase(const TempFolder& folder, const std::string& name, const std::string& sql)
{
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros can only return from a void
    // function. On failure the test goes on and the path is still returned.
    const std::string path = folder.Path(name);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    // The connection is closed before returning, so the file is complete when the program opens
    // it.
    sqlite3_close(db);
    return path;
}

// Appends zero bytes until the file is size bytes long. size must be at least the current size.
void GrowTo(const std::string& path, long long size)
{
    const auto current = static_cast<long long>(std::filesystem::file_size(path));
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << std::string(static_cast<size_t>(size - current), '\0');
}

// The fixture holds one CDovaneDatabase for the whole test, so a test that loops over cases reuses
// it. TearDown closes whatever dataset is still open.
class DatasetChecksTest : public ::testing::Test {
protected:
    void TearDown() override { database_.CloseDataset(); }
    CDovaneDatabase database_;
};

}  // namespace

TEST_F(DatasetChecksTest, ADamagedDatasetOpensReadOnlyAndNothingIsWrittenToIt)
{
    TestDataset dataset(SmallCollection());
    AddDamagedTable(dataset.Path());
    // The bytes are taken before the open, so the final comparison catches any write made by the
    // open, the loads, the refused save or the close.
    const std::string before = ReadWholeFile(dataset.Path());
    ScriptedMessages messages;

    // OpenDataset reports success here even though the file is damaged: the damage shows only
    // through the Connection's flags and DamageNotice.
    const Outcome opened = database_.OpenDataset(dataset.Path());
    ASSERT_TRUE(opened);
    database_.RunFirstLoads();
    ASSERT_TRUE(database_.IsOpen()) << "what is there can still be read";
    EXPECT_TRUE(messages.Shown().empty() && opened.Messages().empty())
        << "the store reports the damage to its caller through DamageNotice alone";
    EXPECT_TRUE(database_.Connection().IsDamaged());
    EXPECT_TRUE(database_.Connection().IsReadOnly());
    EXPECT_TRUE(database_.writeRefused());
    const std::string notice = database_.Connection().DamageNotice();
    EXPECT_TRUE(Has(notice, "is damaged")) << notice;
    EXPECT_TRUE(Has(notice, "nothing will be written to it")) << notice;
    EXPECT_EQ(database_.Params().Params().size(), 2u) << "the parameters are read as before";

    // A save on the damaged dataset fails with kUpdateNotSupportedText rather than reaching the
    // file.
    const Outcome refused = database_.SaveColor(COLOUR_OBJECT_ITEM, 1, 0x0000FF, 0xFFFFFF);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.FirstText(), kUpdateNotSupportedText);
    // The dataset is closed before the file is read back, so the comparison sees the bytes as they
    // stand after the close.
    database_.CloseDataset();
    EXPECT_EQ(ReadWholeFile(dataset.Path()), before)
        << "not even the write test's marker was written";

    // Opening a sound dataset afterwards: the damage belonged to the other file.
    TestDataset sound;
    // Opening a sound dataset on the same object must clear the damage flag, the notice and the
    // write refusal.
    ASSERT_TRUE(database_.OpenDataset(sound.Path()));
    database_.RunFirstLoads();
    EXPECT_FALSE(database_.Connection().IsDamaged());
    EXPECT_EQ(database_.Connection().DamageNotice(), "");
    EXPECT_FALSE(database_.writeRefused());
}

// The window checks a chosen file and then opens it; the open takes the check's verdict only for
// the very file checked, unchanged since. Any other file, or the file written or replaced after
// the check, is checked again and its damage found.
TEST_F(DatasetChecksTest, AFileChangedOrReplacedAfterItsCheckIsCheckedAgainWhenItOpens)
{
    // A later write as the file system dates it (its clock may not move between two quick
    // writes of a test).
    const auto writtenLater = [](const std::string& path) {
        // Moves the file's modification time two seconds ahead of its own time.
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) +
                                                   std::chrono::seconds(2));
    };
    // Each case turns the checked, sound file into the file that is then opened, and says whether
    // that open must find damage.
    const struct {
        const char* why;
        bool damaged;
        // Given the checked sound file, makes the file that is opened.
        std::function<std::string(const TestDataset& checked, const TempFolder& scratch)> change;
    } cases[] = {
        {"the checked file, unchanged, opens as sound", false,
         [](const TestDataset& checked, const TempFolder&) { return checked.Path(); }},
        {"the checked file damaged in place after the check", true,
         [&](const TestDataset& checked, const TempFolder&) {
             // Same path and same file, with damaged content and a later write time.
             AddDamagedTable(checked.Path());
             writtenLater(checked.Path());
             return checked.Path();
         }},
        {"the checked file replaced by a damaged copy (another inode)", true,
         [](const TestDataset& checked, const TempFolder& scratch) {
             // The damaged copy is renamed over the checked path, so the path is unchanged but the
             // file behind it is another one.
             const std::string copy = scratch.Path("copy.tvd");
             std::filesystem::copy_file(checked.Path(), copy);
             AddDamagedTable(copy);
             std::filesystem::rename(copy, checked.Path());
             return checked.Path();
         }},
        {"another file than the one checked", true,
         [](const TestDataset&, const TempFolder& scratch) {
             // The damaged dataset is copied into scratch, and that copy is the path that is
             // opened.
             TestDataset other(SmallCollection());
             AddDamagedTable(other.Path());
             const std::string kept = scratch.Path("other.tvd");
             std::filesystem::copy_file(other.Path(), kept);
             return kept;
         }},
    };
    for (const auto& c : cases) {
        TestDataset checked(SmallCollection());
        TempFolder scratch;
        // Every case starts from a freshly made, sound file that passes the check.
        ASSERT_TRUE(database_.CheckDatasetFile(checked.Path())) << c.why;
        const std::string opened = c.change(checked, scratch);
        ASSERT_TRUE(database_.OpenDataset(opened)) << c.why;
        EXPECT_EQ(database_.Connection().IsDamaged(), c.damaged) << c.why;
        // Closing here leaves nothing open when the next case runs its check.
        database_.CloseDataset();
    }
}

TEST_F(DatasetChecksTest, ADamagedDatasetIsNeverCompacted)
{
    TestDataset dataset(SmallCollection());
    AddDamagedTable(dataset.Path());
    // A file of 1,000,000 bytes has padding that compacting could reclaim, so a compaction would
    // show in the file's bytes.
    GrowTo(dataset.Path(), 1'000'000);
    const std::string before = ReadWholeFile(dataset.Path());
    // Only the current path is set; no dataset is opened before compacting.
    database_.SetCurrentDatasetPath(dataset.Path());
    EXPECT_FALSE(database_.CompactDataset());
    EXPECT_EQ(ReadWholeFile(dataset.Path()), before);
    // No backup is left beside the file either.
    EXPECT_FALSE(FileExists(dataset.Folder().Path("dataset.bak")));
}

// Each case applies one change to a fresh dataset. The open must end with no dataset open and an
// error naming what is missing, and must leave the file untouched.
TEST_F(DatasetChecksTest, ADatasetLackingATableOrColumnIsRefusedNamingIt)
{
    const struct {
        const char* why;
        const char* change;
        const char* named;
    } cases[] = {
        {"conditions would be dropped silently", "DROP TABLE Conditions", "the table Conditions"},
        {"no operation would restrict anything", "DROP TABLE Operations", "the table Operations"},
        {"multiple-value conditions", "DROP TABLE Multiply", "the table Multiply"},
        {"footers", "DROP TABLE Footer", "the table Footer"},
        {"sort keys", "DROP TABLE SortOrder", "the table SortOrder"},
        {"links", "DROP TABLE Hyperlink", "the table Hyperlink"},
        {"a renamed column", "ALTER TABLE Conditions RENAME COLUMN ALL_BUT TO EXCEPT_FLAG",
         "the column Conditions.ALL_BUT"},
        {"a renamed order column the upgrade would not add again",
         "ALTER TABLE Queries RENAME COLUMN USER_ORDER TO POSITION",
         "the column Queries.USER_ORDER"},
        {"a colour table with a column missing", "ALTER TABLE Colors DROP COLUMN OBJECT_ID3",
         "the column Colors.OBJECT_ID3"},
        {"two parts at once", "DROP TABLE Footer; DROP TABLE Sizes",
         "the table Footer and the table Sizes"},
    };
    for (const auto& c : cases) {
        TestDataset dataset(SmallCollection());
        dataset.Exec(c.change);
        const std::string before = ReadWholeFile(dataset.Path());
        ScriptedMessages messages;
        const Outcome opened = database_.OpenDataset(dataset.Path());
        // OpenDataset itself succeeds; the refusal shows after RunFirstLoads as IsOpen being false
        // and as lastError.
        EXPECT_TRUE(opened) << c.why;
        database_.RunFirstLoads();
        EXPECT_FALSE(database_.IsOpen()) << c.why;
        const std::string error = database_.Connection().lastError();
        // The text the caller gets first from the Outcome is the connection's error.
        EXPECT_EQ(opened.FirstText(), error) << c.why << ": the user is told what is missing";
        EXPECT_TRUE(Has(error, c.named)) << c.why << ": " << error;
        EXPECT_TRUE(Has(error, "not a complete Tavrin dataset")) << c.why << ": " << error;
        EXPECT_EQ(ReadWholeFile(dataset.Path()), before) << c.why << ": the file was changed";
    }
}

TEST_F(DatasetChecksTest, AFileWithOnlyAParameterTableGetsNoColourTable)
{
    TempFolder folder;
    // A database holding nothing but a Property table without a SORT_ORDER column.
    const std::string path =
        MakeDatabase(folder, "bare.tvd",
                     "CREATE TABLE Property(PROPERTY_ID INTEGER PRIMARY KEY, PROPERTY_NAME TEXT)");
    const std::string before = ReadWholeFile(path);
    ScriptedMessages messages;
    EXPECT_TRUE(database_.OpenDataset(path)) << "the open completes, with no dataset open";
    database_.RunFirstLoads();
    EXPECT_FALSE(database_.IsOpen());
    const std::string error = database_.Connection().lastError();
    EXPECT_TRUE(Has(error, "the table Type")) << error;
    EXPECT_TRUE(Has(error, "the column Property.SORT_ORDER")) << error;
    // Colors is absent here as well, but it is not named, since the colour upgrade would create
    // it.
    EXPECT_FALSE(Has(error, "Colors")) << "the upgrade would make it: " << error;
    EXPECT_EQ(ReadWholeFile(path), before);
}

TEST_F(DatasetChecksTest, WhatTheUpgradesAddMayBeMissing)
{
    // All three parts removed here are ones the upgrades add, so the open must succeed without any
    // message.
    TestDataset dataset(SmallCollection());
    dataset.Exec(
        "DROP TABLE Colors; DROP TABLE Deleted_Items; ALTER TABLE Queries DROP COLUMN USER_ORDER;");
    ScriptedMessages messages;
    const Outcome opened = database_.OpenDataset(dataset.Path());
    ASSERT_TRUE(opened);
    database_.RunFirstLoads();
    EXPECT_TRUE(database_.IsOpen()) << database_.Connection().lastError();
    EXPECT_TRUE(messages.Shown().empty() && opened.Messages().empty());
    EXPECT_TRUE(database_.HasTable("Colors")) << "the colour upgrade ran";
}
