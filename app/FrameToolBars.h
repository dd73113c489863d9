// The main frame's four tool bars: the main bar (New, Open, the screen's Save button, the four
// screen buttons), the query bar, the result bar and the colour bar. The bars hold the layout
// (which command goes where, the separators, the drop-down buttons); each button shows the
// action of its command that the lookup finds now (the active screen's, else the frame's, else
// the application's), so the button takes that action's state as its owner keeps it. The bar
// beside the main one follows the screen; the main bar's third button is the Save button, the
// action of the save command each screen names (ID_SAVE_HIDDEN: a hidden button). Icons come from
// the desktop's icon theme, with bundled pictures for whatever the theme lacks.
#pragma once

#include "app/MenuResources.h"
#include "screens/DovaneScreenView.h"

#include <vector>

class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;

class CFrameToolBars {
public:
    // Creates the bars in `frame`, docked at the top in the order main, query, result, colour,
    // with the query and result bars hidden, and places the actions `lookup` finds.
    CFrameToolBars(QMainWindow* frame, CommandLookup lookup);

    QToolBar* MainBar() const { return main_; }
    QToolBar* QueryBar() const { return query_; }
    QToolBar* ResultBar() const { return result_; }
    QToolBar* ColourBar() const { return colour_; }
    // The bar beside the main one now (the main bar itself when none).
    QToolBar* CurrentBar() const { return current_; }

    // Shows the bar a screen wants beside the main one and gives the Save button `saveCommand`
    // (ID_SAVE_HIDDEN hides it). AllHidden hides every bar.
    void Arrange(ScreenToolBar bar, int saveCommand);
    // Places the actions the lookup finds now on every button and drop-down menu (after the
    // active screen changed). A bar whose actions stay the same is left as it is.
    void PlaceActions();

    // The action the main bar's Save button shows, and its command.
    QAction* SaveButton() const;
    int SaveCommand() const { return saveCommand_; }

    // The button of a drop-down command (ID_PRINT, ID_PREVIEW, ID_SAVE_AS_PDF,
    // ID_EMAIL_REPORT_PDF); a click opens its menu ("&All items" / "&Checked items").
    QToolButton* DropDownButton(int command) const;

    // Makes sure an icon theme is set: the desktop's, or breeze when the desktop names none.
    static void UseIconTheme();

private:
    struct DropDown {
        int command;
        int menuResource;
        QMenu* menu;
    };

    QToolBar* MakeBar(const char* name, const QString& title, std::vector<int> layout);
    // The actions of a bar's layout as the lookup finds them; null for a separator.
    std::vector<QAction*> ResolveLayout(const std::vector<int>& layout) const;
    void PlaceOnBar(QToolBar* bar, const std::vector<int>& layout);
    void PlaceDropDown(const DropDown& dropDown);
    void DockInOrder(QToolBar* side);

    QMainWindow* frame_;
    CommandLookup lookup_;
    QToolBar* main_;
    QToolBar* query_;
    QToolBar* result_;
    QToolBar* colour_;
    QToolBar* current_;
    std::vector<std::pair<QToolBar*, std::vector<int>>> layouts_;
    std::vector<DropDown> dropDowns_;
    int saveCommand_ = ID_SAVE_HIDDEN;
};
