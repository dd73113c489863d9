/*
 * Presents a database server, reached through libpq, as a DbEngine. Statement text with ? or ?N
 * placeholders becomes $N text and is prepared under a numbered name. A ServerCursor then binds
 * values as text (blobs as binary), runs the statement and reads its rows back as text, judging
 * each cell by its server type. Inside a transaction, Prepare and each run are wrapped in a
 * savepoint, so a failure undoes only that statement. Inserts without RETURNING get the table's
 * single-column primary key appended, so the engine can note the key made. Key columns and
 * declared types are cached per connection and cleared by Close.
 */
#include "store/ServerEngine.h"

#include "store/TextRules.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Type identifiers of the server's built-in types, as its catalogue fixes them.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;

// Lets unique_ptr free a PGresult with PQclear, so every early return and every reset releases the
// server's result.
struct ResultClearer {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClearer>;

// Strips trailing whitespace so that a connection message, which may end in a line break, reads as
// one line.
std::string WithoutTrailingBlanks(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// What the server said about a failed result: its primary message, else the connection's.
std::string ResultError(PGconn* connection, const PGresult* result)
{
    // A null result has no fields, so it falls through to the connection's own message.
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (primary && *primary)
        return primary;
    return WithoutTrailingBlanks(PQerrorMessage(connection));
}

// Both a command without rows and a query with rows succeed; any other status fails, including the
// one a null result reports.
bool Succeeded(const PGresult* result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// A table name as the server stores it: a name the translator quoted is already in lower case,
// a plain one the server folds to it.
std::string StoredTableName(const std::string& name) { return AsciiLowered(name); }

// The file's declared type name for a server type (by its name in the catalogue).
const char* FileTypeFor(const std::string& type)
{
    // Keys are catalogue type names, not OIDs, because the extra types such as tavrin_date have no
    // fixed OID. An unknown or empty name (a failed lookup) gives null.
    static const std::pair<const char*, const char*> kTypes[] = {
        {"int4", "LONG"},
        {"int2", "SHORT"},
        {"int8", "LONG"},
        {"float4", "SINGLE"},
        {"float8", "DOUBLE"},
        {"numeric", "CURRENCY"},
        {"bool", "BIT"},
        {"citext", "TEXT"},
        {"text", "TEXT"},
        {"varchar", "TEXT"},
        {"bpchar", "TEXT"},
        {"bytea", "LONGBINARY"},
        {"tavrin_date", "DATETIME"},
        {"tavrin_bit", "BIT"},
        {"tavrin_byte", "BYTE"},
    };
    for (const auto& [server, file] : kTypes)
        if (type == server)
            return file;
    return nullptr;
}

// The server sends bytea in hex form: "\x" and then two digits per byte, so "\x41ff" gives 'A' and
// byte 0xFF. Text without the prefix comes back unchanged. Decoding stops at the first pair that
// is not hex, and a lone trailing digit is dropped.
std::string BytesOfHexBytea(std::string_view text)
{
    std::string bytes;
    if (text.size() < 2 || text[0] != '\\' || text[1] != 'x')
        return std::string(text);
    for (size_t i = 2; i + 1 < text.size(); i += 2) {
        const int high = HexDigitValue(text[i]), low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes += char(high * 16 + low);
    }
    return bytes;
}

// The table an INSERT statement writes, as written after INSERT INTO; empty for other statements.
std::string InsertTarget(const std::string& sql)
{
    // Each expected word must be followed by a character that is not a letter or digit, so
    // "insertion" does not match and neither does text that ends right after "into".
    size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
            ++i;
    };
    const auto word = [&](const char* expected) {
        skipBlanks();
        const size_t length = std::char_traits<char>::length(expected);
        if (sql.size() - i < length || AsciiLowered(sql.substr(i, length)) != expected)
            return false;
        i += length;
        return i < sql.size() && !std::isalnum(static_cast<unsigned char>(sql[i]));
    };
    if (!word("insert") || !word("into"))
        return {};
    skipBlanks();
    std::string name;
    // A quoted name ends at a single quote mark, and a doubled mark stands for one, so "My ""T"""
    // gives My "T". An unterminated quote gives an empty name. A plain name stops at the first
    // character that is not a letter, digit or underscore, so public.items gives public.
    if (i < sql.size() && sql[i] == '"') {
        for (++i; i < sql.size(); ++i) {
            if (sql[i] == '"' && (i + 1 >= sql.size() || sql[i + 1] != '"'))
                return name;
            if (sql[i] == '"')
                ++i;
            name += sql[i];
        }
        return {};
    }
    while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_'))
        name += sql[i++];
    return name;
}

bool OnlyBlanksAndComments(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "--") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos)
                return true;
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i);
            if (i == std::string::npos)
                return true;
            ++i;
        } else if (!std::isspace(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

// Any occurrence of the word counts, in any case and anywhere in the text. Such a statement gets
// no RETURNING clause added by Prepare.
bool HasReturning(const std::string& sql)
{
    return AsciiLowered(sql).find("returning") != std::string::npos;
}

// Wraps one prepared statement. The bindings are kept across runs. The first Next runs the
// statement and later calls walk its rows. Reset drops the result, so the next Next runs it again
// with the current bindings.
class ServerCursor final : public DbCursor {
public:
    ServerCursor(ServerEngine& engine, std::string name, int parameters, bool returnsInsertKey)
        : engine_(engine), name_(std::move(name)), values_(size_t(parameters)),
          blobs_(size_t(parameters), false), returnsInsertKey_(returnsInsertKey)
    {}
    // Frees the server-side prepared statement while the engine is still connected. Its result and
    // any error are discarded.
    ~ServerCursor() override
    {
        if (engine_.Connection())
            Result(PQexec(engine_.Connection(), ("DEALLOCATE " + name_).c_str()));
    }

    // Reads what the prepared statement returns; false with the engine's error.
    bool Describe()
    {
        // Reading the statement's description needs no run, so ColumnCount, ColumnName and
        // DeclaredType answer before the first Next.
        description_.reset(PQdescribePrepared(engine_.Connection(), name_.c_str()));
        if (!Succeeded(description_.get())) {
            engine_.SetError(ResultError(engine_.Connection(), description_.get()));
            return false;
        }
        return true;
    }

    bool BindNull(int index) override { return Set(index, std::nullopt, false); }
    bool BindInteger(int index, int64_t value) override
    {
        return Set(index, std::to_string(value), false);
    }
    bool BindReal(int index, double value) override
    {
        // Seventeen significant digits bring a double back exactly, so 0.1 is sent as
        // 0.10000000000000001.
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value);
        return Set(index, std::string(text), false);
    }
    // The server's texts hold no NUL: a text is what comes before its first one, as the program
    // reads texts anyway.
    bool BindText(int index, std::string_view text, bool) override
    {
        return Set(index, std::string(TextBeforeNul(text)), false);
    }
    bool BindBlob(int index, std::string_view bytes) override
    {
        // The blob flag makes Run send these bytes in binary format, so they reach the server as
        // they are, zero bytes included.
        return Set(index, std::string(bytes), true);
    }

    // row_ starts at -1, so the first increment points at row 0. An insert whose key Prepare
    // appended shows the caller no rows, and neither does a command without a result set.
    Step Next() override
    {
        if (!result_ && !Run())
            return Step::Error;
        if (returnsInsertKey_ || PQresultStatus(result_.get()) != PGRES_TUPLES_OK)
            return Step::Done;
        ++row_;
        return row_ < PQntuples(result_.get()) ? Step::Row : Step::Done;
    }
    // Only the result and position are dropped; the values bound stay for the next run.
    bool Reset() override
    {
        result_.reset();
        row_ = -1;
        return true;
    }

    int ColumnCount() const override
    {
        // Hides the key column that Prepare appended, so such an insert reports no columns.
        return returnsInsertKey_ ? 0 : PQnfields(description_.get());
    }
    std::string ColumnName(int column) const override
    {
        const char* name = PQfname(description_.get(), column);
        return name ? name : "";
    }
    // A computed column has no source table (InvalidOid) or has column number 0, and gives null.
    // Other columns are looked up through the engine's cache.
    const char* DeclaredType(int column) const override
    {
        const Oid table = PQftable(description_.get(), column);
        const int tableColumn = PQftablecol(description_.get(), column);
        if (table == InvalidOid || tableColumn <= 0)
            return nullptr;
        return engine_.DeclaredTypeOf(table, tableColumn);
    }
    // Chosen by the cell's type OID. bool counts as an integer because Integer and Real turn its
    // "t" into 1; dates, texts and every other type are text.
    CellKind CellAt(int column) const override
    {
        if (!HasRow() || PQgetisnull(result_.get(), row_, column))
            return CellKind::Null;
        switch (PQftype(result_.get(), column)) {
        case kBool:
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid: return CellKind::Integer;
        case kFloat4:
        case kFloat8:
        case kNumeric: return CellKind::Real;
        case kBytea: return CellKind::Blob;
        default: return CellKind::Text;
        }
    }
    // A bool "f" and an empty null cell both parse to 0. A real cell is cut toward zero, so "2.75"
    // gives 2.
    int64_t Integer(int column) const override
    {
        const std::string_view text = Raw(column);
        if (text == "t")
            return 1;
        if (CellAt(column) == CellKind::Real)
            return int64_t(Real(column));
        return std::strtoll(std::string(text).c_str(), nullptr, 10);
    }
    // "t" gives 1.0 and a null or absent cell gives 0. For float4, "0.1" yields the float nearest
    // 0.1 (0.100000001490116…), not the double nearest it.
    double Real(int column) const override
    {
        const std::string text(Raw(column));
        if (text == "t")
            return 1.0;
        // A single-precision value is the float it is, as the file keeps it.
        if (HasRow() && PQftype(result_.get(), column) == kFloat4)
            return double(std::strtof(text.c_str(), nullptr));
        return std::strtod(text.c_str(), nullptr);
    }
    std::string_view Text(int column) const override { return Raw(column); }
    // The decoded bytes live in blob_, so the view stays valid only until the next Blob call on
    // this cursor.
    std::string_view Blob(int column) const override
    {
        blob_ = BytesOfHexBytea(Raw(column));
        return blob_;
    }

private:
    // Indexes count from 1, like the $N placeholders. An index out of range sets the engine's
    // error and leaves every binding as it was.
    bool Set(int index, std::optional<std::string> value, bool blob)
    {
        if (index < 1 || index > int(values_.size())) {
            engine_.SetError("column index out of range");
            return false;
        }
        values_[size_t(index - 1)] = std::move(value);
        blobs_[size_t(index - 1)] = blob;
        return true;
    }

    // True only after a Next that returned Row and before the Next that ends the rows.
    bool HasRow() const { return result_ && row_ >= 0 && row_ < PQntuples(result_.get()); }

    // The view points into result_'s memory and stays valid until the next Run, Reset or the
    // cursor's end.
    std::string_view Raw(int column) const
    {
        if (!HasRow() || PQgetisnull(result_.get(), row_, column))
            return {};
        return {PQgetvalue(result_.get(), row_, column),
                size_t(PQgetlength(result_.get(), row_, column))};
    }

    // Runs the statement with its bindings; inside a transaction a failed statement undoes only
    // itself (a savepoint around it), so the transaction goes on as on the file.
    bool Run()
    {
        // A stop request is checked before each run, never during one.
        if (engine_.AskedToStop()) {
            engine_.SetError("interrupted");
            return false;
        }
        PGconn* connection = engine_.Connection();
        const bool guarded = engine_.InTransaction();
        if (guarded && !engine_.Execute("SAVEPOINT tavrin_statement"))
            return false;
        // A null value goes as a null pointer. Lengths matter only for the binary blob slots; text
        // values go NUL-terminated.
        std::vector<const char*> values(values_.size());
        std::vector<int> lengths(values_.size()), formats(values_.size());
        for (size_t i = 0; i < values_.size(); ++i) {
            values[i] = values_[i] ? values_[i]->c_str() : nullptr;
            lengths[i] = values_[i] ? int(values_[i]->size()) : 0;
            formats[i] = blobs_[i] ? 1 : 0;
        }
        // The final 0 asks for text results, which is why Raw reads text and Blob has to decode
        // the hex form.
        result_.reset(PQexecPrepared(connection, name_.c_str(), int(values.size()), values.data(),
                                     lengths.data(), formats.data(), 0));
        row_ = -1;
        // The error is read before the rollback runs and set after it, so the caller sees the
        // statement's own message.
        if (!Succeeded(result_.get())) {
            const std::string error = ResultError(connection, result_.get());
            result_.reset();
            if (guarded)
                engine_.Execute("ROLLBACK TO SAVEPOINT tavrin_statement; RELEASE SAVEPOINT "
                                "tavrin_statement");
            engine_.SetError(error);
            return false;
        }
        // If the release fails, the engine keeps the error Execute set, and the result is dropped
        // so the cursor holds no rows.
        if (guarded && !engine_.Execute("RELEASE SAVEPOINT tavrin_statement")) {
            result_.reset();
            return false;
        }
        NoteWhatChanged();
        return true;
    }

    void NoteWhatChanged()
    {
        // Only the tags of writes count rows changed (a SELECT's tag counts the rows it read).
        const std::string tag = AsciiLowered(PQcmdStatus(result_.get()));
        // A prefix test on the lower-cased tag. With "INSERT 0 3", PQcmdTuples gives "3" and 3
        // rows are noted; "SELECT 5" notes 0.
        const bool wrote = tag.rfind("insert", 0) == 0 || tag.rfind("update", 0) == 0 ||
                           tag.rfind("delete", 0) == 0 || tag.rfind("merge", 0) == 0;
        const char* changed = PQcmdTuples(result_.get());
        engine_.NoteChanges(wrote && changed && *changed ? std::strtoll(changed, nullptr, 10) : 0);
        const int rows = PQntuples(result_.get());
        // The appended key is the first column. For an insert of several rows, the key of the last
        // row returned is noted.
        if (returnsInsertKey_ && rows > 0 && !PQgetisnull(result_.get(), rows - 1, 0))
            engine_.NoteInsertKey(
                std::strtoll(PQgetvalue(result_.get(), rows - 1, 0), nullptr, 10));
    }

    // Used by every call and by the destructor, so the engine has to outlive the cursor.
    ServerEngine& engine_;
    std::string name_;
    // nullopt is SQL NULL, and slots never bound stay null.
    std::vector<std::optional<std::string>> values_;
    std::vector<bool> blobs_;
    const bool returnsInsertKey_;
    Result description_;
    Result result_;
    int row_ = -1;
    mutable std::string blob_;
};

}  // namespace

