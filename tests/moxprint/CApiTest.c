/* The engine's C interface seen from a plain C host: no Qt application, no display, only
 * libmoxprint. Each check names the behaviour; the program fails when any check fails. */
#include "moxprint.h"

#include <stdio.h>
#include <string.h>

/* Counts failed CHECKs over all check functions; a failure does not stop the run, and main turns a
   non-zero count into exit code 1. */
static int g_failures = 0;

/* Prints file, line and the condition's text, then carries on; the do/while(0) lets the macro
   stand as one statement after an if. */
#define CHECK(condition)                                                                           \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);          \
            ++g_failures;                                                                          \
        }                                                                                          \
    } while (0)

/* One CHECK over all four edges, so a wrong rectangle counts as a single failure and the message
   shows the whole comparison. */
#define CHECK_RECT(rect, l, t, r, b)                                                               \
    do {                                                                                           \
        CHECK((rect).left == (l) && (rect).top == (t) && (rect).right == (r) &&                    \
              (rect).bottom == (b));                                                               \
    } while (0)

/* Opens with no host window and no flags; a failed open is counted by the CHECK, but the NULL
   handle still goes back to the caller. */
static HMOXDOC NewDocument(void)
{
    HMOXDOC doc = MoxOpenDoc(NULL, "C interface test", 0);
    CHECK(doc != NULL);
    return doc;
}

/* Rectangle of the last placed object; it starts at zeros so the caller compares known values even
   if the call leaves it untouched. */
static MoxRect LastPosition(HMOXDOC doc)
{
    MoxRect rect = {0, 0, 0, 0};
    CHECK(MoxGetPosRect(doc, &rect) == 1);
    return rect;
}

/* Sizes are in tenths of a millimetre: 2100 by 2970 with margins of 200 gives the output rectangle
   200..1900 by 200..2770, and on an empty page the last bottom is the top margin. */
static void FreshDocumentIsOneA4PageWithTwentyMillimetreMargins(void)
{
    HMOXDOC doc = NewDocument();
    MoxRect out;
    CHECK(MoxGetPageCount(doc) == 1);
    CHECK(MoxGetCurrentPage(doc) == 1);
    CHECK(MoxGetPageWidth(doc) == 2100);
    CHECK(MoxGetPageHeight(doc) == 2970);
    CHECK(MoxGetPageOrientation(doc) == 0);
    CHECK(MoxGetOutRect(doc, &out) == 1);
    CHECK_RECT(out, 200, 200, 1900, 2770);
    CHECK(MoxGet(doc, MOX_LAST_BOTTOM) == 200);
    CHECK(MoxGet(doc, MOX_LAST_LEFT) == 200 && MoxGet(doc, MOX_LAST_RIGHT) == 1900);
    CHECK(MoxGetPenSize(doc) == 3);
    CHECK(MoxGetFontSize(doc) == 10);
    CHECK(MoxGetBkgMode(doc) == MOX_BKG_TRANSPARENT);
    CHECK(MoxGetBkgColor(doc) == 0xFFFFFF);
    CHECK(MoxGetAutoBreak(doc) == MOX_AUTOBREAK_ON);
    CHECK(MoxGetPaperBin(doc) == 255);
    CHECK(MoxGetLastError(doc) == MOX_ERROR_NONE);
    CHECK(MoxGetVersion(doc) == 788);
    CHECK(MoxGetEdition(doc) == 1000);
    CHECK(MoxCloseDoc(doc) == 1);
}

static void NegativeRightAndBottomAreWidthAndHeight(void)
{
    HMOXDOC doc = NewDocument();
    MoxRect last;
    /* Left 100 with right -300 ends at 400, top 100 with bottom -50 ends at 150, and MoxBox
       returns that bottom. */
    CHECK(MoxBox(doc, 100, 100, -300, -50) == 150);
    last = LastPosition(doc);
    CHECK_RECT(last, 100, 100, 400, 150);
    MoxCloseDoc(doc);
}

static void LineRectangleIsNormalisedBoundingBox(void)
{
    HMOXDOC doc = NewDocument();
    MoxRect last;
    /* Drawn from 500,500 back to 100,100, the line's rectangle is still stored with left below
       right and top below bottom. */
    MoxLine(doc, 500, 500, 100, 100);
    last = LastPosition(doc);
    CHECK_RECT(last, 100, 100, 500, 500);
    MoxCloseDoc(doc);
}

