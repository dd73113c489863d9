// The rich-text reader and writer: documents with each feature written and read back unchanged,
// what the reader makes of rich text from other editors, the sample dataset's descriptions read
// to their visible text, and damaged input read without a crash.
#include "store/CodePages.h"
#include "store/RtfReader.h"
#include "store/RtfWriter.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <map>

namespace {

// Leaves every format field at its default, so the run reads back as unformatted text.
RtfRun TextRun(std::string text)
{
    RtfRun run;
    run.text = std::move(text);
    return run;
}

// The cases pass capture-less lambdas, which convert to this function pointer. Each one sets only
// the fields its case is about.
RtfRun Formatted(std::string text, void (*format)(RtfRun&))
{
    RtfRun run = TextRun(std::move(text));
    format(run);
    return run;
}

// Alignment defaults to Left, so cases that name none compare as left-aligned.
RtfParagraph Paragraph(std::vector<RtfRun> runs, RtfAlignment alignment = RtfAlignment::Left)
{
    return RtfParagraph{alignment, std::move(runs)};
}

// Flattens each paragraph to one line holding every field of every run. Two documents then compare
// equal exactly when all these fields match, and a failure prints readably. For example, a bold
// run "x" in Arial at 20 half-points, black on red, becomes "{x|Arial|20|b|0|16711680}".
std::string Describe(const RtfDocument& document)
{
    std::string text;
    for (const RtfParagraph& paragraph : document.paragraphs) {
        // The alignment is printed as its enum's integer value.
        text += "[align " + std::to_string(int(paragraph.alignment)) + "]";
        for (const RtfRun& run : paragraph.runs) {
            text += "{" + run.text + "|" + run.font + "|" + std::to_string(run.halfPoints) +
                    (run.bold ? "|b" : "") + (run.italic ? "|i" : "") +
                    (run.underline ? "|u" : "") + (run.strike ? "|s" : "") + "|" +
                    std::to_string(run.textColour) + "|" + std::to_string(run.backColour) + "}";
        }
        // Each paragraph ends its own line, so a lost or extra empty paragraph changes the line
        // count.
        text += "\n";
    }
    return text;
}

// Only these bytes may appear in written rich text: editors of other code pages read it alike.
bool IsSevenBitAscii(const std::string& text)
{
    // Bytes above 0x7E fail, 0x7F included, as does every control byte except newline. A tab must
    // therefore be written as a control word, never as a raw byte.
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 0x7E || (c < 0x20 && c != '\n'))
            return false;
    return true;
}

}  // namespace

