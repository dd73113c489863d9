/*
 * Gives every command number its menu text, its status-bar prompt and tool tip, its picture and
 * its standard key, and makes the QAction that carries them. One static table maps each number to
 * a CommandEntry of plain C strings. EntryOf looks a number up, and CommandTextOf, CommandMenuText
 * and CommandIcon each turn one entry into Qt values. MakeCommandAction puts all of these on one
 * new action, and stores the number as the action's data so that CommandOf can read it back.
 * Nothing here keeps state apart from the read-only table.
 */
#include "screens/CommandTable.h"

#include <QAction>
#include <QKeySequence>

#include <optional>
#include <unordered_map>

namespace {

// Every field defaults to null, so an entry lists only its leading fields; {nullptr, "…"} is a
// command with a prompt and tip but no menu text or picture.
struct CommandEntry {
    const char* text = nullptr;     // the menu item; null: the tool tip
    const char* strings = nullptr;  // "prompt\ntip" as the status bar and the tool tips show them
    const char* theme = nullptr;    // picture: name in the icon theme (null: no picture)
    const char* bundled = nullptr;  // picture under :/icons standing in for the theme's
};

// Built once, on the first call; C++ makes the static's initialisation run only once even if
// threads race. The map is never changed afterwards, so pointers into it stay valid for the
// program's life.
const std::unordered_map<int, CommandEntry>& Table()
{
    // Keys are the command numbers; the four recent-file entries take the consecutive numbers
    // ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE1 + 3. If a key repeats in this list, only its first
    // entry is kept.
    static const std::unordered_map<int, CommandEntry> table{
        // Files and the program
        {ID_FILE_NEW, {"&New", "Create a new dataset\nNew", "document-new", "new"}},
        {ID_FILE_OPEN, {"&Open...", "Open an existing dataset\nOpen", "document-open", "open"}},
        {ID_FILE_CLOSE, {nullptr, "Close the active dataset\nClose"}},
        {ID_SAMPLE_DATASET, {"Open &Sample dataset", "Opens Sample dataset\nSample"}},
        {ID_DUPLICATE_DATASET,
         {"Duplicate current dataset", "Duplicate current dataset\nDuplicate current dataset"}},
        {ID_IMPORT_ITEMS,
         {"I&mport items...", "Add the items of a CSV file to the dataset\nImport items"}},
        {ID_EXPORT_ITEMS,
         {"&Export items...", "Write every item of the dataset to a CSV file\nExport items"}},
        {ID_FILE_PRINT_SETUP,
         {"P&rint Setup...", "Change the printer and printing options\nPrint Setup"}},
        {ID_FILE_MRU_FILE1, {nullptr, "Open this dataset"}},
        {ID_FILE_MRU_FILE1 + 1, {nullptr, "Open this dataset"}},
        {ID_FILE_MRU_FILE1 + 2, {nullptr, "Open this dataset"}},
        {ID_FILE_MRU_FILE1 + 3, {nullptr, "Open this dataset"}},
        {ID_APP_ABOUT,
         {"&About Tavrin...", "Display program information, version number and copyright\nAbout"}},
        {ID_APP_EXIT, {"E&xit", "Quit the application; prompts to save datasets\nExit"}},
        {ID_HELP, {"Help", "Display help for current task or command\nHelp"}},
        {ID_HELP_TAVRIN, {"Tavrin &Help", "Display help for current task or command\nHelp"}},
        {ID_NEXT_PANE, {nullptr, "Switch to the next window pane\nNext Pane"}},
        {ID_PREV_PANE, {nullptr, "Switch back to the previous window pane\nPrevious Pane"}},

        // Screens, saving and closing
        {ID_PARAMETERS,
         {"&Parameters", "Configure parameters\nConfigure parameters", "code-variable",
          "parameters"}},
        {ID_VALUES, {"&Values", "Configure values\nConfigure values", "view-list-text", "values"}},
        {ID_ITEMS, {"&Items", "Configure items\nConfigure items", "view-list-icons", "items"}},
        {ID_QUERY, {"&Query", "Build query\nBuild query", "view-filter", "query"}},
        {ID_SAVE_HIDDEN, {"&Save", "Save\nSave", "document-save", "save"}},
        {ID_PARAMS_SAVE, {"&Save", "Save\nSave", "document-save", "save"}},
        {ID_VALUES_SAVE, {"&Save", "Save\nSave", "document-save", "save"}},
        {ID_ITEMS_SAVE, {"&Save", "Save\nSave", "document-save", "save"}},
        {ID_PARAMS_CLOSE, {"&Close", "Close without saving\nClose without saving"}},
        {ID_VALUES_CLOSE, {"&Close", "Close without saving\nClose without saving"}},
        {ID_ITEMS_CLOSE, {"&Close", "Close without saving\nClose without saving"}},

        // The Items screen's buttons as menu entries
        {ID_ITEM_NEW, {"&New item", "Add a new item\nNew item"}},
        {ID_ITEM_DUPLICATE, {"D&uplicate item", "Add a copy of the current item\nDuplicate"}},
        {ID_ITEM_DELETE, {"&Delete item", "Delete the current item\nDelete item"}},
        {ID_ITEM_NEXT, {"Ne&xt item", "Show the next item\nNext"}},
        {ID_ITEM_PREVIOUS, {"&Previous item", "Show the previous item\nPrevious"}},
        {ID_ITEM_AUTO, {"&Auto", "Step through the items by themselves\nAuto"}},
        {ID_ITEM_NOTE, {"N&ote...", "Edit the item's note\nNote"}},
        {ID_ITEM_LINKS, {"Edit &links...", "Edit the item's links\nEdit links"}},
        {ID_ITEM_DESCRIPTION,
         {"D&escription...", "Edit the item's description in a large window\nDescription"}},

        // The query editor
        {ID_QUERY_NEW, {"&New query", "New query\nNew query"}},
        {ID_QUERY_DELETE, {"&Delete query", "Delete query\nDelete query"}},
        {ID_QUERY_DELETE_CURRENT, {nullptr, "Delete current query\nDelete current query"}},
        {ID_QUERY_SAVE, {"&Save query", "Save\nSave", "document-save", "save"}},
        {ID_QUERY_SAVE_AS, {nullptr, "Save as...\nSave as..."}},
        {ID_QUERY_RUN, {"&Run query", "View\nView query results", "media-playback-start", "run"}},
        {ID_QUERY_CLOSE, {"&Close", "Close without saving\nClose without saving"}},
        {ID_VIEW_QUERY, {"View Query", nullptr}},

        // The result screen
        {ID_VIEW_NEW_QUERY, {"&New query", "New query\nNew query"}},
        {ID_VIEW_EDIT_QUERY, {"&Edit query", "Edit query\nEdit query"}},
        {ID_VIEW_CLOSE, {"&Close", "Close\nClose"}},
        {ID_VIEW_SAVE, {nullptr, "Save\nSave", "document-save", "save"}},
        {ID_VIEW_BACK, {nullptr, "Back to the query editor\nBack", "go-previous", "back"}},
        {ID_EDIT_ITEM, {"&Edit item", "Edit item\nEdit item", "document-edit", "edit"}},
        {ID_REMOVE_CHECKED,
         {"&Delete checked items", "Remove checked items\nRemove checked items", "edit-delete",
          "remove"}},
        {ID_PRINT, {nullptr, "Print\nPrint", "document-print", "print"}},
        {ID_PREVIEW, {nullptr, "Preview\nPreview", "document-print-preview", "preview"}},
        {ID_SAVE_AS_PDF, {nullptr, "Save as PDF file\nSave as PDF file", "document-export", "pdf"}},
        {ID_EMAIL_REPORT_PDF,
         {nullptr, "Email report as PDF\nEmail report as PDF", "mail-send", "email"}},
        {ID_EMAIL_PDF, {"A &PDF file...", "Email report as PDF\nEmail report as PDF"}},
        {ID_MARK_ALL, {"&Mark all", "Mark all\nMark all", "edit-select-all", "markall"}},
        {ID_UNMARK_ALL, {"&Unmark all", "Unmark all\nUnmark all", "edit-select-none", "unmarkall"}},
        {ID_CYCLE_TOOLBAR,
         {"C&ycle toolbar", "Show or hide Cycle toolbar\nCycle toolbar", "media-playlist-repeat",
          "cycle"}},
        {ID_CLEAR_TEMPORARY, {"Clear", "Clear temporary queries\nClear"}},
        {ID_PREVIEW_ALL, {"&All items", nullptr}},
        {ID_PREVIEW_CHECKED, {"&Checked items", nullptr}},
        {ID_PRINT_ALL, {"&All items", nullptr}},
        {ID_PRINT_CHECKED, {"&Checked items", nullptr}},
        {ID_SAVE_REPORT_ALL, {"&All items", nullptr}},
        {ID_SAVE_REPORT_CHECKED, {"&Checked items", nullptr}},
        {ID_SAVE_PDF_ALL, {"&All items", "Save report as PDF file\nSave report as PDF file"}},
        {ID_SAVE_PDF_CHECKED,
         {"&Checked items", "Save report as PDF file\nSave report as PDF file"}},
        {ID_EMAIL_ALL, {"&All items", "Email report as PDF\nEmail report as PDF"}},
        {ID_EMAIL_CHECKED, {"&Checked items", "Email report as PDF\nEmail report as PDF"}},

        // Tools and colours
        {ID_OPTIONS, {"&Options", "Options\nOptions"}},
        {ID_CALENDAR, {"Calendar", "Calendar\nCalendar", "view-calendar", "calendar"}},
        {ID_TEXT_COLOUR,
         {"Set Text color", "Set text color\nSet text color", "format-text-color", "textcolour"}},
        {ID_BACKGROUND_COLOUR,
         {"Set Background color", "Set background color\nSet background color", "format-fill-color",
          "backcolour"}},
    };
    // Callers get a reference to the one static map, never a copy.
    return table;
}

// Null for a number the table lacks. Every public function below treats that as "no texts, no
// picture".
const CommandEntry* EntryOf(int command)
{
    const auto found = Table().find(command);
    // Table() returns the same object both times, so comparing with its end() is valid.
    return found == Table().end() ? nullptr : &found->second;
}

// The desktop's standard key of a command: every screen's Save answers the same key, and so does
// every Close. Only the active screen's action is live (it sits on the shown screen), so a key
// never names two commands at once.
std::optional<QKeySequence::StandardKey> StandardKeyOf(int command)
{
    switch (command) {
    case ID_PARAMS_SAVE:
    case ID_VALUES_SAVE:
    case ID_ITEMS_SAVE:
    case ID_QUERY_SAVE:
    case ID_VIEW_SAVE: return QKeySequence::Save;
    case ID_PARAMS_CLOSE:
    case ID_VALUES_CLOSE:
    case ID_ITEMS_CLOSE:
    case ID_QUERY_CLOSE:
    case ID_VIEW_CLOSE: return QKeySequence::Close;
    default: return std::nullopt;
    }
}

}  // namespace

