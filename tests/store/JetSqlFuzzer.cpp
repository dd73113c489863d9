// libFuzzer target for the Jet-dialect translator: every input (cut at its first zero byte, as
// statements are C strings) is translated for both engines, its shape analysed, and read as a
// date literal; the two translations must agree on whether the statement can be read. It
// also checks the promise QuoteSqlText makes: any text quoted into a statement comes back from
// SQLite as exactly that text, whatever quotes, brackets, # signs or keywords it holds (the
// translator must never rewrite inside a literal); a text that comes back changed aborts.
#include "store/JetSql.h"

#include "tests/support/FuzzFiles.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

namespace {

sqlite3* MemoryDatabase()
{
    static sqlite3* db = [] {
        sqlite3* handle = nullptr;
        sqlite3_open(":memory:", &handle);
        return handle;
    }();
    return db;
}

// The text SQLite returns for SELECT <QuoteSqlText(text)>, after translation.
void CheckQuotedTextComesBackUnchanged(const std::string& text)
{
    std::string sqlite, error;
    if (!TranslateJetSql("SELECT " + QuoteSqlText(text) + ";", sqlite, error))
        std::abort();  // a quoted text must always be readable
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(MemoryDatabase(), sqlite.c_str(), int(sqlite.size()), &statement,
                           nullptr) != SQLITE_OK)
        std::abort();
    if (sqlite3_step(statement) != SQLITE_ROW)
        std::abort();
    const auto* back = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    const int length = sqlite3_column_bytes(statement, 0);
    if (!back || std::string(back, size_t(length)) != text)
        std::abort();
    sqlite3_finalize(statement);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string jet(FuzzBytes(data, strnlen(reinterpret_cast<const char*>(data), size)));
    std::string sqlite, error;
    const bool readable = TranslateJetSql(jet, sqlite, error);
    if (readable)
        (void)AnalyzeSelect(sqlite);
    std::string server;
    if (TranslateJetSql(jet, server, error, SqlTarget::Postgres) != readable)
        std::abort();
    double date = 0;
    (void)ParseJetDateLiteral(jet, date);
    CheckQuotedTextComesBackUnchanged(jet);
    return 0;
}
