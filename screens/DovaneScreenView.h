// CDovaneScreenView: the base of the main frame's seven screens. A screen is a full-window view;
// the frame shows one at a time. Each screen states its row of the screen table (menu, title
// suffix, help topic, tool bar beside the main one, save and close commands), owns the actions of
// the commands it handles (made once, kept current by the screen as what they depend on changes;
// the frame places them in its menus and tool bars while the screen is active), and offers the
// colour interface that the frame's colour tool drives. All seven exist from start-up on and live
// as long as the frame. A screen reaches the frame only through its host interface (ScreenHost.h).
#pragma once

#include "platform/ColourRef.h"
#include "screens/ScreenHost.h"

#include <QWidget>

#include <functional>
#include <map>
#include <string>

class QAbstractButton;
class QAction;

struct ScreenInfo {
    int menu = 0;           // menu resource the screen loads when it becomes active
    QString titleSuffix;    // appended to the main title while the screen is active
    std::string helpTopic;  // "::/parameters_screen.htm"; empty: none
    ScreenToolBar toolBar = ScreenToolBar::None;
    int saveCommand = 0;   // the main save button's command; ID_SAVE_HIDDEN hides it
    int closeCommand = 0;  // the "&Close" of the screen's menu; 0: none
};

// The property of a button made a command's second way by AddButtonCommand: the command number.
inline constexpr char kButtonCommandProperty[] = "tavrinCommand";

// What a command's menu item and button show.
struct CommandUi {
    bool enabled = true;
    bool checked = false;
};

class CDovaneScreenView : public QWidget {
    Q_OBJECT

public:
    explicit CDovaneScreenView(const ScreenInfo& info, QWidget* parent = nullptr);

    const ScreenInfo& Info() const { return info_; }

    // ---- Life with the frame --------------------------------------------------------------
    // Once after all screens exist.
    virtual void OnInitialUpdate() {}
    // The screen became (active = true) or stopped being the active view. The base loads the
    // screen's menu and title suffix into the frame, and restores the main title when left.
    virtual void OnActivateView(bool active);
    // A dataset is being opened: drop every in-memory state of the dataset shown before.
    virtual void ClearScreen() {}
    // The frame moved or the program was activated: close tip windows the screen shows.
    virtual void HideTransientWindows() {}

    // ---- Commands ---------------------------------------------------------------------------
    // The screen's action of `command`, made with the screen and owned by it; null when the
    // screen does not handle that command. Triggering it runs the command as its menu item does.
    QAction* Action(int command) const;

    // ---- Colours ----------------------------------------------------------------------------
    // Whether the colour commands may colour something on this screen now; a screen whose answer
    // changes says so with colourSupportChanged().
    virtual bool SupportsColours() const { return false; }
    // The colour pop-up opened over this screen: mark the row (or cell) that will be coloured.
    virtual void StartRowBlink() {}
    virtual void StopRowBlink() {}
    // Colours the current row (or cell): its text colour when `text`, else its background.
    virtual void SetRowColour(COLORREF colour, bool text);

    // The window that shows this screen; set once when the frame places it.
    void SetHost(IScreenHost* host) { host_ = host; }

signals:
    // What SupportsColours() answers may have changed (the frame sets its colour commands).
    void colourSupportChanged();

protected:
    // The window that shows this screen; null while the screen is not placed in one.
    IScreenHost* Host() const { return host_; }

    // Makes the screen's action of `command` from the command table; `run` runs the command (none:
    // the action only stands for a button, such as one that opens a drop-down menu).
    QAction* AddCommand(int command, std::function<void()> run);
    // Makes the action of `command` a second way to `button`: triggering it clicks the button, and
    // it is enabled exactly while the button is.
    QAction* AddButtonCommand(int command, QAbstractButton* button);
    // Takes `action`, which a control of the screen made and keeps, as the action of `command`.
    void AdoptCommand(int command, QAction* action);
    // Enables or disables the action of `command` (nothing when the screen has none).
    void EnableCommand(int command, bool enabled);

private:
    void AnswerKeysWhileShown(QAction* action);

    ScreenInfo info_;
    IScreenHost* host_ = nullptr;
    std::map<int, QAction*> actions_;  // by command number; the screen or its control owns them
};
