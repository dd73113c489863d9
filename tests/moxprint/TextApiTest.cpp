// Placing and measuring texts through the engine's functions: fixed and free rectangles, the
// automatic page break in its modes, justified text across pages, embedded flags, header and
// footer. The model is read directly to see the objects the calls made.
#include "moxprint.h"
#include "moxprint/core/LayoutFont.h"
#include "moxprint/core/MoxDocument.h"
#include "moxprint/core/PagePainter.h"
#include "moxprint/core/TextBreaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test gets a new document from SetUp, and TearDown closes it even after a failed
// expectation. Tests that need a different autobreak mode per case open their own documents.
class TextApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT in SetUp is fatal, so a test body never runs with a null handle.
        doc_ = MoxOpenDoc(nullptr, "test", 0);
        ASSERT_TRUE(doc_);
    }
    void TearDown() override { MoxCloseDoc(doc_); }

    // Moves the document to the given page and keeps only the text objects, in page order. The
    // static_cast is sound because kind was checked first. The document is left on that page.
    std::vector<const MoxTextObject*> TextsOnPage(int page)
    {
        MoxGotoPage(doc_, page);
        std::vector<const MoxTextObject*> texts;
        for (const auto& object : doc_->CurrentPage().objects)
            if (object->kind == ObjectKind::Text)
                texts.push_back(static_cast<const MoxTextObject*>(object.get()));
        return texts;
    }
    // Every character of every text object, pages in order, without blanks and line feeds.
    std::string AllPlacedCharacters()
    {
        // Pages are numbered from 1 to MoxGetPageCount. Blanks and line feeds are skipped because
        // breaking drops the blank at each break and splits a text into several objects. Only the
        // remaining characters can be compared with the source text.
        std::string all;
        for (int page = 1; page <= MoxGetPageCount(doc_); ++page)
            for (const MoxTextObject* text : TextsOnPage(page))
                for (char c : text->text)
                    if (c != ' ' && c != '\n')
                        all.push_back(c);
        return all;
    }
    // Applies the same filter as AllPlacedCharacters, so a source text and what was placed can be
    // compared directly.
    static std::string WithoutBlanks(const std::string& text)
    {
        std::string kept;
        for (char c : text)
            if (c != ' ' && c != '\n')
                kept.push_back(c);
        return kept;
    }
    static std::string Paragraphs(int lines)
    {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "Line " + std::to_string(i) + " of a text that flows over pages\n";
        return text;
    }

    HMOXDOC doc_ = nullptr;
};

TEST_F(TextApi, AFixedRectangleKeepsItsBottom)
{
    // With a fixed bottom of 260, the returned bottom and MOX_LAST_BOTTOM are both 260, whatever
    // height "One line" needs.
    EXPECT_EQ(MoxWriteBox(doc_, 200, 200, 1000, 260, "One line"), 260);
    EXPECT_EQ(MoxGet(doc_, MOX_LAST_BOTTOM), 260);
    const auto texts = TextsOnPage(1);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->rect.right, 1000);
    EXPECT_EQ(texts[0]->pen.size, 3);  // the Box form frames with the current pen
}

TEST_F(TextApi, RenderPrintBoxMeasuresTheTextPlusTheFrameMargins)
{
    const auto font = LayoutFont::Get("Arial", 10, false, false);
    const std::string text = "Hello";
    // A width of 100000 keeps "Hello" on one line, so MeasureSpan gives its full width in layout
    // units.
    const int layoutWidth = TextBreaker(*font, text, 100000).MeasureSpan(0, text.size());
    EXPECT_EQ(MoxRenderPrintBox(doc_, 200, 200, text.c_str()), 0);
    // Same sum as MeasureText: the converted text width, 2 added to every measure, pen 3, and 20
    // for the frame margins.
    EXPECT_EQ(MoxGet(doc_, MOX_RENDER_WIDTH), LayoutToTenths(layoutWidth) + 2 + 3 + 20);
    EXPECT_GT(MoxGet(doc_, MOX_RENDER_HEIGHT), 0);
    EXPECT_EQ(TextsOnPage(1).size(), 0u);  // measuring places nothing
    EXPECT_EQ(MoxGetPageCount(doc_), 1);
}

