#include "app/MenuResources.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

#include <vector>

namespace {

// One line of a menu table: a command (its action), a separator, the place of the recent files
// or a sub-menu (a title and children).
struct MenuLine {
    const char* title;  // sub-menus only
    int command;
    std::vector<MenuLine> children = {};
};
constexpr int kSeparator = 0;
constexpr int kRecentPlace = -1;

const MenuLine Separator{nullptr, kSeparator};

MenuLine Item(int command) { return {nullptr, command}; }

MenuLine SubMenu(const char* title, std::vector<MenuLine> children)
{
    return {title, 0, std::move(children)};
}

// The reports to mail, and a PDF file the user picks (made earlier, or by another program); the
// tool bar's drop-down offers the reports only.
std::vector<MenuLine> EmailMenu()
{
    return {Item(ID_EMAIL_ALL), Item(ID_EMAIL_CHECKED), Separator, Item(ID_EMAIL_PDF)};
}

std::vector<MenuLine> FileMenu(bool withDuplicate, bool withReports)
{
    std::vector<MenuLine> lines{Item(ID_FILE_NEW), Item(ID_FILE_OPEN), Item(ID_SAMPLE_DATASET)};
    if (withDuplicate)
        lines.push_back(Item(ID_DUPLICATE_DATASET));
    lines.push_back(Separator);
    lines.push_back(Item(ID_IMPORT_ITEMS));
    lines.push_back(Item(ID_EXPORT_ITEMS));
    if (withReports) {
        lines.push_back(Separator);
        lines.push_back(
            SubMenu("Pre&view report", {Item(ID_PREVIEW_ALL), Item(ID_PREVIEW_CHECKED)}));
        lines.push_back(
            SubMenu("S&ave report", {Item(ID_SAVE_REPORT_ALL), Item(ID_SAVE_REPORT_CHECKED)}));
        lines.push_back(
            SubMenu("Save report as P&DF", {Item(ID_SAVE_PDF_ALL), Item(ID_SAVE_PDF_CHECKED)}));
        lines.push_back(SubMenu("E-ma&il report", EmailMenu()));
        lines.push_back(SubMenu("&Print report", {Item(ID_PRINT_ALL), Item(ID_PRINT_CHECKED)}));
        lines.push_back(Separator);
        lines.push_back(Item(ID_FILE_PRINT_SETUP));
    }
    lines.push_back({nullptr, kRecentPlace});
    lines.push_back(Item(ID_APP_EXIT));
    return lines;
}

MenuLine HelpMenu()
{
    return SubMenu("&Help", {Item(ID_HELP_TAVRIN), Separator, Item(ID_APP_ABOUT)});
}

MenuLine ToolsMenu() { return SubMenu("&Tools", {Item(ID_OPTIONS), Item(ID_CALENDAR)}); }

MenuLine ScreenMenu(const char* title, int save, int close)
{
    return SubMenu(title, {Item(save), Item(close)});
}

// The Items screen's buttons are menu entries too, so that the menu bar reaches each of them.
MenuLine ItemsMenu()
{
    return SubMenu("&Items",
                   {Item(ID_ITEMS_SAVE), Item(ID_ITEMS_CLOSE), Separator, Item(ID_ITEM_NEW),
                    Item(ID_ITEM_DUPLICATE), Item(ID_ITEM_DELETE), Separator, Item(ID_ITEM_NEXT),
                    Item(ID_ITEM_PREVIOUS), Item(ID_ITEM_AUTO), Separator, Item(ID_ITEM_NOTE),
                    Item(ID_ITEM_LINKS), Item(ID_ITEM_DESCRIPTION)});
}

std::vector<MenuLine> MenuTable(int resource)
{
    switch (resource) {
    case IDR_MAINFRAME:
        return {SubMenu("&File", FileMenu(true, false)),
                SubMenu("&Data", {Item(ID_PARAMETERS), Item(ID_VALUES), Item(ID_ITEMS)}),
                SubMenu("&Modelling", {Item(ID_QUERY)}), ToolsMenu(), HelpMenu()};
    case IDR_PARAMETERS:
        return {SubMenu("&File", FileMenu(false, false)),
                ScreenMenu("&Parameters", ID_PARAMS_SAVE, ID_PARAMS_CLOSE), ToolsMenu(),
                HelpMenu()};
    case IDR_VALUES:
        return {SubMenu("&File", FileMenu(false, false)),
                ScreenMenu("&Values", ID_VALUES_SAVE, ID_VALUES_CLOSE), ToolsMenu(), HelpMenu()};
    case IDR_ITEMS:
        return {SubMenu("&File", FileMenu(false, false)), ItemsMenu(), ToolsMenu(), HelpMenu()};
    case IDR_QUERY:
        return {SubMenu("&File", FileMenu(false, false)),
                SubMenu("&Queries", {Item(ID_QUERY_NEW), Item(ID_QUERY_DELETE), Item(ID_QUERY_SAVE),
                                     Item(ID_QUERY_RUN), Item(ID_QUERY_CLOSE)}),
                ToolsMenu(), HelpMenu()};
    case IDR_RESULTS:
        return {SubMenu("&File", FileMenu(false, true)),
                SubMenu("&Query",
                        {Item(ID_VIEW_NEW_QUERY), Item(ID_VIEW_EDIT_QUERY), Item(ID_VIEW_CLOSE)}),
                SubMenu("&Item", {Item(ID_EDIT_ITEM), Item(ID_REMOVE_CHECKED), Item(ID_TEXT_COLOUR),
                                  Item(ID_BACKGROUND_COLOUR)}),
                SubMenu("&Mark", {Item(ID_MARK_ALL), Item(ID_UNMARK_ALL)}),
                SubMenu("&Tools", {Item(ID_CYCLE_TOOLBAR), Item(ID_CALENDAR), Item(ID_OPTIONS)}),
                HelpMenu()};
    case IDR_REPORT: return {SubMenu("&File", FileMenu(false, false)), HelpMenu()};
    default: return {};
    }
}

std::vector<MenuLine> DropDownTable(int resource)
{
    switch (resource) {
    case IDR_PREVIEW_DROPDOWN: return {Item(ID_PREVIEW_ALL), Item(ID_PREVIEW_CHECKED)};
    case IDR_PRINT_DROPDOWN: return {Item(ID_PRINT_ALL), Item(ID_PRINT_CHECKED)};
    case IDR_PDF_DROPDOWN: return {Item(ID_SAVE_PDF_ALL), Item(ID_SAVE_PDF_CHECKED)};
    case IDR_EMAIL_DROPDOWN: return {Item(ID_EMAIL_ALL), Item(ID_EMAIL_CHECKED)};
    default: return {};
    }
}

void AddLines(QMenu* menu, const std::vector<MenuLine>& lines, const CommandLookup& lookup)
{
    for (const MenuLine& line : lines) {
        if (line.command == kRecentPlace) {
            menu->addSeparator()->setObjectName("recent");
        } else if (line.title) {
            QMenu* sub = menu->addMenu(QString::fromUtf8(line.title));
            AddLines(sub, line.children, lookup);
        } else if (line.command == kSeparator) {
            menu->addSeparator();
        } else if (QAction* action = lookup ? lookup(line.command) : nullptr) {
            menu->addAction(MenuEntryFor(action, menu));
        }
    }
}

}  // namespace

