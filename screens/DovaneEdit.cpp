/*
 * Base of the editing screens: builds the navigation buttons over a page that the screen fills,
 * and registers the screen's Save and Close commands with the view. Editing calls SetModified,
 * which through UpdateSaveCommand enables Save from CanSave(). Closing runs CanLeave(true) and
 * only then asks the host for the start screen; Back and Next ask the host to run their screen
 * commands. A QBasicTimer delivers blink ticks to timerEvent, which routes them to OnBlinkTick.
 */
#include "screens/DovaneEdit.h"

#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {
constexpr int kBlinkPeriodMs = 400;
}

CDovaneEdit::CDovaneEdit(const ScreenInfo& info, const QString& backCaption, int backScreen,
                         const QString& nextCaption, int nextScreen, QWidget* parent)
    : CDovaneScreenView(info, parent), content_(new QVBoxLayout),
      back_(new QPushButton(backCaption, this)), next_(new QPushButton(nextCaption, this)),
      close_(new QPushButton(tr("&Close"), this)), help_(new QPushButton(tr("He&lp"), this)),
      backScreen_(backScreen), nextScreen_(nextScreen)
{
    back_->setObjectName("back");
    next_->setObjectName("next");
    close_->setObjectName("close");
    help_->setObjectName("help");
    connect(back_, &QPushButton::clicked, this, [this] { OnBack(); });
    connect(next_, &QPushButton::clicked, this, [this] { OnNext(); });
    connect(close_, &QPushButton::clicked, this, [this] { OnCloseScreen(); });
    connect(help_, &QPushButton::clicked, this, [this] { OnHelpTopic(); });
    // A command number of 0 means the screen has no such command, and nothing is registered for
    // it.
    if (info.saveCommand != 0)
        AddCommand(info.saveCommand, [this] { OnSaveCommand(); });
    if (info.closeCommand != 0)
        AddCommand(info.closeCommand, [this] { OnCloseScreen(); });
    // While the constructor runs, the virtual call reaches this class's CanSave; modified_ is
    // false then, so Save starts disabled.
    UpdateSaveCommand();

    auto* navigation = new QHBoxLayout;
    navigation->addWidget(back_);
    navigation->addWidget(next_);
    navigation->addStretch(1);
    navigation->addWidget(close_);
    navigation->addWidget(help_);

    // The screen's own controls fill the page; the navigation row stays at its bottom.
    auto* page = new QWidget(this);
    page->setLayout(content_);
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page, 1);
    layout->addLayout(navigation);
}

void CDovaneEdit::ShowNavigationButtons(bool show)
{
    // The back button stays hidden on a screen with no back screen, even when the row is shown.
    back_->setVisible(show && backScreen_ != 0);
    next_->setVisible(show);
    close_->setVisible(show);
    help_->setVisible(show);
}

void CDovaneEdit::OnBack()
{
    // Nothing happens without a host or a target screen.
    if (Host() && backScreen_ != 0)
        Host()->RunCommand(backScreen_);
}

void CDovaneEdit::OnNext()
{
    if (Host() && nextScreen_ != 0)
        Host()->RunCommand(nextScreen_);
}

void CDovaneEdit::OnCloseScreen()
{
    // A false answer from CanLeave keeps the user on the screen.
    if (!CanLeave(true))
        return;
    if (Host())
        Host()->BackToStartScreen();
}

void CDovaneEdit::OnHelpTopic()
{
    if (Host() && !Info().helpTopic.empty())
        Host()->ShowHelpTopic(Info().helpTopic);
}

// The base class holds no changes of its own, so it always lets the user leave.
bool CDovaneEdit::CanLeave(bool) { return true; }

void CDovaneEdit::SetModified(bool modified)
{
    modified_ = modified;
    UpdateSaveCommand();
}

void CDovaneEdit::UpdateSaveCommand() { EnableCommand(Info().saveCommand, CanSave()); }

void CDovaneEdit::TakeFocusFromControls()
{
    if (QWidget* main = window())
        main->setFocus();
}

void CDovaneEdit::OnActivateView(bool active)
{
    CDovaneScreenView::OnActivateView(active);
    if (active)
        ShowNavigationButtons(true);
}

int CDovaneEdit::AskSaveChanges(bool prompt, const std::string& question) const
{
    // Without a prompt, the answer is Yes, as if the user had agreed to save.
    if (!prompt)
        return IDYES;
    return MessageBox(question, {}, MB_YESNOCANCEL | MB_ICONQUESTION);
}

void CDovaneEdit::StartBlinkTimer() { blinkTimer_.start(kBlinkPeriodMs, this); }

void CDovaneEdit::StopBlinkTimer() { blinkTimer_.stop(); }

void CDovaneEdit::timerEvent(QTimerEvent* event)
{
    // Only ticks of the blink timer reach OnBlinkTick; any other timer goes to the base class.
    if (event->timerId() == blinkTimer_.timerId()) {
        OnBlinkTick();
        return;
    }
    CDovaneScreenView::timerEvent(event);
}
