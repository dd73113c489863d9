// The rich-text reader: one pass over the input with a stack of group states. Each group saves
// the character and paragraph format and the destination (where its text goes: the document,
// the font table, the colour table, or nowhere) and restores them when it closes.
#include "store/RtfReader.h"

#include "store/CodePages.h"
#include "store/TextRules.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace {

// Caps both tables. BeginFontEntry refuses a new font number past this count and EndColourEntry
// drops further colours, so a damaged input cannot grow them without bound.
constexpr size_t kMaxTableEntries = 4096;
// Longer font names are cut at this many bytes. Later characters are dropped until the ';' that
// completes the entry.
constexpr size_t kMaxFontNameBytes = 255;
// A longer control word is still read past in full, but it is not looked up, so it acts as
// Unknown.
constexpr size_t kMaxControlWordLetters = 32;
constexpr int kMaxFallbackSkip = 16;

// Where delivered characters go. Text appends to the document, FontTable to the font being
// defined, ColourTable only watches for ';', and Skip drops them.
enum class Destination { Text, FontTable, ColourTable, Skip };

struct GroupState {
    Destination destination = Destination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int font = -1;  // font number; -1: the document's default font
    int halfPoints = 0;
    int textColour = -1;  // colour table indexes; -1: none
    int backColour = -1;
    int fallbackSkip = 1;  // \ucN
    RtfAlignment alignment = RtfAlignment::Left;
};

// One font-table entry, kept in fonts_ under its \f number.
struct FontEntry {
    std::string name;
    int codePage = 0;  // from \fcharset; 0: the document's
    // Set for \fcharset2. ResolveFormat gives such a font's runs no name, and CharacterOfByte
    // reads its byte 0xB7 as a bullet.
    bool symbol = false;
    // Once set, further characters leave the name as it is.
    bool complete = false;  // the name ended with ';'
};

// The control words the reader acts on.
enum class Word {
    // Covers words missing from the table and words too long to look up; Act does nothing for
    // them.
    Unknown,
    Rtf,
    AnsiCodePage,
    DefaultFont,
    FontTable,
    ColourTable,
    // Its group's text is dropped, including every nested group that inherits the Skip
    // destination.
    SkippedDestination,
    // Keeps the group's destination, so its text stays visible even after \*.
    TextDestination,
    Font,
    FontCharset,
    Red,
    Green,
    Blue,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Hidden,
    Plain,
    FontSize,
    TextColour,
    BackColour,
    ParagraphDefault,
    AlignLeft,
    AlignCentre,
    AlignRight,
    AlignJustify,
    Paragraph,
    Section,
    Line,
    Tab,
    Cell,
    Row,
    Unicode,
    FallbackCount,
    // Its parameter is a count of raw bytes that ReadControlWord skips.
    Binary,
    Character
};

// What a looked-up control word means, plus the character it stands for when it is
// Word::Character.
struct WordInfo {
    Word word;
    char32_t character = 0;  // for Word::Character
};

