// CDovaneReportView: the report viewer screen, in which an opened report file (".mox") is shown.
// Its place in the frame: menu 103 (File and Help only), no title suffix, no help topic, every
// tool bar hidden, no save command.
//
// The document opens the file with this view as the engine's host window (read-only, fixed
// message numbers, the preview as a child window) and hands the handle over with ShowReport.
// The view embeds the engine's preview filling its client area and passes the focus on to it;
// it never changes the report. The document keeps owning the engine document: when the
// preview's window is destroyed (message 3330) the view tells it (previewDestroyed), and the
// document closes its handle.
#pragma once

#include "moxprint.h"
#include "screens/DovaneScreenView.h"

class CDovaneReportView : public CDovaneScreenView {
    Q_OBJECT

public:
    explicit CDovaneReportView(QWidget* parent = nullptr);

    // Shows the opened report `doc` (not owned); null forgets the report shown.
    void ShowReport(HMOXDOC doc);
    HMOXDOC Report() const { return report_; }
    // The engine's preview window embedded in the view; null while no report is shown.
    QWidget* PreviewWindow() const;

    void OnActivateView(bool active) override;

signals:
    // The engine destroyed the preview window of document `doc` (an HMOXDOC).
    void previewDestroyed(void* doc);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void FitPreview();

    HMOXDOC report_ = nullptr;
    bool previewShown_ = false;  // the preview settings are applied once per document
};
