// The report builder: header, footer band, query table or item sections, page footers.
#include "reports/DovaneReport.h"

#include "platform/ReplaceFile.h"
#include "query/DovaneView.h"
#include "reports/PDFExport.h"
#include "store/Formats.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace {

// Fill colours for grey and white cells, the text colour, and the point sizes of the title, body
// text and item headlines.
constexpr MoxColor kLightGrey = 0xE6E6E6;
constexpr MoxColor kWhite = 0xFFFFFF;
constexpr MoxColor kBlack = 0x000000;
constexpr int kTitlePoints = 16;
constexpr int kBodyPoints = 10;
constexpr int kHeadlinePoints = 12;
// A column squeezed by content wider than the page keeps at least this width (0.1 mm), so that
// its cells never turn inside out.
constexpr int32_t kNarrowestColumn = 10;

// A format must take exactly one int; text longer than the 64-byte buffer is cut off by snprintf.
std::string WithNumber(const char* format, int number)
{
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

std::string WithText(const std::string& format, const std::string& text)
{
    // Only the first "%s" is replaced; a format without one comes back unchanged.
    std::string result = format;
    if (const size_t at = result.find("%s"); at != std::string::npos)
        result.replace(at, 2, text);
    return result;
}

// Why the engine could not write a report file.
std::string WriteErrorText(int error)
{
    switch (error) {
    case MOX_ERROR_FILE_CREATE: return "The file cannot be created.";
    case MOX_ERROR_FILE_IN_USE: return "The file is in use.";
    case MOX_ERROR_FILE_OPEN:
    // Open and read failures are both reported with the same text.
    case MOX_ERROR_FILE_READ: return "The existing file is not a report file that can be added to.";
    case MOX_ERROR_FILE_WRITE: return "Writing the file failed.";
    // Any other code is shown by number: error 42 gives "The print engine reported error 42.".
    default: return "The print engine reported error " + std::to_string(error) + ".";
    }
}

AutomationDate TodayInUniversalTime()
{
    // The print date is today's date in UTC, taken once when the report object is made.
    return AutomationDate::FromQDate(QDateTime::currentDateTimeUtc().date());
}

}  // namespace

std::string EngineText(const std::string& text)
{
    // Only a leading '[' is doubled: "[draft]" becomes "[[draft]", "a[b]" stays as it is, and an
    // empty text stays empty.
    return !text.empty() && text.front() == '[' ? "[" + text : text;
}

CDovaneReport::CDovaneReport(ReportKind kind, const CDovaneView& list, HMOXWND host)
    : kind_(list.IsEmpty() ? ReportKind::Query : kind), list_(list), host_(host),
      printDate_(TodayInUniversalTime())
{}

CDovaneReport::~CDovaneReport() { CloseDocument(); }

void CDovaneReport::SetPermutation(int number, const std::string& name)
{
    permutationNumber_ = number;
    permutationName_ = name;
}

std::string CDovaneReport::Title() const
{
    if (list_.IsEmpty())
        return {};
    return kind_ == ReportKind::Query ? kQueryReportTitle + queryName_
                                      : std::string(kItemReportTitle);
}

HMOXDOC CDovaneReport::ReleaseDocument()
{
    // Ownership passes to the caller: with doc_ null, neither the destructor nor a later Build
    // closes it.
    HMOXDOC doc = doc_;
    doc_ = nullptr;
    return doc;
}

void CDovaneReport::CloseDocument()
{
    if (doc_)
        MoxCloseDoc(doc_);
    doc_ = nullptr;
}

// ---- Building ---------------------------------------------------------------------------------------

bool CDovaneReport::Build()
{
    // A second Build drops the earlier document first, and the measuring cache is cleared since
    // its sizes were taken in that document.
    CloseDocument();
    measured_.clear();
    doc_ = MoxOpenDoc(host_, Title().c_str(), kBuiltReportFlags);
    if (!doc_)
        return false;
    MoxSetFont(doc_, kReportFontName, kBodyPoints);
    MoxGetOutRect(doc_, &out_);
    // Order matters: the header sets y_ below its box, the footer band then lowers the body's
    // bottom limit, and the page footers come last because they need the final page count.
    DrawHeader();
    ReserveFooterBand();
    // DrawHeader leaves centred bold text set, so both are reset before the body.
    MoxSetTextAlignment(doc_, MOX_ALIGN_LEFT);
    MoxSetBold(doc_, 0);
    if (kind_ == ReportKind::Query)
        DrawQueryTable();
    else
        DrawItemSections();
    DrawPageFooters();
    return true;
}