static void SpecialValuesResolveAgainstLastObjectAndMargins(void)
{
    HMOXDOC doc = NewDocument();
    MoxRect last;
    MoxBox(doc, 300, 400, 700, 500);
    /* the next cell to the right, as tall as the last one */
    MoxBox(doc, MOX_LAST_RIGHT, MOX_LAST_TOP, -100, MOX_LAST_BOTTOM);
    /* MOX_LAST_RIGHT and MOX_LAST_TOP take 700 and 400 from the box before, width -100 gives right
       800, and MOX_LAST_BOTTOM copies 500. */
    last = LastPosition(doc);
    CHECK_RECT(last, 700, 400, 800, 500);
    /* a full-width band below it, 5 mm high */
    MoxBox(doc, MOX_OUT_LEFT, MOX_LAST_BOTTOM, MOX_OUT_RIGHT, -50);
    last = LastPosition(doc);
    CHECK_RECT(last, 200, 500, 1900, 550);
    /* a relative left counts from the right as passed */
    MoxBox(doc, -100, 600, 900, MOX_OUT_BOTTOM);
    /* Left -100 counted back from right 900 gives 800; MOX_OUT_BOTTOM resolves to the margin at
       2770. */
    last = LastPosition(doc);
    CHECK_RECT(last, 800, 600, 900, 2770);
    /* a vertical value given as x is just another negative value: a width of 6 */
    MoxBox(doc, 300, 300, MOX_LAST_TOP, 310);
    last = LastPosition(doc);
    CHECK_RECT(last, 300, 300, 306, 310);
    MoxCloseDoc(doc);
}

/* Unknown selectors such as -10 or 5 read 0, and MoxSet ignores them; edges of the last object,
   the output rectangle and the render size can be set one at a time. */
static void SelectorsReadAndSetTheNamedEdgesOnly(void)
{
    HMOXDOC doc = NewDocument();
    MoxBox(doc, 100, 200, 400, 260);
    CHECK(MoxGet(doc, MOX_LAST_WIDTH) == 300);
    CHECK(MoxGet(doc, MOX_LAST_HEIGHT) == 60);
    CHECK(MoxGet(doc, -10) == 0);
    CHECK(MoxGet(doc, 5) == 0);
    /* The width is derived from the edges, so setting it changes nothing: width stays 300 and left
       stays 100. */
    MoxSet(doc, MOX_LAST_WIDTH, 5);
    MoxSet(doc, -10, 5);
    CHECK(MoxGet(doc, MOX_LAST_WIDTH) == 300);
    CHECK(MoxGet(doc, MOX_LAST_LEFT) == 100);
    MoxSet(doc, MOX_OUT_BOTTOM, 2500);
    CHECK(MoxGet(doc, MOX_OUT_BOTTOM) == 2500);
    MoxSet(doc, MOX_LAST_BOTTOM, 999);
    CHECK(MoxGet(doc, MOX_LAST_BOTTOM) == 999);
    MoxSet(doc, MOX_RENDER_WIDTH, 123);
    MoxSet(doc, MOX_RENDER_HEIGHT, 45);
    CHECK(MoxGet(doc, MOX_RENDER_WIDTH) == 123 && MoxGet(doc, MOX_RENDER_HEIGHT) == 45);
    MoxCloseDoc(doc);
}

/* Null pointers fail with 0 and MOX_ERROR_ARGUMENT; the successful MoxSetPosRect after them
   returns 1 and sets the last error back to MOX_ERROR_NONE. */
static void RectangleFunctionsRefuseNullPointers(void)
{
    HMOXDOC doc = NewDocument();
    CHECK(MoxGetOutRect(doc, NULL) == 0);
    CHECK(MoxGetLastError(doc) == MOX_ERROR_ARGUMENT);
    CHECK(MoxSetOutRect(doc, NULL) == 0);
    {
        MoxRect rect = {10, 20, 30, 40}, back;
        CHECK(MoxSetPosRect(doc, &rect) == 1);
        CHECK(MoxGetLastError(doc) == MOX_ERROR_NONE);
        back = LastPosition(doc);
        CHECK_RECT(back, 10, 20, 30, 40);
    }
    MoxCloseDoc(doc);
}

