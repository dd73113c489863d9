// Exported functions of the Positions family: output rectangles, the last position, the MoxGet
// and MoxSet selectors and the position stack.
#include "moxprint/core/ApiGuard.h"
#include "moxprint/core/SpecialValues.h"

namespace {

// Runs `body` on a rectangle pointer that must not be null (last error 1 otherwise).
template <class Rect, class Body>
int WithRect(HMOXDOC doc, Rect* rect, Body body)
{
    // Returns 1 after `body` runs. A null rect fails with an argument error and returns 0.
    return MoxFallibleCall(doc, 0, [&](MoxDocument& d) {
        if (!rect)
            Fail(MOX_ERROR_ARGUMENT);
        body(d, *rect);
        return 1;
    });
}

}  // namespace

extern "C" {

int MoxSetOutRect(HMOXDOC doc, const MoxRect* rect)
{
    // Changes only the current page. The document's default out rect is kept apart and set by
    // MoxSetDefOutRect.
    return WithRect(doc, rect,
                    [](MoxDocument& d, const MoxRect& r) { d.CurrentPage().outRect = r; });
}

void MoxSetOutRectSP(HMOXDOC doc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // The SP forms take plain numbers, so they have no pointer to check and report nothing.
    MoxCall(doc, [&](MoxDocument& d) {
        d.CurrentPage().outRect = MoxRect{left, top, right, bottom};
    });
}

int MoxGetOutRect(HMOXDOC doc, MoxRect* rect)
{
    return WithRect(doc, rect, [](MoxDocument& d, MoxRect& r) { r = d.CurrentPage().outRect; });
}

int MoxSetDefOutRect(HMOXDOC doc, const MoxRect* rect)
{
    return WithRect(doc, rect, [](MoxDocument& d, const MoxRect& r) { d.defaultOutRect = r; });
}

void MoxSetDefOutRectSP(HMOXDOC doc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    MoxCall(doc, [&](MoxDocument& d) { d.defaultOutRect = MoxRect{left, top, right, bottom}; });
}

int MoxGetPosRect(HMOXDOC doc, MoxRect* rect)
{
    // lastRect is the position the drawing calls update, read from the current page.
    return WithRect(doc, rect, [](MoxDocument& d, MoxRect& r) { r = d.CurrentPage().lastRect; });
}

int MoxSetPosRect(HMOXDOC doc, const MoxRect* rect)
{
    return WithRect(doc, rect,
                    [](MoxDocument& d, const MoxRect& r) { d.CurrentPage().lastRect = r; });
}

int32_t MoxGet(HMOXDOC doc, int32_t selector)
{
    // SelectorValue decides what each selector means. Returns 0 when the handle cannot be used.
    return MoxCall(doc, 0,
                   [&](MoxDocument& d) { return SelectorValue(d.CurrentPage(), selector); });
}

void MoxSet(HMOXDOC doc, int32_t selector, int32_t value)
{
    MoxCall(doc, [&](MoxDocument& d) { SetSelectorValue(d.CurrentPage(), selector, value); });
}

void MoxStorePos(HMOXDOC doc)
{
    // The stack belongs to the document, not to a page. A stored position is restored onto
    // whichever page is current at restore time.
    MoxCall(doc, [](MoxDocument& d) { d.positionStack.push_back(d.CurrentPage().lastRect); });
}

void MoxRestorePos(HMOXDOC doc)
{
    MoxCall(doc, [](MoxDocument& d) {
        // Restoring from an empty stack does nothing and leaves the position unchanged.
        if (d.positionStack.empty())
            return;
        d.CurrentPage().lastRect = d.positionStack.back();
        d.positionStack.pop_back();
    });
}

}  // extern "C"