CDovaneReport::Size CDovaneReport::Measure(const std::string& text)
{
    // Each measurement renders the engine-ready text at the output rectangle's top left and reads
    // back that render's width and height.
    MoxRenderPrintBox(doc_, out_.left, out_.top, EngineText(text).c_str());
    return {MoxGet(doc_, MOX_RENDER_WIDTH), MoxGet(doc_, MOX_RENDER_HEIGHT)};
}

// Cells of one table share their font, so a text repeated down a column is measured once.
CDovaneReport::Size CDovaneReport::MeasureCached(const std::string& text)
{
    // measured_ is keyed by the raw text; a hit skips the engine entirely.
    const auto known = measured_.find(text);
    if (known != measured_.end())
        return known->second;
    const Size size = Measure(text);
    measured_.emplace(text, size);
    return size;
}

void CDovaneReport::SetFill(MoxColor colour) { MoxSetBkgColor(doc_, colour); }

std::string CDovaneReport::InformationText() const
{
    std::string text = "\n";
    // Only a query report carries the permutation number; with or without a name, one blank line
    // precedes the producer line.
    if (kind_ == ReportKind::Query)
        text += WithNumber(kPermutationNumberText, permutationNumber_) + "\n";
    if (!permutationName_.empty())
        text += WithText(kPermutationNameText, permutationName_) + "\n\n";
    else
        text += "\n";
    return text + kProducedByText + ": " + ownerName_;
}

void CDovaneReport::DrawHeader()
{
    const int32_t left = out_.left, top = out_.top, right = out_.right;
    MoxSetBkgMode(doc_, MOX_BKG_OPAQUE);
    SetFill(kLightGrey);
    // The title passes through EngineText; the information text does not.
    const std::string title = EngineText(Title());
    MoxSetFont(doc_, nullptr, kTitlePoints);
    // Both texts are rendered first so that their heights can size the grey box before anything is
    // written into it.
    MoxRenderWrite(doc_, left, top, MOX_FREE, MOX_FREE, title.c_str());
    const int32_t titleHeight = MoxGet(doc_, MOX_RENDER_HEIGHT);
    const std::string information = InformationText();
    MoxSetFont(doc_, nullptr, kBodyPoints);
    MoxSetBold(doc_, 0);
    MoxRenderWrite(doc_, left, top, MOX_FREE, MOX_FREE, information.c_str());
    const int32_t informationHeight = MoxGet(doc_, MOX_RENDER_HEIGHT);

    // The box is 20 units taller than the two texts, matching the 10-unit inset of the text at its
    // top.
    MoxBox(doc_, left, top, right, top + titleHeight + informationHeight + 20);
    MoxSetFont(doc_, nullptr, kTitlePoints);
    MoxSetTextAlignment(doc_, MOX_ALIGN_CENTER);
    MoxSetBold(doc_, 1);
    MoxSetTextColor(doc_, kBlack);
    // Texts are inset by the pen size on each side, so they stay inside the box's border.
    const int32_t pen = MoxGetPenSize(doc_);
    MoxWrite(doc_, left + pen, top + 10, right - pen, top + 10 + titleHeight + informationHeight,
             title.c_str());
    MoxSetFont(doc_, nullptr, kBodyPoints);
    MoxSetBold(doc_, 0);
    MoxWrite(doc_, left + pen, top + 10 + titleHeight, right - pen,
             top + titleHeight + informationHeight + 10, information.c_str());
    // One title height of space below the box.
    y_ = top + titleHeight + informationHeight + 20 + titleHeight;
}

// The page footers' band at the bottom of every page is kept free of the body.
void CDovaneReport::ReserveFooterBand()
{
    // The page number text is rendered only for its height; the footer band is that height plus 10
    // units.
    MoxRenderPrint(doc_, out_.left, out_.top, kPageNumberText);
    const int32_t height = MoxGet(doc_, MOX_RENDER_HEIGHT);
    // The full bottom is kept in outputBottom_ so that DrawPageFooters can write below the body's
    // new limit.
    outputBottom_ = MoxGet(doc_, MOX_OUT_BOTTOM);
    const int32_t bodyBottom = outputBottom_ - height - 10;
    MoxSet(doc_, MOX_OUT_BOTTOM, bodyBottom);
    // The lowered bottom is set both on the current output and as the default output rectangle.
    MoxSetDefOutRectSP(doc_, out_.left, out_.top, out_.right, bodyBottom);
}