// Each document is written, checked to be 7-bit, and read back. The read document must match field
// for field, so non-ASCII font names and characters beyond the code page have to be escaped to
// survive.
TEST(RtfRoundTrip, EachFeatureIsReadBackAsWritten)
{
    const struct {
        const char* why;
        RtfDocument document;
    } cases[] = {
        {"an empty document", {}},
        {"plain paragraphs, an empty one between them",
         {{Paragraph({TextRun("First line")}), Paragraph({}), Paragraph({TextRun("Third")})}}},
        {"each alignment",
         {{Paragraph({TextRun("left")}), Paragraph({TextRun("centre")}, RtfAlignment::Centre),
           Paragraph({TextRun("right")}, RtfAlignment::Right),
           Paragraph({TextRun("justified")}, RtfAlignment::Justify),
           Paragraph({}, RtfAlignment::Centre)}}},
        {"bold, italic, underline and strike-out alone and together",
         {{Paragraph(
             {Formatted("bold", [](RtfRun& r) { r.bold = true; }), TextRun(" "),
              Formatted("italic", [](RtfRun& r) { r.italic = true; }), TextRun(" "),
              Formatted("under", [](RtfRun& r) { r.underline = true; }), TextRun(" "),
              Formatted("struck", [](RtfRun& r) { r.strike = true; }),
              Formatted("all",
                        [](RtfRun& r) { r.bold = r.italic = r.underline = r.strike = true; })})}}},
        {"two fonts in several sizes, one name outside ASCII",
         {{Paragraph(
             {Formatted("Arial 10", [](RtfRun& r) { r.font = "Arial", r.halfPoints = 20; }),
              Formatted("Times 14",
                        [](RtfRun& r) { r.font = "Times New Roman", r.halfPoints = 28; }),
              Formatted("Arial 7.5", [](RtfRun& r) { r.font = "Arial", r.halfPoints = 15; }),
              Formatted("Émigré", [](RtfRun& r) { r.font = "Émigré Sans"; })})}}},
        {"text and background colours, black differs from automatic",
         {{Paragraph(
             {Formatted("red on yellow",
                        [](RtfRun& r) { r.textColour = 0xFF0000, r.backColour = 0xFFFF00; }),
              Formatted("black", [](RtfRun& r) { r.textColour = 0; }),
              Formatted("automatic", [](RtfRun&) {}),
              Formatted("on red", [](RtfRun& r) { r.backColour = 0xFF0000; })})}}},
        {"characters RTF reserves", {{Paragraph({TextRun("a\\b {c} \\par d")})}}},
        {"tabs and line breaks inside a paragraph",
         {{Paragraph({TextRun("Name\tValue\nsecond line\t\tend")})}}},
        {"code page 1252 characters",
         {{Paragraph({TextRun("Navajún, Münstertal, “quoted” €5 – ok")})}}},
        {"characters outside the code page, also beyond 16 bits",
         {{Paragraph({TextRun("Кварц, Χαλαζίας, 石英, ą, 😀 end")})}}},
        {"runs without a font beside runs with one keep no font",
         {{Paragraph({TextRun("default "), Formatted("Arial", [](RtfRun& r) { r.font = "Arial"; }),
                      TextRun(" default again")})}}},
        {"a bullet list kept as text",
         {{Paragraph({TextRun("•\tfirst")}), Paragraph({TextRun("•\tsecond")})}}},
    };
    for (const auto& c : cases) {
        const std::string rtf = WriteRtf(c.document);
        EXPECT_TRUE(IsSevenBitAscii(rtf)) << c.why << "\n" << rtf;
        // The "black" and "automatic" runs differ only in textColour, 0 against the default.
        // Comparing through Describe makes losing that difference a failure.
        EXPECT_EQ(Describe(ReadRtf(rtf)), Describe(c.document)) << c.why << "\n" << rtf;
    }
}

TEST(RtfReader, ReadsWhatOtherEditorsWrite)
{
    const struct {
        const char* why;
        const char* rtf;
        const char* text;
    } cases[] = {
        {"\\u with its one fallback character", "{\\rtf1 a\\u1078?b}", "a\u0436b"},
        {"\\uc2: two fallback characters", "{\\rtf1\\uc2 a\\u1078??b}", "a\u0436b"},
        {"\\uc0: no fallback", "{\\rtf1\\uc0 a\\u1078 b}", "a\u0436b"},
        {"a \\'hh fallback counts as one character", "{\\rtf1 \\u1078\\'3fb}", "\u0436b"},
        {"\\uc goes back at the end of the group", "{\\rtf1 {\\uc2 x}\\u1078?b}", "x\u0436b"},
        {"negative numbers stand for the upper half", "{\\rtf1 \\u-3913?}", "\uF0B7"},
        {"a surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?!}", "\U0001F600!"},
        {"\\'hh in the default code page 1252", "{\\rtf1 caf\\'e9 \\'80}", "caf\u00e9 \u20ac"},
        {"\\ansicpg1251", "{\\rtf1\\ansi\\ansicpg1251 \\'ea\\'e2\\'e0\\'f0\\'f6}",
         "\u043a\u0432\u0430\u0440\u0446"},
        {"\\ansicpg1250", "{\\rtf1\\ansi\\ansicpg1250 \\'b9\\'9c}", "\u0105\u015b"},
        {"a font's character set wins for its text",
         "{\\rtf1\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Times;}}\\f1 \\'e6\\f0 \\'e6}",
         "\u0436\u00e6"},
        {"tabs, line breaks, cells and rows", "{\\rtf1 a\\tab b\\line c\\cell d\\row e}",
         "a\tb\nc\td\ne"},
        {"named characters",
         "{\\rtf1 \\bullet\\~\\endash\\emdash\\lquote\\rquote\\ldblquote\\rdblquote}",
         "\u2022\u00a0\u2013\u2014\u2018\u2019\u201c\u201d"},
        {"a list bullet in the symbol font, its definition skipped",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}"
         "{\\pntext\\f1\\'b7\\tab}one\\par}",
         "\u2022\tone"},
        {"a Word list text", "{\\rtf1{\\listtext\\pard\\plain 1.\\tab}item\\par}", "1.\titem"},
        {"an unknown starred destination goes, the text around stays",
         "{\\rtf1 before {\\*\\generatorx Some Editor 1.0;}after}", "before after"},
        {"an unknown word in an ordinary group keeps the group's text",
         "{\\rtf1 a{\\madeupword b}c}", "abc"},
        {"a picture", "{\\rtf1 a{\\pict\\wmetafile8\\picw10 0a1b2c3d4e5f}b}", "ab"},
        {"a field shows its result, not its instruction",
         "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt the link}} here}",
         "see the link here"},
        {"style sheet and document information",
         "{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}body}", "body"},
        {"\\bin data, braces inside it included", "{\\rtf1 a{\\*\\blipuid x}{\\bin5 }{{{}}b}",
         "ab"},
        {"hidden text", "{\\rtf1 a{\\v hidden}b\\v c\\v0 d}", "abd"},
        {"escaped characters", "{\\rtf1 \\\\ \\{ \\}}", "\\ { }"},
        {"line ends in the source are not text, an escaped one is a paragraph",
         "{\\rtf1 a\r\nb\\\nc}", "ab\nc"},
        {"UTF-8 kept in a description as the store holds it", "{\\rtf1 Münster}", "Münster"},
        {"a trailing \\par makes no empty paragraph", "{\\rtf1 a\\par b\\par}", "a\nb"},
        {"text that is not rich text", "Plain note\r\nsecond line", "Plain note\nsecond line"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RtfPlainText(c.rtf), c.text) << c.why;
}

