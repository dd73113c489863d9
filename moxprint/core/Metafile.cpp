// Checking and playing Windows and enhanced metafiles. Both kinds share one drawing state (the
// objects selected, colours, modes, mapping) and the drawing helpers; each has its own record
// decoder. Records are read through a bounded reader: reading past a record's end gives zeros.
#include "moxprint/core/Metafile.h"

#include "moxprint/core/Dib.h"
#include "moxprint/core/GlyphPainter.h"
#include "moxprint/core/LayoutFont.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <variant>
#include <vector>

namespace {

// A placeable header is present only when the first 32-bit value of the data equals this key;
// ParseWindows then reads the 22-byte header before the standard one.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kEnhancedSignature = 0x464D4520;  // " EMF"
// Caps the object table: the Player's initial size is clamped to it, and neither creation path
// grows the table to this many slots or beyond.
constexpr int kMaxObjects = 65535;
// Save stops pushing once this many states are stacked, so a file that only saves cannot grow
// memory without bound.
constexpr int kMaxSavedStates = 1024;
// The largest frame side accepted, in 0.1 mm: what the engine's 32-bit coordinates can hold.
constexpr double kMaxFrameTenths = 2147483647.0;

// Little-endian reads inside [begin, end) of a buffer; past the end every read gives 0.
class Reader {
public:
    // `at` may start inside the data. Player records use it to skip the size and function fields,
    // so later reads begin at the parameters.
    Reader(std::string_view data, size_t at = 0) : data_(data), at_(at) {}
    size_t Position() const { return at_; }
    size_t Remaining() const { return at_ < data_.size() ? data_.size() - at_ : 0; }
    void Seek(size_t at) { at_ = at; }
    // May move past the end. Remaining then reports 0, and every later read gives 0.
    void Skip(size_t n) { at_ += n; }
    // The position still advances on a read past the end. Remaining and later reads therefore stay
    // consistent with how many bytes were asked for.
    uint8_t U8() { return at_ < data_.size() ? static_cast<uint8_t>(data_[at_++]) : (at_++, 0); }
    uint16_t U16()
    {
        uint16_t lo = U8();
        // Little-endian: the first byte is the low one. For example, bytes 0x34 0x12 give 0x1234.
        return static_cast<uint16_t>(lo | (U8() << 8));
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32()
    {
        uint32_t lo = U16();
        return lo | (uint32_t(U16()) << 16);
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32()
    {
        const uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // NaN and infinities become 0, so a transform built from these values never carries
        // non-finite numbers into the painter.
        return std::isfinite(value) ? value : 0.0f;
    }
    // Absolute offsets, independent of the read position. The slice is cut short at the data's
    // end, and an offset past the end gives an empty view.
    std::string_view Bytes(size_t at, size_t length) const
    {
        if (at > data_.size())
            return {};
        return data_.substr(at, std::min(length, data_.size() - at));
    }

private:
    std::string_view data_;
    size_t at_;
};

// The low byte is red, the next is green and the third is blue; the top byte is dropped.
QColor ColourOf(uint32_t colorRef)
{
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

struct PenSpec {
    int style = 0;     // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none
    double width = 0;  // logical units; 0 = one device pixel
    QColor colour = Qt::black;
};

struct BrushSpec {
    int style = 0;  // 0 solid, 1 none, 2 hatched, 3 pattern
    QColor colour = Qt::white;
    int hatch = 0;
    QImage pattern;
};

struct FontSpec {
    int height = 0;      // logical units; negative = character height, positive = cell height
    int escapement = 0;  // tenths of a degree
    int weight = 400;
    bool italic = false;
    std::string face = "Arial";
};

using GdiObject = std::variant<std::monostate, PenSpec, BrushSpec, FontSpec>;

// The mutable drawing state of the player. Save and Restore copy it whole, and records change it
// field by field. The default map mode 1 scales nothing, and the 1x1 extents keep the
// window-to-viewport ratio at 1 until records set it.
struct DrawState {
    PenSpec pen;
    BrushSpec brush;
    FontSpec font;
    QColor textColour = Qt::black;
    QColor backgroundColour = Qt::white;
    bool opaque = true;
    uint32_t textAlign = 0;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    int mapMode = 1;
    QPointF windowOrg, windowExt{1, 1}, viewportOrg, viewportExt{1, 1};
    QTransform world;
    QPointF position;
};

// Indices 0 to 5 pick a Qt hatch. Any other value falls back to a solid fill rather than indexing
// outside the table.
Qt::BrushStyle HatchPattern(int hatch)
{
    static constexpr Qt::BrushStyle kPatterns[] = {Qt::HorPattern,   Qt::VerPattern,
                                                   Qt::BDiagPattern, Qt::FDiagPattern,
                                                   Qt::CrossPattern, Qt::DiagCrossPattern};
    return hatch >= 0 && hatch < 6 ? kPatterns[hatch] : Qt::SolidPattern;
}

// Each byte becomes the code point of the same value, so bytes above 0x7F map to U+0080 to U+00FF.
std::u32string Latin1(std::string_view bytes)
{
    std::u32string text;
    for (char c : bytes)
        text.push_back(static_cast<unsigned char>(c));
    return text;
}

// Little-endian UTF-16. A high surrogate followed by a low one is joined: 0xD83D, 0xDE00 gives
// 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate is kept as its own value, and an odd
// trailing byte is dropped.
std::u32string Utf16(std::string_view bytes)
{
    std::u32string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t unit =
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = static_cast<unsigned char>(bytes[i + 2]) |
                                 (static_cast<unsigned char>(bytes[i + 3]) << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        text.push_back(unit);
    }
    return text;
}

// The state machine shared by both players: objects, states, mapping and drawing.
class Player {
public:
    // base_ keeps the painter's transform at construction, so every logical mapping is composed
    // onto whatever the caller had set. The table is pre-sized from the header count, clamped to
    // [0, kMaxObjects].
    Player(QPainter& painter, int objectCount)
        : painter_(painter), base_(painter.transform()),
          objects_(static_cast<size_t>(std::clamp(objectCount, 0, kMaxObjects)))
    {}

    DrawState state;
    // Identity unless set. Play sets it only for enhanced files, to map the reference frame onto
    // the target.
    QTransform toTarget;  // device space of the file to painter coordinates

    // Windows metafiles: a new object takes the lowest free slot.
    void CreateInFreeSlot(GdiObject object)
    {
        // The lowest empty slot is reused first. Deleting slot 2 and then creating an object puts
        // it back in slot 2, which keeps indices in step with the numbering of the file.
        for (auto& slot : objects_) {
            if (!slot) {
                slot = std::move(object);
                return;
            }
        }
        // When every slot is full the table grows by one. Once the table is full at kMaxObjects,
        // the object is dropped.
        if (objects_.size() < kMaxObjects)
            objects_.emplace_back(std::move(object));
    }
    // Enhanced metafiles name the slot.
    void CreateAt(uint32_t index, GdiObject object)
    {
        // An existing slot is overwritten without a check. A higher index grows the table up to
        // it, and an index at or above kMaxObjects is ignored.
        if (index < objects_.size())
            objects_[index] = std::move(object);
        else if (index < kMaxObjects && objects_.size() <= index) {
            objects_.resize(index + 1);
            objects_[index] = std::move(object);
        }
    }
    void Delete(uint32_t index)
    {
        // Out-of-range indices are ignored. The slot becomes empty and free for CreateInFreeSlot.
        if (index < objects_.size())
            objects_[index].reset();
    }
    void Select(uint32_t index)
    {
        // With the high bit set, the index names a stock object rather than a table slot.
        if (index & 0x80000000u) {
            SelectStock(index & 0x7FFFFFFFu);
            return;
        }
        // An empty slot, an out-of-range index or a placeholder does nothing. A monostate
        // placeholder matches none of the get_if branches below.
        if (index >= objects_.size() || !objects_[index])
            return;
        const GdiObject& object = *objects_[index];
        if (auto* pen = std::get_if<PenSpec>(&object))
            state.pen = *pen;
        else if (auto* brush = std::get_if<BrushSpec>(&object))
            state.brush = *brush;
        else if (auto* font = std::get_if<FontSpec>(&object))
            state.font = *font;
    }
    // Stock numbers 0 to 4 are solid brushes from white to black, 5 hides the brush, 6 and 7 are
    // white and black one-pixel pens, 8 hides the pen, and 10 to 17 reset the font to the default
    // spec. Stock 9 and values above 17 change nothing.
    void SelectStock(uint32_t stock)
    {
        static const int kGreys[] = {255, 192, 128, 64, 0};
        if (stock <= 4)
            state.brush = BrushSpec{0, QColor(kGreys[stock], kGreys[stock], kGreys[stock]), 0, {}};
        else if (stock == 5)
            state.brush.style = 1;
        else if (stock == 6 || stock == 7)
            state.pen = PenSpec{0, 0, stock == 6 ? Qt::white : Qt::black};
        else if (stock == 8)
            state.pen.style = 5;
        else if (stock >= 10 && stock <= 17)
            state.font = FontSpec{};
    }

    void Save()
    {
        // Past kMaxSavedStates the state is not pushed, so a later Restore finds fewer states than
        // the file saved.
        if (saved_.size() < kMaxSavedStates)
            saved_.push_back(state);
    }
    // Worked example with three saved states: relative -1 gives keep = 2, which restores saved_[2]
    // and leaves two states. Relative 1 gives keep = 0, which restores the first state and empties
    // the stack. Zero, or a count that reaches past the stack, leaves everything unchanged.
    void Restore(int relative)
    {
        // Negative: that many states back; positive: the state with that number.
        size_t keep = relative < 0 ? (saved_.size() >= size_t(-int64_t(relative))
                                          ? saved_.size() - size_t(-int64_t(relative))
                                          : SIZE_MAX)
                                   : size_t(relative) - 1;
        // For relative 0, keep wrapped to SIZE_MAX above, but this test returns before it is used.
        if (relative == 0 || keep >= saved_.size())
            return;
        state = saved_[keep];
        saved_.resize(keep);
    }

    // Logical coordinates of the file to painter coordinates.
    QTransform LogicalToPainter() const { return state.world * PageTransform() * toTarget; }

    // A point p maps to viewportOrg + (p - windowOrg) scaled by (sx, sy). Fixed modes scale by
    // physical size using pixelsPerMm_ and flip y. For example, at 96 dpi mode 4 gives 0.254 x
    // 3.78, about 0.96 pixels per unit.
    QTransform PageTransform() const
    {
        double sx = 1, sy = 1;
        switch (state.mapMode) {
        case 2:
            sx = sy = 0.1 * pixelsPerMm_;
            sy = -sy;
            break;  // 0.1 mm, y up
        case 3:
            sx = sy = 0.01 * pixelsPerMm_;
            sy = -sy;
            break;  // 0.01 mm
        case 4:
            sx = sy = 0.254 * pixelsPerMm_;
            sy = -sy;
            break;  // 0.01 inch
        case 5:
            sx = sy = 0.0254 * pixelsPerMm_;
            sy = -sy;
            break;  // 0.001 inch
        case 6:
            sx = sy = 25.4 / 1440 * pixelsPerMm_;
            sy = -sy;
            break;  // twips
        case 7:
        case 8:
            // A zero window extent would divide by zero, so that axis keeps a scale of 1.
            sx = state.windowExt.x() ? state.viewportExt.x() / state.windowExt.x() : 1;
            sy = state.windowExt.y() ? state.viewportExt.y() / state.windowExt.y() : 1;
            // Mode 7 keeps the aspect ratio with the smaller magnitude and each axis's own sign.
            // For example, window 100 by 100 and viewport 200 by -400 give sx = 2 and sy = -4,
            // which become 2 and -2.
            if (state.mapMode == 7) {
                const double s = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(s, sx);
                sy = std::copysign(s, sy);
            }
            break;
        // Mode 1 and unknown modes map one logical unit to one device unit, with only the origins
        // applied.
        default: break;
        }
        QTransform page;
        page.translate(state.viewportOrg.x(), state.viewportOrg.y());
        page.scale(sx, sy);
        page.translate(-state.windowOrg.x(), -state.windowOrg.y());
        return page;
    }
    // Only PageTransform reads this, for the fixed physical map modes. Play sets it from the
    // enhanced header; Windows files keep the 96 dpi default.
    void SetPixelsPerMm(double value) { pixelsPerMm_ = value; }

    // --- drawing ---------------------------------------------------------------------------
    void UseLogicalSpace() { painter_.setTransform(LogicalToPainter() * base_); }

    QPen CurrentPen() const
    {
        // Style 5 draws no outline at all.
        if (state.pen.style == 5)
            return Qt::NoPen;
        QPen pen(state.pen.colour);
        // With width 0, Qt draws a cosmetic pen one device pixel wide, whatever the scale.
        pen.setWidthF(state.pen.width);  // 0 = cosmetic, one device pixel
        static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                                   Qt::DashDotLine, Qt::DashDotDotLine};
        // Styles outside 0 to 4, other than 5 handled above, draw solid.
        pen.setStyle(state.pen.style >= 0 && state.pen.style < 5 ? kStyles[state.pen.style]
                                                                 : Qt::SolidLine);
        return pen;
    }
    QBrush CurrentBrush() const
    {
        switch (state.brush.style) {
        case 1: return Qt::NoBrush;
        case 2: return QBrush(state.brush.colour, HatchPattern(state.brush.hatch));
        case 3:
            // A pattern brush whose DIB could not be decoded paints solid black instead of
            // nothing.
            return state.brush.pattern.isNull() ? QBrush(Qt::black) : QBrush(state.brush.pattern);
        default: return QBrush(state.brush.colour);
        }
    }

    // Every shape is drawn in logical space with the current pen. When fill is false the brush is
    // hidden, so polylines stay open outlines.
    void Shape(const QPainterPath& path, bool fill)
    {
        UseLogicalSpace();
        painter_.setPen(CurrentPen());
        painter_.setBrush(fill ? CurrentBrush() : QBrush(Qt::NoBrush));
        painter_.drawPath(path);
    }
    void Polyline(const QPolygonF& points)
    {
        // A single point or an empty list draws nothing.
        if (points.size() < 2)
            return;
        QPainterPath path;
        path.addPolygon(points);
        Shape(path, false);
    }
    void Polygon(const std::vector<QPolygonF>& polygons)
    {
        QPainterPath path;
        // The file's polygon fill mode decides how overlapping sub-polygons of one record fill.
        path.setFillRule(state.fillRule);
        for (const auto& polygon : polygons) {
            // Sub-polygons with fewer than two points are left out; if none remain, nothing is
            // drawn.
            if (polygon.size() < 2)
                continue;
            path.addPolygon(polygon);
            path.closeSubpath();
        }
        if (!path.isEmpty())
            Shape(path, true);
    }
    void Rectangle(QRectF box, double cornerW = 0, double cornerH = 0)
    {
        QPainterPath path;
        box = box.normalized();
        // The corner sizes are full ellipse diameters, so Qt's radii are half of them. A zero or
        // negative corner gives square corners.
        if (cornerW > 0 && cornerH > 0)
            path.addRoundedRect(box, cornerW / 2, cornerH / 2);
        else
            path.addRect(box);
        Shape(path, true);
    }
    void Ellipse(const QRectF& box)
    {
        QPainterPath path;
        path.addEllipse(box.normalized());
        Shape(path, true);
    }
    void LineTo(QPointF to)
    {
        // Draws from the current position and then moves the position there, so consecutive LineTo
        // records join up.
        Polyline(QPolygonF({state.position, to}));
        state.position = to;
    }

    void Bitmap(QRectF target, QImage image, QRectF source)
    {
        if (image.isNull() || target.width() == 0 || target.height() == 0)
            return;
        // A negative width mirrors the image and the source. For example, with image width 100 and
        // source x 10, w 20, the source moves to left 70. The target is then normalised, since
        // drawImage expects positive sizes.
        if (target.width() < 0) {
            image = image.mirrored(true, false);
            source.moveLeft(image.width() - source.right());
            target = QRectF(target.right(), target.top(), -target.width(), target.height());
        }
        if (target.height() < 0) {
            image = image.mirrored(false, true);
            source.moveTop(image.height() - source.bottom());
            target = QRectF(target.left(), target.bottom(), target.width(), -target.height());
        }
        UseLogicalSpace();
        // An empty source rectangle means the whole image.
        painter_.drawImage(target, image, source.isEmpty() ? QRectF(image.rect()) : source);
    }

    // Text at `origin` (logical) with the selected font, alignment and colours; `dx` holds the
    // distances from each character to the next in logical units, or nothing.
    void Text(QPointF origin, const std::u32string& text, const std::vector<int>& dx)
    {
        if (text.empty())
            return;
        // Bit 0 of the alignment means: draw at the current position instead of the given origin,
        // and advance that position afterwards.
        const bool updateCp = state.textAlign & 1;
        if (updateCp)
            origin = state.position;
        auto face = FontFace::Match(state.font.face, state.font.weight >= 600, state.font.italic);
        if (!face)
            return;
        const QTransform map = LogicalToPainter();
        // These are the lengths of the logical x and y axes in painter units. A degenerate mapping
        // draws no text.
        const double sx = std::hypot(map.m11(), map.m12());
        const double sy = std::hypot(map.m21(), map.m22());
        if (sx <= 0 || sy <= 0)
            return;
        double em = std::abs(state.font.height);
        // A positive height is the cell height, so the em is reduced by the face's cell share. For
        // example, height 20 with 2048 units per em and win ascent plus descent of 2400 gives an
        // em of about 17.07. A negative height is the em itself.
        if (state.font.height > 0)
            em = em * face->UnitsPerEm() / std::max(1, face->WinAscent() + face->WinDescent());
        if (em == 0)
            em = 12;
        // Glyph space: painter units vertically; horizontally stretched by sx / sy afterwards.
        const double unit = em * sy / face->UnitsPerEm();
        std::vector<double> x;
        double pen = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            x.push_back(pen);
            // Given distances are logical, so they take the vertical scale like the glyphs. The
            // final sx / sy stretch turns them into dx times sx painter units. A missing distance
            // uses the glyph's own advance.
            pen += i < dx.size() ? dx[i] * sy : face->GlyphOf(text[i]).advance * unit;
        }
        const double width = pen;
        double shiftX = 0, shiftY = 0;
        // Bits 1 and 2 pick the horizontal anchor: 2 ends the text at the origin, 6 centres it,
        // and 0 starts it there.
        switch (state.textAlign & 6) {
        case 2: shiftX = -width; break;
        case 6: shiftX = -width / 2; break;
        default: break;
        }
        const double ascent = face->WinAscent() * unit, descent = face->WinDescent() * unit;
        // Bits 3 and 4 pick the vertical anchor: 0 puts the top of the cell at the origin, 8 the
        // bottom, and 24 the base line, which needs no shift.
        switch (state.textAlign & 24) {
        case 0: shiftY = ascent; break;
        case 8: shiftY = -descent; break;
        default: break;
        }
        for (double& each : x)
            each += shiftX;
        QTransform local;
        const QPointF at = map.map(origin);
        local.translate(at.x(), at.y());
        // Escapement is in tenths of a degree. The negative angle turns the text counterclockwise
        // on the painter's y-down axes.
        local.rotate(-state.font.escapement / 10.0);
        // The glyphs were sized with the vertical scale. This stretches x so a non-uniform mapping
        // widens or narrows the text.
        local.scale(sx / sy, 1);
        painter_.setTransform(local * base_);
        if (state.opaque)
            painter_.fillRect(QRectF(shiftX, shiftY - ascent, width, ascent + descent),
                              state.backgroundColour);
        FillGlyphRun(painter_, *face, unit, QPointF(0, shiftY), text, x, state.textColour);
        if (updateCp)
            state.position = origin + QPointF(width / sy, 0);
    }

private:
    QPainter& painter_;
    QTransform base_;
    std::vector<std::optional<GdiObject>> objects_;
    std::vector<DrawState> saved_;
    double pixelsPerMm_ = 96 / 25.4;
};

// --- Windows metafiles ------------------------------------------------------------------

PenSpec ReadWindowsPen(Reader& r)
{
    PenSpec pen;
    // Only the low byte of the style field is kept.
    pen.style = r.U16() & 0xFF;
    // Only the x part of the pen's width point is used; the y part is skipped on the next line.
    pen.width = r.I16();
    r.I16();
    pen.colour = ColourOf(r.U32());
    // Style 6 is drawn as a solid pen.
    if (pen.style == 6)
        pen.style = 0;
    return pen;
}

BrushSpec ReadWindowsBrush(Reader& r)
{
    BrushSpec brush;
    brush.style = r.U16();
    brush.colour = ColourOf(r.U32());
    brush.hatch = r.U16();
    // Styles above 2 fall back to solid. Pattern brushes come only from their own record, which
    // sets style 3 itself.
    if (brush.style > 2)
        brush.style = 0;
    return brush;
}

FontSpec ReadFont16(Reader& r)
{
    FontSpec font;
    font.height = r.I16();
    r.I16();  // width
    font.escapement = r.I16();
    r.I16();  // orientation
    font.weight = r.I16();
    font.italic = r.U8() != 0;
    r.Skip(7);  // underline, strike-out, character set, precisions, quality, pitch
    std::string face;
    // The face name is at most 32 bytes and ends at the first zero byte. An empty name keeps the
    // default face of FontSpec.
    for (int i = 0; i < 32; ++i) {
        const char c = static_cast<char>(r.U8());
        if (!c)
            break;
        face.push_back(c);
    }
    if (!face.empty())
        font.face = face;
    return font;
}

QPolygonF ReadPoints16(Reader& r, size_t count)
{
    // The count comes from the record, but only points fully present in the remaining bytes are
    // read; each 16-bit point takes 4 bytes.
    count = std::min(count, r.Remaining() / 4);
    QPolygonF points;
    points.reserve(static_cast<qsizetype>(count));
    for (size_t i = 0; i < count; ++i) {
        const double x = r.I16();
        points.append(QPointF(x, r.I16()));
    }
    return points;
}

QPolygonF ReadPoints32(Reader& r, size_t count)
{
    // Same cap for 32-bit points, at 8 bytes each.
    count = std::min(count, r.Remaining() / 8);
    QPolygonF points;
    points.reserve(static_cast<qsizetype>(count));
    for (size_t i = 0; i < count; ++i) {
        const double x = r.I32();
        points.append(QPointF(x, r.I32()));
    }
    return points;
}

std::optional<QImage> DibImage(std::string_view dib)
{
    if (auto bitmap = DecodePackedDib(dib))
        return bitmap->image;
    return std::nullopt;
}

// A DIB stores its rows bottom-up. For example, an image 100 high with source y 10 and h 20 gives
// a Qt top of 70.
QRectF SourceRect(const QImage& image, double x, double y, double w, double h)
{
    // Source rows count from the bottom of a DIB.
    return QRectF(x, image.height() - y - h, w, h);
}

// r is a copy positioned at the record's parameters. Windows records store their arguments
// last-first, which is why y is read before x throughout.
void PlayWindowsRecord(Player& player, uint16_t function, Reader r)
{
    auto& s = player.state;
    switch (function) {
    case 0x020B: {
        const double y = r.I16();
        // The window origin; its y comes first in the record.
        s.windowOrg = QPointF(r.I16(), y);
        break;
    }
    case 0x020C: {
        const double y = r.I16();
        const double x = r.I16();
        // An extent with a zero side is ignored and the previous one stays.
        if (x != 0 && y != 0)
            s.windowExt = QPointF(x, y);
        break;
    }
    case 0x001E: player.Save(); break;
    // The argument is the relative or absolute state number that Restore interprets.
    case 0x0127: player.Restore(r.I16()); break;
    case 0x02FA: player.CreateInFreeSlot(ReadWindowsPen(r)); break;
    case 0x02FC: player.CreateInFreeSlot(ReadWindowsBrush(r)); break;
    case 0x02FB: player.CreateInFreeSlot(ReadFont16(r)); break;
    case 0x0142: {  // pattern brush from a DIB
        // Two 16-bit fields before the packed DIB are read and ignored.
        r.U16();
        r.U16();
        BrushSpec brush;
        brush.style = 3;
        if (auto image = DibImage(r.Bytes(r.Position(), r.Remaining())))
            brush.pattern = *image;
        player.CreateInFreeSlot(brush);
        break;
    }
    case 0x00F7:
    case 0x01F9:
    // These records create objects the player does not draw with. A placeholder still takes a
    // slot, so later objects get the slot numbers the file expects.
    case 0x06FF: player.CreateInFreeSlot(std::monostate{}); break;
    case 0x012D: player.Select(r.U16()); break;
    case 0x01F0: player.Delete(r.U16()); break;
    case 0x0209: s.textColour = ColourOf(r.U32()); break;
    case 0x0201: s.backgroundColour = ColourOf(r.U32()); break;
    // Opaque background only for mode value 2; any other value is transparent.
    case 0x0102: s.opaque = r.U16() == 2; break;
    case 0x012E: s.textAlign = r.U16(); break;
    case 0x0106: s.fillRule = r.U16() == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
    case 0x0214: {
        const double y = r.I16();
        // Moves the current position without drawing; y comes first in the record.
        s.position = QPointF(r.I16(), y);
        break;
    }
    case 0x0213: {
        const double y = r.I16();
        player.LineTo(QPointF(r.I16(), y));
        break;
    }
    case 0x0325: {
        // A negative count reads no points.
        const int n = r.I16();
        player.Polyline(ReadPoints16(r, std::max(0, n)));
        break;
    }
    case 0x0324: {
        const int n = r.I16();
        player.Polygon({ReadPoints16(r, std::max(0, n))});
        break;
    }
    case 0x0538: {
        // The polygon count is capped by the 16-bit counts that can still be read. Each polygon's
        // points are then capped by what remains.
        const size_t polygons = std::min<size_t>(r.U16(), r.Remaining() / 2);
        std::vector<size_t> counts;
        for (size_t i = 0; i < polygons; ++i)
            counts.push_back(r.U16());
        std::vector<QPolygonF> shapes;
        for (size_t count : counts)
            shapes.push_back(ReadPoints16(r, count));
        player.Polygon(shapes);
        break;
    }
    case 0x041B:
    case 0x0418: {
        // The four box edges come in reverse order: bottom, right, top, left.
        const double bottom = r.I16(), right = r.I16(), top = r.I16(), left = r.I16();
        const QRectF box(QPointF(left, top), QPointF(right, bottom));
        if (function == 0x041B)
            player.Rectangle(box);
        else
            player.Ellipse(box);
        break;
    }
    case 0x061C: {
        // The corner ellipse height and width precede the box.
        const double h = r.I16(), w = r.I16();
        const double bottom = r.I16(), right = r.I16(), top = r.I16(), left = r.I16();
        player.Rectangle(QRectF(QPointF(left, top), QPointF(right, bottom)), w, h);
        break;
    }
    case 0x0521: {  // TEXTOUT: count, string (padded to words), y, x
        const size_t count = r.U16();
        const std::string_view text = r.Bytes(r.Position(), count);
        // The string is padded to an even length. A count of 5 skips 6 bytes to reach y.
        r.Skip((count + 1) & ~size_t(1));
        const double y = r.I16();
        player.Text(QPointF(r.I16(), y), Latin1(text), {});
        break;
    }
    case 0x0A32: {  // EXTTEXTOUT: y, x, count, options, [rectangle], string, [distances]
        const double y = r.I16();
        const double x = r.I16();
        const size_t count = r.U16();
        const uint16_t options = r.U16();
        // When either of these option bits is set, an 8-byte rectangle precedes the string; it is
        // skipped unused.
        if (options & 0x0006)
            r.Skip(8);
        const std::string_view text = r.Bytes(r.Position(), count);
        r.Skip((count + 1) & ~size_t(1));
        std::vector<int> dx;
        // The distances are used only when all count of them are present. Otherwise the glyph
        // advances space the text.
        if (r.Remaining() >= count * 2)
            for (size_t i = 0; i < count; ++i)
                dx.push_back(r.I16());
        player.Text(QPointF(x, y), Latin1(text), dx);
        break;
    }
    case 0x0F43: {  // STRETCHDIB
        // A 32-bit and a 16-bit field before the sizes are read and ignored.
        r.U32();
        r.U16();
        const double sh = r.I16(), sw = r.I16(), sy = r.I16(), sx = r.I16();
        const double dh = r.I16(), dw = r.I16(), dy = r.I16(), dx = r.I16();
        if (auto image = DibImage(r.Bytes(r.Position(), r.Remaining())))
            player.Bitmap(QRectF(dx, dy, dw, dh), *image, SourceRect(*image, sx, sy, sw, sh));
        break;
    }
    case 0x0B41:
    case 0x0940: {  // DIBSTRETCHBLT, DIBBITBLT (with a bitmap)
        r.U32();
        double sh = 0, sw = 0;
        if (function == 0x0B41) {
            sh = r.I16();
            sw = r.I16();
        }
        const double sy = r.I16(), sx = r.I16();
        const double dh = r.I16(), dw = r.I16(), dy = r.I16(), dx = r.I16();
        // This record has no source size, so the source takes the destination's width and height.
        if (function == 0x0940) {
            sh = dh;
            sw = dw;
        }
        if (auto image = DibImage(r.Bytes(r.Position(), r.Remaining())))
            player.Bitmap(QRectF(dx, dy, dw, dh), *image, SourceRect(*image, sx, sy, sw, sh));
        break;
    }
    // The viewport and map-mode records are ignored, so the mapping Play sets from the target
    // stays in force.
    default: break;  // viewport records (the caller owns the viewport), map mode and others
    }
}

// --- enhanced metafiles -----------------------------------------------------------------

FontSpec ReadFontW(Reader& r)
{
    FontSpec font;
    font.height = r.I32();
    r.I32();  // width
    font.escapement = r.I32();
    r.I32();  // orientation
    font.weight = r.I32();
    font.italic = r.U8() != 0;
    r.Skip(7);
    std::u32string face;
    for (int i = 0; i < 32; ++i) {
        // Face names are up to 32 UTF-16 units, ending at a zero unit. Each unit is converted to
        // UTF-8 on its own, without joining surrogate pairs.
        const char32_t c = r.U16();
        if (!c)
            break;
        face.push_back(c);
    }
    if (!face.empty()) {
        std::string utf8;
        for (char32_t c : face)
            utf8 += QString::fromUcs4(&c, 1).toStdString();
        font.face = utf8;
    }
    return font;
}

// r enters positioned after the record's type and size. Offsets in the record count from the
// record's start, and Bytes cuts each slice to the record.
void PlayBitmapRecord(Player& player, Reader& r, std::string_view record, uint32_t type)
{
    // Offsets of the bitmap info and rows count from the start of the record.
    const auto bitmapAt = [&](uint32_t offInfo, uint32_t infoLength, uint32_t offBits,
                              uint32_t bitsLength) -> std::optional<QImage> {
        // A zero info length, or an offset beyond the record, gives no image and the record draws
        // nothing.
        if (infoLength == 0 || offInfo > record.size() || offBits > record.size())
            return std::nullopt;
        auto bitmap = DecodeDib(r.Bytes(offInfo, infoLength), r.Bytes(offBits, bitsLength));
        if (!bitmap)
            return std::nullopt;
        return bitmap->image;
    };
    r.Skip(16);        // bounds
    if (type == 81) {  // STRETCHDIBITS
        const double xDest = r.I32(), yDest = r.I32(), xSrc = r.I32(), ySrc = r.I32();
        const double cxSrc = r.I32(), cySrc = r.I32();
        const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
        r.U32();  // usage
        r.U32();  // raster operation
        const double cxDest = r.I32(), cyDest = r.I32();
        if (auto image = bitmapAt(offBmi, cbBmi, offBits, cbBits))
            player.Bitmap(QRectF(xDest, yDest, cxDest, cyDest), *image,
                          SourceRect(*image, xSrc, ySrc, cxSrc, cySrc));
        return;
    }
    // BITBLT, STRETCHBLT
    const double xDest = r.I32(), yDest = r.I32(), cxDest = r.I32(), cyDest = r.I32();
    r.U32();  // raster operation
    const double xSrc = r.I32(), ySrc = r.I32();
    r.Skip(24 + 4 + 4);  // source transform, background colour, usage
    const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    double cxSrc = cxDest, cySrc = cyDest;
    // Only type 77 carries a source size after the bitmap fields. Type 76 copies a source as large
    // as the destination.
    if (type == 77) {
        cxSrc = r.I32();
        cySrc = r.I32();
    }
    if (auto image = bitmapAt(offBmi, cbBmi, offBits, cbBits))
        player.Bitmap(QRectF(xDest, yDest, cxDest, cyDest), *image,
                      QRectF(xSrc, ySrc, cxSrc, cySrc));
}

void PlayTextRecord(Player& player, Reader& r, uint32_t type)
{
    // Skips 28 bytes: the 16-byte bounds, a 4-byte graphics mode and two 4-byte scales.
    r.Skip(16 + 4 + 8);  // bounds, graphics mode, scales
    const double x = r.I32(), y = r.I32();
    // The character count is capped at 1 << 20. This keeps the byte and distance lengths computed
    // from it small.
    const size_t count = std::min<size_t>(r.U32(), 1 << 20);
    const uint32_t offString = r.U32();
    r.U32();     // options
    r.Skip(16);  // clipping rectangle
    const uint32_t offDx = r.U32();
    // Type 84 stores two bytes per character; type 83 stores one.
    const size_t bytes = type == 84 ? count * 2 : count;
    const std::string_view raw = r.Bytes(offString, bytes);
    const std::u32string text = type == 84 ? Utf16(raw) : Latin1(raw);
    std::vector<int> dx;
    // An offset of 0 means no distances. A table shorter than count entries is ignored entirely.
    if (offDx) {
        Reader d(r.Bytes(offDx, count * 4));
        if (d.Remaining() >= count * 4)
            for (size_t i = 0; i < count; ++i)
                dx.push_back(d.I32());
    }
    // Surrogate pairs can make text shorter than count, so only the first entries are kept.
    if (dx.size() > text.size())
        dx.resize(text.size());
    player.Text(QPointF(x, y), text, dx);
}

std::vector<QPolygonF> ReadPolyPoly(Reader& r, bool small)
{
    r.Skip(16);
    // total caps the points over all polygons. For example, total 5 with counts 3 and 4 reads 3
    // points and then 2.
    const size_t polygons = r.U32();
    const size_t total = r.U32();
    // A polygon count larger than the remaining 32-bit values rejects the whole record, so no huge
    // count vector is built.
    if (polygons > r.Remaining() / 4)
        return {};
    std::vector<size_t> counts;
    for (size_t i = 0; i < polygons; ++i)
        counts.push_back(r.U32());
    std::vector<QPolygonF> shapes;
    size_t left = total;
    for (size_t count : counts) {
        count = std::min(count, left);
        left -= count;
        shapes.push_back(small ? ReadPoints16(r, count) : ReadPoints32(r, count));
    }
    return shapes;
}

void PlayEnhancedRecord(Player& player, uint32_t type, std::string_view record)
{
    // Parameters start after the 8-byte type and size; offsets inside records are taken from the
    // record's start.
    Reader r(record, 8);
    auto& s = player.state;
    switch (type) {
    case 3:
    case 4:
    case 86:
    case 87:
    case 6:
    case 89: {  // polygon, polyline, polyline-to
        r.Skip(16);
        const size_t count = r.U32();
        // Types 86, 87 and 89 carry 16-bit points; 3, 4 and 6 carry 32-bit points.
        const bool small = type >= 85;
        QPolygonF points = small ? ReadPoints16(r, count) : ReadPoints32(r, count);
        if (type == 3 || type == 86) {
            player.Polygon({points});
        } else if (type == 6 || type == 89) {
            // The poly-to records start at the current position and leave it at their last point.
            points.prepend(s.position);
            player.Polyline(points);
            if (!points.isEmpty())
                s.position = points.back();
        } else {
            player.Polyline(points);
        }
        break;
    }
    case 7:
    case 90:  // poly-polyline
        for (const auto& line : ReadPolyPoly(r, type == 90))
            player.Polyline(line);
        break;
    case 8:
    case 91: player.Polygon(ReadPolyPoly(r, type == 91)); break;
    case 9: {
        const double x = r.I32();
        const double y = r.I32();
        // An extent with a zero side is ignored and the previous one stays.
        if (x && y)
            s.windowExt = QPointF(x, y);
        break;
    }
    case 10: {
        const double x = r.I32();
        s.windowOrg = QPointF(x, r.I32());
        break;
    }
    case 11: {
        const double x = r.I32();
        const double y = r.I32();
        if (x && y)
            s.viewportExt = QPointF(x, y);
        break;
    }
    case 12: {
        const double x = r.I32();
        s.viewportOrg = QPointF(x, r.I32());
        break;
    }
    // The stored mode selects the branch of PageTransform. An unknown value scales by 1.
    case 17: s.mapMode = static_cast<int>(r.U32()); break;
    case 18: s.opaque = r.U32() == 2; break;
    case 19: s.fillRule = r.U32() == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
    case 22: s.textAlign = r.U32(); break;
    case 24: s.textColour = ColourOf(r.U32()); break;
    case 25: s.backgroundColour = ColourOf(r.U32()); break;
    case 27: {
        const double x = r.I32();
        s.position = QPointF(x, r.I32());
        break;
    }
    case 54: {
        const double x = r.I32();
        player.LineTo(QPointF(x, r.I32()));
        break;
    }
    case 33: player.Save(); break;
    // The argument is the relative or absolute state number that Restore interprets.
    case 34: player.Restore(r.I32()); break;
    case 35:
    case 36: {
        const double m11 = r.F32(), m12 = r.F32(), m21 = r.F32(), m22 = r.F32();
        const double dx = r.F32(), dy = r.F32();
        const QTransform given(m11, m12, m21, m22, dx, dy);
        // Type 35 replaces the world transform. For type 36, mode 1 resets it, 2 applies the given
        // matrix before the current one, 3 after it, and 4 replaces it. Other modes leave it
        // unchanged.
        const uint32_t mode = type == 35 ? 4 : r.U32();
        if (mode == 1)
            s.world = QTransform();
        else if (mode == 2)
            s.world = given * s.world;
        else if (mode == 3)
            s.world = s.world * given;
        else if (mode == 4)
            s.world = given;
        break;
    }
    case 37: player.Select(r.U32()); break;
    case 40: player.Delete(r.U32()); break;
    case 38: {
        const uint32_t index = r.U32();
        PenSpec pen;
        // Only the low byte of the style is kept, and any style above 5 is drawn solid.
        pen.style = static_cast<int>(r.U32() & 0xFF);
        // Only the x part of the width point is used; the y part is skipped.
        pen.width = r.I32();
        r.I32();
        pen.colour = ColourOf(r.U32());
        if (pen.style > 5)
            pen.style = 0;
        player.CreateAt(index, pen);
        break;
    }
    case 95: {
        const uint32_t index = r.U32();
        // Skips four 32-bit fields before the pen style.
        r.Skip(16);
        PenSpec pen;
        pen.style = static_cast<int>(r.U32() & 0xFF);
        // The width is read unsigned here. A value with the top bit set becomes a large positive
        // width.
        pen.width = r.U32();
        r.U32();  // brush style
        pen.colour = ColourOf(r.U32());
        if (pen.style > 5)
            pen.style = 0;
        player.CreateAt(index, pen);
        break;
    }
    case 39: {
        const uint32_t index = r.U32();
        BrushSpec brush;
        brush.style = static_cast<int>(r.U32());
        brush.colour = ColourOf(r.U32());
        brush.hatch = static_cast<int>(r.U32());
        // Styles above 2 fall back to solid, as in Windows files.
        if (brush.style > 2)
            brush.style = 0;
        player.CreateAt(index, brush);
        break;
    }
    case 82: {
        const uint32_t index = r.U32();
        player.CreateAt(index, ReadFontW(r));
        break;
    }
    case 42:
    case 43:
    case 44: {
        // Edges in order left, top, right, bottom. Type 44 adds the corner ellipse width and
        // height after them.
        const double l = r.I32(), t = r.I32(), rt = r.I32(), b = r.I32();
        const QRectF box(QPointF(l, t), QPointF(rt, b));
        if (type == 42)
            player.Ellipse(box);
        else if (type == 43)
            player.Rectangle(box);
        else {
            const double w = r.I32();
            player.Rectangle(box, w, r.I32());
        }
        break;
    }
    case 76:
    case 77:
    case 81: PlayBitmapRecord(player, r, record, type); break;
    case 83:
    case 84: PlayTextRecord(player, r, type); break;
    default: break;
    }
}

}  // namespace

// The kind is given by the caller and not detected. When the checks for that kind fail the result
// is null, and a file is never half-made.
std::shared_ptr<const Metafile> Metafile::Parse(Kind kind, std::string bytes)
{
    std::shared_ptr<Metafile> file(new Metafile);
    file->kind_ = kind;
    file->bytes_ = std::move(bytes);
    const bool valid = kind == Kind::Windows ? file->ParseWindows() : file->ParseEnhanced();
    return valid ? file : nullptr;
}

bool Metafile::ParseWindows()
{
    Reader r(bytes_);
    size_t headerAt = 0;
    // A placeable header needs 22 bytes. Its checksum and reserved fields are not read, and the
    // standard header follows at offset 22.
    if (bytes_.size() >= 22 && r.U32() == kPlaceableKey) {
        r.U16();  // handle
        const double left = r.I16(), top = r.I16(), right = r.I16(), bottom = r.I16();
        const int inch = r.U16();
        // A zero units-per-inch value or a zero-width or zero-height box is rejected rather than
        // dividing by zero below.
        if (inch == 0 || right == left || bottom == top)
            return false;
        window_ = QRectF(left, top, right - left, bottom - top);
        // The frame is in 0.1 mm. For example, a box 1440 wide at 1440 units per inch gives 1440 x
        // 254 / 1440 = 254 tenths, which is 25.4 mm.
        frameWidth_ = static_cast<int>(std::abs(right - left) * 254 / inch);
        frameHeight_ = static_cast<int>(std::abs(bottom - top) * 254 / inch);
        headerAt = 22;
    }
    if (bytes_.size() < headerAt + 18)
        return false;
    r.Seek(headerAt);
    const uint16_t type = r.U16();
    const uint16_t headerWords = r.U16();
    r.U16();  // version
    r.U32();  // size
    objectCount_ = r.U16();
    // The standard header is 9 words, which is 18 bytes.
    if ((type != 1 && type != 2) || headerWords != 9)
        return false;
    recordsAt_ = headerAt + 18;
    // The records must lie inside the data; the last may be the end record or the data's end.
    QPointF windowExtent;
    for (size_t at = recordsAt_; at < bytes_.size();) {
        if (bytes_.size() - at < 6)
            return false;
        Reader record(bytes_, at);
        // The size field counts 16-bit words; 64 bits keep the doubling from overflowing.
        const uint64_t length = uint64_t(record.U32()) * 2;
        const uint16_t function = record.U16();
        // A function of 0 ends the records, and any bytes after it are not checked.
        if (function == 0)
            break;
        if (length < 6 || length > bytes_.size() - at)
            return false;
        // Only the first window-extent record with a non-zero value is remembered, as the frame
        // fallback below.
        if (function == 0x020C && windowExtent.isNull()) {
            const double y = record.I16();
            windowExtent = QPointF(record.I16(), y);
        }
        at += static_cast<size_t>(length);
    }
    if (window_.isEmpty() && windowExtent.x() && windowExtent.y()) {
        // Without the placeable header the extent of the window gives the frame, taken as
        // pixels of a 96 dots per inch screen.
        window_ = QRectF(0, 0, windowExtent.x(), windowExtent.y());
        // The extent is taken at 96 dpi. An extent of 960 gives 960 x 254 / 96 = 2540 tenths,
        // which is 254 mm.
        frameWidth_ = static_cast<int>(std::abs(windowExtent.x()) * 254 / 96);
        frameHeight_ = static_cast<int>(std::abs(windowExtent.y()) * 254 / 96);
    }
    return true;
}

bool Metafile::ParseEnhanced()
{
    if (bytes_.size() < 88)
        return false;
    Reader r(bytes_);
    const uint32_t type = r.U32();
    const uint32_t headerLength = r.U32();
    // The header must fit in the data and keep record boundaries on 4-byte steps.
    if (type != 1 || headerLength < 88 || headerLength > bytes_.size() || headerLength % 4)
        return false;
    // The bounds come first, then the frame; the frame is in 0.01 mm.
    const int32_t bl = r.I32(), bt = r.I32(), br = r.I32(), bb = r.I32();
    const int32_t fl = r.I32(), ft = r.I32(), fr = r.I32(), fb = r.I32();
    if (r.U32() != kEnhancedSignature)
        return false;
    r.Seek(56);
    // The object count that pre-sizes the player's table.
    objectCount_ = r.U16();
    r.Seek(72);
    const int32_t deviceX = r.I32(), deviceY = r.I32();
    const int32_t millimetresX = r.I32(), millimetresY = r.I32();
    // The header also gives the reference device's size in pixels and in millimetres. Their ratio
    // gives pixels per millimetre, and only positive values replace the defaults.
    if (deviceX > 0 && deviceY > 0 && millimetresX > 0 && millimetresY > 0) {
        pixelsPerMmX_ = static_cast<double>(deviceX) / millimetresX;
        pixelsPerMmY_ = static_cast<double>(deviceY) / millimetresY;
    }
    const double frameW = static_cast<double>(fr) - fl, frameH = static_cast<double>(fb) - ft;
    if (frameW > 0 && frameH > 0) {
        // The reference frame is in device pixels: 0.01 mm times pixels per mm, divided by 100.
        // The frame side in 0.1 mm is the 0.01 mm value divided by 10.
        referenceFrame_ = QRectF(fl * pixelsPerMmX_ / 100, ft * pixelsPerMmY_ / 100,
                                 frameW * pixelsPerMmX_ / 100, frameH * pixelsPerMmY_ / 100);
        frameWidth_ = static_cast<int>(frameW / 10);
        frameHeight_ = static_cast<int>(frameH / 10);
    } else if (br > bl && bb > bt) {
        // Without a usable frame, the pixel bounds serve as the frame, converted through pixels
        // per millimetre.
        referenceFrame_ = QRectF(bl, bt, double(br) - bl, double(bb) - bt);
        const double width = referenceFrame_.width() / pixelsPerMmX_ * 10;
        const double height = referenceFrame_.height() / pixelsPerMmY_ * 10;
        // Bounds of few pixels per millimetre can make a frame no coordinate can hold.
        if (!(width <= kMaxFrameTenths && height <= kMaxFrameTenths))
            return false;
        frameWidth_ = static_cast<int>(width);
        frameHeight_ = static_cast<int>(height);
    } else {
        return false;
    }
    recordsAt_ = headerLength;
    for (size_t at = recordsAt_; at < bytes_.size();) {
        if (bytes_.size() - at < 8)
            return false;
        Reader record(bytes_, at);
        const uint32_t recordType = record.U32();
        const uint32_t length = record.U32();
        // A record shorter than its own type and size fields, not on a 4-byte step, or running
        // past the data makes the file invalid.
        if (length < 8 || length % 4 || length > bytes_.size() - at)
            return false;
        // Type 14 ends the records.
        if (recordType == 14)
            break;
        at += length;
    }
    return true;
}

void Metafile::Play(QPainter& painter, const QRectF& target) const
{
    // An empty target draws nothing and leaves the painter untouched.
    if (target.isEmpty())
        return;
    painter.save();
    // The clip and any transforms set by the players are undone by the restore at the end.
    painter.setClipRect(target, Qt::IntersectClip);
    Player player(painter, objectCount_);
    if (kind_ == Kind::Windows) {
        // The placeable box is the window; the target is the viewport. Window records of the
        // file move and resize the window; the viewport stays the target's.
        const QRectF window = window_.isEmpty() ? QRectF(0, 0, 1000, 1000) : window_;
        // Anisotropic mapping stretches the window onto the target on each axis separately;
        // toTarget stays identity.
        player.state.mapMode = 8;
        player.state.windowOrg = window.topLeft();
        player.state.windowExt = QPointF(window.width(), window.height());
        player.state.viewportOrg = target.topLeft();
        player.state.viewportExt = QPointF(target.width(), target.height());
        for (size_t at = recordsAt_; at + 6 <= bytes_.size();) {
            Reader head(bytes_, at);
            const uint64_t length = uint64_t(head.U32()) * 2;
            const uint16_t function = head.U16();
            // Playing stops at the end record or at the first record whose length does not fit,
            // keeping what was drawn before it.
            if (function == 0 || length < 6 || length > bytes_.size() - at)
                break;
            const std::string_view record = std::string_view(bytes_).substr(at, length);
            // The reader skips the record's 6-byte size and function fields.
            PlayWindowsRecord(player, function, Reader(record, 6));
            at += static_cast<size_t>(length);
        }
    } else {
        // Only the horizontal density is passed, so the fixed map modes use it for both axes.
        player.SetPixelsPerMm(pixelsPerMmX_);
        player.toTarget.translate(target.left(), target.top());
        // toTarget maps the reference frame, in device pixels, onto the target rectangle.
        player.toTarget.scale(target.width() / referenceFrame_.width(),
                              target.height() / referenceFrame_.height());
        player.toTarget.translate(-referenceFrame_.left(), -referenceFrame_.top());
        for (size_t at = recordsAt_; at + 8 <= bytes_.size();) {
            Reader head(bytes_, at);
            const uint32_t type = head.U32();
            const uint32_t length = head.U32();
            // Type 14 ends playing, as does a record that is too short or runs past the data.
            if (type == 14 || length < 8 || length > bytes_.size() - at)
                break;
            PlayEnhancedRecord(player, type, std::string_view(bytes_).substr(at, length));
            at += length;
        }
    }
    painter.restore();
}