// The URI schemes are matched in any case. A name ending ".tvd" is a file even if it holds
// "host=". A key counts only at the start or after a blank, so "dbname=items" is a server and "my
// host=x.tvd" is a file.
bool IsServerDatasetName(const std::string& target)
{
    const std::string lower = AsciiLowered(target);
    if (lower.rfind("postgresql://", 0) == 0 || lower.rfind("postgres://", 0) == 0)
        return true;
    // A dataset file's name may hold anything, a key and a blank included.
    constexpr std::string_view kFileSuffix = ".tvd";
    if (lower.size() >= kFileSuffix.size() &&
        lower.compare(lower.size() - kFileSuffix.size(), kFileSuffix.size(), kFileSuffix) == 0)
        return false;
    // A key=value connection text names at least a database or a host.
    for (const char* key : {"dbname=", "host=", "service="})
        if (lower.rfind(key, 0) == 0 || lower.find(std::string(" ") + key) != std::string::npos)
            return true;
    return false;
}

namespace {

// A URI without the password of its user part and without a password parameter.
std::string UriWithoutPassword(const std::string& uri)
{
    std::string shown = uri;
    const size_t scheme = shown.find("://");
    const size_t authorityEnd = shown.find_first_of("/?", scheme + 3);
    const size_t at =
        shown.rfind('@', authorityEnd == std::string::npos ? shown.size() : authorityEnd);
    if (at != std::string::npos && at > scheme) {
        const size_t colon = shown.find(':', scheme + 3);
        if (colon != std::string::npos && colon < at)
            shown.erase(colon, at - colon);
    }
    const size_t query = shown.find('?');
    if (query == std::string::npos)
        return shown;
    std::string kept;
    size_t start = query + 1;
    while (start <= shown.size()) {
        size_t end = shown.find('&', start);
        if (end == std::string::npos)
            end = shown.size();
        const std::string pair = shown.substr(start, end - start);
        if (AsciiLowered(pair).rfind("password=", 0) != 0 && !pair.empty())
            kept += (kept.empty() ? "" : "&") + pair;
        start = end + 1;
    }
    return shown.substr(0, query) + (kept.empty() ? "" : "?" + kept);
}

// A key=value connection text without its password pair (a quoted value may hold blanks).
std::string KeywordsWithoutPassword(const std::string& text)
{
    // Pairs are split at unquoted blanks, and a backslash shields the next character. Each pair's
    // key is lower-cased and stripped of trailing blanks before the test, so "host=db password='a
    // b' dbname=items" shows as "host=db dbname=items".
    std::string shown;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        const size_t start = i;
        bool quoted = false;
        for (; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size()) {
                ++i;
                continue;
            }
            if (text[i] == '\'')
                quoted = !quoted;
            else if (!quoted && std::isspace(static_cast<unsigned char>(text[i])))
                break;
        }
        std::string pair = text.substr(start, i - start);
        std::string key = AsciiLowered(pair.substr(0, pair.find('=')));
        while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back())))
            key.pop_back();
        if (!pair.empty() && key != "password")
            shown += (shown.empty() ? "" : " ") + pair;
    }
    return shown;
}

}  // namespace

