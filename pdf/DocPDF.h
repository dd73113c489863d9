// CDocPDF: one PDF file being built. The caller adds pages, places text runs and filled
// rectangles, optionally adds bookmarks, links, document information and viewer settings, and
// saves. The document owns every object it hands out (pages, runs, bookmarks, links); they live
// until the document is deleted. Nothing reads the clock: a date goes into the file only when
// the caller passes one, so the same calls give the same bytes.
//
// The constructor creates the catalog, the document information, the viewer preferences, the
// ProcSet and the Pages object, which are therefore objects 1 to 5.
//
// Text is shown in the standard fonts whenever Windows-1252 holds it, so such documents keep
// their exact bytes. The characters Windows-1252 lacks are shown in TrueType fonts the caller's
// font source names (SetFontSource), each embedded as a subset of the glyphs used; the rest of
// such a text stays in its standard font.
#pragma once

#include "pdf/FileObj.h"
#include "pdf/FontSource.h"
#include "pdf/ObjBase.h"
#include "pdf/PdfInterfaces.h"
#include "pdf/XRefList.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace DOC_PDF {
class CBookmarkObj;
class CDestLinkObj;
class CEmbeddedFontObj;
class CFontObj;
class CFontResource;
class CPagesPDF;
class CStringPDF;
}  // namespace DOC_PDF

class CDocPDF {
public:
    CDocPDF();
    ~CDocPDF();
    CDocPDF(const CDocPDF&) = delete;
    CDocPDF& operator=(const CDocPDF&) = delete;

    // ---- Saving ------------------------------------------------------------------------------
    // Writes the whole file into `file` (open for binary writing; the caller keeps it and
    // decides where it goes, so that a file is replaced only once complete). False when a
    // write failed or `file` is null.
    bool Write(std::FILE* file);

    // ---- Document information and viewer settings --------------------------------------------
    // Sets the entry; a second call with the same key replaces the text.
    void AddInfo(tpInfoString key, const char* text);
    // Sets the date as "D:YYYYMMDDHHMMSS" from the fields of `time` (a year from 0 to 9999).
    void AddInfo(tpInfoDate key, const std::tm* time);
    // The page mode the viewer opens with; a later call replaces the earlier one.
    void SetViewDocSettings(tpViewDocSettings mode);
    void SetViewPageSettings(tpVewPageSettings item, bool on);

    // ---- The fixed objects -------------------------------------------------------------------
    IPagesPDF* GetPages();
    DOC_PDF::CFileObj* GetCatalog() { return catalog_.get(); }
    DOC_PDF::CFileInlineObj* GetProcSet() { return procSet_.get(); }

    // ---- Content -----------------------------------------------------------------------------
    // A text run at (x, y) with its first piece of text; place it with IPagePDF::AddString.
    IStringPDF* CreateString(tpStandartFont font, int size, unsigned long colour, const char* text,
                             int x, int y);
    // The outline root, made on the first call.
    IBookmarkPDF* CreateBookmark();
    // A web link to `address`, for IPagePDF::DrawRect or a bookmark.
    IDestLinkPDF* CreateHLink(const char* address);
    // Adds the procedure set name (without slash) unless it is there already.
    void AddProcSet(const char* name);
    // The document's font object for `font`, made on first use (F1, F2, ... in that order);
    // null for a value outside the enumeration.
    DOC_PDF::CFontObj* FoundFont(tpStandartFont font);

    // ---- Fonts for text the standard fonts cannot show ----------------------------------------
    // Where the document looks for such fonts (not owned; it must outlive the building of the
    // document). Without a source such text is written with "?" for what the standard fonts lack.
    void SetFontSource(DOC_PDF::IFontSource* source) { fontSource_ = source; }
    // The embedded font in which to show `characters` (ones Windows-1252 lacks) of a text
    // meant in `style`: one the document already chose for that style when it draws them all,
    // else the font the source names, loaded and made on first use (its resource name continues
    // the F1, F2, ... of the fonts). That font may draw only some of them (ShowsAll). Null when
    // there is no source, the source knows no font, its file cannot be read as a TrueType font,
    // or the font draws none of the characters; the source is not asked again for characters
    // it had no font for.
    DOC_PDF::CEmbeddedFontObj* EmbeddedFontFor(tpStandartFont style,
                                               const std::u32string& characters);

protected:
    // ---- The steps of Write, in this order; each answers true when it wrote something --------
    bool WriteHeader();
    bool WriteCatalog();
    bool WriteInfo();
    bool WriteFont();
    bool WriteProcSet();
    bool WritePage();
    bool WriteBookmark();
    bool WriteHLink();
    bool WriteFooter();
    // Offsets from the lengths, entries in number order; answers the offset of "xref".
    uint64_t RecalculateXREF();
    // One write to the file; a failure is remembered for Write's answer.
    void FileWrite(const DOC_PDF::_buffer& bytes);

private:
    // The embedded font of `file`, made on first use; null when it cannot be loaded or draws
    // none of `characters`.
    DOC_PDF::CEmbeddedFontObj* EmbeddedFontOf(const DOC_PDF::FontFileRef& file,
                                              const std::u32string& characters);
    bool HasEmbeddedFont() const;
    // Writes one object (and what it owns) as a group of its own.
    bool WriteObjectGroup(DOC_PDF::CFileObj& object);
    void WriteAllSteps();

    DOC_PDF::CObjectCounter counter_;
    std::FILE* file_ = nullptr;  // the caller's file, only while Write runs
    std::unique_ptr<DOC_PDF::CFileObj> catalog_;
    std::unique_ptr<DOC_PDF::CFileObj> info_;
    std::unique_ptr<DOC_PDF::CFileObj> viewerPreferences_;
    std::unique_ptr<DOC_PDF::CFileInlineObj> procSet_;
    std::unique_ptr<DOC_PDF::CPagesPDF> pages_;
    std::unique_ptr<DOC_PDF::CBookmarkObj> outlines_;
    DOC_PDF::CXRefList xref_;
    DOC_PDF::OBJ_INDIRECT trailer_;
    std::vector<std::unique_ptr<DOC_PDF::CFontResource>> fonts_;  // standard and embedded
    DOC_PDF::IFontSource* fontSource_ = nullptr;
    // The embedded font chosen for each style, in order of choice; files that could not be read
    // as a TrueType font.
    std::vector<std::pair<tpStandartFont, DOC_PDF::CEmbeddedFontObj*>> chosenFonts_;
    std::vector<DOC_PDF::FontFileRef> unusableFiles_;
    std::set<std::pair<tpStandartFont, char32_t>> undrawable_;  // no font found, per style
    std::vector<std::unique_ptr<DOC_PDF::CDestLinkObj>> hyperlinks_;
    std::vector<std::unique_ptr<DOC_PDF::CStringPDF>> strings_;
    uint64_t headerLength_ = 0;
    bool writeFailed_ = false;
};
