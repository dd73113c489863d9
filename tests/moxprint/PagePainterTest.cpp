// Painting pages onto images: what each kind of object leaves on the page, visibility for the
// preview and the printer, and a sample page saved as PNG under the build folder for a person to
// look at (moxprint-sample-page.png).
#include "moxprint.h"
#include "moxprint/core/MoxDocument.h"
#include "moxprint/core/PagePainter.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

constexpr double kOnePixelPerTenth = 254;  // dots per inch at which 1 pixel = 0.1 mm

// Each test opens a fresh document and closes it in TearDown. Page renders the current page at 254
// dots per inch, so page coordinates in 0.1 mm are pixel coordinates: the box from 100 to 300
// covers pixels 100 to 300.
class PagePainter : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc_ = MoxOpenDoc(nullptr, "paint", 0);
        ASSERT_TRUE(doc_);
    }
    void TearDown() override { MoxCloseDoc(doc_); }
    QImage Page() { return RenderPageImage(doc_->CurrentPage(), kOnePixelPerTenth); }
    // QRect's right() and bottom() are inclusive (left + width - 1), so the loops visit exactly
    // width x height pixels. A pixel counts as dark when its grey level is under 128 of 255.
    static int DarkPixels(const QImage& image, QRect area)
    {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ++dark;
        return dark;
    }
    HMOXDOC doc_ = nullptr;
};

TEST_F(PagePainter, BoxesAreFilledByTheirModeAndFramedByThePen)
{
    // Colours put red in the low byte, so 0x0000FF is red here. The 10-unit pen is 10 pixels wide,
    // so the pixel on each left edge, x = 100 and x = 400, is black.
    MoxSetBkgMode(doc_, MOX_BKG_OPAQUE);
    MoxSetBkgColor(doc_, 0x0000FF);  // red
    MoxSetPen(doc_, 10, 0, 0x000000);
    MoxBox(doc_, 100, 100, 300, 300);
    MoxSetBkgMode(doc_, MOX_BKG_TRANSPARENT);
    MoxBox(doc_, 400, 100, 600, 300);
    const QImage image = Page();
    EXPECT_EQ(image.pixel(200, 200), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(100, 200), qRgb(0, 0, 0));        // the frame
    EXPECT_EQ(image.pixel(500, 200), qRgb(255, 255, 255));  // transparent: nothing inside
    EXPECT_EQ(image.pixel(400, 200), qRgb(0, 0, 0));
}

TEST_F(PagePainter, GradientsRunFromTheStartToTheEndColour)
{
    // The line gradient runs left to right from 100 to 1100, so x = 110 is near the black start
    // and x = 1090 near the white end. The ellipse gradient puts the end colour at its centre
    // (300, 500) and the start colour at its edge.
    MoxSetBkgGradientStartColor(doc_, 0x000000);
    MoxSetBkgGradientEndColor(doc_, 0xFFFFFF);
    MoxNoPen(doc_);
    MoxSetBkgMode(doc_, MOX_BKG_GRADIENT_LINE);
    MoxBox(doc_, 100, 100, 1100, 200);
    MoxSetBkgMode(doc_, MOX_BKG_GRADIENT_ELLIPSE);
    MoxBox(doc_, 100, 300, 500, 700);
    const QImage image = Page();
    EXPECT_LT(qGray(image.pixel(110, 150)), 40);    // start colour at the left
    EXPECT_GT(qGray(image.pixel(1090, 150)), 215);  // end colour at the right
    EXPECT_GT(qGray(image.pixel(300, 500)), 215);   // ellipse: end colour in the middle
    EXPECT_LT(qGray(image.pixel(110, 310)), 40);    // start colour at the edge

    // With printer output and gradient print mode 2, the line-gradient box is painted in the
    // single gradientSolidColor, so its middle at (600, 150) is plain red.
    PaintOptions solid;
    solid.printer = true;
    solid.gradientPrintMode = 2;
    solid.gradientSolidColor = 0x0000FF;
    QImage printed(1200, 800, QImage::Format_RGB32);
    printed.fill(Qt::white);
    QPainter painter(&printed);
    PaintPage(painter, doc_->CurrentPage(), DeviceConversion::For(254, 254, 1.0), solid);
    painter.end();
    EXPECT_EQ(printed.pixel(600, 150), qRgb(255, 0, 0));  // printed as the solid colour
}

