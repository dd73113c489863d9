// The CSV reader and writer: records, rows as a spreadsheet numbers them, the delimiter found in
// the header, encodings, and input that crosses the reader's 64 KiB blocks.
#include "store/CsvReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Records = std::vector<std::vector<std::string>>;

// What ReadAll gathers. records, rows and unterminated are parallel, with one entry per record in
// reading order; the other members hold the reader's state once the last record has been read.
struct ReadResult {
    Records records;
    std::vector<int64_t> rows;
    std::vector<bool> unterminated;
    char delimiter = 0;
    bool byteOrderMark = false;
    // Zero when no row held bytes that are not UTF-8; otherwise the row number of the first such
    // row, counted as the rows vector counts them.
    int64_t firstRowNotUtf8 = 0;
    uint64_t bytesRead = 0;
};

// Reads the whole text through one CsvReader until ReadRecord returns false. Row and
// RecordUnterminated are taken straight after each ReadRecord because they describe the record
// just read. Delimiter, the byte order mark, the encoding row and the byte count are read after
// the loop, so they are the final values. A delimiter of 0 leaves the reader to find it in the
// header.
ReadResult ReadAll(const std::string& text, char delimiter = 0,
                   CsvEncoding encoding = CsvEncoding::Utf8)
{
    std::istringstream input(text);
    CsvReader reader(input, delimiter, encoding);
    ReadResult result;
    std::vector<std::string> fields;
    while (reader.ReadRecord(fields)) {
        // The same fields vector is handed to every ReadRecord call, so a copy of it is stored for
        // each record.
        result.records.push_back(fields);
        result.rows.push_back(reader.Row());
        result.unterminated.push_back(reader.RecordUnterminated());
    }
    result.delimiter = reader.Delimiter();
    result.byteOrderMark = reader.HadByteOrderMark();
    result.firstRowNotUtf8 = reader.FirstRowNotUtf8();
    result.bytesRead = reader.BytesRead();
    return result;
}

// Each case gives the expected records, the row number of each record and the delimiter the reader
// settled on, with no delimiter passed in.
TEST(CsvReaderTest, ReadsRecordsAsRfc4180WritesThem)
{
    const struct {
        const char* why;
        std::string text;
        Records records;
        std::vector<int64_t> rows;
        char delimiter;
    } cases[] = {
        {"plain fields, LF line ends", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}, ','},
        {"CR LF line ends, and a last line without one",
         "a,b\r\n1,2",
         {{"a", "b"}, {"1", "2"}},
         {1, 2},
         ','},
        {"a lone CR ends a line too (old spreadsheets)",
         "a,b\r1,2\r",
         {{"a", "b"}, {"1", "2"}},
         {1, 2},
         ','},
        {"a doubled quote inside quotes is one quote; the delimiter is text there",
         "a,b\n\"say \"\"hi\"\"\",\"x,y\"\n",
         {{"a", "b"}, {"say \"hi\"", "x,y"}},
         {1, 2},
         ','},
        {"line breaks inside quotes are text and do not start a row",
         "a,b\n\"one\r\ntwo\nthree\",x\nlast,y\n",
         {{"a", "b"}, {"one\r\ntwo\nthree", "x"}, {"last", "y"}},
         {1, 2, 3},
         ','},
        {"empty lines are skipped but counted, so rows match the spreadsheet's",
         "a\n\n\r\nb\n\nc",
         {{"a"}, {"b"}, {"c"}},
         {1, 4, 6},
         ','},
        {"a trailing delimiter ends with an empty field; a quoted empty field is a field",
         "a,b,\n\"\"\n",
         {{"a", "b", ""}, {""}},
         {1, 2},
         ','},
        {"semicolons are found in the header",
         "a;b;c\n1,5;2;3\n",
         {{"a", "b", "c"}, {"1,5", "2", "3"}},
         {1, 2},
         ';'},
        {"tabs are found in the header", "a\tb\n1\t2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}, '\t'},
        {"delimiters inside the header's quotes do not count",
         "\"a,b,c\";d\n1;2\n",
         {{"a,b,c", "d"}, {"1", "2"}},
         {1, 2},
         ';'},
        {"a header of one column reads with commas",
         "name\nx;y\n",
         {{"name"}, {"x;y"}},
         {1, 2},
         ','},
        {"a quote inside an unquoted field is text",
         "a,b\nsay \"x\",2\n",
         {{"a", "b"}, {"say \"x\"", "2"}},
         {1, 2},
         ','},
        {"text after a closing quote joins the field",
         "a,b\n\"x\"y,2\n",
         {{"a", "b"}, {"xy", "2"}},
         {1, 2},
         ','},
        {"nothing at all is no record", "", {}, {}, ','},
    };
    for (const auto& c : cases) {
        const ReadResult read = ReadAll(c.text);
        EXPECT_EQ(read.records, c.records) << c.why;
        EXPECT_EQ(read.rows, c.rows) << c.why;
        EXPECT_EQ(read.delimiter, c.delimiter) << c.why;
        // The byte count must equal the whole input, so skipped empty lines and the last line end
        // are counted as read.
        EXPECT_EQ(read.bytesRead, c.text.size()) << c.why;
    }
}

TEST(CsvReaderTest, TheCallersDelimiterOverridesTheHeader)
{
    // The header has one semicolon and one comma. With ';' given, "b,c" stays one field. In the
    // next check, ',' given keeps "a;b;c" as a single field, although the header alone reads with
    // semicolons.
    const ReadResult read = ReadAll("a;b,c\n1;2,3\n", ';');
    EXPECT_EQ(read.records, (Records{{"a", "b,c"}, {"1", "2,3"}}));
    EXPECT_EQ(ReadAll("a;b;c\n", ',').records, (Records{{"a;b;c"}}));
}

