// Text the standard fonts cannot show: embedded as a TrueType subset when the document's font
// source names a font (read back by pdftotext, listed by pdffonts as an embedded subset, clean
// for qpdf), the same bytes as before when every text fits Windows-1252 or no usable font is
// found, and the objects of the embedded font checked against a font built in the test.
#include "pdf/DocPDF.h"
#include "pdf/TrueTypeFont.h"
#include "platform/FontFinder.h"
#include "tests/pdf/SyntheticFont.h"
#include "tests/support/PdfFileChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

using namespace DOC_PDF;

namespace {

// Names one file (or none) for every request and records the requests.
class OneFileSource final : public IFontSource {
public:
    explicit OneFileSource(std::optional<FontFileRef> file) : file_(std::move(file)) {}
    std::optional<FontFileRef> FindFont(tpStandartFont style,
                                        const std::u32string& characters) override
    {
        requests.emplace_back(style, characters);
        return file_;
    }
    std::vector<std::pair<tpStandartFont, std::u32string>> requests;

private:
    std::optional<FontFileRef> file_;
};

// The installed fonts through fontconfig, in the design of the standard font.
class InstalledFontSource final : public IFontSource {
public:
    std::optional<FontFileRef> FindFont(tpStandartFont style,
                                        const std::u32string& characters) override
    {
        const int family = static_cast<int>(style) / 4;
        const char* names[] = {"Times New Roman", "Arial", "Courier New"};
        const auto match = FindTrueTypeFont({names[family]}, characters);
        return match ? std::optional<FontFileRef>({match->path, match->faceIndex}) : std::nullopt;
    }
};

// Glyphs: 0 .notdef, 1 "A", 2 Omega, 3 "?", 4 a CJK character, 5 an emoji. An em of 2048
// units, as most TrueType fonts have: PDF widths are thousandths of the em.
SyntheticFont TestFont()
{
    SyntheticFont font;
    font.glyphs = {SquareGlyph(50, 400, 1024), SquareGlyph(10, 100, 1229),
                   SquareGlyph(20, 200, 1434), SquareGlyph(30, 300, 819),
                   SquareGlyph(40, 400, 2048), SquareGlyph(40, 500, 2253)};
    font.characters = {{U'?', 3}, {U'A', 1}, {U'\u03A9', 2}, {U'\u9F99', 4}, {U'\U0001F600', 5}};
    font.cmapFormat = 12;
    font.unitsPerEm = 2048;
    return font;
}

// A page with the texts, each in its font, one below the other; saved and checked by qpdf.
std::string SavedDocument(const TempFolder& folder, IFontSource* source,
                          const std::vector<std::pair<tpStandartFont, std::string>>& texts,
                          const std::string& name = "out.pdf")
{
    CDocPDF document;
    document.SetFontSource(source);
    document.AddInfo(tpInfoString::Title, "Fonts");
    IPagePDF* page = document.GetPages()->AddPage(612, 792);
    int y = 700;
    for (const auto& [font, text] : texts) {
        page->AddString(document.CreateString(font, 14, 0x000000, text.c_str(), 72, y));
        y -= 40;
    }
    return SaveAndCheck(document, folder, name);
}

std::string PageText(const std::string& path)
{
    return RunTool("pdftotext", {"-enc", "UTF-8", QString::fromStdString(path), "-"}).output;
}

// The object number that `key` refers to in `object` ("/Key n 0 R" or "/Key [ n 0 R ]").
int ReferenceIn(const std::string& object, const std::string& key)
{
    std::smatch match;
    const std::regex pattern("/" + key + " \\[? ?([0-9]+) 0 R");
    return std::regex_search(object, match, pattern) ? std::stoi(match[1]) : 0;
}

// The number of the first object whose dictionary holds `entry`.
int ObjectWith(const std::string& file, const std::string& entry)
{
    for (int number = 1; number < 100; ++number) {
        if (Contains(ObjectText(file, number), entry))
            return number;
    }
    return 0;
}

}  // namespace