TEST_F(TextApi, RenderReportsWhetherTheTextFits)
{
    // A short text at 200 fits and gives 0. Twenty lines from 2600 pass the margin and give 1. One
    // character starting at 2769 has no room before 2770 and gives 2.
    EXPECT_EQ(MoxRenderWrite(doc_, 200, 200, 1900, MOX_FREE, "short"), 0);
    MoxSetAutoBreak(doc_, MOX_AUTOBREAK_OFF);
    EXPECT_EQ(MoxRenderWrite(doc_, 200, 2600, 1900, MOX_FREE, Paragraphs(20).c_str()), 1);
    EXPECT_EQ(MoxRenderWrite(doc_, 200, 2769, 1900, MOX_FREE, "x"), 2);
    EXPECT_EQ(MoxGetPageCount(doc_), 1);  // Render never breaks pages
}

TEST_F(TextApi, TextBelowTheMarginStartsAtTheTopOfANewPage)
{
    // The top 2800 is already below the margin at 2770, so nothing goes on page 1. The whole text
    // moves to page 2 at top 200 and keeps its left of 300.
    MoxWrite(doc_, 300, 2800, 1900, MOX_FREE, "Late text");
    EXPECT_EQ(MoxGetPageCount(doc_), 2);
    EXPECT_TRUE(TextsOnPage(1).empty());
    const auto texts = TextsOnPage(2);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->rect.top, 200);
    EXPECT_EQ(texts[0]->rect.left, 300);
    EXPECT_EQ(texts[0]->text, "Late text");
}

TEST_F(TextApi, ContinuationPagesKeepTheCallersSidesOrTakeTheMargins)
{
    // One autobreak mode and the left edge that mode gives the part continued on page 2.
    struct Case {
        int mode;
        int32_t left;  // of the continuation
    };
    // ON keeps the caller's left of 1000; FULL takes the margin's 200. In both modes the
    // continuation starts at top 200.
    for (const Case c : {Case{MOX_AUTOBREAK_ON, 1000}, Case{MOX_AUTOBREAK_FULL, 200}}) {
        // A separate document per mode, so each case starts on one page with nothing written yet.
        HMOXDOC doc = MoxOpenDoc(nullptr, nullptr, 0);
        MoxSetAutoBreak(doc, c.mode);
        // Twelve lines in the 500-wide column from 1000 to 1500, starting at 2500, pass the
        // margin, so exactly one more page is added.
        MoxWrite(doc, 1000, 2500, 1500, MOX_FREE, Paragraphs(12).c_str());
        ASSERT_EQ(MoxGetPageCount(doc), 2) << c.mode;
        MoxGotoPage(doc, 2);
        // The continuation is the last object written to page 2.
        const MoxObject* continuation = doc->CurrentPage().LastObject();
        ASSERT_TRUE(continuation);
        EXPECT_EQ(continuation->rect.left, c.left) << c.mode;
        EXPECT_EQ(continuation->rect.top, 200) << c.mode;
        MoxCloseDoc(doc);
    }
}

TEST_F(TextApi, NoLimitsLetsAFreeTextGrowPastTheMarginAndThePageEnd)
{
    MoxSetAutoBreak(doc_, MOX_AUTOBREAK_NO_LIMITS);
    // Ten lines from 2700 end below 2970, which this test treats as past the page end, yet no page
    // is added.
    const int32_t bottom = MoxWrite(doc_, 200, 2700, 1900, MOX_FREE, Paragraphs(10).c_str());
    EXPECT_GT(bottom, 2970);
    EXPECT_EQ(MoxGetPageCount(doc_), 1);
}

TEST_F(TextApi, AutoBreakOffCutsAtTheMarginAndDropsTheRest)
{
    MoxSetAutoBreak(doc_, MOX_AUTOBREAK_OFF);
    // Ten lines from 2600 cannot fit above 2770; with autobreak off the returned bottom stays at
    // or above the margin.
    const int32_t bottom = MoxWrite(doc_, 200, 2600, 1900, MOX_FREE, Paragraphs(10).c_str());
    EXPECT_LE(bottom, 2770);
    EXPECT_EQ(MoxGetPageCount(doc_), 1);
    // Fewer characters than the source shows the lines cut at the margin were dropped, not carried
    // to another page.
    EXPECT_LT(AllPlacedCharacters().size(), WithoutBlanks(Paragraphs(10)).size());
}

