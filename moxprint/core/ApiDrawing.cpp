// Exported functions of the Drawing family other than pictures: lines, boxes, ellipses, pies,
// polylines and polygons on the current page.
#include "moxprint/core/ApiGuard.h"
#include "moxprint/core/SpecialValues.h"

#include <cmath>
#include <numbers>

namespace {

// Keeps the corners in call order (x1,y1 as left/top, x2,y2 as right/bottom) even when x1 > x2 or
// y1 > y2. Only the object's rect gets normalised later, so a line can still tell its start from
// its end.
MoxRect Requested(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return MoxRect{x1, y1, x2, y2};
}

// A box-like object (box, ellipse, pie) with the current pen and fill over the resolved,
// normalised rectangle.
template <class Object, class... Kind>
std::unique_ptr<Object> MakeFilled(MoxDocument& d, const MoxRect& requested, Kind... kind)
{
    // `kind` is forwarded to the constructor: MoxBoxObject is given an ObjectKind to tell a box
    // from an ellipse, while MoxPieObject is built with no arguments.
    auto object = std::make_unique<Object>(kind...);
    object->TakeBoxAttributes(d.attributes);
    // Resolve runs before normalising, so the document's coordinate values are turned into numbers
    // before the corners are sorted.
    object->rect = NormalizedRect(d.Resolve(requested));
    return object;
}

// The point of the ellipse inside `rect` at `angle` (tenths of a degree, counter-clockwise from
// three o'clock, y downwards).
MoxPoint PointOnEllipse(const MoxRect& rect, int32_t angle)
{
    // Example: rect {0,0,200,100} at angle 900 gives centre (100,50), radii 100 and 50 and pi/2
    // radians, so the point is (100+100*0, 50-50*1) = (100,0), the top middle.
    const double centerX = (double(rect.left) + rect.right) / 2;
    const double centerY = (double(rect.top) + rect.bottom) / 2;
    const double radiusX = (double(rect.right) - rect.left) / 2;
    const double radiusY = (double(rect.bottom) - rect.top) / 2;
    const double radians = angle / 10.0 * std::numbers::pi / 180;
    // The sine is subtracted because y grows downwards, so positive angles turn counter-clockwise
    // on the page. lround rounds halves away from zero.
    return MoxPoint{int32_t(std::lround(centerX + radiusX * std::cos(radians))),
                    int32_t(std::lround(centerY - radiusY * std::sin(radians)))};
}

int32_t Insert(MoxDocument& d, std::unique_ptr<MoxObject> object)
{
    // The drawing calls report the bottom edge of the object as InsertObject stored it.
    return d.InsertObject(std::move(object)).rect.bottom;
}

// Starts a polyline or polygon: it has no drawn point, so the last position stays.
template <class Object>
int StartPoly(HMOXDOC doc, int32_t capacity)
{
    return MoxFallibleCall(doc, 0, [&](MoxDocument& d) {
        // A negative capacity fails with an argument error. Zero is accepted.
        if (capacity < 0)
            Fail(MOX_ERROR_ARGUMENT);
        auto poly = std::make_unique<Object>();
        poly->visibility = d.attributes.visibility;
        poly->pen = PenOf(d.attributes);
        poly->capacity = capacity;
        // Only polygons carry fill, background and hatch. For a polyline this branch is dropped at
        // compile time.
        if constexpr (std::is_same_v<Object, MoxPolygonObject>) {
            poly->fillColor = d.attributes.backgroundColor;
            poly->backgroundMode = d.attributes.backgroundMode;
            poly->hatchStyle = d.attributes.hatchStyle;
            poly->hatchColor = d.attributes.hatchColor;
        }
        MoxPage& page = d.CurrentPage();
        // Add may move the page's last position. Restoring it keeps the previous object's rect as
        // the position until a first drawn point arrives.
        const MoxRect lastPosition = page.lastRect;
        page.Add(std::move(poly));
        page.lastRect = lastPosition;
        return 1;
    });
}

int AddPolyPoint(HMOXDOC doc, ObjectKind kind, int32_t x, int32_t y)
{
    return MoxFallibleCall(doc, 0, [&](MoxDocument& d) {
        MoxPage& page = d.CurrentPage();
        // Points attach only to the page's most recent object. If anything else was added after
        // the poly was started, or the kinds differ (a polygon point sent to a polyline, say), the
        // call fails with an argument error.
        MoxObject* last = page.LastObject();
        if (!last || last->kind != kind)
            Fail(MOX_ERROR_ARGUMENT);
        auto& poly = static_cast<MoxPolyLineObject&>(*last);
        poly.AddPoint(MoxPoint{x, y});
        // A point whose x is kPenUp leaves the last position unchanged. Any other point makes the
        // poly's bounds so far the last position.
        if (x != MoxPolyLineObject::kPenUp)
            page.lastRect = poly.rect;
        return 1;
    });
}

}  // namespace