TEST(EmbeddedFonts, TextsInOtherScriptsReadBackAndAreListedAsEmbeddedSubsets)
{
    const struct {
        const char* why;
        tpStandartFont font;
        std::string text;
        bool embedded;
    } cases[] = {
        {"Chinese with pinyin tone marks", tpStandartFont::Courier,
         "L\xC3\xB3ng J\xC7\x90ng \xE9\xBE\x99\xE4\xBA\x95", true},
        {"Greek", tpStandartFont::TimesRoman, "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", true},
        {"Cyrillic", tpStandartFont::Helvetica, "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0", true},
        {"accented Latin stays in the standard font", tpStandartFont::Courier,
         "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
         "e",
         false},
    };
    TempFolder folder;
    InstalledFontSource source;
    std::vector<std::pair<tpStandartFont, std::string>> texts;
    for (const auto& c : cases)
        texts.emplace_back(c.font, c.text);
    const std::string file = SavedDocument(folder, &source, texts);

    const std::string text = PageText(folder.Path("out.pdf"));
    for (const auto& c : cases)
        EXPECT_TRUE(Contains(text, c.text)) << c.why << "\n" << text;

    // pdffonts: name, type, encoding, emb, sub, uni. Each embedded font is a tagged subset: at
    // least a CJK face, a serif and a sans-serif one (the tone mark may need one more).
    const std::string fonts =
        RunTool("pdffonts", {QString::fromStdString(folder.Path("out.pdf"))}).output;
    const auto count = [&fonts](const std::regex& line) {
        return std::distance(std::sregex_iterator(fonts.begin(), fonts.end(), line),
                             std::sregex_iterator());
    };
    const auto embedded = count(std::regex("CID TrueType"));
    EXPECT_GE(embedded, 3) << fonts;
    EXPECT_EQ(count(std::regex("\n[A-Z]{6}\\+[A-Za-z0-9._-]+ +CID TrueType +Identity-H +yes yes "
                               "yes")),
              embedded)
        << fonts;
    EXPECT_TRUE(Contains(fonts, "Courier ")) << fonts;
    EXPECT_EQ(file.substr(0, 17), "%PDF-1.2\r\n%\xE2\xE3\xCF\xD3\r\n")
        << "a file with a font program says it holds binary data";
}

TEST(EmbeddedFonts, TextThatFitsWindows1252GivesTheSameBytesAndNeverAsksForAFont)
{
    const std::vector<std::pair<tpStandartFont, std::string>> texts = {
        {tpStandartFont::TimesRoman, "Caf\xC3\xA9 M\xC3\xBCller \xC3\x85sa"},
        {tpStandartFont::Courier, "Price 12,50 \xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D"},
        {tpStandartFont::HelveticaBold, "a(b) c\\d"},
        {tpStandartFont::Courier, "broken \xFF byte"},  // "?" in any encoding
    };
    TempFolder folder;
    OneFileSource source(FontFileRef{folder.WriteFile("test.ttf", BuildFont(TestFont())), 0});
    const std::string without = SavedDocument(folder, nullptr, texts, "without.pdf");
    const std::string with = SavedDocument(folder, &source, texts, "with.pdf");
    EXPECT_FALSE(without.empty());
    EXPECT_EQ(with, without);
    EXPECT_TRUE(source.requests.empty());
}

TEST(EmbeddedFonts, WithoutAUsableFontTheTextIsWrittenAsBeforeWithQuestionMarks)
{
    TempFolder folder;
    SyntheticFont latinOnly = TestFont();
    latinOnly.characters = {{U'?', 3}, {U'A', 1}};
    std::string cff = BuildFont(TestFont());
    cff.replace(0, 4, "OTTO");
    const struct {
        const char* why;
        std::optional<FontFileRef> file;
    } cases[] = {
        {"the source knows no font", std::nullopt},
        {"the named file does not exist", FontFileRef{folder.Path("missing.ttf"), 0}},
        {"the named file is not a font", FontFileRef{folder.WriteFile("a.txt", "words"), 0}},
        {"the font has CFF outlines", FontFileRef{folder.WriteFile("cff.otf", cff), 0}},
        {"the face is not in the file",
         FontFileRef{folder.WriteFile("one.ttf", BuildFont(TestFont())), 3}},
        {"the font has none of the missing characters",
         FontFileRef{folder.WriteFile("latin.ttf", BuildFont(latinOnly)), 0}},
    };
    const std::vector<std::pair<tpStandartFont, std::string>> texts = {
        {tpStandartFont::Helvetica, "Item \xE4\xB8\xAD here \xF0\x9F\x98\x80 end"},
        {tpStandartFont::Helvetica, "A \xCE\xA9"},
        {tpStandartFont::Helvetica, "Item \xE4\xB8\xAD here \xF0\x9F\x98\x80 end"},
    };
    const std::string before = SavedDocument(folder, nullptr, texts, "before.pdf");
    EXPECT_TRUE(Contains(PageText(folder.Path("before.pdf")), "Item ? here ? end"));
    for (const auto& c : cases) {
        OneFileSource source(c.file);
        EXPECT_EQ(SavedDocument(folder, &source, texts, "after.pdf"), before) << c.why;
        // Once per stretch of other characters; the repeated text asks nothing more.
        EXPECT_EQ(source.requests.size(), 3u) << c.why;
    }
}