// URI form or key=value form is chosen by the scheme, in any case.
std::string ServerDisplayName(const std::string& target)
{
    const std::string lower = AsciiLowered(target);
    if (lower.rfind("postgresql://", 0) == 0 || lower.rfind("postgres://", 0) == 0)
        return UriWithoutPassword(target);
    return KeywordsWithoutPassword(target);
}

// ---- Statement text ------------------------------------------------------------------------

std::string ServerStatementText(std::string_view sql, size_t& consumed, int& parameters)
{
    // Translates up to the first ';' outside quotes and comments, and consumed points just past
    // it. Each ? gets the next number and ?N keeps N; parameters is the highest number seen.
    // "SELECT ?, ?3, ?" becomes "SELECT $1, $3, $4" with 4 parameters. Doubled quote marks stay
    // inside a quoted span, and an unterminated span runs to the end.
    std::string out;
    parameters = 0;
    size_t i = 0;
    const auto copyQuoted = [&](char quote) {
        out += sql[i++];
        while (i < sql.size()) {
            out += sql[i];
            if (sql[i++] == quote) {
                if (i < sql.size() && sql[i] == quote) {
                    out += sql[i++];
                    continue;
                }
                return;
            }
        }
    };
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            copyQuoted(c);
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            while (i < sql.size() && sql[i] != '\n')
                out += sql[i++];
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const size_t end = sql.find("*/", i + 2);
            const size_t stop = end == std::string_view::npos ? sql.size() : end + 2;
            out.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == '?') {
            ++i;
            size_t digits = i;
            while (digits < sql.size() && std::isdigit(static_cast<unsigned char>(sql[digits])))
                ++digits;
            int number = parameters + 1;
            if (digits > i)
                number = std::atoi(std::string(sql.substr(i, digits - i)).c_str());
            i = digits;
            parameters = std::max(parameters, number);
            out += '$' + std::to_string(number);
        } else if (c == ';') {
            consumed = i + 1;
            return out;
        } else {
            out += sql[i++];
        }
    }
    consumed = sql.size();
    return out;
}

