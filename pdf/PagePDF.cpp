// Drawing on a page: each text run and each rectangle becomes a content object of its own.
#include "pdf/PagePDF.h"

#include "pdf/DestLinkObj.h"
#include "pdf/FontObj.h"
#include "pdf/LinkObj.h"
#include "pdf/StringPDF.h"

namespace DOC_PDF {

CPagePDF::CPagePDF(CObjectCounter& counter, int parentNumber, CFileInlineObj& procSet, int width,
                   int height)
    : CFileObj(counter), procSet_(procSet), width_(width), height_(height)
{
    Set("MediaBox", OBJ_ARRAY{0, 0, width, height});
    Set("Parent", OBJ_POINTER(parentNumber));
    OBJ_INDIRECT resources;
    // procSet_ is kept by reference, so the shared procedure set object must outlive the page;
    // every page points to the same object.
    resources.Set("ProcSet", procSet.Reference());
    Set("Resources", std::move(resources));
    Set("Type", OBJ_NAME("Page"));
}

CPagePDF::~CPagePDF() = default;

void CPagePDF::AddString(IStringPDF* run)
{
    // Only runs built as CStringPDF can be placed; any other implementation is ignored.
    const auto* text = dynamic_cast<const CStringPDF*>(run);
    if (!text)
        return;
    // All fonts are checked before anything is written, so a run from another document adds
    // neither a content object nor font resources.
    for (const CFontResource* font : text->Fonts()) {
        if (!SameDocument(*font))
            return;  // a run of another document
    }
    procSet_.AddNameOnce("Text");
    _buffer stream;
    // The extra 6 bytes are for "BT\r\n" and "ET".
    stream.reserve(text->Content().size() + 6);
    stream += "BT\r\n";
    stream += text->Content();
    stream += "ET";
    AddContent(std::move(stream));
    AddFontResources(*text);
}

void CPagePDF::AddFontResources(const CStringPDF& run)
{
    // The font dictionary is made on the first placed run, as an object of its own, and linked
    // from Resources. Find("Resources") relies on the constructor having set it as a dictionary.
    if (!fontResources_) {
        objects_.push_back(std::make_unique<CFileObj>(Counter()));
        fontResources_ = objects_.back().get();
        Find("Resources")->AsDictionary()->Set("Font", fontResources_->Reference());
    }
    for (const CFontResource* font : run.Fonts())
        fontResources_->Set(font->Name(), font->Reference());
}

void CPagePDF::DrawRect(unsigned long stroke, unsigned long fill, const RectPDF& rect,
                        IDestLinkPDF* link)
{
    // For example, left 10, bottom 20, right 110, top 70 gives x 10, y 20, width 100 and height
    // 50.
    DrawRect(stroke, fill, rect.left, rect.bottom, rect.right - rect.left, rect.top - rect.bottom,
             link);
}

void CPagePDF::DrawRect(unsigned long stroke, unsigned long fill, int x, int y, int width,
                        int height, IDestLinkPDF* link)
{
    _buffer stream;
    stream.reserve(96);
    AppendColour(stream, stroke);
    stream += " RG\r\n";
    AppendColour(stream, fill);
    stream += " rg\r\n";
    for (const int value : {x, y, width, height}) {
        AppendInteger(stream, value);
        stream += ' ';
    }
    // "re" takes x y width height; "B" fills the path and then strokes it.
    stream += "re\r\nB\r\n";
    AddContent(std::move(stream));

    const auto* action = dynamic_cast<const CDestLinkObj*>(link);
    // The rectangle is drawn even when the link is not a CDestLinkObj or belongs to another
    // document; only the link annotation is skipped.
    if (!action || !SameDocument(*action))
        return;
    // The annotation area turns the size back into corners, so the clickable area matches the
    // drawn rectangle.
    const RectPDF area{x, y, x + width, y + height};
    objects_.push_back(std::make_unique<CLinkObj>(Counter(), area, action->Number()));
    ArrayEntry("Annots").Add(objects_.back()->Reference());
}

IDestLinkPDF* CPagePDF::GetDestination()
{
    // Made once, so later calls return the same action; a top of height_ puts the page's top edge
    // at the top of the window.
    if (!destination_)
        destination_ = CreateGoTo(0, height_, 0.0f);
    return destination_;
}

CDestLinkObj* CPagePDF::CreateGoTo(int left, int top, float zoom)
{
    auto action = CDestLinkObj::GoTo(Counter(), Number(), left, top, zoom);
    CDestLinkObj* created = action.get();
    objects_.push_back(std::move(action));
    return created;
}

void CPagePDF::WriteTo(_buffer& out, CXRefList& xref)
{
    // The page dictionary is written first, then its objects in the order they were created.
    CFileObj::WriteTo(out, xref);
    for (const auto& object : objects_)
        object->WriteTo(out, xref);
}

void CPagePDF::AddContent(_buffer stream)
{
    objects_.push_back(std::make_unique<CFileObj>(Counter()));
    objects_.back()->SetStream(std::move(stream));
    ArrayEntry("Contents").Add(objects_.back()->Reference());
}

OBJ_ARRAY& CPagePDF::ArrayEntry(const char* key)
{
    // The array entry is created on first use and looked up again, because Set moves the value
    // into the dictionary. An existing entry under the key must be an array, or AsArray gives
    // null.
    OBJ_PDF* entry = Find(key);
    if (!entry) {
        Set(key, OBJ_ARRAY());
        entry = Find(key);
    }
    return *entry->AsArray();
}

}  // namespace DOC_PDF
