// Exported functions of the Preview family: showing, hiding and placing the preview window,
// its view options, keys, status bar and meter. Functions that need the window make it on first
// use; without a QApplication they record MOX_ERROR_NO_WINDOWS and do nothing.
#include "moxprint/core/ApiGuard.h"
#include "moxprint/preview/PreviewClient.h"
#include "moxprint/preview/PreviewFrame.h"
#include "moxprint/preview/PreviewStatusBar.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace {

// Runs `body` with the document's window, made now if needed.
template <class Result, class Body>
Result WithWindow(HMOXDOC doc, Result onFailure, Body&& body)
{
    // PreviewOf with true makes the window if it does not exist yet. A null frame gives back
    // onFailure without running body.
    return MoxCall(doc, onFailure, [&](MoxDocument& d) {
        RFrameWindow* frame = PreviewOf(d, true);
        return frame ? body(d, *frame) : onFailure;
    });
}

// Changes an option and lets an existing window show it.
template <class Edit>
void ChangeView(HMOXDOC doc, Edit edit)
{
    // The option is stored even when no window exists. PreviewOf with false makes no window, so
    // only an existing one recomputes its scroll ranges, redraws its bars and repaints.
    MoxCall(doc, [&](MoxDocument& d) {
        edit(d);
        if (RFrameWindow* frame = PreviewOf(d, false)) {
            frame->Client()->UpdateScrollRanges();
            frame->UpdateBars();
            frame->update();
        }
    });
}

}  // namespace