/* Pages count from 1; targets out of range are clamped, 0 to the first and 99 to the last of
   three, and the call still returns 1. */
static void GotoPageClampsToExistingPages(void)
{
    HMOXDOC doc = NewDocument();
    CHECK(MoxPageBreak(doc) == 1);
    CHECK(MoxPageBreak(doc) == 1);
    CHECK(MoxGetPageCount(doc) == 3);
    CHECK(MoxGetCurrentPage(doc) == 3);
    CHECK(MoxGotoPage(doc, 0) == 1);
    CHECK(MoxGetCurrentPage(doc) == 1);
    CHECK(MoxGotoPage(doc, 99) == 1);
    CHECK(MoxGetCurrentPage(doc) == 3);
    CHECK(MoxGotoPage(doc, 2) == 1);
    CHECK(MoxGetCurrentPage(doc) == 2);
    /* a break always appends after the last page */
    MoxPageBreak(doc);
    CHECK(MoxGetPageCount(doc) == 4 && MoxGetCurrentPage(doc) == 4);
    MoxCloseDoc(doc);
}

static void DefaultOutputRectangleAppliesFromTheNextPage(void)
{
    HMOXDOC doc = NewDocument();
    /* Changes only pages made later: the current page keeps top 200 and bottom 2770, the next one
       gets left 150, top 300 and bottom 2600, and page 1 shows its own margins again. */
    MoxSetDefOutRectSP(doc, 150, 300, 1950, 2600);
    CHECK(MoxGet(doc, MOX_OUT_BOTTOM) == 2770);
    CHECK(MoxGet(doc, MOX_OUT_TOP) == 200);
    MoxPageBreak(doc);
    CHECK(MoxGet(doc, MOX_OUT_BOTTOM) == 2600);
    CHECK(MoxGet(doc, MOX_OUT_LEFT) == 150);
    CHECK(MoxGet(doc, MOX_LAST_BOTTOM) == 300); /* the new page starts at its top margin */
    MoxGotoPage(doc, 1);
    CHECK(MoxGet(doc, MOX_OUT_BOTTOM) == 2770);
    MoxCloseDoc(doc);
}

/* The 200 margins stay when the paper changes: on A3 at 2970 by 4200 the output rectangle ends at
   2770 and 4000; an unknown code keeps the size, orientation 1 swaps width and height, and a later
   format keeps that orientation. */
static void PaperCodesAndOrientationSetThePageSize(void)
{
    HMOXDOC doc = NewDocument();
    MoxSetPageFormat(doc, -12, -12); /* A3 */
    CHECK(MoxGetPageWidth(doc) == 2970 && MoxGetPageHeight(doc) == 4200);
    CHECK(MoxGet(doc, MOX_OUT_RIGHT) == 2770 && MoxGet(doc, MOX_OUT_BOTTOM) == 4000);
    MoxSetPageFormat(doc, -500, -500); /* no such paper: the size stays */
    CHECK(MoxGetPageWidth(doc) == 2970 && MoxGetPageHeight(doc) == 4200);
    MoxSetPageOrientation(doc, 1);
    CHECK(MoxGetPageOrientation(doc) == 1);
    CHECK(MoxGetPageWidth(doc) == 4200 && MoxGetPageHeight(doc) == 2970);
    MoxSetPageFormat(doc, -1, -1); /* A4, landscape */
    CHECK(MoxGetPageWidth(doc) == 2970 && MoxGetPageHeight(doc) == 2100);
    MoxSetPageWidth(doc, 2000);
    CHECK(MoxGetPageWidth(doc) == 2000 && MoxGetPageHeight(doc) == 2100);
    MoxPageBreak(doc); /* new pages take the document's size and its margins */
    CHECK(MoxGetPageWidth(doc) == 2000 && MoxGetPageOrientation(doc) == 1);
    /* A page width of 2000 less the 200 margin puts the new page's right edge at 1800. */
    CHECK(MoxGet(doc, MOX_OUT_RIGHT) == 1800);
    MoxSetPaperBin(doc, 7);
    CHECK(MoxGetPaperBin(doc) == 7);
    MoxCloseDoc(doc);
}

