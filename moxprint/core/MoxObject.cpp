/*
 * Helpers for page objects: pens taken from attributes, bounding rectangles, the page-start
 * marker, and growing a polyline point by point. Text and picture objects first copy the shared
 * box fields through TakeBoxAttributes, then add their own fields.
 */
#include "moxprint/core/MoxObject.h"

#include "moxprint/core/MoxAttributes.h"

#include <algorithm>

MoxPen PenOf(const MoxAttributes& attributes)
{
    return MoxPen{attributes.penSize, attributes.penStyle, attributes.penColor};
}

MoxRect BoundingRect(MoxPoint a, MoxPoint b)
{
    // The result is normalized whatever the order of the points, so (5,9) and (2,3) give
    // {2,3,5,9}.
    return MoxRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

MoxPageStartObject::MoxPageStartObject() : MoxCloneable(ObjectKind::PageStart)
{
    rect = MoxRect{-1000, -1000, -1000, -1000};
}

void MoxPolyLineObject::AddPoint(MoxPoint point)
{
    // Checked before the push: the check is true while no earlier point was a drawn point, so the
    // rectangle restarts at the first drawn point instead of growing from the default {0,0,0,0}.
    const bool firstDrawn =
        std::none_of(points.begin(), points.end(), [](MoxPoint p) { return p.x != kPenUp; });
    // The stored capacity doubles when the points fill it, starting at 4: 0 → 4 → 8. A negative
    // capacity counts as 0.
    if (points.size() == size_t(std::max(capacity, 0)))
        capacity = int32_t(std::max<size_t>(4, points.size() * 2));
    points.push_back(point);
    // Pen-up points are stored but do not change the rectangle.
    if (point.x == kPenUp)
        return;
    if (firstDrawn) {
        rect = MoxRect{point.x, point.y, point.x, point.y};
        return;
    }
    // Example: the first drawn point (50,80) gives {50,80,50,80}; adding (20,100) widens it to
    // {20,80,50,100}.
    rect.left = std::min(rect.left, point.x);
    rect.top = std::min(rect.top, point.y);
    rect.right = std::max(rect.right, point.x);
    rect.bottom = std::max(rect.bottom, point.y);
}

void MoxBoxObject::TakeBoxAttributes(const MoxAttributes& attributes)
{
    visibility = attributes.visibility;
    pen = PenOf(attributes);
    backgroundMode = attributes.backgroundMode;
    if (backgroundMode <= BackgroundTransparent) {
        fillColor = attributes.backgroundColor;
        secondColor = attributes.hatchColor;
        hatchStyle = attributes.hatchStyle;
    } else {
        fillColor = attributes.gradientStartColor;
        secondColor = attributes.gradientEndColor;
        hatchStyle = kNoHatch;
    }
    // Whole quarter turns go into the high nibble, rounded down. Example: 2700 gives 3, so
    // frameFlags is 0x32 and GradientRotation returns 2700; 450 gives 0.
    frameFlags = uint8_t(0x2 | (((attributes.gradientRotation / 900) & 0xF) << 4));
}

void MoxTextObject::TakeTextAttributes(const MoxAttributes& attributes)
{
    TakeBoxAttributes(attributes);
    fontName = attributes.fontName;
    fontSize = attributes.fontSize;
    alignment = attributes.alignment;
    styleFlags =
        uint8_t((attributes.bold ? TextBold : 0) | (attributes.underlined ? TextUnderline : 0) |
                (attributes.italic ? TextItalic : 0) | (attributes.strikeOut ? TextStrikeOut : 0));
    textColor = attributes.textColor;
    rotation = attributes.rotation;
    charset = attributes.charset;
}

void MoxPictureObject::TakePictureAttributes(const MoxAttributes& attributes)
{
    TakeBoxAttributes(attributes);
    resolutionX = attributes.pictureResolutionX;
    resolutionY = attributes.pictureResolutionY;
    pictureType = attributes.pictureType;
    picturePage = attributes.picturePage;
    // Only the keep-aspect bit changes; the other picture flags keep their values.
    if (attributes.keepPictureAspect)
        pictureFlags |= PictureKeepAspect;
    else
        pictureFlags &= uint16_t(~PictureKeepAspect);
}