void CDovaneReport::DrawPageFooters()
{
    MoxSetFont(doc_, nullptr, kBodyPoints);
    MoxSetBold(doc_, 0);
    MoxSetTextAlignment(doc_, MOX_ALIGN_LEFT);
    MoxSetBkgMode(doc_, MOX_BKG_TRANSPARENT);
    // The full bottom is restored before the footers are written, since they lie in the band below
    // the body.
    MoxSet(doc_, MOX_OUT_BOTTOM, outputBottom_);
    const int32_t left = out_.left, right = out_.right, bottom = outputBottom_;
    const std::string printedOn = kPrintedOnText + FormatShortDate(printDate_);
    const int pages = MoxGetPageCount(doc_);
    // Pages are counted from 1, and kPageNumberText takes the page and then the total, as in page
    // 2 of 5.
    for (int page = 1; page <= pages; ++page) {
        MoxGotoPage(doc_, page);
        // Both texts lie in the band below the body's output rectangle: without limits, so that
        // neither of them breaks the page.
        const int mode = MoxGetAutoBreak(doc_);
        MoxSetAutoBreak(doc_, MOX_AUTOBREAK_NO_LIMITS);
        char pageText[64];
        std::snprintf(pageText, sizeof pageText, kPageNumberText, page, pages);
        MoxRenderPrint(doc_, left, out_.top, pageText);
        const int32_t pageWidth = MoxGet(doc_, MOX_RENDER_WIDTH),
                      pageHeight = MoxGet(doc_, MOX_RENDER_HEIGHT);
        // The page number sits at the band's bottom left and the print date at its bottom right,
        // each box as wide and high as its own render.
        MoxWrite(doc_, left, bottom - pageHeight, left + pageWidth, bottom, pageText);
        MoxRenderPrint(doc_, left, out_.top, printedOn.c_str());
        const int32_t dateWidth = MoxGet(doc_, MOX_RENDER_WIDTH),
                      dateHeight = MoxGet(doc_, MOX_RENDER_HEIGHT);
        MoxWrite(doc_, right - dateWidth, bottom - dateHeight, right, bottom, printedOn.c_str());
        // The saved break mode is restored on each page before the dividing line is drawn 10 units
        // above the date.
        MoxSetAutoBreak(doc_, mode);
        MoxLine(doc_, left, bottom - dateHeight - 10, right, bottom - dateHeight - 10);
    }
}

void CDovaneReport::MakeRoom(int32_t height)
{
    const int32_t top = MoxGet(doc_, MOX_OUT_TOP);
    // A break happens only when the row would pass the bottom and y_ is below the top: with bottom
    // 2700, y_ 2650 and height 80 the row moves to a new page, but a row taller than a page
    // written at the top never breaks again.
    if (y_ + height <= MoxGet(doc_, MOX_OUT_BOTTOM) || y_ <= top)
        return;
    MoxPageBreak(doc_);
    y_ = MoxGet(doc_, MOX_OUT_TOP);
}

// One row of framed cells from the left edge, each `height` high; y moves to its bottom.
void CDovaneReport::WriteRow(const std::vector<std::string>& texts,
                             const std::vector<int32_t>& widths, int32_t height)
{
    MakeRoom(height);
    int32_t x = out_.left;
    for (size_t i = 0; i < texts.size(); ++i) {
        // widths needs at least as many entries as texts; the cells are framed boxes placed side
        // by side from the left edge.
        MoxWriteBox(doc_, x, y_, x + widths[i], y_ + height, EngineText(texts[i]).c_str());
        x += widths[i];
    }
    // y_ takes the bottom the engine reports for the last box instead of adding height itself.
    y_ = MoxGet(doc_, MOX_LAST_BOTTOM);
}

// ---- The query table -----------------------------------------------------------------------------------

// The list's columns in display order, without the check box column.
std::vector<int> CDovaneReport::PrintedColumns() const
{
    std::vector<int> columns;
    const std::vector<int>& order = list_.ColumnOrder();
    // The stored order is used only when it names every column; otherwise columns 1 to the last
    // follow their model order.
    if (int(order.size()) == list_.ColumnCount()) {
        for (int column : order) {
            if (column != 0)
                columns.push_back(column);
        }
    } else {
        for (int column = 1; column < list_.ColumnCount(); ++column)
            columns.push_back(column);
    }
    return columns;
}