TEST_F(TextApi, AFixedRectangleCrossingTheMarginContinuesOnTheNextPageOnce)
{
    const std::string text = Paragraphs(8);
    // The fixed rectangle runs from 2600 to 2900, across the margin at 2770. Lines above 2770 stay
    // on page 1, and the rest goes to the top of page 2.
    MoxWrite(doc_, 200, 2600, 1900, 2900, text.c_str());
    ASSERT_EQ(MoxGetPageCount(doc_), 2);
    const auto first = TextsOnPage(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_LE(first[0]->rect.bottom, 2770);  // cut at the margin
    const auto second = TextsOnPage(2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->rect.top, 200);
    // Equality, not just length, shows no line was placed twice or lost at the break.
    EXPECT_EQ(AllPlacedCharacters(), WithoutBlanks(text));  // every character once
}

TEST_F(TextApi, AFixedBottomThatIsTooSmallSendsTheRestToTheNextPageNotOverItself)
{
    const std::string text = Paragraphs(6);
    // A bottom only 100 above the top is too small for six lines. One object on page 1 with every
    // character placed once shows the rest went on, not back into the same rectangle.
    MoxWrite(doc_, 200, 200, MOX_FREE, 300, text.c_str());
    EXPECT_EQ(TextsOnPage(1).size(), 1u);
    EXPECT_EQ(AllPlacedCharacters(), WithoutBlanks(text));
}

TEST_F(TextApi, TextTooTallForAnyPageEndsTheCallInsteadOfBreakingForever)
{
    // The flag block sets size 3000 for this text. No page can hold one such line, so at most one
    // extra page may be made before the call gives up.
    MoxWrite(doc_, 200, 200, 1900, MOX_FREE, "[S 3000]x");
    EXPECT_LE(MoxGetPageCount(doc_), 2);
}

TEST_F(TextApi, JustifiedTextSplitByAPageBreakJustifiesItsLastLineOnTheFirstPage)
{
    // 60 repetitions of a 21-character phrase give 1260 characters, enough to pass the margin from
    // 2500 and split across two pages.
    MoxSetTextAlignment(doc_, MOX_ALIGN_JUSTIFIED);
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "justified words flow ";
    MoxWrite(doc_, 200, 2500, 1900, MOX_FREE, text.c_str());
    ASSERT_EQ(MoxGetPageCount(doc_), 2);
    const auto first = TextsOnPage(1);
    const auto second = TextsOnPage(2);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // AlignJustifiedAll stretches even the last line on page 1, because the paragraph goes on.
    // Page 2 keeps AlignJustified, so the paragraph's real last line stays ragged.
    EXPECT_EQ(first[0]->alignment, AlignJustifiedAll);
    EXPECT_NE(first[0]->text.back(), ' ');  // trailing blanks removed
    EXPECT_EQ(second[0]->alignment, AlignJustified);

    // Drawn, the first page's last line reaches the right edge of the text area; the
    // paragraph's last line on the second page does not.
    const auto inkRight = [&](int page, int32_t top, int32_t bottom) {
        MoxGotoPage(doc_, page);
        const QImage image = RenderPageImage(doc_->CurrentPage(), 254);  // 1 pixel = 0.1 mm
        int right = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    right = std::max(right, x);
        return right;
    };
    const MoxRect r1 = first[0]->rect;
    // The bottom 40 tenths cover about one 10 point line (LayoutToTenths(96) is 40). Ink at 1890
    // or beyond means the last line reaches the right edge at 1900.
    EXPECT_GE(inkRight(1, r1.bottom - 40, r1.bottom), 1890);
    const MoxRect r2 = second[0]->rect;
    EXPECT_LT(inkRight(2, r2.bottom - 40, r2.bottom), 1800);
}

TEST_F(TextApi, TwoOpeningBracketsShowOneAndReadNoFlags)
{
    // A doubled opening bracket writes one literal bracket and opens no flag block, so "B]" is
    // plain text and bold stays off.
    MoxPrint(doc_, 200, 200, "[[B] stays");
    const auto texts = TextsOnPage(1);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "[B] stays");
    EXPECT_FALSE(texts[0]->styleFlags & TextBold);
    EXPECT_EQ(MoxGetBold(doc_), 0);
}