// Built once on the first call. The keys view string literals, so they stay valid for the
// program's life. Look-up is case-sensitive: "B" is not "b".
const std::unordered_map<std::string_view, WordInfo>& WordTable()
{
    static const std::unordered_map<std::string_view, WordInfo> table = [] {
        std::unordered_map<std::string_view, WordInfo> t = {
            {"rtf", {Word::Rtf}},
            {"ansicpg", {Word::AnsiCodePage}},
            {"deff", {Word::DefaultFont}},
            {"fonttbl", {Word::FontTable}},
            {"colortbl", {Word::ColourTable}},
            {"f", {Word::Font}},
            {"fcharset", {Word::FontCharset}},
            {"red", {Word::Red}},
            {"green", {Word::Green}},
            {"blue", {Word::Blue}},
            {"b", {Word::Bold}},
            {"i", {Word::Italic}},
            {"ulnone", {Word::UnderlineNone}},
            {"strike", {Word::Strike}},
            {"striked", {Word::Strike}},
            {"v", {Word::Hidden}},
            {"plain", {Word::Plain}},
            {"fs", {Word::FontSize}},
            {"cf", {Word::TextColour}},
            {"cb", {Word::BackColour}},
            {"chcbpat", {Word::BackColour}},
            {"highlight", {Word::BackColour}},
            {"pard", {Word::ParagraphDefault}},
            {"ql", {Word::AlignLeft}},
            {"qc", {Word::AlignCentre}},
            {"qr", {Word::AlignRight}},
            {"qj", {Word::AlignJustify}},
            {"qd", {Word::AlignJustify}},
            {"par", {Word::Paragraph}},
            {"page", {Word::Paragraph}},
            {"sect", {Word::Section}},
            {"line", {Word::Line}},
            {"tab", {Word::Tab}},
            {"cell", {Word::Cell}},
            {"nestcell", {Word::Cell}},
            {"row", {Word::Row}},
            {"u", {Word::Unicode}},
            {"uc", {Word::FallbackCount}},
            {"bin", {Word::Binary}},
            {"bullet", {Word::Character, 0x2022}},
            {"endash", {Word::Character, 0x2013}},
            {"emdash", {Word::Character, 0x2014}},
            {"lquote", {Word::Character, 0x2018}},
            {"rquote", {Word::Character, 0x2019}},
            {"ldblquote", {Word::Character, 0x201C}},
            {"rdblquote", {Word::Character, 0x201D}},
            {"enspace", {Word::Character, 0x2002}},
            {"emspace", {Word::Character, 0x2003}},
            {"qmspace", {Word::Character, 0x2005}},
            // Texts that stand for list numbers and bullets, and a field's visible result.
            {"pntext", {Word::TextDestination}},
            {"listtext", {Word::TextDestination}},
            {"fldrslt", {Word::TextDestination}},
            {"field", {Word::TextDestination}},
        };
        // Every underline style maps to the single underline flag that RtfRun has.
        for (std::string_view word : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulth",
                                      "ulw", "ulwave", "ulhwave", "ululdbwave", "ulldash", "ulthd",
                                      "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash"})
            t.emplace(word, WordInfo{Word::Underline});
        // Groups whose content is never visible text of the document.
        for (std::string_view word : {"stylesheet",
                                      "info",
                                      "pict",
                                      "object",
                                      "objdata",
                                      "shp",
                                      "shppict",
                                      "nonshppict",
                                      "header",
                                      "headerl",
                                      "headerr",
                                      "headerf",
                                      "footer",
                                      "footerl",
                                      "footerr",
                                      "footerf",
                                      "footnote",
                                      "fldinst",
                                      "xe",
                                      "tc",
                                      "txe",
                                      "rxe",
                                      "listtable",
                                      "listoverridetable",
                                      "revtbl",
                                      "rsidtbl",
                                      "generator",
                                      "themedata",
                                      "colorschememapping",
                                      "datastore",
                                      "latentstyles",
                                      "xmlnstbl",
                                      "mmathPr",
                                      "pn",
                                      "pgdsctbl",
                                      "filetbl",
                                      "fontemb",
                                      "fontfile",
                                      "panose",
                                      "falt",
                                      "annotation",
                                      "atnid",
                                      "atnauthor",
                                      "bkmkstart",
                                      "bkmkend",
                                      "template",
                                      "docvar",
                                      "userprops",
                                      "pgptbl",
                                      "listpicture"})
            t.emplace(word, WordInfo{Word::SkippedDestination});
        // Words added with emplace never replace an entry already in the initialiser list.
        return t;
    }();
    return table;
}

// Holds a view of the input, so the text must outlive the parser. ReadRtf makes a fresh parser for
// each input.
class RtfParser {
public:
    explicit RtfParser(std::string_view input) : in_(input) {}

    RtfDocument Parse()
    {
        // Ends at the close of the outermost group, so anything after the final '}' is ignored.
        while (pos_ < in_.size() && !finished_) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                OpenGroup();
            } else if (c == '}') {
                ++pos_;
                CloseGroup();
            } else if (c == '\\') {
                ++pos_;
                ReadControl();
            } else if (c == '\r' || c == '\n') {
                ++pos_;
            } else {
                ReadTextCharacter();
            }
        }
        // A last paragraph without \par is kept if it has runs, but an empty one is dropped.
        // "{\rtf1 a\par}" gives one paragraph.
        if (!paragraph_.runs.empty())
            EndParagraph();
        return std::move(document_);
    }

