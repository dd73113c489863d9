/*
 * Implements the document on top of a page store, which is backed by a MoxDocFile or holds pages
 * in memory only. A process-wide set of pointers records which documents are open. Header fields
 * travel between the document and a MoxFileHeader through StoreFileHeaderFields and
 * TakeFileHeaderFields. Writing builds the new report in a scratch file: the old content is copied
 * first, then AppendPagesTo adds the pages, and ReplaceFileByName swaps the file in. Reading loads
 * every page of the report before appending any of them. The preview's zoom rules close the file.
 */
#include "moxprint/core/MoxDocument.h"

#include "moxprint/core/MoxFailure.h"
#include "moxprint/core/PaperSizeTable.h"
#include "moxprint/core/SpecialValues.h"
#include "platform/ReplaceFile.h"
#include "platform/WaitCursor.h"
#include "platform/WindowMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A function-local static, so it is built on first use; it holds pointers only and owns no
// document.
std::set<const MoxDocument*>& OpenDocuments()
{
    static std::set<const MoxDocument*> documents;
    return documents;
}

// The geometry version 0 pages of a file take from its header.
MoxPageGeometry GeometryOf(const MoxFileHeader& header)
{
    MoxPageGeometry geometry;
    geometry.width = header.pageWidth;
    geometry.height = header.pageHeight;
    // Only version 0 headers carry an orientation; for any later version this geometry is
    // portrait.
    geometry.landscape = header.version == 0 && (header.pageFlags & kV0LandscapeFlag) != 0;
    geometry.outRect = header.defaultOutRect;
    return geometry;
}

// Bit 0 of the document value survives a copy only where both sides have it.
uint32_t MergedDocumentValue(uint32_t copied, uint32_t kept)
{
    // The upper bits come from `copied`. Example: copied 0x5 with kept 0x4 gives 0x4, and copied
    // 0x5 with kept 0x1 gives 0x5.
    return (copied & ~1u) | (copied & kept & 1u);
}

std::string WithPageNumber(std::string text, int page)
{
    // Only the first "@PAGE" is replaced; 5 is its length. "Page @PAGE" on page 3 gives "Page 3".
    const size_t field = text.find("@PAGE");
    if (field != std::string::npos)
        text.replace(field, 5, std::to_string(page));
    return text;
}

