// The document model behind the interface: page breaks with header and footer, the automatic
// page break, and what objects copy from the attribute block.
#include "moxprint.h"
#include "moxprint/core/MoxDocument.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The deleter closes documents through MoxCloseDoc, so a Document is released the same way a host
// releases its handle.
struct DocumentCloser {
    void operator()(MoxDocument* doc) const { MoxCloseDoc(doc); }
};
using Document = std::unique_ptr<MoxDocument, DocumentCloser>;

// Only the prepared object's rectangle is set; the raw text with its @PAGE fields is kept
// separately on the running text.
std::unique_ptr<MoxRunningText> RunningText(const std::string& text, MoxRect rect)
{
    auto running = std::make_unique<MoxRunningText>();
    running->prepared = std::make_unique<MoxTextObject>();
    running->prepared->rect = rect;
    running->text = text;
    return running;
}

const MoxTextObject& TextAt(MoxDocument& doc, size_t index)
{
    // The static_cast assumes the object at that index is a text object; at() throws when the
    // index is past the end.
    return static_cast<const MoxTextObject&>(*doc.CurrentPage().objects.at(index));
}

TEST(DocumentModel, PageBreakPlacesHeaderThenFooterAndStartsAtTheTopMargin)
{
    Document doc(MoxOpenDoc(nullptr, "model", 0));
    doc->header = RunningText("Page @PAGE of @PAGE", MoxRect{200, 100, 1900, 150});
    doc->footer = RunningText("Footer", MoxRect{200, 2800, 1900, 2850});
    // Two breaks move to page 3, so the header shows where @PAGE is filled in and how often.
    MoxPageBreak(doc.get());
    MoxPageBreak(doc.get());
    ASSERT_EQ(doc->CurrentPage().objects.size(), 3u);    // marker, header, footer
    EXPECT_EQ(TextAt(*doc, 1).text, "Page 3 of @PAGE");  // only the first field
    EXPECT_EQ(TextAt(*doc, 1).rect.top, 100);
    EXPECT_EQ(TextAt(*doc, 2).text, "Footer");
    // After the break the last bottom is 200, which by the test's name is the top margin, not the
    // footer's bottom.
    EXPECT_EQ(MoxGet(doc.get(), MOX_LAST_BOTTOM), 200);
}

TEST(DocumentModel, PlacingARunningTextKeepsTheLastPosition)
{
    Document doc(MoxOpenDoc(nullptr, "model", 0));
    MoxBox(doc.get(), 300, 300, 400, 400);
    const auto header = RunningText("Head", MoxRect{200, 100, 1900, 150});
    // The box set the last top to 300, and placing the header must leave it at 300.
    doc->PlaceRunningText(*header);
    EXPECT_EQ(MoxGet(doc.get(), MOX_LAST_TOP), 300);
    EXPECT_EQ(doc->CurrentPage().objects.size(), 3u);
}

TEST(DocumentModel, AutoPageBreakMovesToTheNextPageAndAppendsOnlyAfterTheLast)
{
    Document doc(MoxOpenDoc(nullptr, "model", 0));
    // Two pages with page 1 current: the first automatic break only moves to page 2, and the
    // second appends page 3 because page 2 is the last.
    MoxPageBreak(doc.get());
    MoxGotoPage(doc.get(), 1);
    doc->AutoPageBreak();
    EXPECT_EQ(MoxGetCurrentPage(doc.get()), 2);
    EXPECT_EQ(MoxGetPageCount(doc.get()), 2);
    doc->AutoPageBreak();
    EXPECT_EQ(MoxGetCurrentPage(doc.get()), 3);
    EXPECT_EQ(MoxGetPageCount(doc.get()), 3);
}

TEST(DocumentModel, BoxesTakeTheirFillByBackgroundMode)
{
    struct Case {
        int mode;
        uint32_t fill, second;
        uint8_t hatch;
    };
    // Plain modes fill with the background and hatch colours; gradients with their two colours
    // and never hatch.
    const Case cases[] = {
        {MOX_BKG_OPAQUE, 0x00AA00, 0x0000BB, 2},
        {MOX_BKG_TRANSPARENT, 0x00AA00, 0x0000BB, 2},
        {MOX_BKG_GRADIENT_LINE, 0x111111, 0x222222, 255},
        {MOX_BKG_GRADIENT_ELLIPSE, 0x111111, 0x222222, 255},
    };
    for (const Case& c : cases) {
        // Fresh attributes for each case, so one mode's result cannot carry into the next.
        MoxAttributes attributes;
        attributes.backgroundMode = uint8_t(c.mode);
        attributes.backgroundColor = 0x00AA00;
        attributes.hatchColor = 0x0000BB;
        attributes.hatchStyle = 2;
        attributes.gradientStartColor = 0x111111;
        attributes.gradientEndColor = 0x222222;
        // The rotation is set but none of the checks below depend on it.
        attributes.gradientRotation = 2700;
        MoxBoxObject box(ObjectKind::Box);
        box.TakeBoxAttributes(attributes);
        EXPECT_EQ(box.fillColor, c.fill) << c.mode;
        EXPECT_EQ(box.secondColor, c.second) << c.mode;
        EXPECT_EQ(box.hatchStyle, c.hatch) << c.mode;
        // The frame flags come out the same whatever the background mode.
        EXPECT_EQ(box.frameFlags, 0x32) << c.mode;
    }
}

TEST(DocumentModel, TextObjectsCopyFontAndStyleAndIgnoreLaterChanges)
{
    Document doc(MoxOpenDoc(nullptr, "model", 0));
    MoxSetFont(doc.get(), "Times New Roman", 16);
    // The three non-zero style arguments come out below as bold, italic and strikeout.
    MoxSetFontAttr(doc.get(), MOX_ALIGN_RIGHT, 1, 0, 1, 1);
    MoxSetCharset(doc.get(), 238);
    auto text = std::make_unique<MoxTextObject>();
    text->TakeTextAttributes(doc->attributes);
    // A later font change must not reach the object, because the font and style were copied when
    // it was built.
    MoxSetFont(doc.get(), "Arial", 8);
    EXPECT_EQ(text->fontName.Text(), "Times New Roman");
    EXPECT_EQ(text->fontSize, 16);
    EXPECT_EQ(text->alignment, AlignRight);
    EXPECT_EQ(text->styleFlags, TextBold | TextItalic | TextStrikeOut);
    EXPECT_EQ(text->charset, 238);
    // Interned font names compare equal to another intern of the same text.
    EXPECT_TRUE(text->fontName == FontName::Intern("Times New Roman"));
}

}  // namespace