void CDovaneReport::DrawQueryTable()
{
    const std::vector<int> columns = PrintedColumns();
    // A list holding only the check box column prints no table.
    if (columns.empty())
        return;
    MoxSetFont(doc_, nullptr, kBodyPoints);
    MoxSetBold(doc_, 0);
    const size_t count = columns.size();
    std::vector<std::string> texts(count);
    std::vector<int32_t> widths(count, 0);
    // One height serves every row: that of the tallest title or cell.
    int32_t height = 0;
    for (size_t i = 0; i < count; ++i) {
        texts[i] = list_.Column(columns[i]).title;
        // Titles are measured directly and cell texts through the cache, since cell texts repeat
        // down a column.
        const Size size = Measure(texts[i]);
        widths[i] = size.width;
        height = std::max(height, size.height);
    }
    for (int row = 0; row < list_.RowCount(); ++row) {
        for (size_t i = 0; i < count; ++i) {
            const Size size = MeasureCached(list_.CellText(row, columns[i]));
            widths[i] = std::max(widths[i], size.width);
            height = std::max(height, size.height);
        }
    }
    // The page width left over (or missing) is shared out evenly.
    int32_t total = 0;
    for (int32_t width : widths)
        total += width;
    // Example: output 1800 wide and columns of 600, 700 and 800 total 2100, so share is (1800 -
    // 2100) / 3 = -100, giving 500, 600 and 700; a column under 110 would drop to the 10-unit
    // floor.
    const int32_t share = (out_.right - out_.left - total) / int32_t(count);
    for (int32_t& width : widths)
        width = std::max(width + share, kNarrowestColumn);

    // The title row is grey and the body rows white, all of the same height.
    SetFill(kLightGrey);
    WriteRow(texts, widths, height);
    SetFill(kWhite);
    for (int row = 0; row < list_.RowCount(); ++row) {
        for (size_t i = 0; i < count; ++i)
            texts[i] = list_.CellText(row, columns[i]);
        WriteRow(texts, widths, height);
    }
}

// ---- The item sections ----------------------------------------------------------------------------------

void CDovaneReport::DrawItemSections()
{
    if (!items_)
        return;
    bool first = true;
    for (int row = 0; row < list_.RowCount(); ++row) {
        // Footer rows are never printed, unchecked rows only when allItems_ is set, and an item
        // ReadItem cannot read is skipped without a page.
        if ((!allItems_ && !list_.IsChecked(row)) || list_.IsFooterRow(row))
            continue;
        ReportItem item;
        if (!items_->ReadItem(list_.ItemData(row), item))
            continue;
        // Each printed item after the first starts on a new page; the first follows the header on
        // the same page.
        if (!first) {
            MoxPageBreak(doc_);
            y_ = MoxGet(doc_, MOX_OUT_TOP);
        }
        first = false;
        DrawItem(item);
    }
}

void CDovaneReport::DrawItem(const ReportItem& item)
{
    const int32_t left = out_.left, right = out_.right;
    // Headline.
    MoxSetFont(doc_, nullptr, kHeadlinePoints);
    MoxSetBold(doc_, 1);
    SetFill(kWhite);
    const Size headline = Measure(item.identifier);
    MakeRoom(headline.height);
    // The headline spans the output width; MakeRoom moves it to a new page when its height no
    // longer fits.
    MoxWrite(doc_, left, y_, right, y_ + headline.height, EngineText(item.identifier).c_str());
    y_ = MoxGet(doc_, MOX_LAST_BOTTOM);

    MoxSetFont(doc_, nullptr, kBodyPoints);
    DrawValuesTable(item);

    // Note: the text's own height, or the heading's for an empty note, and as much space again.
    const int32_t noteHeading = DrawHeading(kNoteHeading);
    int32_t noteHeight = noteHeading;
    if (!item.note.empty()) {
        // The note is rendered at the page top only to learn its wrapped height; its framed box is
        // then written at y_.
        MoxRenderWriteBox(doc_, left, out_.top, right, MOX_FREE, EngineText(item.note).c_str());
        noteHeight = MoxGet(doc_, MOX_RENDER_HEIGHT);
    }
    DrawFramedText(item.note, noteHeight);
    y_ += noteHeight;

    // Links: one line per linked item, then one line of space.
    const int32_t linksHeading = DrawHeading(kLinksHeading);
    int32_t lineHeight = linksHeading;
    // Without links one empty framed line still stands under the heading.
    if (item.links.empty())
        DrawFramedText({}, lineHeight);
    for (const std::string& link : item.links) {
        // Each link's line is at least the heading's height, and the last line's height also sets
        // the space after the list.
        lineHeight = std::max(Measure(link).height, linksHeading);
        DrawFramedText(link, lineHeight);
    }
    y_ += lineHeight;

    // Description: its own height when it fits on the rest of the page, else it flows on.
    const int32_t descriptionHeading = DrawHeading(kDescriptionHeading);
    if (item.description.empty()) {
        DrawFramedText({}, descriptionHeading);
        return;
    }
    const std::string description = EngineText(item.description);
    // A zero answer from rendering gives the box exactly the measured height; any other answer
    // leaves the height free so the text continues onto the following pages.
    if (MoxRenderWriteBox(doc_, left, y_, right, MOX_FREE, description.c_str()) == 0) {
        const int32_t height = MoxGet(doc_, MOX_RENDER_HEIGHT);
        MoxWriteBox(doc_, left, y_, right, y_ + height, description.c_str());
    } else {
        MoxWriteBox(doc_, left, y_, right, MOX_FREE, description.c_str());
    }
    y_ = MoxGet(doc_, MOX_LAST_BOTTOM);
}