// Whether `path` names a plain file (links followed): a report file whose pages stay in front
// of the new ones. Nothing else (a pipe, a device) has pages to keep.
bool IsPlainFile(const std::string& path)
{
    // stat follows links, so a link to a regular file counts as plain; a missing path fails stat
    // and gives false, so a new report is written.
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Copies the old report file at `path` into the empty scratch file that replaces it. The old
// file must not be in use by a document (of this or another process).
void CopyOldContent(const std::string& path, const std::string& scratchPath)
{
    QFile old(QString::fromStdString(path));
    if (!old.open(QIODevice::ReadOnly))
        Fail(MOX_ERROR_FILE_OPEN);
    // A shared, non-blocking lock fails with EWOULDBLOCK only while an exclusive lock is held; any
    // other flock error lets the copy go ahead. The lock ends when `old` closes on return.
    if (::flock(old.handle(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        Fail(MOX_ERROR_FILE_IN_USE);
    QFile scratch(QString::fromStdString(scratchPath));
    if (!scratch.open(QIODevice::WriteOnly))
        Fail(MOX_ERROR_FILE_WRITE);
    char buffer[64 * 1024];
    for (;;) {
        // Copies until read returns 0 at the end of the file; a short write fails at once.
        const qint64 got = old.read(buffer, sizeof buffer);
        if (got < 0)
            Fail(MOX_ERROR_FILE_READ);
        if (got == 0)
            break;
        if (scratch.write(buffer, got) != got)
            Fail(MOX_ERROR_FILE_WRITE);
    }
    // The explicit flush reports a write error, which closing in the destructor could not.
    if (!scratch.flush())
        Fail(MOX_ERROR_FILE_WRITE);
}

}  // namespace

// ---- Life --------------------------------------------------------------------------------------

MoxDocument::MoxDocument(QWidget* host, const char* file, const char* title, uint32_t flags)
    : openFlags(flags), hostWindow(host), title(title ? title : "")
{
    RegisterHostMessages();
    if (file && *file) {
        // A failing Open throws before `pages` is set or the document is registered.
        auto documentFile =
            MoxDocFile::Open(file, (flags & MOX_OPEN_READ_ONLY) != 0, FileHeaderFields());
        // For an existing file its header replaces the defaults before NewPageGeometry is taken,
        // so the store's new pages use the file's size.
        TakeFileHeaderFields(documentFile->Header());
        pages = std::make_unique<MoxPageStore>(std::move(documentFile), NewPageGeometry());
        device.jobName = file;
    } else {
        pages = std::make_unique<MoxPageStore>(std::make_unique<MoxPage>(NewPageGeometry()));
    }
    mail.attachments.push_back({});  // the document itself comes first
    mail.documentAttached = true;
    // Registered last, so a constructor that throws never leaves its pointer in the set.
    OpenDocuments().insert(this);
}

MoxDocument::~MoxDocument()
{
    WaitCursor wait;
    // Erased first, so IsOpen already reports false while the file is being closed.
    OpenDocuments().erase(this);
    try {
        if (MoxDocFile* file = pages->File()) {
            // The document's current fields go into the file header before Close writes it.
            StoreFileHeaderFields(file->Header());
            pages->Close();
        }
    } catch (...) {
        // Nobody is left to tell; the pages stored so far stay in the file.
    }
}

bool MoxDocument::IsOpen(const MoxDocument* document)
{
    return OpenDocuments().count(document) != 0;
}

// ---- Pages -------------------------------------------------------------------------------------

MoxPageGeometry MoxDocument::NewPageGeometry() const
{
    return MoxPageGeometry{pageWidth, pageHeight, landscape, paperBin, defaultOutRect};
}

MoxRect MoxDocument::Resolve(const MoxRect& requested)
{
    return ResolveRect(requested, CurrentPage());
}

MoxObject& MoxDocument::InsertObject(std::unique_ptr<MoxObject> object)
{
    return CurrentPage().Add(std::move(object));
}

void MoxDocument::PageBreak()
{
    // Moving to the last page first places the appended page after all others, whatever page was
    // current.
    GotoPage(PageCount());
    pages->Append(std::make_unique<MoxPage>(NewPageGeometry()));
    PlaceHeaderAndFooter();
    CurrentPage().ResetLastPosition();
    if (preview)
        preview->Refresh();
}

// std::clamp needs PageCount() to be at least 1. Example: 0 gives page 1, and 9 with 5 pages gives
// page 5.
void MoxDocument::GotoPage(int number) { pages->Goto(std::clamp(number, 1, PageCount())); }

void MoxDocument::AutoPageBreak()
{
    // Below the last page, the existing next page is reused as it is, and no header or footer is
    // placed on it again.
    if (pages->IsLast())
        PageBreak();
    else
        GotoPage(CurrentPageNumber() + 1);
    // The message goes out after the new page is current, so the host sees the page that follows.
    SendHostMessage(MoxMessage::AutoPageBreak, 0);
}

void MoxDocument::PlaceRunningText(const MoxRunningText& running)
{
    if (!running.prepared)
        return;
    // Each page gets its own copy of the prepared object, with the rectangle and attributes it had
    // when it was defined.
    auto object = std::make_unique<MoxTextObject>(*running.prepared);
    object->text = WithPageNumber(running.text, CurrentPageNumber());
    MoxPage& page = CurrentPage();
    // Add moves the last-position rectangle to this object; restoring it keeps flowing text where
    // it was.
    const MoxRect lastPosition = page.lastRect;
    page.Add(std::move(object));
    page.lastRect = lastPosition;
}

void MoxDocument::PlaceHeaderAndFooter()
{
    if (header)
        PlaceRunningText(*header);
    if (footer)
        PlaceRunningText(*footer);
}

void MoxDocument::ApplyPageSize(int32_t width, int32_t height)
{
    // When both values are negative, `width` is a paper-size code; an unknown code changes
    // nothing. When only one value is negative, that dimension keeps its old value.
    if (width < 0 && height < 0) {
        const auto paper = FindPaperSize(width);
        if (!paper)
            return;
        width = paper->width;
        height = paper->height;
        if (landscape)
            std::swap(width, height);
    }
    if (width >= 0)
        pageWidth = width;
    if (height >= 0)
        pageHeight = height;
    MoxPage& page = CurrentPage();
    // The margins are taken from the old size. Example: width 2100 with right 1900 gives a margin
    // of 200; at width 2970 the right edge becomes 2770. Left and top stay where they are.
    const int32_t rightMargin = WrapSub(page.width, page.outRect.right);
    const int32_t bottomMargin = WrapSub(page.height, page.outRect.bottom);
    page.width = pageWidth;
    page.height = pageHeight;
    page.outRect.right = WrapSub(page.width, rightMargin);
    page.outRect.bottom = WrapSub(page.height, bottomMargin);
    defaultOutRect = page.outRect;
    if (preview)
        preview->Refresh();
}

void MoxDocument::SetLandscape(bool on)
{
    if (on != landscape) {
        // `landscape` is set before the call, so a paper-code swap inside would already use the
        // new orientation; here both values are non-negative and are taken directly.
        landscape = on;
        ApplyPageSize(pageHeight, pageWidth);
    }
    // Applied even when the orientation is unchanged.
    CurrentPage().SetLandscape(on);
}

// ---- Host window -------------------------------------------------------------------------------

unsigned MoxDocument::MessageNumber(MoxMessage message) const
{
    if (openFlags & MOX_OPEN_FIXED_MESSAGES)
        return FixedMessageNumber(message);
    return RegisteredMessageNumber(message);
}

intptr_t MoxDocument::SendHostMessage(MoxMessage message, uintptr_t wParam)
{
    if (!hostWindow)
        return 0;
    // lParam carries the document pointer, so a host with several documents can tell which one
    // sent the message.
    return SendWindowMessage(hostWindow, MessageNumber(message), wParam,
                             reinterpret_cast<intptr_t>(this));
}

void MoxDocument::PostHostMessage(MoxMessage message, uintptr_t wParam)
{
    if (hostWindow)
        PostWindowMessage(hostWindow, MessageNumber(message), wParam,
                          reinterpret_cast<intptr_t>(this));
}

// ---- Report files ------------------------------------------------------------------------------

MoxFileHeader MoxDocument::FileHeaderFields() const
{
    // Starts from a default header (version 3, level 1000, no pages); version, page counts,
    // offsets and level keep those defaults.
    MoxFileHeader header;
    StoreFileHeaderFields(header);
    return header;
}

void MoxDocument::StoreFileHeaderFields(MoxFileHeader& header) const
{
    header.defaultOutRect = defaultOutRect;
    header.pageWidth = pageWidth;
    header.pageHeight = pageHeight;
    // Bit 13 is set or cleared, and the other flag bits stay as they are; newer versions store no
    // orientation here.
    if (header.version == 0)
        header.pageFlags = landscape ? (header.pageFlags | kV0LandscapeFlag)
                                     : (header.pageFlags & ~kV0LandscapeFlag);
    header.gradientPrintMode = options.gradientPrintMode;
    header.gradientPrintColor = options.gradientPrintSolidColor;
    header.previewControl = options.previewControl;
    header.mouseScaling = options.mouseScaling;
    header.pageScrollerTracking = options.pageScrollerTracking;
    header.previewWithScrollers = options.previewWithScrollers;
    header.paperView = options.paperView;
    header.printPosMode = options.printPosMode;
    header.printOffsetX = options.printOffsetX;
    header.printOffsetY = options.printOffsetY;
    header.documentValue = documentValue;
}

void MoxDocument::TakeFileHeaderFields(const MoxFileHeader& header)
{
    defaultOutRect = header.defaultOutRect;
    pageWidth = header.pageWidth;
    pageHeight = header.pageHeight;
    if (header.version == 0)
        landscape = (header.pageFlags & kV0LandscapeFlag) != 0;
    level = header.level;
    options.gradientPrintMode = header.gradientPrintMode;
    options.gradientPrintSolidColor = header.gradientPrintColor;
    // Only the low 8 bits of the header value are kept.
    options.previewControl = uint8_t(header.previewControl);
    options.mouseScaling = header.mouseScaling;
    options.pageScrollerTracking = header.pageScrollerTracking;
    options.previewWithScrollers = header.previewWithScrollers;
    options.paperView = header.paperView;
    options.printPosMode = header.printPosMode;
    options.printOffsetX = header.printOffsetX;
    options.printOffsetY = header.printOffsetY;
    documentValue = header.documentValue;
}

void MoxDocument::WriteToFile(const std::string& path)
{
    WaitCursor wait;
    // The new content is built in a scratch file (with a copy of the old report's pages first)
    // that replaces the file only when complete, so a failed write leaves the old file as it
    // was. A failure inside passes through as the engine's own error.
    const bool addToOldPages = IsPlainFile(path);
    // `built` is set only after AppendPagesTo returns, so a failed replacement reports a write
    // error after building and a create error before it.
    bool built = false;
    std::string failure;
    const bool replaced = ReplaceFileByName(
        path,
        [&](const std::string& scratch, std::string&) {
            if (addToOldPages)
                CopyOldContent(path, scratch);
            AppendPagesTo(scratch);
            built = true;
            return true;
        },
        failure);
    if (!replaced)
        Fail(built ? MOX_ERROR_FILE_WRITE : MOX_ERROR_FILE_CREATE);
}

void MoxDocument::AppendPagesTo(const std::string& path)
{
    // A file that already exists keeps its own header; FileHeaderFields is used only when the file
    // is new.
    auto file = MoxDocFile::Open(path, false, FileHeaderFields());
    // Pages are made with the target's geometry, since version 0 pages take it from their file's
    // header.
    const MoxPageGeometry targetGeometry = GeometryOf(file->Header());
    MoxPageStore target(std::move(file), targetGeometry);
    target.Goto(target.PageCount());
    for (int number = 1; number <= PageCount(); ++number) {
        const auto source = pages->CopyOfPage(number);
        // A new file's fresh first page takes the first page; an existing file's pages stay.
        const bool intoFreshPage =
            number == 1 && target.PageCount() == 1 && target.IsUnstoredAndEmpty(1);
        if (!intoFreshPage)
            target.Append(std::make_unique<MoxPage>(targetGeometry));
        target.Current().CopyFrom(*source);
    }
    MoxFileHeader& header = target.File()->Header();
    // The document's bits go into the report, except that bit 0 stays set only where the report
    // also has it.
    header.documentValue = MergedDocumentValue(documentValue, header.documentValue);
    // Writes the report's header and checksum.
    target.Close();
}

void MoxDocument::ReadFromFile(const std::string& path)
{
    WaitCursor wait;
    // A missing file is reported as an open error before Open runs.
    if (!QFileInfo::exists(QString::fromStdString(path)))
        Fail(MOX_ERROR_FILE_OPEN);
    std::vector<std::unique_ptr<MoxPage>> read;
    int32_t fileLevel = kEditionLevel;
    uint32_t fileValue = 0;
    {
        // Every page is read before any is added: a damaged file adds nothing.
        auto file = MoxDocFile::Open(path, true, MoxFileHeader{});
        read = file->ReadAllPages(GeometryOf(file->Header()));
        fileLevel = file->Header().level;
        fileValue = file->Header().documentValue;
    }
    const int returnTo = CurrentPageNumber();
    GotoPage(PageCount());
    bool first = true;
    for (const auto& page : read) {
        // The first page read fills the last page only when that page is empty. Example: one empty
        // page plus a 3-page report gives 3 pages in all, not 4.
        if (!first || !CurrentPage().IsEmpty())
            pages->Append(std::make_unique<MoxPage>(NewPageGeometry()));
        first = false;
        CurrentPage().CopyFrom(*page);
        PlaceHeaderAndFooter();
    }
    // The report's level replaces the document's level, even when the report held no pages.
    level = fileLevel;
    documentValue = MergedDocumentValue(fileValue, documentValue);
    // The page that was current before reading becomes current again.
    GotoPage(returnTo);
}

// ---- View --------------------------------------------------------------------------------------

void MoxViewScale::SetZoom(double value)
{
    // Example with limits 0.25 and 4.0: a zoom of 4.0 with value 4.25 stays at 4.0, and a zoom of
    // 3.9 with value 4.25 becomes 4.0. The std::max keeps the clamp valid when maximum is below
    // minimum.
    if ((zoom <= minimum && value <= minimum) || (zoom >= maximum && value >= maximum))
        return;
    zoom = std::clamp(value, minimum, std::max(minimum, maximum));
}

// Zooming in with step 0.25 goes 0.75 → 1.0 → 1.5; zooming out retraces 1.5 → 1.0 → 0.75.
void MoxViewScale::ZoomIn() { SetZoom(zoom < 1.0 ? zoom + step : zoom + 2 * step); }

void MoxViewScale::ZoomOut() { SetZoom(zoom <= 1.0 ? zoom - step : zoom - 2 * step); }
