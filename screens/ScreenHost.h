// IScreenHost: everything a screen may ask of the window that shows it. The main frame
// implements it and hands it to every screen it places (CDovaneScreenView::SetHost); a screen
// holds no other reference to the frame and includes nothing of app/. A screen that is not
// placed has no host, and then asks nothing.
//
//   Screens     GoToScreen (an editing screen by its command, after the current one agreed to be
//               left), SwitchScreen (show a screen as it is), BackToStartScreen, ExamineItems
//               (the Items screen over a query's result, which it returns to when closed),
//               OpenQueryEditor (from the result screen to the Query editor).
//   Commands    RunCommand: as if the user chose the command from a menu (its action triggered).
//   Frame       LoadScreenMenu, SetScreenTitle (the suffix after the main title), ArrangeToolBars.
//               A screen keeps the state of its own actions; the frame's menus and buttons show
//               them as they are.
//   Colour tool ColourTarget (text or background) and ColourPopup (while it is open).
//   Long work   ShowBusy: the status bar's busy indicator while a screen works for a while.
//   Help        ShowHelpTopic("::/topic.htm#anchor") opens the program's help at that topic.
//   Settings    PromptOnSave: whether leaving a changed screen asks before saving.
#pragma once

#include <QString>

#include <string>

class CColourPopup;
class CDovaneScreenView;
struct ExamineSets;

// The tool bar docked beside the main one while a screen is shown.
enum class ScreenToolBar {
    None,       // the main tool bar alone
    Query,      // the query tool bar
    Result,     // the result tool bar
    AllHidden,  // no tool bar at all
};

class IScreenHost {
public:
    virtual ~IScreenHost() = default;

    // ---- Screens ------------------------------------------------------------------------------
    // Goes to an editing screen (ID_PARAMETERS, ID_VALUES, ID_ITEMS, ID_QUERY): the current
    // screen must agree to be left and a dataset must be open. False when it stayed.
    virtual bool GoToScreen(int screenCommand) = 0;
    // Shows `view` in place of the active screen; returns the screen shown before.
    virtual CDovaneScreenView* SwitchScreen(CDovaneScreenView* view) = 0;
    // Back to the start screen with the main tool bar alone and the save button hidden.
    virtual void BackToStartScreen() = 0;
    // From the result screen (which already agreed to be left) to the Items screen in Examine
    // mode over `sets`, starting at the items store's current item. False when it stayed.
    virtual bool ExamineItems(const ExamineSets& /*sets*/) { return false; }
    // From the result screen (which already agreed to be left) to the Query editor with the query
    // tool bar, showing the query store's current query.
    virtual void OpenQueryEditor() {}

    // ---- Commands -----------------------------------------------------------------------------
    // Runs a command (screens/CommandIds.h) as a menu choice does: the action of that number is
    // triggered (the active screen's, else the frame's, else the application's, else that of the
    // screen that owns it); a greyed one does nothing.
    virtual void RunCommand(int command) = 0;

    // ---- Menu, title, tool bars ---------------------------------------------------------------
    virtual void LoadScreenMenu(int resource) = 0;
    virtual void SetScreenTitle(const QString& suffix) = 0;
    // Shows `bar` beside the main tool bar and gives the save button `saveCommand`.
    virtual void ArrangeToolBars(ScreenToolBar bar, int saveCommand) = 0;

    // ---- Colour tool --------------------------------------------------------------------------
    // 1: the last colour command was "Set text color", 0: "Set background color".
    virtual int ColourTarget() const = 0;
    // The colour pop-up while it is open, else null.
    virtual CColourPopup* ColourPopup() const = 0;

    // ---- Long work ---------------------------------------------------------------------------
    // Shows the status bar's busy indicator: `text` beside a progress bar that runs without an
    // end; an empty text hides it.
    virtual void ShowBusy(const QString& /*text*/) {}

    // ---- Help and settings --------------------------------------------------------------------
    // Opens the help at `topic` ("::/parameters_screen.htm", with an optional "#anchor").
    virtual void ShowHelpTopic(const std::string& topic) = 0;
    // 1 when leaving a changed screen asks before saving, 0 when it saves without asking.
    virtual int PromptOnSave() const = 0;
};
