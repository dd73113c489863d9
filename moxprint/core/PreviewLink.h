// What a document knows of its preview window. The window itself (widgets) lives in
// moxprint/preview and exists only once a Qt application asked for it; the document reaches it
// through this interface, so the core keeps working in a host without widgets or a display.
#pragma once

class QWidget;

class MoxPreviewLink {
public:
    virtual ~MoxPreviewLink() = default;
    // The frame widget (the HMOXWND the host sees).
    virtual QWidget* Frame() = 0;
    // False while a print job of the document runs.
    virtual bool MayClose() const = 0;
    // Destroys the window now; with auto delete the document is freed with it.
    virtual void DestroyWindow() = 0;
    // Repaints the page view when the window is visible.
    virtual void Refresh() = 0;
};