TEST(RtfReader, FormatsFollowGroupsTablesAndParagraphs)
{
    // The colour table opens with an empty entry, so \cf1 is 255,0,0 (0xFF0000), \cf2 is black and
    // \highlight3 is 0,128,255 (0x0080FF). \fs28 is 28 half-points, and \deff1 makes Arial the
    // font of text without \f.
    const std::string rtf =
        "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
        "{\\f1\\fswiss{\\*\\panose 020b0604020202020204}Arial;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue0;\\red0\\green128\\blue255;}"
        "\\pard\\qc\\fs28 {\\b bold}plain{\\i\\f0\\cf1\\highlight3 red}\\par"
        "\\pard right-aligned at its end\\qr\\par"
        "\\cf2\\chcbpat1 black on red\\plain  reset\\ul u\\ulnone  v\\par}";
    const RtfDocument document = ReadRtf(rtf);
    // The trailing \par closes the third paragraph without opening a fourth.
    ASSERT_EQ(document.paragraphs.size(), 3u) << Describe(document);

    const RtfParagraph& first = document.paragraphs[0];
    EXPECT_EQ(first.alignment, RtfAlignment::Centre);
    // The three runs are the bold group, "plain" after the group, and the italic red group.
    ASSERT_EQ(first.runs.size(), 3u);
    EXPECT_TRUE(first.runs[0].bold);
    EXPECT_EQ(first.runs[0].font, "Arial") << "\\deff1 names the font of text without \\f";
    EXPECT_EQ(first.runs[0].halfPoints, 28);
    EXPECT_FALSE(first.runs[1].bold) << "the group's end restores the format";
    EXPECT_EQ(first.runs[2].font, "Times New Roman");
    EXPECT_TRUE(first.runs[2].italic);
    EXPECT_EQ(first.runs[2].textColour, 0xFF0000);
    EXPECT_EQ(first.runs[2].backColour, 0x0080FF);

    // The \qr comes after this paragraph's text yet still applies, because alignment is taken at
    // the \par.
    EXPECT_EQ(document.paragraphs[1].alignment, RtfAlignment::Right)
        << "a paragraph takes the alignment in force at its \\par";

    const RtfParagraph& third = document.paragraphs[2];
    ASSERT_EQ(third.runs.size(), 4u) << Describe(document);
    EXPECT_EQ(third.runs[0].textColour, 0x000000) << "black is a colour, not automatic";
    EXPECT_EQ(third.runs[0].backColour, 0xFF0000);
    EXPECT_EQ(third.runs[1].text, " reset");
    // -1 is the automatic colour that \plain restores, distinct from black's 0.
    EXPECT_EQ(third.runs[1].textColour, -1) << "\\plain resets colours";
    EXPECT_EQ(third.runs[1].halfPoints, 0) << "\\plain resets the size";
    EXPECT_TRUE(third.runs[2].underline);
    EXPECT_FALSE(third.runs[3].underline);

    // No \deff is given, so text outside the \pntext group falls back to font 0, Arial. The bullet
    // inside it, \'b7 in the symbol font, becomes a separate run.
    const RtfDocument bullet = ReadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}"
                                       "{\\pntext\\f1\\'b7\\tab}one}");
    ASSERT_EQ(bullet.paragraphs.at(0).runs.size(), 2u) << Describe(bullet);
    EXPECT_EQ(bullet.paragraphs[0].runs[0].font, "")
        << "the bullet, read as a Unicode character, leaves the symbol font";
    EXPECT_EQ(bullet.paragraphs[0].runs[1].font, "Arial");
}

