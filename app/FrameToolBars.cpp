/*
 * Builds the main window's four tool bars from lists of command ids, and each button shows
 * whatever action the lookup returns for its command at the time of placing. The constructor
 * records each bar with its layout in layouts_, creates an empty menu for each drop-down command
 * of the result bar, then calls PlaceActions. PlaceActions resolves every layout, rebuilds a bar
 * only when the resolved actions differ from what it shows, and then attaches the drop-down menus.
 * Arrange picks the bar beside the main one and rebuilds the main bar with the screen's save
 * command. DockInOrder re-adds the bars so their order on the top row stays fixed.
 */
#include "app/FrameToolBars.h"

#include "screens/CommandTable.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// Layout entry for a separator; ResolveLayout checks for it before any lookup, so command 0 is
// never looked up.
constexpr int kSeparator = 0;
// The main bar's third button: the action of the save command the screen names.
constexpr int kSaveSlot = -1;

}  // namespace

void CFrameToolBars::UseIconTheme()
{
    // An empty name or "hicolor" counts as no desktop theme, and breeze becomes the theme;
    // otherwise breeze only supplies the icons the desktop theme lacks.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
    else
        QIcon::setFallbackThemeName(QStringLiteral("breeze"));
}

CFrameToolBars::CFrameToolBars(QMainWindow* frame, CommandLookup lookup)
    : frame_(frame), lookup_(std::move(lookup))
{
    UseIconTheme();
    // kSaveSlot is third, so SaveButton finds the Save button by position. This layout is the
    // first entry of layouts_, which Arrange relies on when it rebuilds the main bar.
    main_ = MakeBar("main", QObject::tr("Standard"),
                    {ID_FILE_NEW, ID_FILE_OPEN, kSaveSlot, kSeparator, ID_PARAMETERS, ID_VALUES,
                     ID_ITEMS, kSeparator, ID_QUERY});
    query_ = MakeBar("query", QObject::tr("Query"), {ID_QUERY_RUN});
    result_ = MakeBar("result", QObject::tr("Result"),
                      {ID_VIEW_BACK, kSeparator, ID_EDIT_ITEM, ID_REMOVE_CHECKED, kSeparator,
                       ID_PRINT, ID_PREVIEW, ID_SAVE_AS_PDF, ID_EMAIL_REPORT_PDF, kSeparator,
                       ID_MARK_ALL, ID_UNMARK_ALL, kSeparator, ID_CYCLE_TOOLBAR});
    colour_ = MakeBar("colour", QObject::tr("Colour"),
                      {ID_TEXT_COLOUR, ID_BACKGROUND_COLOUR, ID_CALENDAR});
    // The menus are parented to the result bar and start empty; PlaceDropDown fills them from
    // their menu resources each time actions are placed.
    for (const auto& [command, resource] :
         {std::pair{ID_PRINT, IDR_PRINT_DROPDOWN}, std::pair{ID_PREVIEW, IDR_PREVIEW_DROPDOWN},
          std::pair{ID_SAVE_AS_PDF, IDR_PDF_DROPDOWN},
          std::pair{ID_EMAIL_REPORT_PDF, IDR_EMAIL_DROPDOWN}})
        dropDowns_.push_back({command, resource, new QMenu(result_)});
    // current_ equal to main_ means no side bar; Arrange checks this before hiding the previous
    // side bar.
    current_ = main_;
    PlaceActions();
    // The query and result bars start hidden; Arrange shows the one a screen asks for.
    query_->hide();
    result_->hide();
}

QToolBar* CFrameToolBars::MakeBar(const char* name, const QString& title, std::vector<int> layout)
{
    auto* bar = new QToolBar(title, frame_);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setIconSize(QSize(22, 22));
    frame_->addToolBar(Qt::TopToolBarArea, bar);
    // layouts_ keeps the creation order: main, query, result, colour.
    layouts_.emplace_back(bar, std::move(layout));
    return bar;
}

void CFrameToolBars::PlaceActions()
{
    for (const auto& [bar, layout] : layouts_)
        PlaceOnBar(bar, layout);
    // Drop-downs come after the bars because they attach to the tool buttons that placing the
    // result bar creates.
    for (const DropDown& dropDown : dropDowns_)
        PlaceDropDown(dropDown);
}