TEST(EmbeddedFonts, TheEmbeddedFontIsAType0FontOverTheSubsetWithWidthsAndAToUnicodeMap)
{
    TempFolder folder;
    OneFileSource source(FontFileRef{folder.WriteFile("test.ttf", BuildFont(TestFont())), 0});
    const std::vector<std::pair<tpStandartFont, std::string>> texts = {
        {tpStandartFont::Helvetica, "\xCE\xA9"
                                    "A\xE9\xBE\x99"},
        {tpStandartFont::Helvetica, "\xCE\xA9\xF0\x9F\x98\x80\xE4\xB8\xAD"}};
    const std::string file = SavedDocument(folder, &source, texts);
    ASSERT_FALSE(file.empty());
    // Codes follow first use: Omega 1, the CJK character 2, the emoji 3. "A" stays in the
    // standard font (F2, made after the embedded F1), and so does the character the test font
    // lacks, as "?".
    EXPECT_TRUE(Contains(file, "/F1 14 Tf\r\n<0001> Tj\r\n0.000000 0.000000 0.000000 rg\r\n"
                               "/F2 14 Tf\r\n(A) Tj\r\n0.000000 0.000000 0.000000 rg\r\n"
                               "/F1 14 Tf\r\n<0002> Tj\r\nET"))
        << "the first text";
    EXPECT_TRUE(Contains(file, "/F1 14 Tf\r\n<00010003> Tj\r\n0.000000 0.000000 0.000000 rg\r\n"
                               "/F2 14 Tf\r\n(?) Tj\r\nET"))
        << "the second text";

    const std::string type0 = ObjectText(file, ObjectWith(file, "/Subtype /Type0"));
    const std::regex baseFont("/BaseFont /[A-Z]{6}\\+TestSans-Regular\r\n");
    EXPECT_TRUE(std::regex_search(type0, baseFont)) << type0;
    EXPECT_TRUE(Contains(type0, "/Encoding /Identity-H\r\n")) << type0;
    EXPECT_TRUE(Contains(type0, "/Name /F1\r\n")) << type0;

    const std::string cidFont = ObjectText(file, ReferenceIn(type0, "DescendantFonts"));
    EXPECT_TRUE(Contains(cidFont, "/Subtype /CIDFontType2\r\n")) << cidFont;
    EXPECT_TRUE(Contains(cidFont, "/CIDToGIDMap /Identity\r\n")) << cidFont;
    EXPECT_TRUE(Contains(cidFont,
                         "/CIDSystemInfo <<\r\n/Ordering (Identity)\r\n/Registry (Adobe)\r\n"
                         "/Supplement 0\r\n>>"))
        << cidFont;
    // .notdef, Omega, CJK, emoji: the advances (1024, 1434, 2048, 2253) in thousandths of the em.
    EXPECT_TRUE(Contains(cidFont, "/W [ 0 [ 500 700 1000 1100 ] ]")) << cidFont;

    const std::string toUnicode = StreamOf(file, ReferenceIn(type0, "ToUnicode"));
    EXPECT_TRUE(Contains(toUnicode, "3 beginbfchar\r\n<0001> <03A9>\r\n<0002> <9F99>\r\n"
                                    "<0003> <D83DDE00>\r\nendbfchar"))
        << toUnicode;

    const std::string descriptor = ObjectText(file, ReferenceIn(cidFont, "FontDescriptor"));
    // The font's box (0, -200) to (1000, 800) in font units, in thousandths of the em.
    EXPECT_TRUE(Contains(descriptor, "/FontBBox [ 0 -98 488 391 ]")) << descriptor;
    EXPECT_TRUE(Contains(descriptor, "/Ascent 391\r\n/CapHeight 391\r\n/Descent -98\r\n"))
        << descriptor;
    const int fontFile = ReferenceIn(descriptor, "FontFile2");
    const std::string program = StreamOf(file, fontFile);
    EXPECT_TRUE(Contains(ObjectText(file, fontFile),
                         "/Length1 " + std::to_string(program.size()) + "\r\n"));
    const auto subset = CTrueTypeFont::Load(program, 0);
    ASSERT_TRUE(subset);
    EXPECT_EQ(subset->GlyphCount(), 4);

    EXPECT_TRUE(Contains(PageText(folder.Path("out.pdf")),
                         "\xCE\xA9"
                         "A\xE9\xBE\x99\n\xCE\xA9\xF0\x9F\x98\x80?"));
    EXPECT_EQ(SavedDocument(folder, &source, texts, "again.pdf"), file)
        << "the same calls give the same bytes, subset tag included";
}