extern "C" {

int32_t MoxLine(HMOXDOC doc, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return MoxFallibleCall(doc, 0, [&](MoxDocument& d) {
        auto line = std::make_unique<MoxLineObject>();
        line->visibility = d.attributes.visibility;
        line->pen = PenOf(d.attributes);
        // Example: (100,50,10,5) resolved unchanged gives from (100,50) and to (10,5), and rect
        // {10,5,100,50}, so the call returns 50.
        const MoxRect ends = d.Resolve(Requested(x1, y1, x2, y2));
        line->from = MoxPoint{ends.left, ends.top};
        line->to = MoxPoint{ends.right, ends.bottom};
        line->rect = NormalizedRect(ends);
        return Insert(d, std::move(line));
    });
}

int32_t MoxBox(HMOXDOC doc, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return MoxFallibleCall(doc, 0, [&](MoxDocument& d) {
        // Boxes and ellipses are the same object type and differ only in their kind.
        return Insert(d, MakeFilled<MoxBoxObject>(d, Requested(x1, y1, x2, y2), ObjectKind::Box));
    });
}

int32_t MoxEllipse(HMOXDOC doc, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return MoxFallibleCall(doc, 0, [&](MoxDocument& d) {
        return Insert(d,
                      MakeFilled<MoxBoxObject>(d, Requested(x1, y1, x2, y2), ObjectKind::Ellipse));
    });
}

int32_t MoxPie(HMOXDOC doc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t startAngle,
               int32_t endAngle)
{
    return MoxFallibleCall(doc, 0, [&](MoxDocument& d) {
        auto pie = MakeFilled<MoxPieObject>(d, Requested(x1, y1, x2, y2));
        // The radial ends are worked out on the resolved, normalised rect, so they fall on the
        // ellipse that is actually drawn.
        pie->radialStart = PointOnEllipse(pie->rect, startAngle);
        pie->radialEnd = PointOnEllipse(pie->rect, endAngle);
        return Insert(d, std::move(pie));
    });
}

int MoxPolyLine(HMOXDOC doc, int32_t capacity)
{
    // Returns 1 once the empty polyline is on the page and 0 on failure. Its points come from
    // MoxAddPolyPoint.
    return StartPoly<MoxPolyLineObject>(doc, capacity);
}

// Polygon points come from MoxAddPolygonPoint. Polyline points are refused.
int MoxPolygon(HMOXDOC doc, int32_t capacity) { return StartPoly<MoxPolygonObject>(doc, capacity); }

int MoxAddPolyPoint(HMOXDOC doc, int32_t x, int32_t y)
{
    return AddPolyPoint(doc, ObjectKind::PolyLine, x, y);
}

int MoxAddPolygonPoint(HMOXDOC doc, int32_t x, int32_t y)
{
    return AddPolyPoint(doc, ObjectKind::Polygon, x, y);
}

}  // extern "C"