TEST(RtfReader, ReadsTheSampleDescriptionsToTheirVisibleText)
{
    const char* folder = std::getenv("TAVRIN_TEMPLATE_DIR");
    // An unset variable fails the test rather than skipping it.
    ASSERT_NE(folder, nullptr);
    const std::string path = std::string(folder) + "/sample.tvd";
    sqlite3* db = nullptr;
    // The sample is opened read-only, so the test cannot change it.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << path;
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ITEM_ID, DESCRIPTION FROM Descriptions", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    std::map<int, std::string> descriptions;
    while (sqlite3_step(statement) == SQLITE_ROW)
        descriptions[sqlite3_column_int(statement, 0)] =
            reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    // The statement is finalised before sqlite3_close, which does not close a connection that
    // still has unfinalised statements.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    ASSERT_EQ(descriptions.size(), 8u);

    // Three descriptions are checked word for word. All eight are checked for structure below.
    const std::map<int, std::string> expected = {
        {6, "Pyrite from Navajún, La Rioja: a group of three sharp cubes grown straight out of the "
            "marl, the faces striated at right angles on neighbouring faces.\nPyrite is iron "
            "disulfide. Its brassy lustre earned it the name fool's gold; a streak test on the "
            "unglazed tile (greenish black, not gold) tells the two apart."},
        {10, "Cinnabar on dolomite, Hunan: bright red twinned crystals up to 8 mm.\nSafety: "
             "cinnabar is mercury sulfide. Handle it with gloves, never heat or scrape it, and "
             "keep it in its closed box."},
        {58, "The Mohs hardness set\nTalc (1), gypsum (2), calcite (3), fluorite (4), apatite (5), "
             "orthoclase (6), quartz (7), topaz (8) and corundum (9) are linked from this "
             "specimen. A mineral scratches every mineral below it; the fingernail reaches about "
             "2.5, a steel nail about 5.5."},
    };
    // operator[] inserts an empty string for a missing item, so a missing item shows as a text
    // mismatch rather than an exception.
    for (const auto& [item, text] : expected)
        EXPECT_EQ(RtfPlainText(descriptions[item]), text) << "item " << item;

    for (const auto& [item, rtf] : descriptions) {
        const RtfDocument document = ReadRtf(rtf);
        // Every sample description has two paragraphs: a bold Arial title at 20 half-points (10
        // points), then the body.
        ASSERT_EQ(document.paragraphs.size(), 2u) << "item " << item;
        const RtfRun& title = document.paragraphs[0].runs.at(0);
        EXPECT_TRUE(title.bold) << "item " << item << " opens with its name in bold";
        EXPECT_EQ(title.font, "Arial");
        EXPECT_EQ(title.halfPoints, 20);
        const std::string plain = document.PlainText();
        // Any backslash or brace left in the text would mean some RTF syntax was read as text.
        EXPECT_EQ(plain.find_first_of("\\{}"), std::string::npos)
            << "item " << item << ": " << plain;
        // What the editor would write back reads to the same document.
        EXPECT_EQ(Describe(ReadRtf(WriteRtf(document))), Describe(document)) << "item " << item;
    }
}

