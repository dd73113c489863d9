// Building the fixed objects of a document and saving it. Each write step serialises its
// objects into one buffer and writes it with one file write; the cross-reference table follows
// from the lengths recorded while writing.
#include "pdf/DocPDF.h"

#include "pdf/BookmarkObj.h"
#include "pdf/DestLinkObj.h"
#include "pdf/EmbeddedFontObj.h"
#include "pdf/FontObj.h"
#include "pdf/PagePDF.h"
#include "pdf/PagesPDF.h"
#include "pdf/StringPDF.h"
#include "pdf/TextEncoding.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

using namespace DOC_PDF;

namespace {

constexpr char kHeader[] = "%PDF-1.2\r\n";
// The comment line after the header that tells file transfer tools the file holds binary data:
// written only when it does (an embedded font file).
constexpr char kBinaryMarker[] = "%\xE2\xE3\xCF\xD3\r\n";
// A font file larger than this is not read (no font needs it; a broken path might name a disk).
constexpr std::uintmax_t kLargestFontFile = 256u << 20;

const char* InfoKey(tpInfoString key)
{
    switch (key) {
    case tpInfoString::Title: return "Title";
    case tpInfoString::Author: return "Author";
    case tpInfoString::Subject: return "Subject";
    case tpInfoString::Keywords: return "Keywords";
    case tpInfoString::Creator: return "Creator";
    case tpInfoString::Producer: return "Producer";
    }
    return nullptr;
}

const char* InfoKey(tpInfoDate key)
{
    switch (key) {
    case tpInfoDate::CreationDate: return "CreationDate";
    case tpInfoDate::ModDate: return "ModDate";
    }
    return nullptr;
}

const char* PageModeName(tpViewDocSettings mode)
{
    switch (mode) {
    case tpViewDocSettings::UseNone: return "UseNone";
    case tpViewDocSettings::UseOutlines: return "UseOutlines";
    case tpViewDocSettings::UseThumbs: return "UseThumbs";
    case tpViewDocSettings::FullScreen: return "FullScreen";
    case tpViewDocSettings::UseOC: return "UseOC";
    }
    return nullptr;
}

const char* PreferenceKey(tpVewPageSettings item)
{
    switch (item) {
    case tpVewPageSettings::HideToolBar: return "HideToolBar";
    case tpVewPageSettings::HideMenubar: return "HideMenubar";
    case tpVewPageSettings::HideWindowUI: return "HideWindowUI";
    case tpVewPageSettings::FitWindow: return "FitWindow";
    case tpVewPageSettings::CenterWindow: return "CenterWindow";
    }
    return nullptr;
}

// The bytes of the file at `path`; false when it cannot be read whole.
bool ReadFontFile(const std::string& path, std::string& bytes)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kLargestFontFile)
        return false;
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return file.good() || file.eof();
}

}  // namespace

CDocPDF::CDocPDF()
    : catalog_(std::make_unique<CFileObj>(counter_)), info_(std::make_unique<CFileObj>(counter_)),
      viewerPreferences_(std::make_unique<CFileObj>(counter_)),
      procSet_(std::make_unique<CFileInlineObj>(counter_)),
      pages_(std::make_unique<CPagesPDF>(counter_, *procSet_))
{
    // The catalog names its page tree from the start, so that a document without pages is a
    // valid file too.
    catalog_->Set("Pages", pages_->Reference());
    catalog_->Set("Type", OBJ_NAME("Catalog"));
    trailer_.Set("Root", catalog_->Reference());
    AddProcSet("PDF");
}

CDocPDF::~CDocPDF() = default;

// ---- Document information and viewer settings ------------------------------------------------

void CDocPDF::AddInfo(tpInfoString key, const char* text)
{
    const char* name = InfoKey(key);
    if (!name)
        return;
    info_->Set(name, OBJ_STRING::FromText(text ? text : ""));
    trailer_.Set("Info", info_->Reference());
}

void CDocPDF::AddInfo(tpInfoDate key, const std::tm* time)
{
    const char* name = InfoKey(key);
    // Only a four-digit year fits the date format.
    if (!name || !time || time->tm_year < -1900 || time->tm_year > 9999 - 1900)
        return;
    char date[32];
    const size_t length = std::strftime(date, sizeof date, "D:%Y%m%d%H%M%S", time);
    if (length == 0 || length > 16)
        return;
    info_->Set(name, OBJ_STRING(std::string(date, length)));
    trailer_.Set("Info", info_->Reference());
}

