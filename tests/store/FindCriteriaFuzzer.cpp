// libFuzzer target for the criteria of Find: a recordset holds rows of every column kind (long,
// text, single, date, bit, memo; NULLs, apostrophes and case differences among them) and every
// input (cut at its first zero byte) is used as a criteria from the first row, then again from
// the row it found, as the stores do when they walk the rows that meet a key.
#include "platform/MessageBox.h"
#include "store/DatasetTemplate.h"
#include "store/DbConnection.h"
#include "store/DbRecordset.h"

#include "tests/support/FuzzFiles.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Added to an empty dataset made from the template (a file without the dataset's tables is not
// opened).
constexpr const char* kRows = R"(
CREATE TABLE [Things] (
  THING_ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME TEXT(50) COLLATE NOCASE, PRICE SINGLE,
  MADE DATETIME, SOLD BIT, SMALL SHORT, NOTE MEMO);
INSERT INTO [Things] (NAME, PRICE, MADE, SOLD, SMALL, NOTE) VALUES
  ('apple', 1.5, 39113.0, 1, 7, 'round'),
  ('Banana', 2.25, NULL, 0, -3, NULL),
  ('O''Brien', NULL, 39114.5, NULL, NULL, 'it''s'),
  (NULL, -0.0, 2.0, 1, 32767, ''),
  ('ÄÖÜ ß', 1e30, -657434.0, 0, 0, '#1/1/2000#');
)";

// The recordset over the rows, made once for the whole run.
CDbRecordset& Things()
{
    static CDbConnection connection;
    static bool opened = [] {
        const std::string path = FuzzScratchPath("find.tvd");
        std::remove(path.c_str());
        std::string error;
        sqlite3* db = nullptr;
        if (!CreateDataset(path, error) || sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, kRows, nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
        sqlite3_close(db);
        ScriptedMessages messages;
        return connection.Open(CDbConnection::MakeConnectionString(path)) &&
               connection.Execute("SELECT * FROM [Things] ORDER BY THING_ID;", 2);
    }();
    if (!opened)
        std::abort();
    return connection.Recordset(2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string criteria(FuzzBytes(data, strnlen(reinterpret_cast<const char*>(data), size)));
    CDbRecordset& things = Things();
    things.MoveFirst();
    if (things.Find(criteria) && !things.IsEOF()) {
        (void)things.GetValue(0);
        things.Find(criteria);
    }
    return 0;
}
