// The program's own reader and writer of CSV text (RFC 4180), for the item import and export.
// The reader streams: it holds one block of input (64 KiB) and the record being read, never the
// file, so a file of a million rows reads in constant memory.
//
// What it reads: an optional UTF-8 byte-order mark; records ended by CR LF, LF or a lone CR (a
// file's last record needs no line end); fields separated by a comma, a semicolon or a tab --
// detected from the header line unless the caller names one; quoted fields, in which a doubled
// quote is one quote and delimiters and line breaks are text. It is lenient where the RFC is
// silent: a quote inside an unquoted field is text, text after a closing quote joins the field,
// and a quote left open runs to the end of the input (the record says so). Lines with nothing on
// them are skipped, though counted, so rows are numbered as a spreadsheet numbers them.
//
// Texts come out as UTF-8. Input read as UTF-8 is checked: the first row that holds bytes that
// are not UTF-8 is kept, so the caller can offer to read the file as Windows-1252 instead;
// such input read as Windows-1252 is converted field by field.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

enum class CsvEncoding { Utf8, Windows1252 };

// The delimiters the reader knows, in the order a tie between them is decided.
inline constexpr char kCsvDelimiters[] = {',', ';', '\t'};

class CsvReader {
public:
    // Reads `input`, which must outlive the reader. `delimiter` 0: detected from the header line
    // (DetectCsvDelimiter); otherwise one of kCsvDelimiters.
    explicit CsvReader(std::istream& input, char delimiter = 0,
                       CsvEncoding encoding = CsvEncoding::Utf8);

    // ---- Records ---------------------------------------------------------------------------
    // Reads the next record into `fields` (strings are reused, so a loop allocates little);
    // false at the end of the input. A read error also ends it (ReadFailed()).
    bool ReadRecord(std::vector<std::string>& fields);
    // The row the record last read began on, counted from 1 (the header) as a spreadsheet
    // counts its rows: one per line ended outside quotes, empty lines included.
    int64_t Row() const { return row_; }
    // Whether the record last read ended inside an open quote (the input ended first).
    bool RecordUnterminated() const { return unterminated_; }

    // ---- What the reader found -------------------------------------------------------------
    char Delimiter() const { return delimiter_; }
    CsvEncoding Encoding() const { return encoding_; }
    bool HadByteOrderMark() const { return byteOrderMark_; }
    // Reading UTF-8: the first row holding bytes that are not UTF-8; 0 while there is none.
    int64_t FirstRowNotUtf8() const { return firstRowNotUtf8_; }
    // Bytes taken from the input so far (the byte-order mark included).
    uint64_t BytesRead() const { return consumedBefore_ + pos_; }
    bool ReadFailed() const { return readFailed_; }

private:
    static constexpr size_t kBlockSize = 64 * 1024;
    static constexpr int kEnd = -1;

    // Makes at least one more byte available at buffer_[pos_..]; false at the end of input.
    bool Refill();
    // Makes byte `index` of the buffer available without consuming anything.
    bool Ensure(size_t index);
    int Peek() { return pos_ < buffer_.size() || Refill() ? uint8_t(buffer_[pos_]) : kEnd; }
    int Get() { return pos_ < buffer_.size() || Refill() ? uint8_t(buffer_[pos_++]) : kEnd; }
    void SkipByteOrderMark();
    char DetectDelimiter();
    // Reads one field into `field`; returns what ended it: the delimiter, '\n' for a line end,
    // or kEnd.
    int ReadField(std::string& field);
    void ReadUnquoted(std::string& field);
    void ReadQuoted(std::string& field);
    void FinishField(std::string& field);

    std::istream& input_;
    std::string buffer_;
    size_t pos_ = 0;
    uint64_t consumedBefore_ = 0;  // bytes dropped from the buffer's front
    char delimiter_ = ',';
    CsvEncoding encoding_;
    bool byteOrderMark_ = false;
    bool readFailed_ = false;
    bool inputEnded_ = false;
    bool unterminated_ = false;
    int64_t row_ = 0;
    int64_t nextRow_ = 1;  // the row the next record begins on
    int64_t firstRowNotUtf8_ = 0;
    std::string converted_;  // scratch for Windows-1252 fields
};

// The delimiter a header line implies: the one of kCsvDelimiters that occurs most often in it
// outside quotes; a comma when none occurs.
char DetectCsvDelimiter(std::string_view headerLine);

// ---- Writing -------------------------------------------------------------------------------------
// One field as RFC 4180 wants it: quoted, with its quotes doubled, when it holds the delimiter,
// a quote, a CR or an LF; as it is otherwise.
void AppendCsvField(std::string& line, std::string_view text, char delimiter = ',');
// One record with its line end (LF). A record of one empty field is written as "" so that it
// does not read back as an empty line.
void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields,
                     char delimiter = ',');
