// Exported functions that keep the document's preview and print settings (zoom, view options,
// print position) and map message numbers. The preview and printing read these settings.
#include "moxprint/core/ApiGuard.h"

#include <cmath>

namespace {

template <class Edit>
void ChangeOptions(HMOXDOC doc, Edit edit)
{
    // Each option change repaints an open preview, so it shows the new setting at once.
    MoxCall(doc, [&](MoxDocument& d) {
        edit(d.options);
        if (d.preview)
            d.preview->Refresh();
    });
}

template <class Edit>
void ChangeScale(HMOXDOC doc, double value, Edit edit)
{
    // A NaN is dropped before the document is touched. Infinities are passed on to `edit`.
    if (std::isnan(value))
        return;
    MoxCall(doc, [&](MoxDocument& d) {
        edit(d.scale, value);
        if (d.preview)
            d.preview->Refresh();
    });
}

// Turns percent arguments into factors: 150 becomes 1.5.
constexpr double kPercent = 0.01;

}  // namespace

extern "C" {

unsigned MoxMapMessage(HMOXDOC, unsigned fixedNumber)
{
    try {
        // If the mapping throws, the caller gets its own number back.
        return MapFixedMessage(fixedNumber);
    } catch (...) {
        return fixedNumber;
    }
}

// ---- Zoom -------------------------------------------------------------------------------------

void MoxSetScale(HMOXDOC doc, double scale)
{
    // SetZoom decides how the value is applied.
    ChangeScale(doc, scale, [](MoxViewScale& s, double v) { s.SetZoom(v); });
}
void MoxSetScalePercent(HMOXDOC doc, int percent) { MoxSetScale(doc, percent * kPercent); }

double MoxGetScale(HMOXDOC doc)
{
    return MoxCall(doc, 0.0, [](MoxDocument& d) { return d.scale.zoom; });
}
int MoxGetScalePercent(HMOXDOC doc)
{
    // The int cast truncates: a zoom of 0.755 reports 75, not 76.
    return MoxCall(doc, 0, [](MoxDocument& d) { return int(d.scale.zoom * 100); });
}

void MoxSetMinScale(HMOXDOC doc, double scale)
{
    ChangeScale(doc, scale, [](MoxViewScale& s, double v) {
        // The minimum is raised to at least kLowestMinimum.
        s.minimum = std::max(v, MoxViewScale::kLowestMinimum);
    });
}
void MoxSetMinScalePercent(HMOXDOC doc, int percent) { MoxSetMinScale(doc, percent * kPercent); }

void MoxSetMaxScale(HMOXDOC doc, double scale)
{
    ChangeScale(doc, scale, [](MoxViewScale& s, double v) {
        // The maximum is lowered to at most kHighestMaximum.
        s.maximum = std::min(v, MoxViewScale::kHighestMaximum);
    });
}
void MoxSetMaxScalePercent(HMOXDOC doc, int percent) { MoxSetMaxScale(doc, percent * kPercent); }

void MoxSetScaleStep(HMOXDOC doc, double step)
{
    // The step is stored as given. NaN is the only value rejected.
    ChangeScale(doc, step, [](MoxViewScale& s, double v) { s.step = v; });
}
void MoxSetScaleStepPercent(HMOXDOC doc, int percent) { MoxSetScaleStep(doc, percent * kPercent); }

// ---- View options -----------------------------------------------------------------------------

void MoxSetPaperView(HMOXDOC doc, int on)
{
    ChangeOptions(doc, [&](MoxDocumentOptions& o) { o.paperView = on ? 1 : 0; });
}

void MoxEnableMouseScaling(HMOXDOC doc, int on)
{
    ChangeOptions(doc, [&](MoxDocumentOptions& o) { o.mouseScaling = on ? 1 : 0; });
}

void MoxEnableHelpRouting(HMOXDOC doc, int on)
{
    ChangeOptions(doc, [&](MoxDocumentOptions& o) { o.helpRouting = on ? 1 : 0; });
}

void MoxSetPageScrollerTracking(HMOXDOC doc, int on)
{
    ChangeOptions(doc, [&](MoxDocumentOptions& o) { o.pageScrollerTracking = on ? 1 : 0; });
}

void MoxSetPreviewWithScrollers(HMOXDOC doc, int on)
{
    ChangeOptions(doc, [&](MoxDocumentOptions& o) { o.previewWithScrollers = on ? 1 : 0; });
}

void MoxSetPreviewCtrl(HMOXDOC doc, int value)
{
    // Only the low 8 bits of `value` are kept.
    ChangeOptions(doc, [&](MoxDocumentOptions& o) { o.previewControl = uint8_t(value); });
}

// ---- Print position ---------------------------------------------------------------------------

void MoxSetPrintPosMode(HMOXDOC doc, int32_t mode)
{
    ChangeOptions(doc, [&](MoxDocumentOptions& o) { o.printPosMode = mode; });
}

void MoxSetPrintOffset(HMOXDOC doc, int32_t x, int32_t y)
{
    // Setting both offsets here repaints once, where two single-axis calls would repaint twice.
    ChangeOptions(doc, [&](MoxDocumentOptions& o) {
        o.printOffsetX = x;
        o.printOffsetY = y;
    });
}

void MoxSetPrintOffsetX(HMOXDOC doc, int32_t x)
{
    ChangeOptions(doc, [&](MoxDocumentOptions& o) { o.printOffsetX = x; });
}

void MoxSetPrintOffsetY(HMOXDOC doc, int32_t y)
{
    ChangeOptions(doc, [&](MoxDocumentOptions& o) { o.printOffsetY = y; });
}

int32_t MoxGetPrintOffsetX(HMOXDOC doc)
{
    // The offsets read back as 0 when the handle cannot be used.
    return MoxCall(doc, 0, [](MoxDocument& d) { return d.options.printOffsetX; });
}

int32_t MoxGetPrintOffsetY(HMOXDOC doc)
{
    return MoxCall(doc, 0, [](MoxDocument& d) { return d.options.printOffsetY; });
}

}  // extern "C"