// ---- Menu entries ------------------------------------------------------------------------------

namespace {

// The action a menu entry stands for.
const char* const kSourceProperty = "tavrinCommandAction";

QAction* SourceOf(const QAction* entry)
{
    return qobject_cast<QAction*>(entry->property(kSourceProperty).value<QObject*>());
}

}  // namespace

// A menu's own entry for a command's action: it shows the action's text, key, prompt and state
// at every change and triggers the action. Menus do not take the action itself because the
// accessibility bridge keeps one entry per action object, tied to the first menu that showed
// it: an action placed in a menu that was later rebuilt, or in two menus at once (the File
// menu and a tool bar drop-down), is announced as nothing in every other menu. The key stays
// the action's: the entry shows it and answers it only while its menu has the focus.
QAction* MenuEntryFor(QAction* command, QMenu* menu)
{
    auto* entry = new QAction(menu);
    entry->setProperty(kSourceProperty, QVariant::fromValue(static_cast<QObject*>(command)));
    entry->setShortcutContext(Qt::WidgetShortcut);
    const auto follow = [entry, command] {
        entry->setText(command->text());
        entry->setStatusTip(command->statusTip());
        entry->setToolTip(command->toolTip());
        entry->setWhatsThis(command->whatsThis());
        entry->setShortcuts(command->shortcuts());
        entry->setData(command->data());
        entry->setCheckable(command->isCheckable());
        entry->setChecked(command->isChecked());
        entry->setEnabled(command->isEnabled());
        entry->setVisible(command->isVisible());
    };
    follow();
    entry->setObjectName(command->objectName());
    QObject::connect(command, &QAction::changed, entry, follow);
    QObject::connect(entry, &QAction::triggered, command, [command, entry] {
        command->trigger();
        entry->setChecked(command->isChecked());  // a checkable entry toggled itself
    });
    return entry;
}

bool BuildMenuBar(QMenuBar* bar, int resource, const CommandLookup& lookup)
{
    const std::vector<MenuLine> table = MenuTable(resource);
    if (table.empty())
        return false;
    bar->clear();
    for (const MenuLine& top : table) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(top.title));
        if (top.title == std::string("&File"))
            menu->setObjectName("file");
        AddLines(menu, top.children, lookup);
    }
    return true;
}

bool BuildDropDownMenu(QMenu* menu, int resource, const CommandLookup& lookup)
{
    const std::vector<MenuLine> table = DropDownTable(resource);
    if (table.empty())
        return false;
    QList<QAction*> sources, shown;
    for (const MenuLine& line : table)
        if (QAction* action = lookup ? lookup(line.command) : nullptr)
            sources.append(action);
    for (const QAction* entry : menu->actions())
        shown.append(SourceOf(entry));
    if (shown != sources) {
        menu->clear();  // deletes the entries it owns
        for (QAction* action : sources)
            menu->addAction(MenuEntryFor(action, menu));
    }
    return true;
}
