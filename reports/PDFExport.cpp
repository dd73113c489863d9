// The one-page PDF report of the result list and the file steps of saving it.
#include "reports/PDFExport.h"

#include "platform/ReplaceFile.h"
#include "query/DovaneView.h"
#include "reports/ExportFonts.h"
#include "reports/UserName.h"
#include "store/TextRules.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

constexpr unsigned long kBlack = 0x000000;
constexpr unsigned long kBlue = 0xFF0000;        // red 0, green 0, blue 255 (0x00BBGGRR)
constexpr unsigned long kHeaderGrey = 0xC8C8C8;  // red, green and blue 200
constexpr int kRowHeight = 20;
// The least room right of the table: a page narrower than the table would cut its last
// columns off.
constexpr int kRightRoom = 20;

// Replaces only the first "%s" with `value`; a format without "%s" comes back unchanged.
std::string Formatted(const char* format, const std::string& value)
{
    std::string text(format);
    const size_t at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, value);
}

// The integer form of Formatted: only the first "%d" is replaced, by the decimal digits of
// `value`.
std::string Formatted(const char* format, int64_t value)
{
    std::string text(format);
    const size_t at = text.find("%d");
    return at == std::string::npos ? text : text.replace(at, 2, std::to_string(value));
}

}  // namespace

CPDFExport::CPDFExport(std::string targetPath, const CDovaneView* view, QWidget* owner,
                       std::string reportTitle, std::string userName, int64_t permutationNumber,
                       std::string permutationName, bool allItems, const std::tm& creationDate)
    : targetPath_(std::move(targetPath)), view_(view), owner_(owner),
      reportTitle_(std::move(reportTitle)), userName_(std::move(userName)),
      permutationNumber_(permutationNumber), permutationName_(std::move(permutationName)),
      allItems_(allItems), creationDate_(creationDate), document_(std::make_unique<CDocPDF>())
{
    // Every export starts with the installed fonts as its fallback for text the standard fonts
    // cannot hold; SetFontSource can replace it later.
    document_->SetFontSource(&SystemFontSource());
}

bool CPDFExport::Build()
{
    if (!view_ || !document_ || !view_->IsHeaderEnabled())
        return false;
    document_->AddInfo(tpInfoString::Title, (kReportInfoTitle + reportTitle_).c_str());
    document_->AddInfo(tpInfoString::Creator, userName_.c_str());
    document_->AddInfo(tpInfoDate::CreationDate, &creationDate_);
    document_->SetViewDocSettings(tpViewDocSettings::UseOutlines);
    document_->SetViewPageSettings(tpVewPageSettings::FitWindow, true);

    // The order matters: the column widths need the chosen rows, the page size needs the widths,
    // and the page can only be added once its size is known.
    ChooseColumnsAndRows();
    MeasureColumns();
    SizePage();
    IPagePDF* page = document_->GetPages()->AddPage(width_, height_);
    if (!page)
        return false;
    // DrawTitleBlock sets headerBottom_, which the header row and the data rows are placed from,
    // so it must run first.
    DrawTitleBlock(*page);
    DrawHeaderRow(*page);
    DrawDataRows(*page);
    return true;
}

void CPDFExport::ChooseColumnsAndRows()
{
    columns_.clear();
    for (int column : view_->ColumnOrder()) {
        // Column 0 is the check box column; ColumnOrder gives display order, so the export keeps
        // the user's arrangement.
        if (column > 0)  // the check box column is not exported
            columns_.push_back(column);
    }
    rows_.clear();
    for (int row = 0; row < view_->RowCount(); ++row) {
        if (allItems_ || view_->IsChecked(row))
            rows_.push_back(row);
    }
}

void CPDFExport::MeasureColumns()
{
    units_.clear();
    for (int column : columns_) {
        // A column is as wide as its longest text in characters, its title included; rows not
        // exported do not widen it.
        int units = Utf8CharacterCount(view_->Column(column).title);
        for (int row : rows_)
            units = std::max(units, Utf8CharacterCount(view_->CellText(row, column)));
        units_.push_back(units);
    }
}

void CPDFExport::SizePage()
{
    int sum = 0;
    int tableWidth = 0;
    for (int units : units_) {
        sum += units;
        tableWidth += CellWidth(units);
    }
    // Each column counts one extra unit. For units {3, 5}: sum 8, s 10, 9*10 - 5 + 80 = 165,
    // against the table's 53 + 29 + 47 + 20 = 149, so the page is 165 wide.
    const int s = sum + int(units_.size());
    width_ = std::max(9 * s - s / 2 + 80, TableLeft() + tableWidth + kRightRoom);
    // Counts every list row, not only the exported ones. With 3 rows the page is 250 high.
    height_ = kRowHeight * view_->RowCount() + 190;
}

void CPDFExport::Text(IPagePDF& page, tpStandartFont font, int size, unsigned long colour,
                      const std::string& text, int x, int y)
{
    page.AddString(document_->CreateString(font, size, colour, text.c_str(), x, y));
}