void CDocPDF::SetViewDocSettings(tpViewDocSettings mode)
{
    if (const char* name = PageModeName(mode))
        catalog_->Set("PageMode", OBJ_NAME(name));
}

void CDocPDF::SetViewPageSettings(tpVewPageSettings item, bool on)
{
    const char* name = PreferenceKey(item);
    if (!name)
        return;
    catalog_->Set("ViewerPreferences", viewerPreferences_->Reference());
    viewerPreferences_->Set(name, OBJ_BOOLEAN(on));
}

// ---- The fixed objects and content -----------------------------------------------------------

IPagesPDF* CDocPDF::GetPages() { return pages_.get(); }

IStringPDF* CDocPDF::CreateString(tpStandartFont font, int size, unsigned long colour,
                                  const char* text, int x, int y)
{
    strings_.push_back(std::make_unique<CStringPDF>(*this, x, y));
    strings_.back()->AddText(font, size, colour, text);
    return strings_.back().get();
}

IBookmarkPDF* CDocPDF::CreateBookmark()
{
    if (!outlines_) {
        outlines_ = std::make_unique<CBookmarkObj>(counter_);
        catalog_->Set("Outlines", outlines_->Reference());
    }
    return outlines_.get();
}

IDestLinkPDF* CDocPDF::CreateHLink(const char* address)
{
    hyperlinks_.push_back(CDestLinkObj::Uri(counter_, address ? address : ""));
    return hyperlinks_.back().get();
}

void CDocPDF::AddProcSet(const char* name)
{
    if (name && *name)
        procSet_->AddNameOnce(name);
}

CFontObj* CDocPDF::FoundFont(tpStandartFont font)
{
    if (!StandardFontName(font))
        return nullptr;
    for (const auto& known : fonts_) {
        if (auto* standard = dynamic_cast<CFontObj*>(known.get());
            standard && standard->Font() == font)
            return standard;
    }
    const int serial = static_cast<int>(fonts_.size()) + 1;
    auto made = std::make_unique<CFontObj>(counter_, font, serial);
    CFontObj* standard = made.get();
    fonts_.push_back(std::move(made));
    return standard;
}

// ---- Fonts for text the standard fonts cannot show -------------------------------------------

CEmbeddedFontObj* CDocPDF::EmbeddedFontFor(tpStandartFont style, const std::u32string& characters)
{
    for (const auto& [chosenStyle, font] : chosenFonts_) {
        if (chosenStyle == style && font->ShowsAll(characters))
            return font;
    }
    if (!fontSource_)
        return nullptr;
    // Characters no font was found for are not asked for again: a text that repeats in every
    // row would otherwise ask once per row.
    std::u32string wanted;
    for (const char32_t character : characters) {
        if (!undrawable_.count({style, character}))
            wanted += character;
    }
    if (wanted.empty())
        return nullptr;
    const std::optional<FontFileRef> file = fontSource_->FindFont(style, wanted);
    CEmbeddedFontObj* font = file ? EmbeddedFontOf(*file, wanted) : nullptr;
    if (!font) {
        for (const char32_t character : wanted)
            undrawable_.insert({style, character});
        return nullptr;
    }
    const std::pair<tpStandartFont, CEmbeddedFontObj*> choice{style, font};
    if (std::find(chosenFonts_.begin(), chosenFonts_.end(), choice) == chosenFonts_.end())
        chosenFonts_.push_back(choice);
    return font;
}