// ---- ServerEngine ----------------------------------------------------------------------------

ServerEngine::~ServerEngine() { Close(); }

// Empty while no connection is open or when the server did not report a version.
std::string ServerEngine::Version() const
{
    const char* version = connection_ ? PQparameterStatus(connection_, "server_version") : nullptr;
    return version ? version : "";
}

// Runs in order: close, connect, silence notices, ask for UTF-8, fix the search path to public,
// take backslashes in literals as they are, check write rights, then turn on read-only if asked or
// not allowed.
bool ServerEngine::Open(const std::string& connectionText, bool readOnly, std::string& error)
{
    Close();
    connection_ = PQconnectdb(connectionText.c_str());
    if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
        // PQconnectdb yields no connection object only when it cannot allocate one.
        error = connection_ ? WithoutTrailingBlanks(PQerrorMessage(connection_)) : "out of memory";
        return false;
    }
    // The server's notices (a name shortened, say) are not the user's business.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
    if (PQsetClientEncoding(connection_, "UTF8") != 0 ||
        !Execute("SET search_path TO public; SET standard_conforming_strings TO on")) {
        error = error_;
        return false;
    }
    std::vector<std::vector<std::string>> rows;
    // Whether the role may change the dataset's tables (a database without them yet: whether it
    // may make them).
    const char* mayWrite =
        "SELECT NOT pg_is_in_recovery() AND coalesce(bool_and(has_table_privilege(c.oid, "
        "'INSERT') AND has_table_privilege(c.oid, 'UPDATE') AND has_table_privilege(c.oid, "
        "'DELETE')), has_schema_privilege('public', 'CREATE')) FROM pg_class c JOIN pg_namespace "
        "n ON n.oid = c.relnamespace WHERE n.nspname = 'public' AND c.relkind = 'r'";
    // The aggregate always makes one row. With no tables, bool_and is null and coalesce falls back
    // to the right to create in public. A standby in recovery is never writable.
    if (!Query(mayWrite, {}, rows) || rows.size() != 1) {
        error = error_;
        return false;
    }
    // "t" is the server's text for true.
    readOnly_ = readOnly || rows[0][0] != "t";
    // Every later transaction on this connection starts read-only, so the server itself refuses
    // writes.
    if (readOnly_ && !Execute("SET default_transaction_read_only TO on")) {
        error = error_;
        return false;
    }
    return true;
}

