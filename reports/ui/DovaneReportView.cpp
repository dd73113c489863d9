// The report viewer: the engine's preview of an opened report file, embedded in the screen.
#include "reports/ui/DovaneReportView.h"

#include "platform/WindowMessage.h"
#include "reports/ui/ReportCommand.h"
#include "screens/CommandIds.h"

#include <QResizeEvent>

namespace {

constexpr const char* kPreviewHelpTopic = kReportHelpTopic;

// Uses the report menu (IDR_REPORT) with no title suffix and every tool bar hidden.
ScreenInfo ReportViewInfo() { return {IDR_REPORT, QString(), {}, ScreenToolBar::AllHidden, 0}; }

bool IsPreviewDestroyed(QEvent* event)
{
    return event->type() == WindowMessage::Type() &&
           static_cast<WindowMessage*>(event)->message == MOX_MSG_DESTROY_WINDOW;
}

}  // namespace

CDovaneReportView::CDovaneReportView(QWidget* parent) : CDovaneScreenView(ReportViewInfo(), parent)
{
    // StrongFocus lets the view take the focus, so focusInEvent can pass it on to the preview.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Report"));
}

void CDovaneReportView::ShowReport(HMOXDOC doc)
{
    // Clearing previewShown_ makes the next activation apply the preview settings to this new
    // document. The view does not own `doc`.
    report_ = doc;
    previewShown_ = false;
    // While the view is hidden, showing the preview waits until the view is activated.
    if (isVisible())
        OnActivateView(true);
}

QWidget* CDovaneReportView::PreviewWindow() const
{
    // Null until OnActivateView has shown the preview, so resizing or focusing the view before
    // that does nothing.
    return report_ && previewShown_ ? static_cast<QWidget*>(MoxGetWindowHandle(report_)) : nullptr;
}

void CDovaneReportView::OnActivateView(bool active)
{
    CDovaneScreenView::OnActivateView(active);
    // Returns early when the view is inactive, has no report, or has already shown this document's
    // preview.
    if (!active || !report_ || previewShown_)
        return;
    previewShown_ = true;
    // The null centreOver leaves the preview where it is; FitPreview then makes it fill the view.
    ShowReportPreview(report_, nullptr);
    FitPreview();
    if (QWidget* preview = PreviewWindow())
        preview->setFocus();
}

void CDovaneReportView::FitPreview()
{
    if (QWidget* preview = PreviewWindow())
        preview->setGeometry(0, 0, width(), height());
}

void CDovaneReportView::resizeEvent(QResizeEvent* event)
{
    CDovaneScreenView::resizeEvent(event);
    FitPreview();
}

void CDovaneReportView::focusInEvent(QFocusEvent* event)
{
    CDovaneScreenView::focusInEvent(event);
    if (QWidget* preview = PreviewWindow())
        preview->setFocus();
}

bool CDovaneReportView::event(QEvent* event)
{
    if (IsPreviewDestroyed(event)) {
        auto* message = static_cast<WindowMessage*>(event);
        const auto doc = reinterpret_cast<HMOXDOC>(message->lParam);
        // The state is cleared only when the destroyed preview belongs to the report shown here.
        // The signal goes out for every document, so its owner can close the handle.
        if (doc == report_) {
            report_ = nullptr;
            previewShown_ = false;
        }
        emit previewDestroyed(doc);
        // A result of 1 tells the engine the message was handled.
        message->result = 1;
        return true;
    }
    // The missing-printer question is owned by the view's top-level window.
    if (AnswerMissingPrinter(event, window()))
        return true;
    WindowMessage* request = EngineHelpRequest(event);
    if (!request)
        return CDovaneScreenView::event(event);
    // Host may be null. The request is still answered with 1 even when no help is shown.
    if (Host())
        Host()->ShowHelpTopic(kPreviewHelpTopic);
    request->result = 1;
    return true;
}