CEmbeddedFontObj* CDocPDF::EmbeddedFontOf(const FontFileRef& file, const std::u32string& characters)
{
    for (const auto& known : fonts_) {
        if (auto* embedded = dynamic_cast<CEmbeddedFontObj*>(known.get());
            embedded && embedded->File() == file)
            return embedded->ShowsAny(characters) ? embedded : nullptr;
    }
    if (std::find(unusableFiles_.begin(), unusableFiles_.end(), file) != unusableFiles_.end())
        return nullptr;
    std::string bytes;
    std::unique_ptr<CTrueTypeFont> font;
    if (ReadFontFile(file.path, bytes))
        font = CTrueTypeFont::Load(std::move(bytes), file.faceIndex);
    if (!font) {
        unusableFiles_.push_back(file);
        return nullptr;
    }
    // A font that draws none of them is not embedded at all (no object, no number taken); it
    // may still serve another text.
    if (std::none_of(characters.begin(), characters.end(),
                     [&font](char32_t character) { return font->Draws(character); }))
        return nullptr;
    const int serial = static_cast<int>(fonts_.size()) + 1;
    auto made = std::make_unique<CEmbeddedFontObj>(counter_, serial, std::move(font), file);
    CEmbeddedFontObj* embedded = made.get();
    fonts_.push_back(std::move(made));
    return embedded;
}

bool CDocPDF::HasEmbeddedFont() const
{
    for (const auto& font : fonts_) {
        if (dynamic_cast<const CEmbeddedFontObj*>(font.get()))
            return true;
    }
    return false;
}

// ---- Saving ----------------------------------------------------------------------------------

bool CDocPDF::Write(std::FILE* file)
{
    if (!file)
        return false;
    file_ = file;
    WriteAllSteps();
    file_ = nullptr;
    return !writeFailed_ && std::fflush(file) == 0;
}

void CDocPDF::WriteAllSteps()
{
    // The lengths are recorded afresh, so a document saved twice gives the same file twice.
    xref_.Clear();
    writeFailed_ = false;
    WriteHeader();
    WriteCatalog();
    WriteInfo();
    WriteFont();
    WriteProcSet();
    WritePage();
    WriteBookmark();
    WriteHLink();
    WriteFooter();
}

void CDocPDF::FileWrite(const _buffer& bytes)
{
    if (!file_ || writeFailed_ || bytes.empty())
        return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        writeFailed_ = true;
}

bool CDocPDF::WriteObjectGroup(CFileObj& object)
{
    _buffer group;
    object.WriteTo(group, xref_);
    FileWrite(group);
    return true;
}

bool CDocPDF::WriteHeader()
{
    _buffer header = kHeader;
    if (HasEmbeddedFont())
        header += kBinaryMarker;
    headerLength_ = header.size();
    FileWrite(header);
    return true;
}

bool CDocPDF::WriteCatalog() { return WriteObjectGroup(*catalog_); }

bool CDocPDF::WriteInfo()
{
    // The viewer preferences have no step of their own: they follow the information.
    _buffer group;
    info_->WriteTo(group, xref_);
    viewerPreferences_->WriteTo(group, xref_);
    FileWrite(group);
    return true;
}

bool CDocPDF::WriteFont()
{
    if (fonts_.empty())
        return false;
    _buffer group;
    for (const auto& font : fonts_)
        font->WriteTo(group, xref_);
    FileWrite(group);
    return true;
}

bool CDocPDF::WriteProcSet() { return WriteObjectGroup(*procSet_); }

bool CDocPDF::WritePage()
{
    _buffer group;
    for (int index = 0; index < pages_->GetCount(); ++index)
        pages_->Page(index)->WriteTo(group, xref_);
    pages_->WriteTo(group, xref_);
    FileWrite(group);
    return true;
}

bool CDocPDF::WriteBookmark()
{
    if (!outlines_)
        return false;
    return WriteObjectGroup(*outlines_);
}

bool CDocPDF::WriteHLink()
{
    if (hyperlinks_.empty())
        return false;
    _buffer group;
    for (const auto& link : hyperlinks_)
        link->WriteTo(group, xref_);
    FileWrite(group);
    return true;
}

uint64_t CDocPDF::RecalculateXREF() { return xref_.Recalculate(headerLength_); }

bool CDocPDF::WriteFooter()
{
    const uint64_t tableOffset = RecalculateXREF();
    _buffer footer;
    xref_.WriteTable(footer);
    trailer_.Set("Size", OBJ_NUMERIC(static_cast<long long>(xref_.Entries().size()) + 1));
    footer += "trailer\r\n";
    trailer_.Write(footer);
    footer += "\r\nstartxref\r\n";
    AppendInteger(footer, static_cast<long long>(tableOffset));
    footer += "\r\n%%EOF";
    FileWrite(footer);
    return true;
}