/* Limits are clamped when set, a maximum of 10.0 to 6.0 and a minimum of 0.01 to 0.1, and each
   scale is then clamped into them; percent calls are the same scale in hundredths, so a 500
   maximum lets 480 through but cuts 5.5 to 5.0. */
static void ScaleLimitsAreKeptWithinTheirBounds(void)
{
    HMOXDOC doc = NewDocument();
    CHECK(MoxGetScale(doc) == 1.0);
    MoxSetMaxScale(doc, 10.0); /* stored as 6.0 */
    MoxSetScale(doc, 8.0);
    CHECK(MoxGetScale(doc) == 6.0);
    MoxSetMinScale(doc, 0.01); /* stored as 0.1 */
    MoxSetScale(doc, 0.05);
    CHECK(MoxGetScale(doc) == 0.1);
    MoxSetMaxScalePercent(doc, 500);
    MoxSetScalePercent(doc, 480);
    CHECK(MoxGetScalePercent(doc) == 480);
    MoxSetScale(doc, 5.5);
    CHECK(MoxGetScale(doc) == 5.0);
    MoxCloseDoc(doc);
}

/* A NULL name or a size of 0 leaves that part as it was; MoxGetFontName always returns the full
   length, cuts the name to the buffer with a terminator (Tim in four bytes) and with a NULL buffer
   only reports the length. */
static void SetFontChangesOnlyWhatIsGiven(void)
{
    HMOXDOC doc = NewDocument();
    char name[64];
    char cut[4];
    MoxSetFont(doc, NULL, 12);
    CHECK(MoxGetFontSize(doc) == 12);
    CHECK(MoxGetFontName(doc, name, sizeof name) == 5 && strcmp(name, "Arial") == 0);
    MoxSetFont(doc, "Times New Roman", 0);
    CHECK(MoxGetFontSize(doc) == 12);
    CHECK(MoxGetFontName(doc, name, sizeof name) == 15);
    CHECK(strcmp(name, "Times New Roman") == 0);
    CHECK(MoxGetFontName(doc, cut, sizeof cut) == 15 && strcmp(cut, "Tim") == 0);
    CHECK(MoxGetFontName(doc, NULL, 0) == 15);
    /* After the alignment come bold, underline, italic and strike-out, in the order the checks
       below read them back. */
    MoxSetFontAttr(doc, MOX_ALIGN_CENTER, 1, 1, 0, 1);
    CHECK(MoxGetTextAlignment(doc) == MOX_ALIGN_CENTER && MoxGetBold(doc) == 1);
    CHECK(MoxGetUnderline(doc) == 1 && MoxGetItalic(doc) == 0 && MoxGetStrikeOut(doc) == 1);
    MoxCloseDoc(doc);
}

/* A set is a numbered snapshot of pen and font; storing under a used number replaces it, and using
   a removed number leaves the current attributes alone. */
static void AttributeSetsStoreAndRestoreTheWholeBlock(void)
{
    HMOXDOC doc = NewDocument();
    MoxSetPen(doc, 7, 2, 0x0000FF);
    MoxSetFont(doc, "Courier New", 9);
    MoxStoreSet(doc, 42);
    MoxSetPenSize(doc, 1);
    MoxSetFont(doc, "Arial", 20);
    MoxUseSet(doc, 42);
    CHECK(MoxGetPenSize(doc) == 7 && MoxGetPenStyle(doc) == 2);
    CHECK(MoxGetPenColor(doc) == 0x0000FF && MoxGetFontSize(doc) == 9);
    MoxSetPenSize(doc, 4);
    MoxStoreSet(doc, 42); /* replaces the old set */
    MoxSetPenSize(doc, 1);
    MoxUseSet(doc, 42);
    CHECK(MoxGetPenSize(doc) == 4);
    MoxRemoveSet(doc, 42);
    MoxSetPenSize(doc, 1);
    MoxUseSet(doc, 42); /* gone: nothing happens */
    CHECK(MoxGetPenSize(doc) == 1);
    MoxNoPen(doc);
    /* MoxNoPen reads back as a pen size of 0. */
    CHECK(MoxGetPenSize(doc) == 0);
    MoxCloseDoc(doc);
}

/* MoxStorePos pushes the last position and MoxRestorePos pops it, so the newest comes back first;
   popping an empty stack leaves the position as it is. */