TEST_F(TextApi, FlagsStayUnlessTheyAreOneCallFlags)
{
    // Without N, the flag sets bold on the document as well, so it stays for later texts.
    MoxPrint(doc_, 200, 200, "[B]bold");
    EXPECT_TRUE(TextsOnPage(1).back()->styleFlags & TextBold);
    EXPECT_EQ(MoxGetBold(doc_), 1);

    MoxSetBold(doc_, 0);
    // With N in the block, B and S 20 apply to this text only. Afterwards bold is off again and
    // the size back at 10.
    MoxPrint(doc_, 200, 300, "[N B S 20]bold once");
    const auto texts = TextsOnPage(1);
    EXPECT_TRUE(texts.back()->styleFlags & TextBold);
    EXPECT_EQ(texts.back()->fontSize, 20);
    EXPECT_EQ(MoxGetBold(doc_), 0);
    EXPECT_EQ(MoxGetFontSize(doc_), 10);
    EXPECT_EQ(MoxGetPenSize(doc_), 3);  // the frameless form gave its pen back too
}

TEST_F(TextApi, ATextOfOnlyFlagsPlacesAnEmptyObject)
{
    // A text made only of flags leaves an empty object. Without a frame its height is 0, so the
    // returned bottom equals the top of 200.
    EXPECT_EQ(MoxPrint(doc_, 200, 200, "[B]"), 200);     // no frame: height 0
    // The framed form still adds its margins, so its bottom is below 300.
    EXPECT_GT(MoxPrintBox(doc_, 200, 300, "[B]"), 300);  // a frame keeps its margins
    EXPECT_EQ(TextsOnPage(1).size(), 2u);
}

TEST_F(TextApi, CarriageReturnsAreRemovedFromTheText)
{
    // Only the carriage return goes; the line feed stays and still ends the paragraph.
    MoxPrint(doc_, 200, 200, "one\r\ntwo");
    EXPECT_EQ(TextsOnPage(1).back()->text, "one\ntwo");
}

TEST_F(TextApi, ANullTextIsAnArgumentError)
{
    // A null text sets MOX_ERROR_ARGUMENT. The next good call sets MOX_ERROR_NONE again, so the
    // error reports only the last call.
    MoxPrint(doc_, 200, 200, nullptr);
    EXPECT_EQ(MoxGetLastError(doc_), MOX_ERROR_ARGUMENT);
    MoxPrint(doc_, 200, 200, "fine");
    EXPECT_EQ(MoxGetLastError(doc_), MOX_ERROR_NONE);
}

TEST_F(TextApi, HeaderShowsThePageNumberOnEveryPageAndIsDefinedOnce)
{
    // The first definition returns 1 and the second 0, so the header keeps its first text. @PAGE
    // is replaced with each page's own number.
    EXPECT_EQ(MoxDefineHeader(doc_, 200, 100, 1900, 180, "Page @PAGE"), 1);
    EXPECT_EQ(MoxGet(doc_, MOX_LAST_BOTTOM), 200);  // the last position stays
    EXPECT_EQ(MoxDefineHeader(doc_, 200, 100, 1900, 180, "Other"), 0);
    EXPECT_EQ(MoxDefineFooter(doc_, 200, 2800, 1900, MOX_FREE, "Footer"), 1);
    // Two page breaks give three pages. Each new page gets the header object first and the footer
    // second.
    MoxPageBreak(doc_);
    MoxPageBreak(doc_);
    const auto third = TextsOnPage(3);
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0]->text, "Page 3");
    EXPECT_EQ(third[1]->text, "Footer");
    EXPECT_GT(third[1]->rect.bottom, 2800);  // the free bottom was worked out from the text
    EXPECT_EQ(TextsOnPage(1)[0]->text, "Page 1");
}

}  // namespace