private:
    // ---- Groups ---------------------------------------------------------------------------
    void OpenGroup()
    {
        // Lets a following \* mark the group as an ignorable destination. starred_ is reset so a
        // star from an earlier group never carries over.
        atGroupStart_ = true;
        starred_ = false;
        // Once a group is too deep, every group inside it also only counts in untrackedDepth_.
        // saved_ therefore never grows past kMaxRtfDepth, and Skipping() hides all their content.
        if (untrackedDepth_ > 0 || saved_.size() >= size_t(kMaxRtfDepth)) {
            ++untrackedDepth_;  // too deep: the group is skipped whole
            return;
        }
        saved_.push_back(state_);
    }

    void CloseGroup()
    {
        atGroupStart_ = false;
        pendingSkip_ = 0;
        if (untrackedDepth_ > 0) {
            --untrackedDepth_;
            return;
        }
        // Closing the colour-table group flushes a last entry that has components but no ';'.
        if (state_.destination == Destination::ColourTable)
            EndColourEntry(false);
        if (!saved_.empty()) {
            // The restored format may differ, so formatDirty_ makes the next character re-resolve
            // its run.
            state_ = saved_.back();
            saved_.pop_back();
            formatDirty_ = true;
        }
        // The first '{' pushed the top-level state, so saved_ empties exactly when that group
        // closes.
        if (saved_.empty())
            finished_ = true;  // the document's outermost group is closed
    }

    // True inside over-deep groups and in any group whose destination is Skip.
    bool Skipping() const { return untrackedDepth_ > 0 || state_.destination == Destination::Skip; }

    // ---- Tokens ---------------------------------------------------------------------------
    void ReadControl()
    {
        // A backslash at the very end of the input is ignored.
        if (pos_ >= in_.size())
            return;
        const char c = in_[pos_];
        // A letter starts a control word; anything else is a one-character control symbol.
        if (IsLetter(c)) {
            ReadControlWord();
            return;
        }
        ++pos_;
        switch (c) {
        case '\'': ReadHexCharacter(); break;
        case '\\':
        case '{':
        // Escaped braces and backslashes are literal text and go through Emit, like any character.
        case '}': Emit(char32_t(c)); break;
        case '~': Emit(0x00A0); break;
        case '_': Emit(0x2011); break;
        // \* counts only straight after '{'; elsewhere it does nothing.
        case '*':
            if (atGroupStart_)
                starred_ = true;
            break;
        case '\r':
        case '\n':
            if (!Skipping() && !ConsumeFallback())
                Act({Word::Paragraph}, false, 0);
            break;
        default:
            ConsumeFallback();  // \- and other symbols: nothing visible
            break;
        }
    }

    void ReadControlWord()
    {
        const size_t start = pos_;
        while (pos_ < in_.size() && IsLetter(in_[pos_]))
            ++pos_;
        const std::string_view name = in_.substr(start, pos_ - start);
        bool hasParameter = false;
        int64_t value = 0;
        bool negative = false;
        // A '-' is the sign only when a digit follows it. Otherwise the word has no parameter, and
        // the '-' is read later as text.
        if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && IsDigit(in_[pos_])) {
            hasParameter = true;
            // Saturates at 2^32 so a long digit run cannot overflow. "\fs99999999999" clamps to
            // INT32_MAX here and then to 3276 in Act.
            value = std::min<int64_t>(value * 10 + (in_[pos_] - '0'), int64_t(1) << 32);
            ++pos_;
        }
        // One space after a control word is its delimiter and is consumed; a second space is text.
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;
        if (negative)
            value = -value;
        const int parameter = int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));

        // Captured before the reset because only the word right after "{\*" decides whether the
        // group is skipped.
        const bool first = atGroupStart_;
        atGroupStart_ = false;
        WordInfo info{Word::Unknown};
        if (name.size() <= kMaxControlWordLetters) {
            const auto found = WordTable().find(name);
            if (found != WordTable().end())
                info = found->second;
        }
        // \binN is skipped even in skipped groups, because its raw bytes could hold braces or
        // backslashes that would otherwise be read as tokens.
        if (info.word == Word::Binary) {
            SkipBinary(hasParameter ? parameter : 0);
            return;
        }
        // "{\*\word": a destination that a reader which does not know it skips.
        if (first && starred_) {
            starred_ = false;
            // After \*, the text destinations and the two tables are still honoured. Every other
            // word, known or not, skips the group: "{\*\fldinst x}" is dropped, while "{\*\fldrslt
            // x}" keeps x.
            if (info.word != Word::TextDestination && info.word != Word::FontTable &&
                info.word != Word::ColourTable) {
                state_.destination = Destination::Skip;
                return;
            }
        }
        if (Skipping() || ConsumeFallback())
            return;
        Act(info, hasParameter, parameter);
    }

    void ReadHexCharacter()
    {
        int byte = 0;
        for (int i = 0; i < 2; ++i) {
            // If either digit is missing or not hex, nothing is emitted. A valid first digit stays
            // consumed, and the bad character is read next as ordinary input.
            if (pos_ >= in_.size() || HexDigitValue(in_[pos_]) < 0)
                return;  // a damaged \'h: nothing to show
            byte = byte * 16 + HexDigitValue(in_[pos_++]);
        }
        Emit(CharacterOfByte(static_cast<unsigned char>(byte)));
    }

    // Text outside control words: ASCII, or (in a description kept as UTF-8) a UTF-8 sequence;
    // another byte above 0x7F is a byte of the document's code page.
    void ReadTextCharacter()
    {
        atGroupStart_ = false;
        const auto byte = static_cast<unsigned char>(in_[pos_]);
        // Only a multi-byte UTF-8 sequence is decoded as Unicode; a lone high byte falls through
        // to the code page.
        if (byte >= 0x80 && ValidUtf8Length(in_, pos_) > 1) {
            Emit(DecodeUtf8(in_, pos_));
            return;
        }
        ++pos_;
        Emit(CharacterOfByte(byte));
    }

    void SkipBinary(int count)
    {
        // Clamped to the bytes left, so pos_ never passes the end of the input.
        if (count > 0)
            pos_ += std::min(size_t(count), in_.size() - pos_);
    }

    // A character of the fallback text after \uN is still due: the token is swallowed.
    bool ConsumeFallback()
    {
        if (pendingSkip_ == 0)
            return false;
        --pendingSkip_;
        return true;
    }

    // ---- Control words --------------------------------------------------------------------
    void Act(const WordInfo& info, bool hasParameter, int parameter)
    {
        // A toggle is on with no parameter or a non-zero one: "\b" and "\b1" set bold, "\b0"
        // clears it.
        const bool on = !hasParameter || parameter != 0;
        switch (info.word) {
        case Word::Unknown:
        case Word::Rtf:
        case Word::Binary: break;
        // The code page used when the current font gives none; it stays 1252 without \ansicpg.
        case Word::AnsiCodePage: codePage_ = parameter; break;
        case Word::DefaultFont:
            defaultFont_ = parameter;
            formatDirty_ = true;
            break;
        // Changes only the current group's destination, which is restored when the group closes.
        case Word::FontTable: state_.destination = Destination::FontTable; break;
        case Word::ColourTable: state_.destination = Destination::ColourTable; break;
        case Word::SkippedDestination: state_.destination = Destination::Skip; break;
        case Word::TextDestination: break;
        case Word::Font:
            // Inside the font table, \fN starts an entry; elsewhere it selects the font for the
            // following text.
            if (state_.destination == Destination::FontTable)
                BeginFontEntry(parameter);
            else
                SetFormat(state_.font, parameter);
            break;
        case Word::FontCharset:
            // Applies only to the entry opened by the latest \f in the table.
            if (state_.destination == Destination::FontTable && definingFont_)
                SetCharset(*definingFont_, parameter);
            break;
        case Word::Red: SetColourComponent(16, parameter); break;
        case Word::Green: SetColourComponent(8, parameter); break;
        case Word::Blue: SetColourComponent(0, parameter); break;
        case Word::Bold: SetFormat(state_.bold, on); break;
        case Word::Italic: SetFormat(state_.italic, on); break;
        case Word::Underline: SetFormat(state_.underline, on); break;
        case Word::UnderlineNone: SetFormat(state_.underline, false); break;
        case Word::Strike: SetFormat(state_.strike, on); break;
        case Word::Hidden: state_.hidden = on; break;
        case Word::Plain: ResetCharacterFormat(); break;
        case Word::FontSize: SetFormat(state_.halfPoints, std::clamp(parameter, 0, 3276)); break;
        case Word::TextColour: SetFormat(state_.textColour, parameter); break;
        case Word::BackColour: SetFormat(state_.backColour, parameter); break;
        // \pard resets only alignment, the one paragraph property kept, by falling through to
        // AlignLeft.
        case Word::ParagraphDefault:
        case Word::AlignLeft: state_.alignment = RtfAlignment::Left; break;
        case Word::AlignCentre: state_.alignment = RtfAlignment::Centre; break;
        case Word::AlignRight: state_.alignment = RtfAlignment::Right; break;
        case Word::AlignJustify: state_.alignment = RtfAlignment::Justify; break;
        // Each table row ends a paragraph, with its cells separated by the tabs that Cell appends.
        case Word::Paragraph:
        case Word::Row:
            if (state_.destination == Destination::Text)
                EndParagraph();
            break;
        // Ends the paragraph only when it has runs, so "\par\sect" adds no empty paragraph.
        case Word::Section:
            if (state_.destination == Destination::Text && !paragraph_.runs.empty())
                EndParagraph();
            break;
        // The fallback check already ran in ReadControlWord, so these append directly without
        // passing through Emit.
        case Word::Line: AppendToDocument(U'\n'); break;
        case Word::Tab:
        case Word::Cell: AppendToDocument(U'\t'); break;
        case Word::Unicode:
            if (hasParameter)
                ReadUnicode(parameter);
            break;
        case Word::FallbackCount:
            state_.fallbackSkip = std::clamp(parameter, 0, kMaxFallbackSkip);
            break;
        case Word::Character: AppendToDocument(info.character); break;
        }
    }

    // Marks the format dirty only on a real change, so repeated words do not force a new
    // resolution.
    template <typename T>
    void SetFormat(T& field, T value)
    {
        if (field != value) {
            field = value;
            formatDirty_ = true;
        }
    }

    void ResetCharacterFormat()
    {
        const GroupState fresh;
        state_.bold = state_.italic = state_.underline = state_.strike = state_.hidden = false;
        state_.font = fresh.font;
        state_.halfPoints = fresh.halfPoints;
        state_.textColour = state_.backColour = -1;
        formatDirty_ = true;
    }

    // \uN: a signed 16-bit number (negative for the upper half); a surrogate pair comes as two.
    void ReadUnicode(int parameter)
    {
        int64_t value = parameter;
        if (value < 0)
            value += 65536;
        // Values beyond the Unicode range, or still negative after wrapping, become U+FFFD.
        char32_t character = value < 0 || value > 0x10FFFF ? 0xFFFD : char32_t(value);
        if (character >= 0xD800 && character <= 0xDBFF) {
            FlushLoneSurrogate();
            highSurrogate_ = character;
        } else if (character >= 0xDC00 && character <= 0xDFFF) {
            // 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A low surrogate
            // with nothing held becomes U+FFFD.
            if (highSurrogate_)
                character = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (character - 0xDC00);
            else
                character = 0xFFFD;
            highSurrogate_ = 0;
            Emit(character);
        } else {
            Emit(character);
        }
        pendingSkip_ = state_.fallbackSkip;
    }

    void FlushLoneSurrogate()
    {
        if (highSurrogate_) {
            highSurrogate_ = 0;
            // Uses Deliver rather than Emit, so the replacement can neither be swallowed as
            // fallback nor flush again.
            Deliver(0xFFFD);
        }
    }

    // ---- Characters -----------------------------------------------------------------------
    int CurrentCodePage() const
    {
        // While a font entry is being defined, its own charset decodes its name. Otherwise the
        // current font or the \deff font is used, then \ansicpg.
        int font = state_.font >= 0 ? state_.font : defaultFont_;
        if (state_.destination == Destination::FontTable && definingFont_)
            font = *definingFont_;
        const auto found = fonts_.find(font);
        if (found != fonts_.end() && found->second.codePage != 0)
            return found->second.codePage;
        return codePage_;
    }

    bool InSymbolFont() const
    {
        const auto found = fonts_.find(state_.font >= 0 ? state_.font : defaultFont_);
        return found != fonts_.end() && found->second.symbol;
    }

    char32_t CharacterOfByte(unsigned char byte) const
    {
        // The bullet of the symbol font, which list texts use.
        if (byte == 0xB7 && InSymbolFont())
            return 0x2022;
        return CodePageToUnicode(CurrentCodePage(), byte);
    }

    // A character from the input: the fallback of \uN swallows it, else it goes to the
    // current destination.
    void Emit(char32_t character)
    {
        atGroupStart_ = false;
        if (ConsumeFallback())
            return;
        // Any character other than a low surrogate ends a held high surrogate, which is delivered
        // as U+FFFD first.
        if (character < 0xDC00 || character > 0xDFFF)
            FlushLoneSurrogate();
        Deliver(character);
    }

    void Deliver(char32_t character)
    {
        if (Skipping())
            return;
        switch (state_.destination) {
        case Destination::Text: AppendToDocument(character); break;
        case Destination::FontTable: AppendToFontName(character); break;
        case Destination::ColourTable:
            // Only ';' matters here; the components arrive through SetColourComponent.
            if (character == U';')
                EndColourEntry(true);
            break;
        case Destination::Skip: break;
        }
    }

    void AppendToDocument(char32_t character)
    {
        // Checked again here because Line, Tab, Cell and Character call this directly from Act.
        // Hidden (\v) text is dropped.
        if (Skipping() || state_.destination != Destination::Text || state_.hidden)
            return;
        if (character < 0x20 && character != U'\t' && character != U'\n')
            return;  // control characters carry nothing visible
        // A new run opens only when the resolved format differs from the last run's. "{\b a}{\b
        // b}" gives a single bold run "ab".
        if (formatDirty_ || paragraph_.runs.empty()) {
            ResolveFormat();
            if (paragraph_.runs.empty() || !paragraph_.runs.back().SameFormat(format_))
                paragraph_.runs.push_back(format_);
        }
        AppendUtf8(paragraph_.runs.back().text, character);
    }

    // Turns the group's numbers into values: the font number becomes a face name, and the colour
    // indexes become 0x00RRGGBB or -1.
    void ResolveFormat()
    {
        format_.bold = state_.bold;
        format_.italic = state_.italic;
        format_.underline = state_.underline;
        format_.strike = state_.strike;
        format_.halfPoints = state_.halfPoints;
        // Text of a symbol font is read as Unicode characters, so it no longer belongs to it.
        const auto font = fonts_.find(state_.font >= 0 ? state_.font : defaultFont_);
        const bool named = font != fonts_.end() && !font->second.symbol;
        format_.font = named ? font->second.name : std::string();
        format_.textColour = ColourAt(state_.textColour);
        format_.backColour = ColourAt(state_.backColour);
        formatDirty_ = false;
    }

    // An index outside the table, including -1, gives -1: automatic text colour or no background.
    int32_t ColourAt(int index) const
    {
        return index >= 0 && size_t(index) < colours_.size() ? colours_[size_t(index)] : -1;
    }

    void EndParagraph()
    {
        FlushLoneSurrogate();
        // Alignment is taken when the paragraph ends, so the last alignment word before \par
        // applies to the whole paragraph.
        paragraph_.alignment = state_.alignment;
        document_.paragraphs.push_back(std::move(paragraph_));
        paragraph_ = RtfParagraph();
    }

    // ---- Font and colour tables -----------------------------------------------------------
    void BeginFontEntry(int number)
    {
        // Redefining an existing number replaces its entry, so its name and charset start over.
        definingFont_.reset();
        // Past the cap, definingFont_ stays empty, so the new font's name and \fcharset are
        // ignored.
        if (fonts_.count(number) == 0 && fonts_.size() >= kMaxTableEntries)
            return;
        fonts_[number] = FontEntry();
        definingFont_ = number;
    }

    void SetCharset(int number, int charset)
    {
        FontEntry& font = fonts_[number];
        font.codePage = CodePageOfCharset(charset);
        // Charset 2 marks a symbol font for CharacterOfByte and ResolveFormat.
        font.symbol = charset == 2;
    }

    void AppendToFontName(char32_t character)
    {
        if (!definingFont_)
            return;
        FontEntry& font = fonts_[*definingFont_];
        if (font.complete)
            return;
        // The ';' completes the name, and formatDirty_ makes text in this font pick the name up.
        if (character == U';') {
            font.complete = true;
            formatDirty_ = true;
            return;
        }
        if (font.name.size() < kMaxFontNameBytes)
            AppendUtf8(font.name, character);
    }

    void SetColourComponent(int shift, int value)
    {
        if (state_.destination != Destination::ColourTable)
            return;
        colourGiven_ = true;
        // Each component replaces only its own byte: \red255\green0\blue128 gives 0x00FF0080.
        colour_ &= ~(0xFF << shift);
        colour_ |= std::clamp(value, 0, 255) << shift;
    }

    // ';' ends an entry; an entry without components is the automatic colour. The table's
    // closing brace ends a last entry that has components but no ';'.
    void EndColourEntry(bool explicitEnd)
    {
        // "{\colortbl;\red255\green0\blue0;}" gives [-1, 0x00FF0000], so \cf0 is automatic and
        // \cf1 resolves to 0x00FF0000.
        if ((explicitEnd || colourGiven_) && colours_.size() < kMaxTableEntries)
            colours_.push_back(colourGiven_ ? colour_ : -1);
        colourGiven_ = false;
        colour_ = 0;
        formatDirty_ = true;
    }

    // ASCII letters only, as control words need.
    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    std::string_view in_;
    size_t pos_ = 0;
    bool finished_ = false;

    GroupState state_;
    std::vector<GroupState> saved_;  // the states of the enclosing groups
    // Counts nesting, not states: the skipped groups push nothing onto saved_.
    int untrackedDepth_ = 0;         // groups nested past kMaxRtfDepth, skipped whole
    bool atGroupStart_ = false;
    bool starred_ = false;

    // The code page used when no \ansicpg is given.
    int codePage_ = 1252;
    int defaultFont_ = 0;
    std::map<int, FontEntry> fonts_;
    // The font number whose entry is being read. It is empty before the first \f in the table, or
    // when that \f was refused.
    std::optional<int> definingFont_;
    std::vector<int32_t> colours_;
    int32_t colour_ = 0;
    bool colourGiven_ = false;

    int pendingSkip_ = 0;  // fallback characters of the last \uN still to swallow
    char32_t highSurrogate_ = 0;

    RtfDocument document_;
    RtfParagraph paragraph_;
    RtfRun format_;
    // Starts true, so the first character resolves a run.
    bool formatDirty_ = true;
};

