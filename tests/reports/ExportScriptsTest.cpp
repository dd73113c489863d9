// The PDF export of items named in other scripts (Chinese, Greek, Cyrillic) beside accented
// Latin: the saved report gives every name back to pdftotext, passes qpdf --check, embeds
// tagged subsets of installed fonts (each far smaller than its font file) and still counts
// characters for the column widths. A rendering of it goes to the screenshot folder.
#include "reports/ExportFonts.h"
#include "reports/PDFExport.h"
#include "tests/query/ResultTestFixture.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/PdfFileChecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

const std::string kChinese = "L\xC3\xB3ng J\xC7\x90ng \xE9\xBE\x99\xE4\xBA\x95";  // Lóng Jǐng 龙井
const std::string kGreek = "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1";            // Ωμέγα
const std::string kCyrillic = "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0";                 // Ёлка
const std::string kLatin = "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                           "e";                         // Crème brûlée
const std::string kChina = "\xE4\xB8\xAD\xE5\x9B\xBD";  // 中国
const std::string kQueryName = "\xE8\x8C\xB6 Teas";     // 茶 Teas

class ExportScriptsTest : public ResultTest {
protected:
    void SetUp() override
    {
        Open({.parameters = {{"Origin",
                              TYPE_ALPHANUMERIC,
                              0,
                              {kChina, "Gr\xC3\xA8"
                                       "ce"}}},
              .items = {{kChinese, {{"Origin", kChina}}},
                        {kGreek,
                         {{"Origin", "Gr\xC3\xA8"
                                     "ce"}}},
                        {kCyrillic, {{"Origin", kChina}}},
                        {kLatin,
                         {{"Origin", "Gr\xC3\xA8"
                                     "ce"}}}}});
        queryId_ = AddQuery(kQueryName, {"Origin"});
    }

    // The report of every row saved the way the program saves it.
    std::string SavedReport(const std::string& name)
    {
        const PdfReportRequest request{.path = Dataset().Folder().Path(name),
                                       .queryName = kQueryName,
                                       .permutationNumber = 1,
                                       .permutationName = {},
                                       .allItems = true};
        EXPECT_EQ(WritePdfReport(request, &View(), LocalTimeNow()), PdfSaveResult::Saved);
        return request.path;
    }

    int queryId_ = 0;
};

std::string Tool(const char* program, const std::string& path, QStringList arguments = {})
{
    arguments << QString::fromStdString(path);
    if (std::string(program) == "pdftotext")
        arguments << "-";
    return RunTool(program, arguments).output;
}

}  // namespace

TEST_F(ExportScriptsTest, NamesInAnyScriptComeBackFromTheSavedReport)
{
    Run(queryId_);
    const std::string path = SavedReport("scripts.pdf");

    const ToolRun check = RunTool("qpdf", {"--check", QString::fromStdString(path)});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_FALSE(Contains(check.output, "WARNING")) << check.output;

    const std::string text = Tool("pdftotext", path, {"-enc", "UTF-8"});
    for (const std::string& shown : {kChinese, kGreek, kCyrillic, kLatin, kChina, kQueryName})
        EXPECT_TRUE(Contains(text, shown)) << shown << "\n" << text;
    const std::string info = Tool("pdfinfo", path, {"-enc", "UTF-8"});
    EXPECT_TRUE(Contains(info, "Tavrin report for Query Report - " + kQueryName)) << info;

    // Every embedded font is a tagged subset with a ToUnicode map (pdffonts' "uni").
    const std::string fonts = Tool("pdffonts", path);
    const auto count = [&fonts](const char* pattern) {
        const std::regex line(pattern);
        return std::distance(std::sregex_iterator(fonts.begin(), fonts.end(), line),
                             std::sregex_iterator());
    };
    EXPECT_GE(count("CID TrueType"), 3) << "Chinese, Greek and Cyrillic need fonts\n" << fonts;
    EXPECT_EQ(count("\n[A-Z]{6}\\+[A-Za-z0-9._-]+ +CID TrueType +Identity-H +yes yes yes"),
              count("CID TrueType"))
        << fonts;
    EXPECT_EQ(count("Times-Roman +Type 1 +WinAnsi"), 1) << "Latin stays in the standard fonts";
    EXPECT_EQ(count("Courier +Type 1 +WinAnsi"), 1) << fonts;

    // A column's width still counts characters: the item names' longest is 12 characters.
    CPDFExport report(path, &View(), nullptr, "t", "u", 1, {}, true, LocalTimeNow());
    ASSERT_TRUE(report.Build());
    EXPECT_EQ(report.ColumnUnits().back(), 12);

    // A picture of the report for a person to look at.
    const QString png = ScreenshotFolder() + "pdf-export-scripts";
    const ToolRun render =
        RunTool("pdftoppm", {"-png", "-r", "80", "-singlefile", QString::fromStdString(path), png});
    EXPECT_EQ(render.exitCode, 0) << render.output;
    EXPECT_EQ(render.output, "") << "the renderer reads the embedded fonts without complaint";
}

TEST_F(ExportScriptsTest, TheChineseSubsetIsAFractionOfItsFontFile)
{
    Run(queryId_);
    const std::string file = ReadWholeFile(SavedReport("subset.pdf"));
    const std::optional<DOC_PDF::FontFileRef> font =
        SystemFontSource().FindFont(tpStandartFont::Courier, U"\u9F99\u4E95");
    ASSERT_TRUE(font);
    const auto fontBytes = std::filesystem::file_size(font->path);

    // The descriptor of the CJK subset names its font program, whose /Length1 is its size.
    const std::regex descriptor("/FontFile2 ([0-9]+) 0 R\r\n/FontName /[A-Z]{6}\\+WenQuanYi");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(file, match, descriptor));
    const std::string program = ObjectText(file, std::stoi(match[1]));
    std::smatch length;
    ASSERT_TRUE(std::regex_search(program, length, std::regex("/Length1 ([0-9]+)\r\n")));
    EXPECT_LT(std::stoull(length[1]) * 100, fontBytes) << font->path;
    EXPECT_EQ(StreamOf(file, std::stoi(match[1])).size(), std::stoull(length[1]));
}
