#include "screens/DovaneScreenView.h"

#include "screens/CommandTable.h"

#include <QAction>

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

QAction* CDovaneScreenView::Action(int command) const
{
    const auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

QAction* CDovaneScreenView::AddCommand(int command, std::function<void()> run)
{
    QAction* action = MakeCommandAction(command, this);
    // The screen is the receiver: the command never runs after the screen is gone.
    if (run)
        connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    actions_[command] = action;
    return action;
}

void CDovaneScreenView::AdoptCommand(int command, QAction* action)
{
    action->setData(command);
    action->setObjectName(QStringLiteral("command-%1").arg(command));
    actions_[command] = action;
}

void CDovaneScreenView::EnableCommand(int command, bool enabled)
{
    if (QAction* action = Action(command))
        action->setEnabled(enabled);
}

void CDovaneScreenView::SetRowColour(COLORREF, bool) {}