// The caches hold OIDs and key names of the closed database, so they are cleared with it. The
// result is always true.
bool ServerEngine::Close()
{
    if (connection_)
        PQfinish(connection_);
    connection_ = nullptr;
    readOnly_ = false;
    totalChanges_ = 0;
    rowsChanged_ = 0;
    lastInsertKey_ = 0;
    declaredTypes_.clear();
    rowKeys_.clear();
    return true;
}

// consumed tells the caller where the next statement starts, so a script can be walked one
// statement at a time. Blanks and comments alone succeed with no cursor.
bool ServerEngine::Prepare(std::string_view sql, std::unique_ptr<DbCursor>& cursor,
                           size_t* consumed)
{
    cursor.reset();
    if (!connection_) {
        error_ = "No dataset is open.";
        return false;
    }
    size_t used = 0;
    int parameters = 0;
    std::string text = ServerStatementText(sql, used, parameters);
    if (consumed)
        *consumed = used;
    // Blanks and comments alone make no statement.
    if (OnlyBlanksAndComments(text))
        return true;
    // An insert reports the key it made, as the file's last insert row does.
    const std::string target = InsertTarget(text);
    std::string key;
    if (!target.empty() && !HasReturning(text))
        key = RowKeyColumn(target);
    if (!key.empty())
        text += " RETURNING " + key;
    // The counter makes each statement name unique per engine; the cursor deallocates it.
    const std::string name = "tavrin_" + std::to_string(++statementNumber_);
    // A statement the server refuses inside a transaction undoes only itself, as on the file.
    const bool guarded = InTransaction();
    if (guarded && !Execute("SAVEPOINT tavrin_prepare"))
        return false;
    const Result prepared(PQprepare(connection_, name.c_str(), text.c_str(), 0, nullptr));
    std::unique_ptr<ServerCursor> made;
    if (Succeeded(prepared.get()))
        made = std::make_unique<ServerCursor>(*this, name, parameters, !key.empty());
    else
        error_ = ResultError(connection_, prepared.get());
    // Describing runs inside the same savepoint, so a failure there is undone as well.
    const bool described = made && made->Describe();
    if (guarded) {
        // Saved because a failing savepoint command would replace the message of the prepare.
        const std::string error = error_;
        Execute(described ? "RELEASE SAVEPOINT tavrin_prepare"
                          : "ROLLBACK TO SAVEPOINT tavrin_prepare; RELEASE SAVEPOINT "
                            "tavrin_prepare");
        error_ = error;
    }
    if (!described)
        return false;
    cursor = std::move(made);
    return true;
}