void CDovaneReport::DrawValuesTable(const ReportItem& item)
{
    MoxSetBold(doc_, 1);
    // The headings are measured in bold because they are written in bold.
    const Size parameterHeading = Measure(kParameterHeading);
    const Size valueHeading = Measure(kValueHeading);
    MoxSetBold(doc_, 0);
    std::vector<int32_t> widths = {parameterHeading.width, valueHeading.width};
    int32_t height = std::max(parameterHeading.height, valueHeading.height);
    for (const ReportItem::Value& value : item.values) {
        const Size name = Measure(value.parameter);
        const Size text = Measure(value.text);
        widths[0] = std::max(widths[0], name.width);
        widths[1] = std::max(widths[1], text.width);
        height = std::max({height, name.height, text.height});
    }
    // The leftover or missing width is split equally between the two columns, each kept at least
    // kNarrowestColumn.
    const int32_t share = (out_.right - out_.left - widths[0] - widths[1]) / 2;
    for (int32_t& width : widths)
        width = std::max(width + share, kNarrowestColumn);

    MoxSetBold(doc_, 1);
    SetFill(kLightGrey);
    WriteRow({kParameterHeading, kValueHeading}, widths, height);
    MoxSetBold(doc_, 0);
    SetFill(kWhite);
    for (const ReportItem::Value& value : item.values)
        WriteRow({value.parameter, value.text}, widths, height);
    // One row height of space follows the table before the note heading.
    y_ += height;
}

// A section heading in bold on grey across the output width; answers its height.
int32_t CDovaneReport::DrawHeading(const char* heading)
{
    MoxSetBold(doc_, 1);
    const int32_t height = Measure(heading).height;
    SetFill(kLightGrey);
    // The heading is a single cell spanning the whole output width.
    WriteRow({heading}, {out_.right - out_.left}, height);
    MoxSetBold(doc_, 0);
    SetFill(kWhite);
    return height;
}

void CDovaneReport::DrawFramedText(const std::string& text, int32_t height)
{
    WriteRow({text}, {out_.right - out_.left}, height);
}

// ---- Saving -------------------------------------------------------------------------------------------

bool CDovaneReport::SaveAs(const std::string& path, std::string& replaceError,
                           std::string& writeError)
{
    replaceError.clear();
    writeError.clear();
    // A report never built, or already saved, has no document.
    if (!doc_) {
        writeError = kReportNotCreatedText;
        return false;
    }
    // The engine adds its pages to a report file that exists, so it writes into an empty
    // temporary file, which then takes the old report's place: the old report stays until the
    // new one is complete.
    const bool existed = ::access(path.c_str(), F_OK) == 0;
    bool engineRan = false;
    int engineError = MOX_ERROR_NONE;
    std::string failure;
    const bool written = ReplaceFileByName(
        path,
        [&](const std::string& scratch, std::string&) {
            engineRan = true;
            // A return of 1 counts as success; any other return records the engine's last error.
            if (MoxWriteDoc(doc_, scratch.c_str()) == 1)
                return true;
            engineError = MoxGetLastError(doc_);
            return false;
        },
        failure);
    // An engine error takes precedence; without one, engineRan tells a failure after the engine
    // wrote from one before it ran, the latter reported as the file not being created.
    if (!written && engineError != MOX_ERROR_NONE) {
        writeError = WriteErrorText(engineError);
    } else if (!written) {
        // The system's text when the old file cannot be replaced, as when it cannot be deleted.
        if (existed)
            replaceError = failure;
        writeError = WriteErrorText(engineRan ? MOX_ERROR_FILE_WRITE : MOX_ERROR_FILE_CREATE);
    }
    // The document is closed whether or not the save worked, so a second SaveAs answers
    // kReportNotCreatedText.
    CloseDocument();
    return written;
}