static void PositionStackRestoresNewestFirst(void)
{
    HMOXDOC doc = NewDocument();
    MoxBox(doc, 100, 100, 200, 200);
    MoxStorePos(doc);
    MoxBox(doc, 300, 300, 400, 400);
    MoxStorePos(doc);
    MoxBox(doc, 500, 500, 600, 600);
    MoxRestorePos(doc);
    CHECK(MoxGet(doc, MOX_LAST_BOTTOM) == 400);
    MoxRestorePos(doc);
    CHECK(MoxGet(doc, MOX_LAST_BOTTOM) == 200);
    MoxRestorePos(doc); /* empty: no effect */
    CHECK(MoxGet(doc, MOX_LAST_BOTTOM) == 200);
    MoxCloseDoc(doc);
}

/* Points need a polyline begun by MoxPolyLine, whose count is only a capacity and can be passed;
   the pen-up marker -1,0 is not counted, or the left edge would be -1 instead of 300. */
static void PolylinesGrowWithTheirDrawnPoints(void)
{
    HMOXDOC doc = NewDocument();
    MoxRect last;
    CHECK(MoxAddPolyPoint(doc, 10, 10) == 0); /* no polyline started */
    CHECK(MoxGetLastError(doc) == MOX_ERROR_ARGUMENT);
    CHECK(MoxPolyLine(doc, 2) == 1);
    CHECK(MoxGet(doc, MOX_LAST_BOTTOM) == 200); /* no point yet: the last position stays */
    CHECK(MoxAddPolyPoint(doc, 500, 700) == 1);
    CHECK(MoxAddPolyPoint(doc, -1, 0) == 1); /* pen up: not part of the rectangle */
    CHECK(MoxAddPolyPoint(doc, 300, 900) == 1);
    CHECK(MoxAddPolyPoint(doc, 800, 650) == 1); /* beyond the capacity it asked for */
    last = LastPosition(doc);
    CHECK_RECT(last, 300, 650, 800, 900);
    CHECK(MoxAddPolygonPoint(doc, 1, 1) == 0); /* the last object is no polygon */
    CHECK(MoxPolygon(doc, -1) == 0);
    MoxCloseDoc(doc);
}

/* Barcode calls succeed without effect: the barcode does not become the last object, every barcode
   getter reads 0 and no error is set. */
static void BarcodesAreAcceptedWithoutEffect(void)
{
    HMOXDOC doc = NewDocument();
    MoxBox(doc, 100, 100, 200, 200);
    MoxBarcode(doc, 500, 500, 900, 700, "4006381333931");
    MoxSetBarcodeParms(doc, 1, 2);
    MoxSetBarcodeAlignment(doc, 1);
    MoxSetBarcodeMainTextParms(doc, 1, 10);
    MoxSetBarcodeAddTextParms(doc, 1, 10);
    MoxSetBarcodeAutoChecksum(doc, 1);
    MoxSetBarcodeThinBar(doc, 3);
    MoxSetBarcodeThickBar(doc, 9);
    CHECK(MoxGet(doc, MOX_LAST_BOTTOM) == 200);
    CHECK(MoxGetBarcodeMainTextParms(doc) == 0 && MoxGetBarcodeAddTextParms(doc) == 0);
    CHECK(MoxGetBarcodeAlignment(doc) == 0 && MoxGetBarcodeAutoChecksum(doc) == 0);
    CHECK(MoxGetBarcodeThinBar(doc) == 0 && MoxGetBarcodeThickBar(doc) == 0);
    CHECK(MoxGetLastError(doc) == MOX_ERROR_NONE);
    MoxCloseDoc(doc);
}

/* MoxCloseDoc and MoxMapMessage accept NULL, and a pointer that is no document gives no window; a
   named message maps to a number at or above 0xC000, the same with or without a document and
   different per name, while other numbers pass through unchanged. */
static void HandlesAndMessagesOutsideADocument(void)
{
    int notADocument = 0;
    HMOXDOC doc = NewDocument();
    unsigned mapped = MoxMapMessage(NULL, MOX_MSG_AUTO_PAGE_BREAK);
    CHECK(MoxCloseDoc(NULL) == 1);
    CHECK(MoxGetWindowHandle((HMOXDOC)&notADocument) == NULL);
    CHECK(MoxGetWindowHandle(doc) == NULL); /* no preview window yet */
    CHECK(mapped >= 0xC000u);
    CHECK(MoxMapMessage(doc, MOX_MSG_AUTO_PAGE_BREAK) == mapped);
    CHECK(MoxMapMessage(NULL, MOX_MSG_HELP) != mapped);
    CHECK(MoxMapMessage(NULL, 1234) == 1234);
    MoxCloseDoc(doc);
}

