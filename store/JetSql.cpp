/*
 * Translates Jet-dialect SQL into the dialect of the file's SQLite engine or of the server
 * (SqlTarget::Postgres), and exports helpers for date literals, quoting and single-table SELECT
 * analysis. Tokenize splits the text into tokens that together hold every byte, so joining their
 * texts gives the statement back. RewriteLiterals then fixes double-quoted and #date# literals
 * across the whole text. After that, each statement from SplitStatements gets its words, DELETE
 * form and CREATE/ALTER column types rewritten in place. For the server, bracketed names become
 * lower-cased double-quoted names last, and TranslateJetSql joins the token texts. A rewrite
 * blanks a token by clearing its text, so the remaining spacing stays as written.
 */
#include "store/JetSql.h"

#include "store/AutomationDate.h"
#include "store/FieldValue.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace {

// ---- Tokens ----------------------------------------------------------------------------------

enum class TokenKind {
    // Space tokens are never in a statement's index list but are still written out, so the output
    // keeps the input's blanks and comments.
    Space,         // blanks and comments
    Word,          // identifiers and keywords
    Name,          // [bracketed] or `quoted` names
    Text,          // 'single-quoted' literal
    DoubleQuoted,  // "double-quoted" literal (a text in Jet)
    // RewriteLiterals turns this into a Number token holding the date's day value.
    Date,          // #...# literal
    Number,
    Punct,
};

// A token's text is the only thing written out. Rewrites replace it or clear it, and a cleared
// token keeps its kind. The offset points into the text given to Tokenize, which lets
// AnalyzeSelect report positions in that text.
struct Token {
    TokenKind kind;
    std::string text;  // the text written out; rewriting changes it in place
    size_t offset;     // where the token starts in the statement read
};

// Upper-cases byte by byte; keyword matching compares against this form.
std::string Upper(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Bytes from 0x80 up count as letters, so a name in a multibyte encoding stays one Word. '$' may
// continue a word but not start one.
bool IsWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Returns the end of a number starting at i: a 0x hex form, or digits with an optional fraction
// and exponent. The exponent is taken only when a digit follows it, so "1.5e+3x" ends at index 6
// (before x), while in "1e" the number is just "1".
size_t ScanNumber(const std::string& sql, size_t i)
{
    const size_t n = sql.size();
    if (sql[i] == '0' && i + 1 < n && (sql[i + 1] == 'x' || sql[i + 1] == 'X')) {
        i += 2;
        while (i < n && std::isxdigit(static_cast<unsigned char>(sql[i])))
            ++i;
        return i;
    }
    while (i < n && IsDigit(sql[i]))
        ++i;
    if (i < n && sql[i] == '.') {
        ++i;
        while (i < n && IsDigit(sql[i]))
            ++i;
    }
    if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (sql[j] == '+' || sql[j] == '-'))
            ++j;
        if (j < n && IsDigit(sql[j])) {
            i = j;
            while (i < n && IsDigit(sql[i]))
                ++i;
        }
    }
    return i;
}