bool LooksLikeRtf(std::string_view input)
{
    // Leading whitespace is allowed; the "{\rtf" that follows is compared case-sensitively.
    const size_t start = input.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && input.substr(start, 5) == "{\\rtf";
}

// Text that is not rich text: one paragraph per line, UTF-8 kept, other bytes read as 1252.
RtfDocument ReadPlainText(std::string_view input)
{
    RtfDocument document;
    size_t pos = 0;
    RtfParagraph paragraph;
    std::string line;
    // An empty line still adds a paragraph with no runs, so blank lines are kept.
    auto endLine = [&] {
        paragraph.runs.clear();
        if (!line.empty()) {
            paragraph.runs.emplace_back();
            paragraph.runs.back().text = line;
        }
        document.paragraphs.push_back(paragraph);
        line.clear();
    };
    while (pos < input.size()) {
        const char c = input[pos];
        if (c == '\n') {
            ++pos;
            endLine();
        } else if (c == '\r') {
            ++pos;
        } else if (ValidUtf8Length(input, pos) > 0) {
            AppendUtf8(line, DecodeUtf8(input, pos));
        } else {
            AppendUtf8(line, CodePageToUnicode(1252, static_cast<unsigned char>(c)));
            ++pos;
        }
    }
    // A last line without '\n' still becomes a paragraph, but a trailing '\n' adds none: "a\n"
    // gives one paragraph.
    if (!line.empty())
        endLine();
    return document;
}

}  // namespace

RtfDocument ReadRtf(std::string_view rtf)
{
    // Input that does not start with "{\rtf" is taken line by line as plain text instead of being
    // parsed.
    if (!LooksLikeRtf(rtf))
        return ReadPlainText(rtf);
    return RtfParser(rtf).Parse();
}

// The document's visible text, with paragraphs joined by '\n', whether the input was rich text or
// plain.
std::string RtfPlainText(std::string_view rtf) { return ReadRtf(rtf).PlainText(); }