/* Each failed file call returns 0 with its own error, argument for a NULL name, file-open for
   reading and file-create for writing; the failed read leaves the document at one page. */
static void FileErrorsAreReportedThroughTheLastError(void)
{
    HMOXDOC doc = NewDocument();
    CHECK(MoxWriteDoc(doc, NULL) == 0);
    CHECK(MoxGetLastError(doc) == MOX_ERROR_ARGUMENT);
    CHECK(MoxReadDoc(doc, "/nonexistent-folder/none.mox") == 0);
    CHECK(MoxGetLastError(doc) == MOX_ERROR_FILE_OPEN);
    CHECK(MoxWriteDoc(doc, "/nonexistent-folder/none.mox") == 0);
    CHECK(MoxGetLastError(doc) == MOX_ERROR_FILE_CREATE);
    CHECK(MoxGetPageCount(doc) == 1);
    CHECK(MoxOpenDocFile(NULL, "/nonexistent-folder/none.mox", "t", MOX_OPEN_READ_ONLY) == NULL);
    MoxCloseDoc(doc);
}

static void PackedBitmapsAreReadNoFurtherThanTheirBuffer(void)
{
    /* 1 x 1, 24 bits, one white pixel and its row padding: 40 + 4 bytes. */
    static const unsigned char dib[44] = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0,   0,   1,   0, 24,
                                          0,  0, 0, 0, 0, 4, 0, 0, 0, 0, 0,   0,   0,   0, 0,
                                          0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0};
    HMOXDOC doc = NewDocument();
    /* The whole buffer loads with no error. */
    MoxPictureDIBBuffer(doc, 100, 100, MOX_FREE, MOX_FREE, dib, sizeof dib, 0);
    CHECK(MoxGetLastError(doc) == MOX_ERROR_NONE);
    /* One byte short, the bitmap must be refused with MOX_ERROR_NO_PICTURE instead of being read
       past its end. */
    MoxPictureDIBBuffer(doc, 100, 100, MOX_FREE, MOX_FREE, dib, sizeof dib - 1, 0);
    CHECK(MoxGetLastError(doc) == MOX_ERROR_NO_PICTURE);
    /* Given only part of the buffer, the render call is expected to return 100 and set the same
       error. */
    CHECK(MoxRenderPictureDIBBuffer(doc, MOX_FREE, MOX_FREE, dib, 40, 0) == 100);
    CHECK(MoxGetLastError(doc) == MOX_ERROR_NO_PICTURE);
    MoxCloseDoc(doc);
}

/* Every check function runs even after failures, each on its own document; the exit code and final
   line report the total. */
int main(void)
{
    FreshDocumentIsOneA4PageWithTwentyMillimetreMargins();
    NegativeRightAndBottomAreWidthAndHeight();
    LineRectangleIsNormalisedBoundingBox();
    SpecialValuesResolveAgainstLastObjectAndMargins();
    SelectorsReadAndSetTheNamedEdgesOnly();
    RectangleFunctionsRefuseNullPointers();
    GotoPageClampsToExistingPages();
    DefaultOutputRectangleAppliesFromTheNextPage();
    PaperCodesAndOrientationSetThePageSize();
    ScaleLimitsAreKeptWithinTheirBounds();
    SetFontChangesOnlyWhatIsGiven();
    AttributeSetsStoreAndRestoreTheWholeBlock();
    PositionStackRestoresNewestFirst();
    PolylinesGrowWithTheirDrawnPoints();
    BarcodesAreAcceptedWithoutEffect();
    HandlesAndMessagesOutsideADocument();
    FileErrorsAreReportedThroughTheLastError();
    PackedBitmapsAreReadNoFurtherThanTheirBuffer();
    if (g_failures != 0) {
        fprintf(stderr, "%d check(s) failed\n", g_failures);
        return 1;
    }
    printf("all checks passed\n");
    return 0;
}