// A null expected text checks only that reading finishes. Every result, including those, must be
// valid UTF-8.
TEST(RtfReader, DamagedInputReadsWhatItCanWithoutCrashing)
{
    // 100,000 nested groups. The expected "ab" means the deep text is dropped while the text on
    // either side survives.
    const std::string deep =
        "{\\rtf1 a" + std::string(100000, '{') + "deep" + std::string(100000, '}') + "b}";
    const struct {
        const char* why;
        std::string rtf;
        const char* text;  // null: only that it reads
    } cases[] = {
        {"groups never closed", "{\\rtf1 {\\b abc{\\i def", "abcdef"},
        {"too many closing braces end the document", "{\\rtf1 a}}}b", "a"},
        {"a control word cut off at the end", "{\\rtf1 abc\\", "abc"},
        {"a sign without digits is text", "{\\rtf1 abc\\fs-", "abc-"},
        {"a \\u without its number", "{\\rtf1 a\\u b}", "ab"},
        {"control characters carry nothing", "{\\rtf1 a\\'00\\u0?\\'07b}", "ab"},
        {"a \\' without its digits", "{\\rtf1 abc\\'4", "abc"},
        {"a \\' with one bad digit", "{\\rtf1 a\\'xzb}", "axzb"},
        {"\\u at the very end", "{\\rtf1 ab\\u", "ab"},
        {"a lone high surrogate", "{\\rtf1 \\u-10179?x}", "\uFFFDx"},
        {"a lone low surrogate", "{\\rtf1 \\u-8704?x}", "\uFFFDx"},
        {"huge numbers are clamped",
         "{\\rtf1\\fs999999999999999999999 a\\u99999999999?b\\cf-99999999999 c}", "a\uFFFDbc"},
        {"a huge \\uc swallows at most a few characters",
         "{\\rtf1\\uc2147483647 \\u1078 abcdefghijklmnopqrstuvwxyz}", "\u0436qrstuvwxyz"},
        {"\\bin longer than the input", "{\\rtf1 a\\bin99999999999 bcd}", "a"},
        {"a negative \\bin", "{\\rtf1 a\\bin-5 b}", "ab"},
        {"nesting deeper than the reader tracks is skipped, the text around stays", deep, "ab"},
        {"a colour table without closing ';'", "{\\rtf1{\\colortbl\\red1}\\cf0\\cf99 x}", "x"},
        {"a font table entry without a name", "{\\rtf1{\\fonttbl\\f0}\\f0 x}", "x"},
        {"an endless control word", "{\\rtf1 \\" + std::string(10000, 'a') + " x}", "x"},
        {"every byte value",
         [] {
             // Every byte follows the header, NUL and invalid UTF-8 included. Only validity of the
             // result is checked.
             std::string all = "{\\rtf1 ";
             for (int i = 0; i < 256; ++i)
                 all += char(i);
             return all;
         }(),
         nullptr},
        {"empty input", "", ""},
        {"only the opening", "{\\rtf", ""},
    };
    for (const auto& c : cases) {
        const std::string text = RtfPlainText(c.rtf);
        if (c.text) {
            EXPECT_EQ(text, c.text) << c.why;
        }
        EXPECT_TRUE(IsValidUtf8(text)) << c.why << ": the text is valid UTF-8";
    }
}

// 2000 rounds of one to four random edits each. The seed is fixed, so on a given standard library
// every run repeats the same damage.
TEST(RtfReader, RandomDamageToAWrittenDocumentNeverCrashes)
{
    RtfDocument document{{Paragraph(
        {Formatted("Кварц",
                   [](RtfRun& r) { r.bold = true, r.font = "Arial", r.textColour = 0x123456; }),
         TextRun("\tplain € text")},
        RtfAlignment::Centre)}};
    const std::string rtf = WriteRtf(document);
    std::srand(13);
    for (int round = 0; round < 2000; ++round) {
        std::string damaged = rtf;
        const int changes = 1 + std::rand() % 4;
        for (int i = 0; i < changes; ++i) {
            // The string is never empty here, because the check below refills it, so the modulo
            // never divides by zero.
            const size_t at = size_t(std::rand()) % damaged.size();
            switch (std::rand() % 3) {
            case 0: damaged[at] = char(std::rand() % 256); break;
            // Erase clamps its count at the end of the string, so 1 to 8 bytes near the end is
            // still in range.
            case 1: damaged.erase(at, 1 + size_t(std::rand()) % 8); break;
            // Inserts one of the bytes that steer RTF parsing: braces, backslash, semicolon, quote
            // or a hex digit.
            default: damaged.insert(at, 1, "{}\\;'0"[std::rand() % 6]); break;
            }
            if (damaged.empty())
                damaged = "{";
        }
        const RtfDocument read = ReadRtf(damaged);
        // A UTF-8 character takes at most four bytes. Text longer than four bytes per input byte
        // would mean the reader made text from nothing.
        EXPECT_LE(read.PlainText().size(), damaged.size() * 4) << damaged;
    }
}