// PQexec accepts several commands separated by ';', which the rollback-and-release texts use;
// success is judged on the result of the last.
bool ServerEngine::Execute(const std::string& sql)
{
    if (!connection_) {
        error_ = "No dataset is open.";
        return false;
    }
    const Result result(PQexec(connection_, sql.c_str()));
    if (Succeeded(result.get()))
        return true;
    error_ = ResultError(connection_, result.get());
    return false;
}

// Parameters go as untyped text and the server infers their types. Every cell comes back as text,
// and a null cell reads as an empty string.
bool ServerEngine::Query(const std::string& sql, const std::vector<std::string>& parameters,
                         std::vector<std::vector<std::string>>& rows)
{
    rows.clear();
    std::vector<const char*> values;
    for (const std::string& parameter : parameters)
        values.push_back(parameter.c_str());
    const Result result(PQexecParams(connection_, sql.c_str(), int(values.size()), nullptr,
                                     values.data(), nullptr, nullptr, 0));
    if (!Succeeded(result.get())) {
        error_ = ResultError(connection_, result.get());
        return false;
    }
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        rows.emplace_back();
        for (int column = 0; column < PQnfields(result.get()); ++column)
            rows.back().emplace_back(PQgetvalue(result.get(), row, column));
    }
    return true;
}