TEST(EmbeddedFonts, ACharacterTheFirstFontDoesNotDrawIsShownInTheNextFontTheSourceNames)
{
    // The first font maps the tone-marked i to an empty glyph (some CJK fonts do): it does not
    // draw it, so the source is asked again for that character alone.
    TempFolder folder;
    SyntheticFont cjk = TestFont();
    cjk.postScriptName = "TestCJK";
    cjk.glyphs.push_back(SyntheticGlyph{});  // glyph 6: no outline
    cjk.characters.insert(cjk.characters.begin() + 2, {U'\u01D0', 6});
    SyntheticFont latin = TestFont();
    latin.postScriptName = "TestLatin";
    latin.characters = {{U'\u01D0', 1}};
    const FontFileRef cjkFile{folder.WriteFile("cjk.ttf", BuildFont(cjk)), 0};
    const FontFileRef latinFile{folder.WriteFile("latin.ttf", BuildFont(latin)), 0};

    class ScriptSource final : public IFontSource {
    public:
        ScriptSource(FontFileRef cjk, FontFileRef latin) : cjk_(cjk), latin_(latin) {}
        std::optional<FontFileRef> FindFont(tpStandartFont,
                                            const std::u32string& characters) override
        {
            return characters.find(U'\u9F99') != std::u32string::npos ? cjk_ : latin_;
        }

    private:
        FontFileRef cjk_, latin_;
    } source(cjkFile, latinFile);

    const std::string file =
        SavedDocument(folder, &source, {{tpStandartFont::Courier, "J\xC7\x90\xE9\xBE\x99"}});
    // The fonts are made as they are chosen: the first font (F1) for the stretch, the second
    // (F2) for the i, Courier (F3) when the text is written.
    EXPECT_TRUE(Contains(file, "/F3 14 Tf\r\n(J) Tj\r\n0.000000 0.000000 0.000000 rg\r\n"
                               "/F2 14 Tf\r\n<0001> Tj\r\n0.000000 0.000000 0.000000 rg\r\n"
                               "/F1 14 Tf\r\n<0001> Tj\r\n"))
        << "J in Courier, the i in the second font, the CJK character in the first";
    const std::regex fontNames("/BaseFont /[A-Z]{6}\\+TestCJK\r\n[^]*/Name /F1\r\n[^]*"
                               "/BaseFont /[A-Z]{6}\\+TestLatin\r\n[^]*/Name /F2\r\n");
    EXPECT_TRUE(std::regex_search(file, fontNames));
    EXPECT_TRUE(Contains(PageText(folder.Path("out.pdf")), "J\xC7\x90\xE9\xBE\x99"));
}

TEST(EmbeddedFonts, OneEmbeddedFontPerFileServesEveryStyleItIsChosenFor)
{
    TempFolder folder;
    OneFileSource source(FontFileRef{folder.WriteFile("test.ttf", BuildFont(TestFont())), 0});
    const std::string file = SavedDocument(folder, &source,
                                           {{tpStandartFont::TimesRoman, "\xCE\xA9"},
                                            {tpStandartFont::TimesRoman, "A\xCE\xA9"
                                                                         "A"},
                                            {tpStandartFont::Courier, "\xCE\xA9"},
                                            {tpStandartFont::TimesRoman, "Latin"}});
    ASSERT_EQ(source.requests.size(), 2u) << "Times-Roman once, Courier once";
    EXPECT_EQ(source.requests[0].first, tpStandartFont::TimesRoman);
    EXPECT_EQ(source.requests[1].first, tpStandartFont::Courier);
    size_t type0Count = 0;
    for (size_t at = file.find("/Subtype /Type0"); at != std::string::npos;
         at = file.find("/Subtype /Type0", at + 1))
        ++type0Count;
    EXPECT_EQ(type0Count, 1u);
    const std::regex standard("/BaseFont /Times-Roman\r\n/Encoding [0-9]+ 0 R\r\n/Name /F2\r\n");
    EXPECT_TRUE(std::regex_search(file, standard))
        << "the standard font continues the numbering of the fonts";
}

TEST(EmbeddedFonts, TextStringsOutsideThePagesAreWrittenInUtf16WhenPdfDocEncodingLacksACharacter)
{
    const struct {
        const char* why;
        const char* title;
        const char* written;
    } cases[] = {
        {"PDFDocEncoding holds it: as before", "Caf\xC3\xA9", "/Title (Caf\\351)"},
        {"Chinese: UTF-16 with its byte order mark", "\xE9\xBE\x99 A",
         "/Title (\\376\\377\\237\\231\\000 \\000A)"},
        {"beyond the basic plane: a surrogate pair", "\xF0\x9F\x98\x80",
         "/Title (\\376\\377\\330=\\336\\000)"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        CDocPDF document;
        document.AddInfo(tpInfoString::Title, c.title);
        document.GetPages()->AddPage(612, 792);
        EXPECT_TRUE(Contains(SaveAndCheck(document, folder), c.written)) << c.why;
        const std::string info =
            RunTool("pdfinfo", {"-enc", "UTF-8", QString::fromStdString(folder.Path("out.pdf"))})
                .output;
        EXPECT_TRUE(Contains(info, c.title)) << c.why << "\n" << info;
    }
}
