/*
 * Reads CSV out of a sliding byte buffer: Refill drops the consumed bytes and reads the next
 * block, Ensure grows the buffer for look-ahead without consuming anything, and Peek and Get move
 * pos_ over it. The constructor skips the byte-order mark before it detects the delimiter, because
 * detection scans from pos_ and leaves it there. ReadRecord skips blank lines, then calls
 * ReadField until a field ends on something other than the delimiter. ReadField reads an optional
 * quoted part and then an unquoted tail, and FinishField checks or converts each field's encoding.
 * The writers quote a field only when reading it back needs that.
 */
#include "store/CsvReader.h"

#include "store/CodePages.h"

#include <algorithm>
#include <array>

namespace {

// The header's first line is looked at up to this many bytes to find its delimiter.
constexpr size_t kLongestHeaderLooked = 1 << 20;

bool IsAscii(std::string_view text)
{
    // Pure ASCII is already valid UTF-8 and reads the same in Windows-1252, so such a field needs
    // no check and no conversion.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool NeedsQuotes(std::string_view text, char delimiter)
{
    return std::any_of(text.begin(), text.end(), [delimiter](char c) {
        return c == delimiter || c == '"' || c == '\r' || c == '\n';
    });
}

}  // namespace

char DetectCsvDelimiter(std::string_view headerLine)
{
    std::array<size_t, std::size(kCsvDelimiters)> counts{};
    bool quoted = false;
    for (const char c : headerLine) {
        // Each quote flips the state, so a doubled quote flips it twice and leaves it as it was;
        // delimiters between quotes are not counted.
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        for (size_t i = 0; !quoted && i < counts.size(); ++i)
            counts[i] += c == kCsvDelimiters[i];
    }
    // max_element returns the first of equal maxima, so a tie follows the order of kCsvDelimiters:
    // in "a,b;c" comma and semicolon both count 1, and the comma wins.
    const auto most = std::max_element(counts.begin(), counts.end());  // the first on a tie
    return *most == 0 ? ',' : kCsvDelimiters[most - counts.begin()];
}

CsvReader::CsvReader(std::istream& input, char delimiter, CsvEncoding encoding)
    : input_(input), encoding_(encoding)
{
    buffer_.reserve(kBlockSize);
    // This must come first: DetectDelimiter reads from pos_, and the mark's bytes are not part of
    // the header.
    SkipByteOrderMark();
    delimiter_ = delimiter != 0 ? delimiter : DetectDelimiter();
}

// ---- The input block -------------------------------------------------------------------------------

bool CsvReader::Refill()
{
    // The erased bytes are added to consumedBefore_ so that BytesRead still counts them.
    consumedBefore_ += pos_;
    buffer_.erase(0, pos_);
    pos_ = 0;
    // Only an empty buffer is refilled, so a block replaces what was consumed; the loop ends once
    // bytes arrive or the input has ended.
    while (!inputEnded_ && buffer_.empty()) {
        buffer_.resize(kBlockSize);
        input_.read(buffer_.data(), std::streamsize(kBlockSize));
        buffer_.resize(size_t(input_.gcount()));
        // A short read sets the stream's failbit and eofbit; bad() tells a real read error apart
        // from a plain end of input.
        if (!input_) {
            inputEnded_ = true;
            readFailed_ = input_.bad();
        }
    }
    return !buffer_.empty();
}

bool CsvReader::Ensure(size_t index)
{
    while (index >= buffer_.size()) {
        if (inputEnded_)
            return false;
        // Blocks are appended after the bytes already held, so pos_ and every buffered byte stay
        // where they were.
        const size_t had = buffer_.size();
        buffer_.resize(had + kBlockSize);
        input_.read(buffer_.data() + had, std::streamsize(kBlockSize));
        buffer_.resize(had + size_t(input_.gcount()));
        if (!input_) {
            inputEnded_ = true;
            readFailed_ = input_.bad();
        }
    }
    return true;
}

void CsvReader::SkipByteOrderMark()
{
    // Ensure(pos_ + 2) makes the three bytes of the mark available; a shorter input never matches.
    if (Ensure(pos_ + 2) && buffer_.compare(pos_, 3, "\xEF\xBB\xBF") == 0) {
        pos_ += 3;
        byteOrderMark_ = true;
    }
}

char CsvReader::DetectDelimiter()
{
    // Line breaks before the header are passed over so that they do not make the sample empty.
    size_t i = pos_;
    while (Ensure(i) && (buffer_[i] == '\n' || buffer_[i] == '\r'))
        ++i;
    const size_t start = i;
    bool quoted = false;
    // The sample stops at the first line end outside quotes, at the size cap or at the end of
    // input; nothing is consumed, so ReadRecord reads the header again.
    for (; i - start < kLongestHeaderLooked && Ensure(i); ++i) {
        const char c = buffer_[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
    }
    return DetectCsvDelimiter(std::string_view(buffer_).substr(start, i - start));
}

// ---- Records ------------------------------------------------------------------------------------------

bool CsvReader::ReadRecord(std::vector<std::string>& fields)
{
    unterminated_ = false;
    // A blank line still counts as a row, and CR LF counts as one, so Row() matches a
    // spreadsheet's numbering.
    for (;;) {  // lines with nothing on them
        const int c = Peek();
        if (c == kEnd)
            return false;
        if (c != '\n' && c != '\r')
            break;
        Get();
        if (c == '\r' && Peek() == '\n')
            Get();
        ++nextRow_;
    }
    // row_ is set before the fields are read because FinishField records it for the first row that
    // is not UTF-8.
    row_ = nextRow_++;
    size_t count = 0;
    for (;;) {
        if (count == fields.size())
            fields.emplace_back();
        const int ended = ReadField(fields[count++]);
        // Get returns bytes as 0..255, so the delimiter is compared as unsigned char; '\n' and
        // kEnd both end the record. For "a,b" followed by LF, the first field ends on ',' and the
        // second on '\n', giving two fields.
        if (ended != static_cast<unsigned char>(delimiter_))
            break;
    }
    // Strings left over from an earlier, longer record are dropped; the ones kept are reused.
    fields.resize(count);
    return true;
}

int CsvReader::ReadField(std::string& field)
{
    field.clear();
    if (Peek() == '"') {
        Get();
        ReadQuoted(field);
        // A quote left open has taken everything up to the end of input, so the record ends here.
        if (unterminated_) {
            FinishField(field);
            return kEnd;
        }
    }
    // For "ab"cd, the quoted part gives ab and this appends cd, making abcd.
    ReadUnquoted(field);  // after a closing quote: what follows it up to the delimiter
    FinishField(field);
    const int c = Get();
    // A lone CR and CR LF are both reported as '\n', so callers see one kind of line end.
    if (c == '\r') {
        if (Peek() == '\n')
            Get();
        return '\n';
    }
    // ReadUnquoted stops only at the delimiter, a line break or the end of input, so c is the
    // delimiter, '\n' or kEnd.
    return c;
}

void CsvReader::ReadUnquoted(std::string& field)
{
    // The buffer is scanned one block at a time and each run is appended whole; the byte that
    // stopped the scan is left for ReadField to Get.
    while (pos_ < buffer_.size() || Refill()) {
        const char* begin = buffer_.data() + pos_;
        const char* end = buffer_.data() + buffer_.size();
        const char* stop = begin;
        while (stop != end && *stop != delimiter_ && *stop != '\n' && *stop != '\r')
            ++stop;
        field.append(begin, stop);
        pos_ += size_t(stop - begin);
        if (stop != end)
            return;
    }
}

void CsvReader::ReadQuoted(std::string& field)
{
    for (;;) {
        if (pos_ == buffer_.size() && !Refill()) {
            unterminated_ = true;
            return;
        }
        // A block without a quote is appended whole, and the loop goes on to refill.
        const size_t quote = buffer_.find('"', pos_);
        const size_t stop = quote == std::string::npos ? buffer_.size() : quote;
        field.append(buffer_, pos_, stop - pos_);
        pos_ = stop;
        if (quote == std::string::npos)
            continue;
        ++pos_;
        // Peek may refill the buffer; a second quote right after the first is one literal quote,
        // and anything else means the quote just passed was the closing one.
        if (Peek() != '"')
            return;  // the closing quote
        field += '"';
        ++pos_;
    }
}

void CsvReader::FinishField(std::string& field)
{
    if (IsAscii(field))
        return;
    if (encoding_ == CsvEncoding::Utf8) {
        // Only the first such row is kept, and the field is left as it was read; the caller
        // decides whether to read the file again as 1252.
        if (firstRowNotUtf8_ == 0 && !IsValidUtf8(field))
            firstRowNotUtf8_ = row_;
        return;
    }
    converted_.clear();
    // Each byte becomes its 1252 character as UTF-8, in the reused scratch string, which is then
    // swapped in.
    for (const char byte : field)
        AppendUtf8(converted_, CodePageToUnicode(1252, static_cast<unsigned char>(byte)));
    field.swap(converted_);
}

// ---- Writing ------------------------------------------------------------------------------------------

void AppendCsvField(std::string& line, std::string_view text, char delimiter)
{
    if (!NeedsQuotes(text, delimiter)) {
        line += text;
        return;
    }
    line += '"';
    for (const char c : text) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields, char delimiter)
{
    // A lone empty field would be written as an empty line, which ReadRecord skips; "" reads back
    // as one empty field.
    if (fields.size() == 1 && fields.front().empty()) {
        out += "\"\"\n";
        return;
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += delimiter;
        AppendCsvField(out, fields[i], delimiter);
    }
    out += '\n';
}
