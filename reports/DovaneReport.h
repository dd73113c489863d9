// CDovaneReport: turns what the result list shows into a document of the print engine. The
// query report is a table of every row and every column of the list but the check box column,
// in the list's display order; the item report gives each checked item a section of its own
// (identifier, values, note, links, description), each item on a new page. Both open with a
// grey header box (title, permutation, producer) and end every page with "Page %d of %d",
// "Printed on" and the date, above a line.
//
// Coordinates are the engine's: 0.1 mm, origin at the top left of the page. The builder owns
// the engine document it built until it is saved, printed (both close it) or handed to a
// preview (ReleaseDocument); a builder that goes away closes a document it still holds.
#pragma once

#include "moxprint.h"
#include "reports/ReportItems.h"
#include "store/AutomationDate.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CDovaneView;

enum class ReportKind { Query = 0, Item = 1 };

// The texts of the report (the title and the header's lines are shared with the PDF export).
inline constexpr const char* kReportFontName = "Times New Roman";
inline constexpr const char* kPageNumberText = "Page %d of %d";
inline constexpr const char* kPrintedOnText = "Printed on ";
inline constexpr const char* kParameterHeading = "Parameter";
inline constexpr const char* kValueHeading = "Value";
inline constexpr const char* kNoteHeading = "Note";
inline constexpr const char* kLinksHeading = "Links";
inline constexpr const char* kDescriptionHeading = "Description";
inline constexpr const char* kReportNotCreatedText = "The report could not be created.";

// Open flags of a built report: no help, information, status text or rulers in its preview.
inline constexpr uint32_t kBuiltReportFlags = 0x6300;

// A text as the engine prints it: a leading "[" would start formatting keywords, so it is doubled.
std::string EngineText(const std::string& text);

class CDovaneReport {
public:
    // `list`: the result model whose rows, columns, check marks and item identifiers are
    // reported (not owned). `host`: the window that receives the engine's messages and is the
    // preview's parent (may be null).
    CDovaneReport(ReportKind kind, const CDovaneView& list, HMOXWND host);
    ~CDovaneReport();
    CDovaneReport(const CDovaneReport&) = delete;
    CDovaneReport& operator=(const CDovaneReport&) = delete;

    // ---- What the header shows -----------------------------------------------------------------
    void SetQueryName(const std::string& name) { queryName_ = name; }
    // The name after "Produced By"; empty leaves the label and ": ".
    void SetOwnerName(const std::string& name) { ownerName_ = name; }
    // `number` counts from 1; an empty `name` leaves out its line.
    void SetPermutation(int number, const std::string& name);
    // Where the item report reads its items (not owned; null: no sections).
    void SetItemSource(IReportItemSource* items) { items_ = items; }
    // The item report's sections: the checked rows (default), or with `all` every item row.
    void SetAllItems(bool all) { allItems_ = all; }
    // The date after "Printed on" (default: today's date in universal time).
    void SetPrintDate(const AutomationDate& date) { printDate_ = date; }

    // "Query Report - " + the query name, "Item Report", or empty when the list has no rows.
    std::string Title() const;

    // ---- Building and handing over -------------------------------------------------------------
    // Builds the report into a new engine document (a previous one of this builder is closed).
    // False when the engine could not open a document: then nothing was built.
    bool Build();
    HMOXDOC Document() const { return doc_; }
    // The document leaves the builder (a preview owns it from now on).
    HMOXDOC ReleaseDocument();
    // Closes the document, if the builder still holds one.
    void CloseDocument();

    // Saves the report file at `path` and closes the document. An existing file is replaced
    // whole, and only once the new report is complete: a failure leaves it as it was. False
    // when saving failed; `writeError` then says why, and `replaceError` gets the system's text
    // when an existing file could not be replaced (a folder that cannot be written).
    bool SaveAs(const std::string& path, std::string& replaceError, std::string& writeError);

private:
    struct Size {
        int32_t width = 0;
        int32_t height = 0;
    };
    // Measures `text` in the current font as a framed text placed at the output's top left.
    Size Measure(const std::string& text);
    Size MeasureCached(const std::string& text);
    std::string InformationText() const;
    void DrawHeader();
    void ReserveFooterBand();
    void DrawPageFooters();
    void DrawQueryTable();
    void DrawItemSections();
    void DrawItem(const ReportItem& item);
    void DrawValuesTable(const ReportItem& item);
    int32_t DrawHeading(const char* heading);
    void DrawFramedText(const std::string& text, int32_t height);
    // Starts a new page when a block of `height` does not fit below y any more.
    void MakeRoom(int32_t height);
    void WriteRow(const std::vector<std::string>& texts, const std::vector<int32_t>& widths,
                  int32_t height);
    std::vector<int> PrintedColumns() const;
    void SetFill(MoxColor colour);

    ReportKind kind_;
    const CDovaneView& list_;
    HMOXWND host_;
    IReportItemSource* items_ = nullptr;
    bool allItems_ = false;
    std::string queryName_;
    std::string ownerName_;
    int permutationNumber_ = 1;
    std::string permutationName_;
    AutomationDate printDate_;
    HMOXDOC doc_ = nullptr;

    // The layout of the build under way.
    MoxRect out_{};                                   // the output rectangle of the first page
    int32_t y_ = 0;                                   // the builder's running position
    int32_t outputBottom_ = 0;                        // before the footer band was reserved
    std::unordered_map<std::string, Size> measured_;  // cell texts measured so far
};