std::vector<QAction*> CFrameToolBars::ResolveLayout(const std::vector<int>& layout) const
{
    std::vector<QAction*> actions;
    for (int command : layout) {
        if (command == kSeparator) {
            actions.push_back(nullptr);
        } else if (QAction* action = lookup_(command == kSaveSlot ? saveCommand_ : command)) {
            actions.push_back(action);
        }
    }
    return actions;
}

void CFrameToolBars::PlaceOnBar(QToolBar* bar, const std::vector<int>& layout)
{
    const std::vector<QAction*> wanted = ResolveLayout(layout);
    std::vector<QAction*> shown;
    for (QAction* action : bar->actions())
        shown.push_back(action->isSeparator() ? nullptr : action);
    // Leaving an unchanged bar alone keeps its tool buttons, and with them any menu that
    // PlaceDropDown already set.
    if (shown == wanted)
        return;
    // The bar's own separators go with the old buttons; the actions stay with their owners.
    for (QAction* action : bar->actions()) {
        bar->removeAction(action);
        // Separators made by addSeparator belong to the bar and are deleted. Other actions belong
        // to their owners and are only removed.
        if (action->isSeparator() && action->parent() == bar)
            delete action;
    }
    for (QAction* action : wanted) {
        if (action)
            bar->addAction(action);
        else
            bar->addSeparator();
    }
}

// The button opens its menu under itself: the button is the way to the menu.
void CFrameToolBars::PlaceDropDown(const DropDown& dropDown)
{
    BuildDropDownMenu(dropDown.menu, dropDown.menuResource, lookup_);
    // A button that already has its menu is left as it is. After a rebuild the bar makes new
    // buttons, and these get the menu here.
    if (QToolButton* button = DropDownButton(dropDown.command); button && !button->menu()) {
        button->setMenu(dropDown.menu);
        button->setPopupMode(QToolButton::InstantPopup);
    }
}

QAction* CFrameToolBars::SaveButton() const
{
    const QList<QAction*> buttons = main_->actions();
    // Position 2 is the Save button only when New and Open both resolved. With fewer than three
    // actions the result is null.
    return buttons.size() > 2 ? buttons.at(2) : nullptr;
}

QToolButton* CFrameToolBars::DropDownButton(int command) const
{
    // Only the result bar is searched; widgetForAction gives the tool button the bar made for the
    // action.
    for (QAction* button : result_->actions())
        if (CommandOf(button) == command)
            return qobject_cast<QToolButton*>(result_->widgetForAction(button));
    return nullptr;
}

void CFrameToolBars::Arrange(ScreenToolBar bar, int saveCommand)
{
    // Hides the side bar, the main bar and the colour bar, and resets current_, so the next
    // Arrange has no extra bar to hide.
    if (bar == ScreenToolBar::AllHidden) {
        if (current_ != main_)
            current_->hide();
        main_->hide();
        colour_->hide();
        current_ = main_;
        return;
    }
    main_->show();
    colour_->show();
    if (current_ != main_)
        current_->hide();
    // Set before the rebuild, because ResolveLayout reads saveCommand_ for kSaveSlot.
    saveCommand_ = saveCommand;
    PlaceOnBar(main_, layouts_.front().second);
    // Any value other than Query or Result leaves the main bar alone, with current_ set back to
    // main_.
    QToolBar* side = bar == ScreenToolBar::Query    ? query_
                     : bar == ScreenToolBar::Result ? result_
                                                    : main_;
    current_ = side;
    side->show();
    DockInOrder(side);
}

void CFrameToolBars::DockInOrder(QToolBar* side)
{
    // Adding a bar again moves it to the end of the top row: main first, then the side bar,
    // then the colour bar, wherever the user had dragged them.
    frame_->addToolBar(Qt::TopToolBarArea, main_);
    if (side != main_)
        frame_->addToolBar(Qt::TopToolBarArea, side);
    frame_->addToolBar(Qt::TopToolBarArea, colour_);
}