CommandText CommandTextOf(int command)
{
    const CommandEntry* entry = EntryOf(command);
    // Unknown commands and entries such as ID_VIEW_QUERY, whose strings are null, give an empty
    // prompt and an empty tip.
    if (!entry || !entry->strings)
        return {};
    const QString text = QString::fromUtf8(entry->strings);
    // The text before the first newline is the prompt and the rest is the tip: "Create a new
    // dataset\nNew" gives prompt "Create a new dataset" and tip "New".
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    // No newline means prompt only: "Open this dataset" gives that prompt and an empty tip.
    if (newline < 0)
        return {text, QString()};
    return {text.left(newline), text.mid(newline + 1)};
}

QString CommandMenuText(int command)
{
    const CommandEntry* entry = EntryOf(command);
    if (!entry)
        return {};
    // A null menu text falls back to the tip. ID_FILE_CLOSE therefore reads "Close", but a
    // recent-file entry, whose tip is empty, gets an empty menu text.
    return entry->text ? QString::fromUtf8(entry->text) : CommandTextOf(command).tip;
}

QIcon CommandIcon(int command)
{
    const CommandEntry* entry = EntryOf(command);
    // Pictures are keyed on the theme name, so an entry with no theme name has no picture.
    if (!entry || !entry->theme)
        return {};
    // The bundled file name is built from the entry's last field: ID_FILE_NEW gives
    // ":/icons/new.svg".
    const QIcon bundled(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(entry->bundled)));
    // QIcon::fromTheme returns the bundled icon when the current icon theme has no icon of that
    // name.
    return QIcon::fromTheme(QString::fromLatin1(entry->theme), bundled);
}

QAction* MakeCommandAction(int command, QObject* owner)
{
    // An unknown number still gets an action, with empty texts, no icon and its number as data.
    auto* action = new QAction(CommandMenuText(command), owner);
    // The number stored here is what CommandOf reads back when a triggered action is dispatched.
    action->setData(command);
    action->setObjectName(QStringLiteral("command-%1").arg(command));
    const CommandText text = CommandTextOf(command);
    action->setStatusTip(text.prompt);
    // When the tip is empty, the tool tip and icon text are left unset, so Qt falls back to the
    // action's own text.
    if (!text.tip.isEmpty()) {
        action->setToolTip(text.tip);
        action->setIconText(text.tip);
    }
    action->setIcon(CommandIcon(command));
    // The icon still shows on tool bar buttons; only menus hide it.
    action->setIconVisibleInMenu(false);
    // setShortcuts with a standard key installs the platform's key list for it, which may hold
    // more than one key.
    if (const auto key = StandardKeyOf(command))
        action->setShortcuts(*key);
    return action;
}

int CommandOf(const QAction* action)
{
    // A separator gives 0, and so does an action whose data is not a number, because toInt() of an
    // empty or non-numeric QVariant is 0.
    return action && !action->isSeparator() ? action->data().toInt() : 0;
}