// A transaction the server has marked failed still counts as open.
bool ServerEngine::InTransaction() const
{
    if (!connection_)
        return false;
    const PGTransactionStatusType status = PQtransactionStatus(connection_);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

// rowsChanged_ holds the last statement's count; the total adds only positive counts.
void ServerEngine::NoteChanges(int64_t rows)
{
    rowsChanged_ = rows;
    totalChanges_ += uint64_t(rows > 0 ? rows : 0);
}

// Lower-cased before quoting, so the name matches the folded name the server stores.
std::string ServerEngine::QuoteName(const std::string& name) const
{
    return QuoteSqlName(AsciiLowered(name));
}

// The answer is cached per stored name, including the empty one for a table with no primary key or
// one of several columns, so each table is asked about once per connection. The name comes back
// quoted, ready for RETURNING.
std::string ServerEngine::RowKeyColumn(const std::string& table)
{
    const std::string stored = StoredTableName(table);
    const auto known = rowKeys_.find(stored);
    if (known != rowKeys_.end())
        return known->second;
    std::vector<std::vector<std::string>> rows;
    const char* sql = "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = "
                      "i.indrelid AND a.attnum = i.indkey[0] WHERE i.indrelid = "
                      "to_regclass(quote_ident($1)) AND i.indisprimary AND i.indnatts = 1";
    std::string key;
    if (Query(sql, {stored}, rows) && rows.size() == 1)
        key = QuoteSqlName(rows[0][0]);
    rowKeys_[stored] = key;
    return key;
}

// Cached by table OID and column number. A failed or missing lookup is cached as an empty name and
// gives null.
const char* ServerEngine::DeclaredTypeOf(unsigned table, int column)
{
    const auto id = std::make_pair(table, column);
    auto known = declaredTypes_.find(id);
    if (known == declaredTypes_.end()) {
        std::vector<std::vector<std::string>> rows;
        const char* sql = "SELECT t.typname FROM pg_attribute a JOIN pg_type t ON t.oid = "
                          "a.atttypid WHERE a.attrelid = $1::oid AND a.attnum = $2::int";
        std::string type;
        if (Query(sql, {std::to_string(table), std::to_string(column)}, rows) && rows.size() == 1)
            type = rows[0][0];
        known = declaredTypes_.emplace(id, type).first;
    }
    return FileTypeFor(known->second);
}

// Returns false only when the query fails; found tells whether the table is in public.
bool ServerEngine::FindTable(const std::string& name, bool& found)
{
    std::vector<std::vector<std::string>> rows;
    found = false;
    if (!Query("SELECT 1 FROM pg_tables WHERE schemaname = 'public' AND tablename = $1",
               {StoredTableName(name)}, rows))
        return false;
    found = !rows.empty();
    return true;
}

// Sorted by ASCII lower case, with ties broken byte by byte, so "Items" comes before "items".
DbEngine::ListResult ServerEngine::TableNames(std::vector<std::string>& names)
{
    names.clear();
    std::vector<std::vector<std::string>> rows;
    if (!connection_ ||
        !Query("SELECT tablename FROM pg_tables WHERE schemaname = 'public' ORDER BY "
               "lower(tablename) COLLATE \"C\", tablename COLLATE \"C\"",
               {}, rows))
        return ListResult::Unreadable;
    for (auto& row : rows)
        names.push_back(std::move(row[0]));
    return ListResult::Listed;
}

bool ServerEngine::TableColumns(const std::string& table, std::vector<std::string>& columns)
{
    columns.clear();
    std::vector<std::vector<std::string>> rows;
    if (!Query("SELECT column_name FROM information_schema.columns WHERE table_schema = 'public' "
               "AND table_name = $1 ORDER BY ordinal_position",
               {StoredTableName(table)}, rows))
        return false;
    for (auto& row : rows)
        columns.push_back(std::move(row[0]));
    return true;
}

// Always NotSupported with the same problem text.
FileCheck ServerEngine::CheckStorage(std::string& problem)
{
    problem = "the server keeps its own storage sound";
    return FileCheck::NotSupported;
}