void CPDFExport::DrawTitleBlock(IPagePDF& page)
{
    const int middle = width_ / 2;
    const tpStandartFont font = tpStandartFont::TimesRoman;
    // The title block hangs from the top edge, because y grows upward in PDF.
    Text(page, font, 24, kBlue, queryName_, middle - 30, height_ - 20);
    Text(page, font, 14, kBlack, Formatted(kPermutationNumberText, permutationNumber_), middle - 70,
         height_ - 50);
    // Offset of the "Produced By" line below the top; an extra permutation-name line pushes it 20
    // lower.
    int t = 70;
    if (!permutationName_.empty()) {
        Text(page, font, 14, kBlack, Formatted(kPermutationNameText, permutationName_), middle - 70,
             height_ - 70);
        t = 90;
    }
    producedByY_ = height_ - t;
    Text(page, font, 14, kBlack, std::string(kProducedByText) + ": " + userName_, middle - 70,
         producedByY_);
    // With height 250 and no name: Produced By at 180, the header row's bottom edge at 140.
    headerBottom_ = height_ - t - 40;
}

void CPDFExport::DrawHeaderRow(IPagePDF& page)
{
    int x = TableLeft();
    for (size_t i = 0; i < columns_.size(); ++i) {
        const int width = CellWidth(units_[i]);
        page.DrawRect(kBlack, kHeaderGrey, x, headerBottom_, width, kRowHeight);
        Text(page, tpStandartFont::Courier, 12, kBlack, view_->Column(columns_[i]).title, x + 4,
             headerBottom_ + 4);
        x += width;
    }
}

void CPDFExport::DrawDataRows(IPagePDF& page)
{
    int bottom = headerBottom_;
    for (int row : rows_) {
        // Rows go downward from the header, each one kRowHeight lower: 120, 100 and 80 in the
        // example above.
        bottom -= kRowHeight;
        int x = TableLeft();
        for (size_t i = 0; i < columns_.size(); ++i) {
            const int width = CellWidth(units_[i]);
            const CellColours colours = view_->ColoursOf(row, columns_[i]);
            page.DrawRect(kBlack, colours.background, x, bottom, width, kRowHeight);
            Text(page, tpStandartFont::Courier, 12, colours.text, view_->CellText(row, columns_[i]),
                 x + 4, bottom + 4);
            x += width;
        }
    }
}

// ---- Saving the report ----------------------------------------------------------------------

namespace {

// Whether the mode bits give the current user write permission.
bool ModeAllowsWriting(const struct stat& status)
{
    // The superuser is judged by the owner bit, so a file without S_IWUSR counts as read-only for
    // the superuser too.
    const uid_t user = geteuid();
    if (user == status.st_uid || user == 0)
        return (status.st_mode & S_IWUSR) != 0;
    // Only the effective primary group is compared; the user's supplementary groups are not
    // consulted.
    if (getegid() == status.st_gid)
        return (status.st_mode & S_IWGRP) != 0;
    return (status.st_mode & S_IWOTH) != 0;
}

}  // namespace

bool MakeTargetWritable(const std::string& path)
{
    struct stat status {};
    // Any stat failure other than a missing file gives false.
    if (stat(path.c_str(), &status) != 0)
        return errno == ENOENT;  // a new file
    if (ModeAllowsWriting(status))
        return true;
    // Keeps the existing permission and special bits and adds the owner's write bit; chmod fails
    // for a user who neither owns the file nor is the superuser.
    if (chmod(path.c_str(), (status.st_mode & 07777) | S_IWUSR) != 0)
        return false;
    // The mode is read again and judged by the same rules, so true means the bits now allow
    // writing.
    return stat(path.c_str(), &status) == 0 && ModeAllowsWriting(status);
}

std::tm LocalTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant localtime_r fills a local struct rather than a shared static one.
    localtime_r(&now, &local);
    return local;
}

std::string PdfReportTitle(const PdfReportRequest& request)
{
    // All items give the query title; the checked items give "Item Report".
    return request.allItems ? kQueryReportTitle + request.queryName : std::string(kItemReportTitle);
}

PdfSaveResult WritePdfReport(const PdfReportRequest& request, const CDovaneView* view,
                             const std::tm& now)
{
    // No owner window is passed, so this path shows nothing itself.
    CPDFExport report(request.path, view, nullptr, PdfReportTitle(request), CurrentUserName(),
                      request.permutationNumber, request.permutationName, request.allItems, now);
    report.SetQueryName(request.queryName);
    if (!report.Build())
        return PdfSaveResult::NotBuilt;
    CDocPDF* document = report.Document();
    std::string failure;
    // ReplaceFile calls this writer with the open output stream; the document is only written if
    // the null check below passes.
    const auto write = [document](std::FILE* out) { return document->Write(out); };
    // The failure text ReplaceFile reports is not passed on; the caller only learns SaveFailed.
    if (!document || !ReplaceFile(request.path, write, failure))
        return PdfSaveResult::SaveFailed;
    return PdfSaveResult::Saved;
}

Outcome SaveReportAsPdf(const PdfReportRequest& request, const CDovaneView* view,
                        const std::tm& now)
{
    // The writability check runs before building, so a read-only target leaves no work done and no
    // file touched.
    if (!MakeTargetWritable(request.path))
        return Outcome::Failed(kReadOnlyTargetText);
    switch (WritePdfReport(request, view, now)) {
    case PdfSaveResult::Saved: return {};
    case PdfSaveResult::SaveFailed: return Outcome::Failed(kPdfSaveFailedText);
    // NotBuilt, and any other result, gives a failure without a message.
    default: return Outcome::FailedSilently();
    }
}