// The end of a literal opened by `quote` at `i` (a doubled quote stands for one); npos when it
// is not closed.
size_t ScanQuoted(const std::string& sql, size_t i, char quote)
{
    for (size_t j = i + 1; j < sql.size(); ++j) {
        if (sql[j] != quote)
            continue;
        // A doubled quote is skipped as one character, so 'it''s' is one literal ending after its
        // last quote.
        if (j + 1 < sql.size() && sql[j + 1] == quote) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return std::string::npos;
}

// Fails only for an unclosed [name] or quoted literal, with the rest of the text in the message.
// Unclosed comments simply run to the end of the text.
bool Tokenize(const std::string& sql, std::vector<Token>& tokens, std::string& error)
{
    // These pairs stay one Punct token so that comparisons see whole operators; any other
    // character is a one-byte Punct.
    static const char* const kTwoCharOperators[] = {"<>", "<=", ">=", "!=", "==", "||", "<<", ">>"};
    const size_t n = sql.size();
    size_t i = 0;
    while (i < n) {
        const size_t start = i;
        const unsigned char c = static_cast<unsigned char>(sql[i]);
        TokenKind kind = TokenKind::Punct;
        if (std::isspace(c)) {
            while (i < n && std::isspace(static_cast<unsigned char>(sql[i])))
                ++i;
            kind = TokenKind::Space;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            // The comment ends before the newline, which then starts the next Space token; a
            // comment with no newline runs to the end.
            i = std::min(sql.find('\n', i), n);
            kind = TokenKind::Space;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const size_t close = sql.find("*/", i + 2);
            i = close == std::string::npos ? n : close + 2;
            kind = TokenKind::Space;
        } else if (IsWordStart(c)) {
            while (i < n && IsWordChar(static_cast<unsigned char>(sql[i])))
                ++i;
            kind = TokenKind::Word;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < n && IsDigit(sql[i + 1]))) {
            i = ScanNumber(sql, i);
            kind = TokenKind::Number;
        } else if (c == '[') {
            // A bracketed name has no escape: the first ']' closes it.
            const size_t close = sql.find(']', i + 1);
            if (close == std::string::npos) {
                error = "Unterminated name in square brackets: " + sql.substr(start);
                return false;
            }
            i = close + 1;
            kind = TokenKind::Name;
        } else if (c == '\'' || c == '"' || c == '`') {
            i = ScanQuoted(sql, i, static_cast<char>(c));
            if (i == std::string::npos) {
                error = "Unterminated quoted text: " + sql.substr(start);
                return false;
            }
            kind = c == '\'' ? TokenKind::Text
                             : (c == '"' ? TokenKind::DoubleQuoted : TokenKind::Name);
        } else if (c == '#') {
            const size_t close = sql.find_first_of("#\n", i + 1);
            if (close != std::string::npos && sql[close] == '#' && close > i + 1) {
                i = close + 1;
                kind = TokenKind::Date;
            } else {
                ++i;
            }
        } else {
            i += 1;
            for (const char* op : kTwoCharOperators)
                if (sql.compare(start, 2, op) == 0) {
                    i = start + 2;
                    break;
                }
        }
        // Every branch advances i by at least one, so the loop ends.
        tokens.push_back(Token{kind, sql.substr(start, i - start), start});
    }
    return true;
}

// `upper` must already be upper case; the match ignores the token's case.
bool IsWord(const Token& token, const char* upper)
{
    return token.kind == TokenKind::Word && Upper(token.text) == upper;
}

bool IsPunct(const Token& token, const char* text)
{
    return token.kind == TokenKind::Punct && token.text == text;
}

// Nonzero from sqlite3_keyword_check means SQLite treats the word as a keyword.
bool IsKeyword(const std::string& word)
{
    return sqlite3_keyword_check(word.data(), static_cast<int>(word.size())) != 0;
}

// Words the server reserves that SQLite does not: as names they must be quoted there too.
bool IsServerOnlyKeyword(const std::string& word)
{
    static const char* const kWords[] = {"ANALYSE",
                                         "ANY",
                                         "ARRAY",
                                         "ASYMMETRIC",
                                         "AUTHORIZATION",
                                         "BINARY",
                                         "BOTH",
                                         "CONCURRENTLY",
                                         "CURRENT_CATALOG",
                                         "CURRENT_ROLE",
                                         "CURRENT_SCHEMA",
                                         "CURRENT_USER",
                                         "FETCH",
                                         "FREEZE",
                                         "ILIKE",
                                         "LATERAL",
                                         "LEADING",
                                         "LOCALTIME",
                                         "LOCALTIMESTAMP",
                                         "ONLY",
                                         "OVERLAPS",
                                         "PLACING",
                                         "SESSION_USER",
                                         "SIMILAR",
                                         "SOME",
                                         "SYMMETRIC",
                                         "TABLESAMPLE",
                                         "TRAILING",
                                         "USER",
                                         "VARIADIC",
                                         "VERBOSE"};
    const std::string upper = Upper(word);
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&upper](const char* reserved) { return upper == reserved; });
}

// For the server, a word is reserved when either SQLite or the server's own list reserves it.
bool IsKeywordFor(const std::string& word, SqlTarget target)
{
    return IsKeyword(word) || (target == SqlTarget::Postgres && IsServerOnlyKeyword(word));
}