TEST_F(PagePainter, HiddenObjectsAreSkippedForTheirTarget)
{
    // Each line takes the visibility set on the document when it is made, so the first line is
    // hidden in the preview and the second in print. The 20-unit pen covers the sampled rows 100
    // and 300.
    MoxSetPen(doc_, 20, 0, 0);
    doc_->attributes.visibility = MOX_HIDE_IN_PREVIEW;
    MoxLine(doc_, 100, 100, 900, 100);
    doc_->attributes.visibility = MOX_HIDE_IN_PRINT;
    MoxLine(doc_, 100, 300, 900, 300);
    const QImage preview = Page();
    EXPECT_EQ(preview.pixel(500, 100), qRgb(255, 255, 255));
    EXPECT_EQ(preview.pixel(500, 300), qRgb(0, 0, 0));

    QImage printed(1000, 400, QImage::Format_RGB32);
    printed.fill(Qt::white);
    QPainter painter(&printed);
    PaintOptions printer;
    printer.printer = true;
    PaintPage(painter, doc_->CurrentPage(), DeviceConversion::For(254, 254, 1.0), printer);
    painter.end();
    EXPECT_EQ(printed.pixel(500, 100), qRgb(0, 0, 0));
    EXPECT_EQ(printed.pixel(500, 300), qRgb(255, 255, 255));
}

TEST_F(PagePainter, TextIsDrawnInsideItsRectangleAndAlignedByTheLayout)
{
    // The right-aligned text sits at the end of its 200 to 1900 rectangle. So dark pixels must
    // appear between 1500 and 1900, none between 200 and 1200, and none from two pixels below the
    // rectangle the layout gave it.
    MoxSetFont(doc_, "Times New Roman", 24);
    MoxSetTextAlignment(doc_, MOX_ALIGN_RIGHT);
    MoxWrite(doc_, 200, 200, 1900, MOX_FREE, "Right");
    const QImage image = Page();
    const MoxRect r = doc_->CurrentPage().LastObject()->rect;
    EXPECT_GT(DarkPixels(image, QRect(1500, r.top, 400, r.bottom - r.top)), 200);
    EXPECT_EQ(DarkPixels(image, QRect(200, r.top, 1000, r.bottom - r.top)), 0);
    EXPECT_EQ(DarkPixels(image, QRect(200, r.bottom + 2, 1700, 200)), 0);
}

TEST_F(PagePainter, TextOfAFixedRectangleIsClippedToIt)
{
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "Many lines of text\n";
    // Twenty lines need far more height than the 100 units from 200 to 300. Counting starts three
    // pixels below that bottom edge, so only text drawn past the clip is found.
    MoxWrite(doc_, 200, 200, 1000, 300, text.c_str());
    const QImage image = Page();
    EXPECT_GT(DarkPixels(image, QRect(200, 200, 800, 100)), 100);
    EXPECT_EQ(DarkPixels(image, QRect(200, 303, 800, 400)), 0);
}

TEST_F(PagePainter, RotatedTextRunsAlongTheVerticalEdge)
{
    // After rotation the layout exchanges width and height, so the recorded rectangle is taller
    // than it is wide, and the text's dark pixels fall inside it.
    MoxSetRotation(doc_, 900);
    MoxPrint(doc_, 200, 200, "Upwards text");
    const MoxRect r = doc_->CurrentPage().LastObject()->rect;
    EXPECT_GT(r.bottom - r.top, r.right - r.left);  // the layout exchanged width and height
    const QImage image = Page();
    EXPECT_GT(DarkPixels(image, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)), 100);
}