extern "C" {

HMOXWND MoxGetWindowHandle(HMOXDOC doc)
{
    // A handle that is not open returns null before MoxCall runs.
    if (!MoxDocument::IsOpen(doc))
        return nullptr;
    return MoxCall(doc, HMOXWND(nullptr), [](MoxDocument& d) -> HMOXWND {
        RFrameWindow* frame = PreviewOf(d, true);
        return frame ? static_cast<QWidget*>(frame) : nullptr;
    });
}

HMOXWND MoxWindowHandle(HMOXDOC doc) { return MoxGetWindowHandle(doc); }

int MoxPreviewDoc(HMOXDOC doc, const MoxWindowPos* pos, int showMode)
{
    return WithWindow(doc, 0, [&](MoxDocument&, RFrameWindow& frame) {
        // A null pos, or a width of -1, keeps the window's current geometry.
        if (pos && pos->width != -1)
            frame.setGeometry(pos->x, pos->y, pos->width, pos->height);
        frame.Show(showMode);
        // Lets pending events, such as those from showing the window, be handled before control
        // goes back to the caller.
        QCoreApplication::processEvents();
        return 1;
    });
}

int MoxPreviewDocSP(HMOXDOC doc, int32_t x, int32_t y, int32_t width, int32_t height, int showMode)
{
    // The four numbers are packed into a MoxWindowPos, so a width of -1 still means keep the
    // geometry.
    const MoxWindowPos pos{x, y, width, height};
    return MoxPreviewDoc(doc, &pos, showMode);
}

void MoxRefreshDoc(HMOXDOC doc)
{
    MoxCall(doc, [](MoxDocument& d) {
        if (RFrameWindow* frame = PreviewOf(d, false))
            frame->Refresh();
    });
}

void MoxClosePreview(HMOXDOC doc)
{
    MoxCall(doc, [](MoxDocument& d) {
        // Hides the window without destroying it, so a later MoxPreviewDoc shows the same window
        // again. With no window, nothing happens.
        if (RFrameWindow* frame = PreviewOf(d, false))
            frame->hide();
    });
}

int MoxIsPreviewVisible(HMOXDOC doc)
{
    return MoxCall(doc, 0, [](MoxDocument& d) {
        RFrameWindow* frame = PreviewOf(d, false);
        // Gives 0 when no window has been made yet.
        return frame && frame->isVisible() ? 1 : 0;
    });
}

void MoxCenterPreview(HMOXDOC doc, int32_t width, int32_t height, HMOXWND reference)
{
    WithWindow(doc, 0, [&](MoxDocument&, RFrameWindow& frame) {
        frame.Center(width, height, static_cast<QWidget*>(reference));
        return 1;
    });
}

void MoxSetGridMode(HMOXDOC doc, int mode)
{
    // Any nonzero mode is stored as 1.
    ChangeView(doc, [&](MoxDocument& d) { d.options.gridMode = uint8_t(mode ? 1 : 0); });
}

void MoxSetGridVisible(HMOXDOC doc, int on)
{
    ChangeView(doc, [&](MoxDocument& d) { d.options.gridVisible = on ? 1 : 0; });
}

void MoxSetRulersMeasure(HMOXDOC doc, int measure)
{
    WithWindow(doc, 0, [&](MoxDocument&, RFrameWindow& frame) {
        frame.SetRulersInInches(measure == 1);
        return 1;
    });
}

void MoxEnableCloseButton(HMOXDOC doc, int on)
{
    WithWindow(doc, 0, [&](MoxDocument&, RFrameWindow& frame) {
        frame.SetCloseButtonEnabled(on != 0);
        return 1;
    });
}

void MoxEnableMailButton(HMOXDOC doc, int on)
{
    WithWindow(doc, 0, [&](MoxDocument&, RFrameWindow& frame) {
        frame.SetMailButtonEnabled(on != 0);
        return 1;
    });
}

void MoxEnablePrintSetupDialog(HMOXDOC doc, int on)
{
    // Turning the dialog on stores 0 and turning it off stores 2.
    MoxCall(doc, [&](MoxDocument& d) { d.options.printSetupDialog = on ? 0 : 2; });
}

int MoxGotoVisualPage(HMOXDOC doc, int page)
{
    return MoxCall(doc, 0, [&](MoxDocument& d) {
        // With a window, the window makes the jump. Without one, the stored number is clamped to
        // the page range: page 9 in a 5-page document becomes 5.
        if (RFrameWindow* frame = PreviewOf(d, false))
            frame->GotoVisiblePage(page);
        else
            d.pages->SetVisibleNumber(std::clamp(page, 1, d.PageCount()));
        return 1;
    });
}

int MoxGetVisualPage(HMOXDOC doc)
{
    return MoxCall(doc, 0, [](MoxDocument& d) {
        return std::clamp(d.pages->VisibleNumber(), 1, d.PageCount());
    });
}

void MoxWriteStatusbar(HMOXDOC doc, const char* text)
{
    WithWindow(doc, 0, [&](MoxDocument&, RFrameWindow& frame) {
        // A null text clears the status text. The text is decoded from the local 8-bit encoding.
        frame.SetStatusText(text ? QString::fromLocal8Bit(text) : QString());
        return 1;
    });
}

void MoxOpenProgressBar(HMOXDOC doc)
{
    WithWindow(doc, 0, [](MoxDocument&, RFrameWindow& frame) {
        QProgressBar* meter = frame.StatusBar()->Meter();
        // Opening resets the meter to the 0 to 100 range and to 0, whatever was set before.
        meter->setRange(0, 100);
        meter->setValue(0);
        meter->show();
        return 1;
    });
}

void MoxSetProgressBar(HMOXDOC doc, int percent)
{
    WithWindow(doc, 0, [&](MoxDocument&, RFrameWindow& frame) {
        // Out-of-range shares are clamped: 150 shows 100, and -5 shows 0.
        frame.StatusBar()->Meter()->setValue(std::clamp(percent, 0, 100));
        return 1;
    });
}

void MoxSetBusyProgressBar(HMOXDOC doc, int on)
{
    WithWindow(doc, 0, [&](MoxDocument&, RFrameWindow& frame) {
        QProgressBar* meter = frame.StatusBar()->Meter();
        // Turning busy mode off restores the 0 to 100 range that MoxSetProgressBar expects.
        meter->setRange(0, on ? 0 : 100);  // an empty range moves without a share
        meter->show();
        return 1;
    });
}

void MoxCloseProgressBar(HMOXDOC doc)
{
    WithWindow(doc, 0, [](MoxDocument&, RFrameWindow& frame) {
        frame.StatusBar()->Meter()->hide();
        return 1;
    });
}

int MoxDefineKey(HMOXDOC doc, int index, int key, int modifier1, int modifier2)
{
    return WithWindow(doc, 0, [&](MoxDocument&, RFrameWindow& frame) {
        // Define refuses indices outside the key table, and then this returns 0.
        return frame.Keys().Define(index, MoxKeyBinding{key, modifier1, modifier2}) ? 1 : 0;
    });
}

int MoxSendKey(HMOXDOC doc, int index)
{
    return WithWindow(doc, 0, [&](MoxDocument&, RFrameWindow& frame) {
        return frame.RunKeyFunction(index) ? 1 : 0;
    });
}

void MoxSetGUILanguage(HMOXDOC doc, int language)
{
    // Only languages 0 to 9 are accepted. Any other value returns before a window is made.
    if (language < 0 || language > 9)
        return;
    WithWindow(doc, 0, [&](MoxDocument&, RFrameWindow& frame) {
        frame.SetLanguage(language);
        return 1;
    });
}

int MoxDispatchAllMessages(HMOXDOC)
{
    // The handle is not used. Without an application instance this returns 0 and handles no
    // events.
    if (!QCoreApplication::instance())
        return 0;
    QCoreApplication::processEvents();
    return 1;
}

// Does nothing and always returns 0.
int MoxRegisterCtl3D(void*) { return 0; }
int MoxUnregisterCtl3D(void*) { return 0; }

}  // extern "C"