// The significant (non-blank) tokens of each statement, without the ';' that end them.
std::vector<std::vector<size_t>> SplitStatements(const std::vector<Token>& tokens)
{
    // Starts with one empty statement and opens another at each ';'. "SELECT 1;" gives {[0,2],
    // []}, and callers skip the trailing empty one. The indices point into tokens.
    std::vector<std::vector<size_t>> statements(1);
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Space)
            continue;
        if (IsPunct(tokens[i], ";")) {
            statements.emplace_back();
            continue;
        }
        statements.back().push_back(i);
    }
    return statements;
}

// Clears texts only. Kinds stay, so index lists built earlier still include the blanked tokens.
// The range is bounded by the token count.
void Blank(std::vector<Token>& tokens, size_t first, size_t last)
{
    for (size_t i = first; i <= last && i < tokens.size(); ++i)
        tokens[i].text.clear();
}

// ---- Literals ------------------------------------------------------------------------------

std::string NumberText(double value)
{
    // Fixed notation, so a date value never appears in exponent form.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// Drops the outer quotes, turns each "" back into one ", and re-quotes with single quotes,
// doubling any '. "say ""hi"" it's" becomes 'say "hi" it''s'.
std::string SingleQuotedFromDoubleQuoted(const std::string& literal)
{
    std::string text;
    for (size_t i = 1; i + 1 < literal.size(); ++i) {
        if (literal[i] == '"' && i + 2 < literal.size() && literal[i + 1] == '"')
            ++i;  // "" inside stands for one "
        text += literal[i];
    }
    return QuoteSqlText(text);
}

// Runs over the whole text before it is split into statements. A #...# body that
// ParseJetDateLiteral rejects stops the translation with an error naming the literal; #6:00 PM#,
// for example, becomes 0.75.
bool RewriteLiterals(std::vector<Token>& tokens, std::string& error)
{
    for (Token& token : tokens) {
        if (token.kind == TokenKind::DoubleQuoted) {
            token.text = SingleQuotedFromDoubleQuoted(token.text);
            token.kind = TokenKind::Text;
        } else if (token.kind == TokenKind::Date) {
            double value = 0.0;
            if (!ParseJetDateLiteral(token.text.substr(1, token.text.size() - 2), value)) {
                error = "Invalid date literal " + token.text;
                return false;
            }
            token.text = NumberText(value);
            token.kind = TokenKind::Number;
        }
    }
    return true;
}

// ---- Words ---------------------------------------------------------------------------------

bool NextToDot(const std::vector<Token>& tokens, const std::vector<size_t>& sig, size_t k)
{
    return (k + 1 < sig.size() && IsPunct(tokens[sig[k + 1]], ".")) ||
           (k > 0 && IsPunct(tokens[sig[k - 1]], "."));
}

// A reserved word in the place of a table name: FROM Values, JOIN Values, INTO Values,
// CREATE TABLE Values, UPDATE Values SET.
bool InTableNamePlace(const std::vector<Token>& tokens, const std::vector<size_t>& sig, size_t k)
{
    // The first word of a statement is never a table name. IF, SELECT and WITH are excluded
    // because they can follow these words, as in CREATE TABLE IF NOT EXISTS.
    if (k == 0)
        return false;
    const Token& word = tokens[sig[k]];
    if (IsWord(word, "IF") || IsWord(word, "SELECT") || IsWord(word, "WITH"))
        return false;
    const Token& before = tokens[sig[k - 1]];
    if (IsWord(before, "FROM") || IsWord(before, "JOIN") || IsWord(before, "INTO") ||
        IsWord(before, "TABLE"))
        return true;
    // UPDATE counts only as the statement's first word.
    return k == 1 && IsWord(before, "UPDATE");
}

// TRUE and FALSE become 1 and 0 unless qualified, as a column of that name would be. A reserved
// word used as a qualified name or table name gets brackets and becomes a Name. For the server it
// is then turned into a quoted lower-case name, so FROM Values becomes FROM "values".
void RewriteWords(std::vector<Token>& tokens, const std::vector<size_t>& sig, SqlTarget target)
{
    for (size_t k = 0; k < sig.size(); ++k) {
        Token& token = tokens[sig[k]];
        if (token.kind != TokenKind::Word)
            continue;
        const std::string upper = Upper(token.text);
        if ((upper == "TRUE" || upper == "FALSE") && !NextToDot(tokens, sig, k)) {
            token.text = upper == "TRUE" ? "1" : "0";
            token.kind = TokenKind::Number;
        } else if (IsKeywordFor(token.text, target) &&
                   (NextToDot(tokens, sig, k) || InTableNamePlace(tokens, sig, k))) {
            token.text = "[" + token.text + "]";
            token.kind = TokenKind::Name;
        }
    }
}

// DELETE Combo.COMBO_ID, Combo.QUERY_NAME FROM Combo ... and DELETE * FROM ... name the table
// in FROM only.
void RewriteDelete(std::vector<Token>& tokens, const std::vector<size_t>& sig)
{
    // Applies only when DELETE is not directly followed by FROM. It blanks every token, spaces
    // included, between DELETE and the first FROM outside parentheses, then gives DELETE a
    // trailing space. So "DELETE * FROM Combo" becomes "DELETE FROM Combo".
    if (sig.size() < 2 || !IsWord(tokens[sig[0]], "DELETE") || IsWord(tokens[sig[1]], "FROM"))
        return;
    int depth = 0;
    for (size_t k = 1; k < sig.size(); ++k) {
        const Token& token = tokens[sig[k]];
        if (IsPunct(token, "("))
            ++depth;
        else if (IsPunct(token, ")"))
            --depth;
        else if (depth == 0 && IsWord(token, "FROM")) {
            Blank(tokens, sig[0] + 1, sig[k] - 1);
            tokens[sig[0]].text += " ";
            return;
        }
    }
}

// ---- Column definitions ----------------------------------------------------------------------

bool IsMemoType(const std::string& upper)
{
    // These long-text types become LONGTEXT in the file instead of TEXT(n).
    return upper == "LONGTEXT" || upper == "LONGCHAR" || upper == "MEMO" || upper == "NOTE" ||
           upper == "NTEXT" || upper == "CLOB";
}

// The declared type that carries the column's Jet kind; empty for a type this system does not
// know (it is then left as written).
// The server's type for a column of a Jet kind: the same numbers stored, texts without a length
// limit as in the file, compared as NOCASE compares (see the header).
std::string ServerType(const std::string& upper)
{
    switch (KindForDeclaredType(upper)) {
    case VT_BOOL:
    case VT_UI1:
    case VT_I2: return "smallint";
    case VT_I4: return "integer";
    case VT_R4: return "real";
    case VT_R8:
    case VT_DATE: return "double precision";
    case VT_CY: return "numeric(19,4)";
    case VT_BSTR: return "citext COLLATE \"C\"";
    default: return {};
    }
}

// For the file, each kind gets its Jet type name. A text column gets TEXT(size), with 255 when no
// size was written, plus COLLATE NOCASE unless the definition has its own COLLATE. A text type
// written with size 50 becomes TEXT(50) COLLATE NOCASE.
std::string CanonicalType(const std::string& upper, const std::string& size, bool primaryKey,
                          bool hasCollation, SqlTarget target)
{
    if (target == SqlTarget::Postgres)
        return ServerType(upper);
    switch (KindForDeclaredType(upper)) {
    case VT_BOOL: return "BIT";
    case VT_UI1: return "BYTE";
    case VT_I2: return "SHORT";
    case VT_I4: return primaryKey ? "INTEGER" : "LONG";  // INTEGER keys are generated
    case VT_R4: return "SINGLE";
    case VT_R8: return "DOUBLE";
    case VT_DATE: return "DATETIME";
    case VT_CY: return "CURRENCY";
    case VT_BSTR: {
        std::string type =
            IsMemoType(upper) ? "LONGTEXT" : "TEXT(" + (size.empty() ? "255" : size) + ")";
        return hasCollation ? type : type + " COLLATE NOCASE";
    }
    default: return {};
    }
}

// What ReadConstraints found after the type. keyTokens holds token-index spans, which are blanked
// when the column becomes generated because the replacement type already says PRIMARY KEY.
struct Constraints {
    bool identity = false;
    bool autoincrement = false;
    bool primaryKey = false;
    bool collation = false;
    std::vector<std::pair<size_t, size_t>> keyTokens;  // PRIMARY KEY and AUTOINCREMENT spans
};

// Scans the definition from the first token after the type. IDENTITY is blanked together with its
// optional (seed, step) parentheses.
Constraints ReadConstraints(std::vector<Token>& tokens, const std::vector<size_t>& def, size_t from)
{
    Constraints found;
    for (size_t j = from; j < def.size(); ++j) {
        const Token& token = tokens[def[j]];
        if (IsWord(token, "IDENTITY")) {
            found.identity = true;
            size_t last = j;
            if (j + 1 < def.size() && IsPunct(tokens[def[j + 1]], "(")) {
                last = j + 1;
                while (last < def.size() && !IsPunct(tokens[def[last]], ")"))
                    ++last;
            }
            // When no ')' follows, last equals def.size(), so the range is capped at the final
            // token.
            Blank(tokens, def[j], def[std::min(last, def.size() - 1)]);
            j = last;
        } else if (IsWord(token, "PRIMARY") && j + 1 < def.size() &&
                   IsWord(tokens[def[j + 1]], "KEY")) {
            found.primaryKey = true;
            found.keyTokens.emplace_back(def[j], def[j + 1]);
            ++j;
        } else if (IsWord(token, "AUTOINCREMENT")) {
            found.autoincrement = true;
            found.keyTokens.emplace_back(def[j], def[j]);
        } else if (IsWord(token, "COLLATE")) {
            found.collation = true;
        }
    }
    return found;
}

// `def` holds the significant token indices of one column definition: name, type, then
// constraints. Table constraints and definitions whose second token is not a word are left as
// written. The type word is replaced with the canonical type, and the rest of the type is blanked.
// For the file, "ID COUNTER" or "ID LONG IDENTITY(1,1) PRIMARY KEY" both become "ID INTEGER
// PRIMARY KEY AUTOINCREMENT" (the second with leftover spaces).
void RewriteColumnDefinition(std::vector<Token>& tokens, const std::vector<size_t>& def,
                             SqlTarget target)
{
    if (def.size() < 2 || tokens[def[1]].kind != TokenKind::Word)
        return;
    const Token& first = tokens[def[0]];
    for (const char* constraint : {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"})
        if (IsWord(first, constraint))
            return;
    const std::string typeWord = Upper(tokens[def[1]].text);
    size_t k = 2;
    if (typeWord == "DOUBLE" && k < def.size() && IsWord(tokens[def[k]], "PRECISION"))
        ++k;
    std::string size;
    if (k < def.size() && IsPunct(tokens[def[k]], "(")) {
        size_t close = k + 1;
        while (close < def.size() && !IsPunct(tokens[def[close]], ")"))
            size += tokens[def[close++]].text;
        if (close >= def.size())
            return;  // malformed: SQLite reports it
        k = close + 1;
    }
    const size_t typeEnd = k;
    Constraints constraints = ReadConstraints(tokens, def, typeEnd);
    const bool generated = constraints.identity || constraints.autoincrement ||
                           typeWord == "COUNTER" || typeWord == "AUTOINCREMENT";
    std::string type;
    if (generated) {
        for (const auto& [from, to] : constraints.keyTokens)
            Blank(tokens, from, to);
        type = target == SqlTarget::Postgres
                   ? "integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"
                   : "INTEGER PRIMARY KEY AUTOINCREMENT";
    } else {
        type = CanonicalType(typeWord, size, constraints.primaryKey, constraints.collation, target);
    }
    // A type this system does not know is left as written.
    if (type.empty())
        return;
    tokens[def[1]].text = type;
    // A typeEnd above 2 means PRECISION or a size follows the type word. Those tokens are blanked
    // together with the spaces between them.
    if (typeEnd > 2)
        Blank(tokens, def[1] + 1, def[typeEnd - 1]);
}

// CREATE [TEMP] TABLE [IF NOT EXISTS] name ( column definitions )
void RewriteCreateTable(std::vector<Token>& tokens, const std::vector<size_t>& sig,
                        SqlTarget target)
{
    // Steps past the header (optional TEMP, TABLE, IF NOT EXISTS, an optional schema qualifier) to
    // the opening parenthesis. Any other shape is left untouched.
    size_t k = 1;
    if (k < sig.size() && (IsWord(tokens[sig[k]], "TEMP") || IsWord(tokens[sig[k]], "TEMPORARY")))
        ++k;
    if (k >= sig.size() || !IsWord(tokens[sig[k]], "TABLE"))
        return;
    ++k;
    if (k + 2 < sig.size() && IsWord(tokens[sig[k]], "IF"))
        k += 3;
    ++k;  // the table name
    if (k + 1 < sig.size() && IsPunct(tokens[sig[k]], "."))
        k += 2;
    if (k >= sig.size() || !IsPunct(tokens[sig[k]], "("))
        return;
    std::vector<size_t> def;
    int depth = 0;
    // Definitions are split at commas outside nested parentheses, so TEXT(50) or a (10,2) size
    // stays within one definition. The ')' that closes the list ends the last definition.
    for (++k; k < sig.size(); ++k) {
        const Token& token = tokens[sig[k]];
        if (IsPunct(token, "("))
            ++depth;
        if (IsPunct(token, ")") && depth-- == 0) {
            RewriteColumnDefinition(tokens, def, target);
            return;
        }
        if (depth == 0 && IsPunct(token, ",")) {
            RewriteColumnDefinition(tokens, def, target);
            def.clear();
            continue;
        }
        def.push_back(sig[k]);
    }
}

// ALTER TABLE name ADD [COLUMN] definition
void RewriteAlterTable(std::vector<Token>& tokens, const std::vector<size_t>& sig, SqlTarget target)
{
    // sig[2] is the table name. Everything after ADD [COLUMN] up to the statement's end is one
    // column definition.
    if (sig.size() < 4 || !IsWord(tokens[sig[1]], "TABLE"))
        return;
    size_t k = 3;
    if (k + 1 < sig.size() && IsPunct(tokens[sig[k]], "."))
        k += 2;
    if (k >= sig.size() || !IsWord(tokens[sig[k]], "ADD"))
        return;
    ++k;
    if (k < sig.size() && IsWord(tokens[sig[k]], "COLUMN"))
        ++k;
    RewriteColumnDefinition(
        tokens, std::vector<size_t>(sig.begin() + static_cast<long>(k), sig.end()), target);
}

// ---- The server's forms --------------------------------------------------------------------

// [Name] or `Name` as "name": the server folds plain names to lower case, so a quoted name
// matches them only in lower case (ASCII letters fold, as Jet names compare).
std::string ServerName(const Token& name)
{
    const char close = name.text.back();
    std::string quoted = "\"";
    for (size_t i = 1; i + 1 < name.text.size(); ++i) {
        const char c = name.text[i];
        // Only a backquoted name has an escape: `` collapses to one backquote. A bracketed name
        // closes with ']' and is copied as is.
        if (c == close && close == '`' && i + 2 < name.text.size() && name.text[i + 1] == '`')
            ++i;  // `` inside a `quoted` name stands for one
        // A " inside the name is doubled so the server reads it as part of the name; [Item Values]
        // becomes "item values".
        if (c == '"')
            quoted += '"';
        quoted += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return quoted + "\"";
}

// Runs after every statement has been rewritten, so it also quotes the names RewriteWords
// bracketed. Text and Word tokens are untouched.
void RewriteNamesForServer(std::vector<Token>& tokens)
{
    for (Token& token : tokens)
        if (token.kind == TokenKind::Name)
            token.text = ServerName(token);
}

// COLLATE NOCASE names a collation of the file's engine only.
void DropNocase(std::vector<Token>& tokens, const std::vector<size_t>& sig)
{
    // Blanks both words wherever they appear in the statement.
    for (size_t k = 0; k + 1 < sig.size(); ++k)
        if (IsWord(tokens[sig[k]], "COLLATE") && IsWord(tokens[sig[k + 1]], "NOCASE"))
            Blank(tokens, sig[k], sig[k + 1]);
}

// Name and Text tokens lose their enclosing characters. A DoubleQuoted token also has each ""
// collapsed to one ". Other tokens are returned as they are.
std::string Unquote(const Token& token)
{
    if (token.kind == TokenKind::Name || token.kind == TokenKind::Text)
        return token.text.substr(1, token.text.size() - 2);
    if (token.kind == TokenKind::DoubleQuoted) {
        std::string name;
        for (size_t i = 1; i + 1 < token.text.size(); ++i) {
            name += token.text[i];
            if (token.text[i] == '"')
                ++i;  // "" stands for one "
        }
        return name;
    }
    return token.text;
}

// ---- Date literals -----------------------------------------------------------------------------

bool ParseSmallNumber(const std::string& text, int& value)
{
    // Digits only, at most nine, so std::stoi stays below 1,000,000,000 and within int. Signs,
    // blanks and empty fields fail.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), IsDigit))
        return false;
    value = std::stoi(text);
    return true;
}

// Keeps empty parts: "a::b" gives "a", "", "b", and empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// A '/' anywhere selects month/day/year; otherwise '-' does, and a four-digit first field then
// means year-month-day. A year of one or two digits below 30 lands in the 2000s, else in the
// 1900s: "1/2/29" is 2029 and "1/2/30" is 1930.
bool ParseDatePart(const std::string& text, DateTimeParts& parts)
{
    const char separator = text.find('/') != std::string::npos ? '/' : '-';
    const std::vector<std::string> fields = Split(text, separator);
    if (fields.size() != 3)
        return false;
    const bool yearFirst = separator == '-' && fields[0].size() == 4;
    const std::string& yearText = yearFirst ? fields[0] : fields[2];
    if (!ParseSmallNumber(yearFirst ? fields[1] : fields[0], parts.month) ||
        !ParseSmallNumber(yearFirst ? fields[2] : fields[1], parts.day) ||
        !ParseSmallNumber(yearText, parts.year))
        return false;
    if (yearText.size() <= 2)
        parts.year += parts.year < 30 ? 2000 : 1900;
    return true;
}

// Hours and minutes, with optional seconds that otherwise default to 0.
bool ParseTimePart(const std::string& text, DateTimeParts& parts)
{
    const std::vector<std::string> fields = Split(text, ':');
    if (fields.size() < 2 || fields.size() > 3)
        return false;
    parts.second = 0;
    return ParseSmallNumber(fields[0], parts.hour) && ParseSmallNumber(fields[1], parts.minute) &&
           (fields.size() == 2 || ParseSmallNumber(fields[2], parts.second));
}

}  // namespace

// `body` is the text between the #s. Blank-separated words are classified one by one: AM/PM, a
// time if it contains ':', otherwise a date. Each may appear once, in any order. A date alone
// means midnight. On failure `value` is untouched.
bool ParseJetDateLiteral(const std::string& body, double& value)
{
    DateTimeParts parts;  // 30 December 1899, midnight: a time alone is a fraction of day 0
    bool haveDate = false;
    bool haveTime = false;
    std::string meridiem;
    std::vector<std::string> words;
    for (const std::string& word : Split(body, ' '))
        if (!word.empty())
            words.push_back(word);
    for (const std::string& word : words) {
        const std::string upper = Upper(word);
        if (upper == "AM" || upper == "PM") {
            if (!meridiem.empty())
                return false;
            meridiem = upper;
        } else if (word.find(':') != std::string::npos) {
            if (haveTime || !ParseTimePart(word, parts))
                return false;
            haveTime = true;
        } else {
            if (haveDate || !ParseDatePart(word, parts))
                return false;
            haveDate = true;
        }
    }
    if (!haveDate && !haveTime)
        return false;
    if (!meridiem.empty()) {
        if (!haveTime || parts.hour < 1 || parts.hour > 12)
            return false;
        // Converts to 24 hours: 12 AM gives 0, 12 PM gives 12, 6 PM gives 18. Hours outside 1–12
        // fail.
        parts.hour = parts.hour % 12 + (meridiem == "PM" ? 12 : 0);
    }
    const AutomationDate date = AutomationDate::FromParts(parts);
    if (!date.IsValid())
        return false;
    value = date.Value();
    return true;
}

namespace {

// Encloses the text in `quote`, doubling each occurrence inside: "it's" with ' becomes 'it''s'.
std::string Enclosed(const std::string& text, char quote)
{
    std::string quoted(1, quote);
    for (char c : text) {
        quoted += c;
        if (c == quote)
            quoted += quote;
    }
    return quoted + quote;
}

}  // namespace

std::string QuoteSqlText(const std::string& text) { return Enclosed(text, '\''); }

std::string QuoteSqlName(const std::string& name) { return Enclosed(name, '"'); }

// Lower-cases A–Z only; every other byte stays as it is.
std::string AsciiLowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// On a tokenizing or literal error, returns false with the message and leaves `out` unchanged.
// Otherwise `out` is rebuilt from every token, including separators, blanks and comments.
bool TranslateJetSql(const std::string& jet, std::string& out, std::string& error, SqlTarget target)
{
    std::vector<Token> tokens;
    if (!Tokenize(jet, tokens, error) || !RewriteLiterals(tokens, error))
        return false;
    for (const std::vector<size_t>& sig : SplitStatements(tokens)) {
        if (sig.empty())
            continue;
        RewriteWords(tokens, sig, target);
        RewriteDelete(tokens, sig);
        if (target == SqlTarget::Postgres)
            DropNocase(tokens, sig);
        if (IsWord(tokens[sig[0]], "CREATE"))
            RewriteCreateTable(tokens, sig, target);
        else if (IsWord(tokens[sig[0]], "ALTER"))
            RewriteAlterTable(tokens, sig, target);
    }
    if (target == SqlTarget::Postgres)
        RewriteNamesForServer(tokens);
    out.clear();
    for (const Token& token : tokens)
        out += token.text;
    return true;
}

// Recognises a first statement of the form SELECT [ALL] plain columns or * FROM one table [alias]
// [WHERE ...] [ORDER ...]. Only then are singleTable and the unquoted table name set; anything
// else returns the shape as default-constructed.
SelectShape AnalyzeSelect(const std::string& sqliteSql)
{
    SelectShape shape;
    std::vector<Token> tokens;
    std::string error;
    if (!Tokenize(sqliteSql, tokens, error))
        return shape;
    // SplitStatements always returns at least one list, so front() exists.
    const std::vector<size_t> sig = SplitStatements(tokens).front();
    if (sig.empty() || !IsWord(tokens[sig[0]], "SELECT"))
        return shape;
    // The position just after SELECT in sqliteSql.
    shape.columnListStart = tokens[sig[0]].offset + tokens[sig[0]].text.size();
    // The column list: plain names and * only (a parenthesis means an expression or a call).
    size_t k = 1;
    if (k < sig.size() && IsWord(tokens[sig[k]], "ALL"))
        ++k;
    for (; k < sig.size() && !IsWord(tokens[sig[k]], "FROM"); ++k)
        if (IsPunct(tokens[sig[k]], "(") || IsWord(tokens[sig[k]], "DISTINCT"))
            return shape;
    // Steps past FROM; a statement ending there has no table.
    if (++k >= sig.size())
        return shape;
    const Token& table = tokens[sig[k]];
    // Translated for the server, a bracketed name has become a "quoted" one.
    if (!(table.kind == TokenKind::Name || table.kind == TokenKind::Text ||
          table.kind == TokenKind::DoubleQuoted ||
          (table.kind == TokenKind::Word && !IsKeyword(table.text))))
        return shape;
    ++k;
    // An alias is either AS followed by a name, or a bare word that is not a keyword.
    if (k + 1 < sig.size() && IsWord(tokens[sig[k]], "AS"))
        k += 2;
    else if (k < sig.size() && tokens[sig[k]].kind == TokenKind::Word &&
             !IsKeyword(tokens[sig[k]].text))
        ++k;
    // After the table and alias only WHERE, ORDER or the end may follow, which rules out joins and
    // "FROM a, b".
    if (k < sig.size() && !IsWord(tokens[sig[k]], "WHERE") && !IsWord(tokens[sig[k]], "ORDER"))
        return shape;
    // Depth counting skips parenthesised parts, so a GROUP inside a subquery in WHERE does not
    // disqualify the statement.
    int depth = 0;
    for (; k < sig.size(); ++k) {
        const Token& token = tokens[sig[k]];
        depth += IsPunct(token, "(") ? 1 : (IsPunct(token, ")") ? -1 : 0);
        if (depth != 0)
            continue;
        for (const char* word :
             {"GROUP", "HAVING", "UNION", "INTERSECT", "EXCEPT", "WINDOW", "LIMIT"})
            if (IsWord(token, word))
                return shape;
    }
    shape.singleTable = true;
    // [Items] and "items" give Items and items.
    shape.table = Unquote(table);
    return shape;
}
