// The shared text rules: characters are counted and cut as characters, never bytes, and the one
// case rule agrees with the dataset's NOCASE collation wherever that collation finds two texts
// equal.
#include "store/TextRules.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

TEST(TextRules, CharactersAreCountedNotBytes)
{
    const struct {
        const char* text;
        int characters;
        const char* why;
    } cases[] = {
        {"", 0, "an empty text"},
        {"Oslo", 4, "plain ASCII"},
        {"Navaj\xC3\xBAn", 7, "a two-byte letter"},
        {"12,50 \xE2\x82\xAC", 7, "a three-byte euro sign"},
        {"\xF0\x9F\x98\x80", 1, "a four-byte character"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8CharacterCount(c.text), c.characters) << c.why;
}

TEST(TextRules, CuttingKeepsWholeCharacters)
{
    const struct {
        const char* text;
        int count;
        const char* expected;
        const char* why;
    } cases[] = {
        {"Navaj\xC3\xBAn", 6, "Navaj\xC3\xBA", "the cut falls after a two-byte letter"},
        {"Navaj\xC3\xBAn", 5, "Navaj", "the cut falls before it: no half letter"},
        {"\xE2\x82\xACuro", 1, "\xE2\x82\xAC", "one character is three bytes here"},
        {"Oslo", 10, "Oslo", "a shorter text stays whole"},
        {"Oslo", 0, "", "nothing asked, nothing kept"},
        {"Oslo", -3, "", "a negative count keeps nothing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8Left(c.text, c.count), c.expected) << c.why;
}

TEST(TextRules, CaseIsIgnoredForEveryLetterAUserReadsAsTheSame)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
        const char* why;
    } cases[] = {
        {"Colour", "COLOUR", true, "ASCII letters"},
        {"\xC3\x84pfel", "\xC3\xA4pfel", true, "a letter with diaeresis"},
        {"\xC3\x89TAIN", "\xC3\xA9tain", true, "accented capital and small letter"},
        {"Colour", "Colours", false, "a longer name is another name"},
        {"Colour", "Col0ur", false, "a digit is no letter"},
        {"Arag\xC3\xB3n", "Aragon", false, "an accent makes another letter"},
        {"", "", true, "two empty texts"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameTextIgnoringCase(c.a, c.b), c.same) << c.why;
        EXPECT_EQ(CaseFolded(c.a) == CaseFolded(c.b), c.same) << c.why << " (folded)";
    }
    EXPECT_TRUE(ContainsIgnoringCase("[Property], [Colors]", "[colors]"));
    EXPECT_FALSE(ContainsIgnoringCase("[Property]", "[Colors]"));
}

// Whether SQLite's NOCASE collation, which the dataset's text columns use, finds a and b equal.
bool EqualUnderNoCase(sqlite3* db, const std::string& a, const std::string& b)
{
    sqlite3_stmt* statement = nullptr;
    bool equal = false;
    if (sqlite3_prepare_v2(db, "SELECT ?1 = ?2 COLLATE NOCASE", -1, &statement, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(statement, 1, a.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, b.c_str(), -1, SQLITE_TRANSIENT);
        equal = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) == 1;
    }
    sqlite3_finalize(statement);
    return equal;
}

TEST(TextRules, EveryPairTheDatasetTakesForOneNameIsOneNameHere)
{
    // If the dataset took two names for one that the stores took for two, both could be saved
    // and a lookup by name would find either.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const std::vector<std::string> names{
        "colour",   "COLOUR",  "Colour",  "cOlOuR",       "[Values]",
        "[VALUES]", "item_id", "ITEM_ID", "\xC3\x84pfel", "\xC3\xA4pfel",
        "z@Z",      "Z@z",     "a b",     "A B",          "0-9",
        "x",        "X",       ""};
    for (const std::string& a : names) {
        for (const std::string& b : names) {
            if (EqualUnderNoCase(db, a, b)) {
                EXPECT_TRUE(SameTextIgnoringCase(a, b)) << '"' << a << "\" and \"" << b << '"';
            }
        }
    }
    sqlite3_close(db);
}

}  // namespace