TEST(CsvReaderTest, AQuoteLeftOpenRunsToTheEndAndSaysSo)
{
    // The quote opened in row 2 never closes, so its field takes the line break and everything up
    // to the end of input.
    const ReadResult read = ReadAll("a,b\n1,\"open\nstill open");
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[1], (std::vector<std::string>{"1", "open\nstill open"}));
    // Only the record that ran into the end of input is flagged; the header record before it is
    // not.
    EXPECT_EQ(read.unterminated, (std::vector<bool>{false, true}));
}

TEST(CsvReaderTest, TheByteOrderMarkIsNotPartOfTheFirstName)
{
    // The three leading bytes are dropped from the first field and reported through
    // HadByteOrderMark, and the header still yields ';' as the delimiter.
    const ReadResult read = ReadAll("\xEF\xBB\xBFItem;Note\nA;x\n");
    EXPECT_TRUE(read.byteOrderMark);
    EXPECT_EQ(read.delimiter, ';');
    EXPECT_EQ(read.records.front().front(), "Item");
    EXPECT_FALSE(ReadAll("Item\n").byteOrderMark);
}

TEST(CsvReaderTest, TextThatIsNotUtf8IsFoundAndCanBeReadAsWindows1252)
{
    // Accented and Chinese text is UTF-8; a lone 0xE9 (é in Windows-1252) is not.
    const std::string utf8 = "Item,Name\nA,Caf\xC3\xA9\nB,\xE4\xB8\xAD\xE6\x96\x87\n";
    EXPECT_EQ(ReadAll(utf8).firstRowNotUtf8, 0);
    EXPECT_EQ(ReadAll(utf8).records[2][1], "\xE4\xB8\xAD\xE6\x96\x87");

    const std::string windows = "Item,Name\nA,plain\nB,Caf\xE9\nC,\x80 5\n";
    // Rows count from the header as 1, so "B,Caf\xE9" is row 3. Row 4 also holds a stray byte, but
    // only the first row is reported.
    EXPECT_EQ(ReadAll(windows).firstRowNotUtf8, 3) << "the first row with a stray byte";
    // Read as Windows-1252, each byte is turned into its UTF-8 form, so the converted text has no
    // row left that is not UTF-8.
    const ReadResult converted = ReadAll(windows, 0, CsvEncoding::Windows1252);
    EXPECT_EQ(converted.firstRowNotUtf8, 0);
    EXPECT_EQ(converted.records[2][1], "Caf\xC3\xA9");
    EXPECT_EQ(converted.records[3][1], "\xE2\x82\xAC 5") << "0x80 is the euro sign";
}

TEST(CsvReaderTest, FieldsThatCrossTheReadersBlocksReadWhole)
{
    // A quoted field of 200 KiB with doubled quotes, one of them split across the first block's
    // end, then an unquoted field of 100 KiB: the reader holds neither whole in one block.
    const size_t block = 64 * 1024;
    std::string quotedText(200 * 1024, 'q');
    std::string header = "h1,h2\n";
    // Place a doubled quote so that its first quote is the block's last byte.
    const size_t splitAt = block - header.size() - 1 - 1;  // minus the opening quote
    quotedText[splitAt] = '"';
    std::string encoded;
    // Each quote is doubled, as a quoted CSV field needs. quotedText holds no quote before
    // splitAt, so the doubling does not shift the split point.
    for (char c : quotedText) {
        if (c == '"')
            encoded += '"';
        encoded += c;
    }
    const std::string unquoted(100 * 1024, 'u');
    // Record 2 is the quoted field, a comma and the unquoted field; at over 300 KiB it spans
    // several blocks.
    const std::string text = header + "\"" + encoded + "\"," + unquoted + "\nend,x\n";
    ASSERT_EQ(text[block - 1], '"');
    ASSERT_EQ(text[block], '"');
    const ReadResult read = ReadAll(text);
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[1][0], quotedText);
    EXPECT_EQ(read.records[1][1], unquoted);
    EXPECT_EQ(read.records[2], (std::vector<std::string>{"end", "x"}));
    // Neither long field holds a line break, so each record takes one row.
    EXPECT_EQ(read.rows, (std::vector<int64_t>{1, 2, 3}));
}

TEST(CsvReaderTest, WrittenRecordsReadBackAsTheyWere)
{
    // The first record holds every case that needs quoting: a comma, quotes, LF, a lone CR, CR LF
    // and an empty last field.
    const Records records = {
        {"plain", "with,comma", "with \"quotes\"", "two\nlines", "cr\rlf\r\n", ""},
        {""},  // one empty field must not become an empty (skipped) line
        {" spaces kept ", "caf\xC3\xA9", "\xE4\xB8\xAD\xE6\x96\x87", "semi;colon"},
    };
    // The delimiter is passed to the reader explicitly, so reading back does not depend on finding
    // it in the first record.
    for (const char delimiter : kCsvDelimiters) {
        std::string text;
        for (const auto& record : records)
            AppendCsvRecord(text, record, delimiter);
        EXPECT_EQ(ReadAll(text, delimiter).records, records) << "delimiter " << int(delimiter);
    }
    std::string line;
    // With ',' in use, a semicolon is plain text and the field is written unquoted.
    AppendCsvField(line, "a;b", ',');
    EXPECT_EQ(line, "a;b") << "only the delimiter in use needs quotes";
}

}  // namespace
