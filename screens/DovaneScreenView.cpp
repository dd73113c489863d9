#include "screens/DovaneScreenView.h"

#include "screens/CommandTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>

namespace {

// Keeps a command's action as enabled as the button it stands for: the screen enables and
// disables its buttons, and the menu entry of the same command follows without a second rule.
class ButtonStateFollower : public QObject {
public:
    ButtonStateFollower(QAbstractButton* button, QAction* action)
        : QObject(action), button_(button), action_(action)
    {
        button->installEventFilter(this);
        action->setEnabled(button->isEnabled());
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == button_ && event->type() == QEvent::EnabledChange)
            action_->setEnabled(button_->isEnabled());
        return false;
    }

private:
    QAbstractButton* button_;
    QAction* action_;
};

}  // namespace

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
    AnswerKeysWhileShown(action);
    return action;
}

// A key of a screen's command works while the screen is shown, wherever the focus is in the
// window: the screen carries the action, and a hidden screen's keys are not live.
void CDovaneScreenView::AnswerKeysWhileShown(QAction* action)
{
    if (!action->shortcuts().isEmpty())
        addAction(action);
}

QAction* CDovaneScreenView::AddButtonCommand(int command, QAbstractButton* button)
{
    QAction* action = AddCommand(command, [button] { button->click(); });
    new ButtonStateFollower(button, action);
    // Names the command for whoever looks for the button's other ways in (its menu entry).
    button->setProperty(kButtonCommandProperty, command);
    return action;
}

void CDovaneScreenView::AdoptCommand(int command, QAction* action)
{
    action->setData(command);
    action->setObjectName(QStringLiteral("command-%1").arg(command));
    actions_[command] = action;
    AnswerKeysWhileShown(action);
}

void CDovaneScreenView::EnableCommand(int command, bool enabled)
{
    if (QAction* action = Action(command))
        action->setEnabled(enabled);
}

void CDovaneScreenView::SetRowColour(COLORREF, bool) {}
