#include "reports/ui/DovaneReportView.h"

#include "moxprint.h"
#include "platform/WindowMessage.h"
#include "screens/CommandIds.h"

namespace {

constexpr const char* kPreviewHelpTopic = "::/view_howto.htm";

ScreenInfo ReportViewInfo()
{
    return {IDR_REPORT, QString(), {}, ScreenToolBar::AllHidden, 0};
}

// The print engine's help request: the registered message ")/$%!MoxHelp" or, for documents
// opened with fixed message numbers, its fixed number.
WindowMessage* EngineHelpRequest(QEvent* event)
{
    if (event->type() != WindowMessage::Type())
        return nullptr;
    auto* message = static_cast<WindowMessage*>(event);
    static const unsigned registered = RegisterWindowMessage(")/$%!MoxHelp");
    return message->message == registered || message->message == MOX_MSG_HELP ? message : nullptr;
}

}  // namespace

CDovaneReportView::CDovaneReportView(QWidget* parent) : CDovaneScreenView(ReportViewInfo(), parent) {}

bool CDovaneReportView::event(QEvent* event)
{
    WindowMessage* request = EngineHelpRequest(event);
    if (!request)
        return CDovaneScreenView::event(event);
    if (Host())
        Host()->ShowHelpTopic(kPreviewHelpTopic);
    request->result = 1;
    return true;
}