TEST_F(PagePainter, ASamplePageWithEveryKindOfObjectIsSavedForViewing)
{
    MoxSetFont(doc_, "Times New Roman", 18);
    MoxSetBold(doc_, 1);
    MoxPrint(doc_, 200, 200, "Sample page of the print engine");
    MoxSetBold(doc_, 0);
    MoxSetFont(doc_, "Arial", 10);
    MoxSetTextAlignment(doc_, MOX_ALIGN_JUSTIFIED);
    MoxWriteBox(doc_, 200, MOX_LAST_BOTTOM, 1100, MOX_FREE,
                "A framed Arial text at ten points, justified: the words of every line but the "
                "last are spread so that the line fills the width of the frame exactly.");
    MoxSetTextAlignment(doc_, MOX_ALIGN_LEFT);
    MoxPrint(doc_, 1200, 330, "[N 'Courier New' S 12 I C DkBlue]Courier New, italic, 12 pt");
    MoxPrint(doc_, 1200, 420, "[N U ST C Red]Underlined and struck out");

    MoxSetPen(doc_, 5, 0, 0x000000);
    MoxSetBkgMode(doc_, MOX_BKG_OPAQUE);
    MoxSetBkgColor(doc_, 0x00F2F2);
    MoxBox(doc_, 200, 800, 600, 1100);
    MoxSetBkgMode(doc_, MOX_BKG_TRANSPARENT);
    MoxSetHatchStyle(doc_, 5);
    MoxSetHatchColor(doc_, 0x808080);
    MoxBox(doc_, 700, 800, 1100, 1100);
    MoxSetHatchStyle(doc_, 255);
    MoxSetBkgGradientStartColor(doc_, 0xFFFF00);
    MoxSetBkgGradientEndColor(doc_, 0x800000);
    MoxSetBkgMode(doc_, MOX_BKG_GRADIENT_LINE);
    MoxBox(doc_, 1200, 800, 1900, 1100);
    MoxSetBkgMode(doc_, MOX_BKG_GRADIENT_ELLIPSE);
    MoxEllipse(doc_, 200, 1200, 800, 1600);
    MoxSetBkgMode(doc_, MOX_BKG_OPAQUE);
    MoxSetBkgColor(doc_, 0x00C000);
    MoxPie(doc_, 900, 1200, 1300, 1600, 0, 900);
    MoxSetPenStyle(doc_, 1);
    MoxSetPenColor(doc_, 0x0000C0);
    MoxLine(doc_, 200, 1700, 1900, 1700);
    MoxSetPenStyle(doc_, 0);
    MoxSetPenColor(doc_, 0);
    MoxLine(doc_, 200, 1750, 1900, 1850);

    const std::string dib =
        MakePackedDib(64, 32, 24, 96, [](int x, int y) { return qRgb(x * 4, y * 8, 255 - x * 4); });
    MoxPictureDIBBuffer(doc_, 1400, 1200, 1900, MOX_FREE, dib.data(), dib.size(), 0);

    // The page is rendered at 150 dots per inch instead of 254, so checks must convert page units
    // to pixels. TAVRIN_BINARY_DIR chooses the folder for the file, with the current folder when
    // it is not set.
    const QImage image = RenderPageImage(doc_->CurrentPage(), 150);
    const QString folder = qEnvironmentVariable("TAVRIN_BINARY_DIR", QDir::currentPath());
    const QString path = folder + "/moxprint-sample-page.png";
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    // Spot checks at 150 dots per inch (0.1 mm = 150 / 254 pixels).
    const auto at = [&](int x, int y) { return image.pixel(x * 150 / 254, y * 150 / 254); };
    // Worked: (400, 950) becomes pixel (236, 561), which lies inside the opaque box from 200 to
    // 600 across and 800 to 1100 down. 0x00F2F2, with red in the low byte, is red F2, green F2 and
    // blue 0.
    EXPECT_EQ(at(400, 950), qRgb(0xF2, 0xF2, 0x00));  // yellow box
    // (1200, 1300) lies to the right of and above the pie's centre at (1100, 1400), inside the
    // part drawn for the span from 0 to 900.
    EXPECT_EQ(at(1200, 1300), qRgb(0, 0xC0, 0));      // the first quarter of the pie
    // (1450, 1220) lies inside the bitmap placed from x 1400 and y 1200 and 500 units wide, whose
    // height MOX_FREE leaves to the engine.
    EXPECT_NE(at(1450, 1220), qRgb(255, 255, 255));   // the bitmap
}

}  // namespace
