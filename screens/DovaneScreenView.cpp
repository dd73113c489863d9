#include "screens/DovaneScreenView.h"

CDovaneScreenView::CDovaneScreenView(const ScreenInfo& info, QWidget* parent)
    : QWidget(parent), info_(info)
{}

void CDovaneScreenView::OnActivateView(bool active)
{
    if (!host_)
        return;
    if (active) {
        host_->LoadScreenMenu(info_.menu);
        host_->SetScreenTitle(info_.titleSuffix);
    } else {
        host_->SetScreenTitle(QString());
    }
}

bool CDovaneScreenView::OnCommand(int) { return false; }

std::optional<CommandUi> CDovaneScreenView::CommandState(int) const { return std::nullopt; }

void CDovaneScreenView::SetRowColour(COLORREF, bool) {}
