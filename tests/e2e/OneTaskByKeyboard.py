"""One whole task as a keyboard user meets it: a new item on the Items screen with a date typed
(not picked) in the date dialog, saved; a query whose date condition is typed as well, run, and
a cell of its result coloured and saved; then the program ended, started again on the same file,
and the item, its date and the colour found there."""
import csv
import io
import sqlite3
import subprocess

import pyatspi

from TavrinDesktop import Tavrin, becomes, descendants, run, wait_for

ITEM = "Jade from the test"
DATE = "2028-06-15"  # typed in ISO; 2028 reads the same in any two-digit-year window
QUERY = "Acquired from 2028"


def exported_rows(program, dataset, query):
    out = subprocess.run([program, "--query", query, "--csv", "-", dataset], check=True,
                         capture_output=True, text=True).stdout
    return list(csv.reader(io.StringIO(out)))


def row_named(table, name, column):
    cells = table.queryTable()
    for row in range(cells.nRows):
        if cells.getAccessibleAt(row, column).name == name:
            return row
    return -1


def in_tool_bar(node):
    while node is not None:
        if node.getRole() == pyatspi.ROLE_TOOL_BAR:
            return True
        node = node.parent
    return False


def screen_button(tavrin, name):
    """A push button of the active screen (not of a tool bar) by its name."""
    return wait_for("the screen's button %r" % name,
                    lambda: [b for b in descendants(tavrin.frame, pyatspi.ROLE_PUSH_BUTTON, name)
                             if not in_tool_bar(b)][0])


def open_dialog(tavrin, name):
    """The dialog titled `name` once it is shown and holds the keyboard focus."""
    def ready():
        for index in range(tavrin.app.childCount):
            window = tavrin.app.getChildAtIndex(index)
            if (window is not None and window.getRole() == pyatspi.ROLE_DIALOG
                    and window.name == name and window.getState().contains(pyatspi.STATE_ACTIVE)):
                return window
        return None
    return wait_for("the dialog %r" % name, ready)


def dialog_open(tavrin, name):
    return any(w is not None and w.getRole() == pyatspi.ROLE_DIALOG and w.name == name
               for w in [tavrin.app.getChildAtIndex(i) for i in range(tavrin.app.childCount)])


def add_item_with_typed_date(tavrin, check):
    tavrin.menu("Data", "Items")
    wait_for("the Items screen", lambda: tavrin.title().endswith(" - [Items]"))
    tavrin.press(screen_button(tavrin, "New Item"))
    identifier = tavrin.find(pyatspi.ROLE_TEXT, "Item ID")
    wait_for("the new item's identifier box to take the keys",
             lambda: identifier.getState().contains(pyatspi.STATE_FOCUSED))
    tavrin.keys("ctrl+a")
    tavrin.type_text(ITEM)
    values = tavrin.find(pyatspi.ROLE_TABLE, "Values")
    acquired = row_named(values, "Acquired", 0)
    check(acquired >= 0, "the value grid lists Acquired")
    # Onto the row's name (a click there opens nothing), one step right to its value, F2 for
    # its editor: the date dialog.
    tavrin.click(values.queryTable().getAccessibleAt(acquired, 0))
    tavrin.keys("Right", "F2")
    open_dialog(tavrin, "Date")
    tavrin.keys("alt+d", "ctrl+a")
    tavrin.type_text(DATE)
    tavrin.keys("Return")
    check(becomes(lambda: not dialog_open(tavrin, "Date")),
          "Enter in the date dialog takes the typed date")
    shown = values.queryTable().getAccessibleAt(acquired, 1).name
    check(shown != "" and shown != "NULL", "the typed date shows in the cell (%r)" % shown)
    tavrin.menu("Items", "Save")
    tavrin.menu("Items", "Close")
    wait_for("the start screen", lambda: not tavrin.title().endswith(" - [Items]"))
    return shown


def make_and_run_query(tavrin, check):
    tavrin.menu("Modelling", "Query")
    wait_for("the query editor", lambda: tavrin.title().endswith(" - [Query]"))
    tavrin.menu("Queries", "New query")
    name_box = tavrin.find(pyatspi.ROLE_COMBO_BOX)
    tavrin.click(name_box)
    wait_for("the query name to take the keys", lambda: name_box.getState().contains(
        pyatspi.STATE_FOCUSED) or any(c.getState().contains(pyatspi.STATE_FOCUSED)
                                      for c in descendants(name_box, pyatspi.ROLE_TEXT)))
    tavrin.keys("ctrl+a")
    tavrin.type_text(QUERY)
    conditions = tavrin.find(pyatspi.ROLE_TABLE, "Conditions")
    row = row_named(conditions, "Acquired", 0)
    check(row >= 0, "the condition grid lists Acquired")
    tavrin.click(conditions.queryTable().getAccessibleAt(row, 0))
    tavrin.keys("Return")
    open_dialog(tavrin, "Values")
    # The operation list has the focus: its last entry is ">="; then the date, typed.
    tavrin.keys("End", "alt+f", "ctrl+a")
    tavrin.type_text("2028-01-01")
    tavrin.keys("Return")
    shown = wait_for("the condition in the grid",
                     lambda: conditions.queryTable().getAccessibleAt(row, 1).name != "All"
                     and conditions.queryTable().getAccessibleAt(row, 1).name)
    check(shown == "Set", "the typed condition is set (%r)" % shown)
    tavrin.menu("Queries", "Save query")
    tavrin.menu("Queries", "Run query")
    wait_for("the result screen", lambda: tavrin.title().endswith(" - [View]"))
    table = tavrin.find(pyatspi.ROLE_TABLE, "Result")
    wait_for("rows in the result", lambda: table.queryTable().nRows > 0)
    return table


def colour_a_cell(tavrin, table, date_shown, check):
    cells = table.queryTable()
    rows = [[cells.getAccessibleAt(r, c).name for c in range(cells.nColumns)]
            for r in range(cells.nRows)]
    check(len(rows) == 1 and ITEM in rows[0] and date_shown in rows[0],
          "the query shows the new item alone, with its date (%r)" % rows)
    # The date cell of the item's row: current, then coloured.
    tavrin.click(cells.getAccessibleAt(0, rows[0].index(date_shown)))
    background = tavrin.tool_button("Set background color")
    wait_for("the colour command", lambda: background.getState().contains(pyatspi.STATE_ENABLED))
    tavrin.press(background)
    # The palette: one step right from the first colour, then Enter.
    tavrin.keys("Right", "Return")
    save = [b for b in descendants(tavrin.find(pyatspi.ROLE_TOOL_BAR, "Standard"),
                                   pyatspi.ROLE_PUSH_BUTTON, "Save")][0]
    check(becomes(lambda: save.getState().contains(pyatspi.STATE_ENABLED)),
          "the coloured cell can be saved")
    tavrin.press(save)
    check(becomes(lambda: not save.getState().contains(pyatspi.STATE_ENABLED)),
          "Save took the colour")


def scenario(check):
    tavrin = Tavrin()
    try:
        shown = add_item_with_typed_date(tavrin, check)
        table = make_and_run_query(tavrin, check)
        colour_a_cell(tavrin, table, shown, check)
        check(tavrin.quit() == 0, "File > Exit ends the program with status 0")
    except Exception as failure:
        check(False, "%s: %s" % (type(failure).__name__, failure))
        tavrin.kill()
        return
    finally:
        tavrin.kill()

    again = Tavrin(fresh_copy=False)
    try:
        rows = exported_rows(again.program, again.dataset, QUERY)
        check(len(rows) == 2 and ITEM in rows[1], "the saved query gives the item (%r)" % rows)
        check(any(cell in (DATE, shown) or cell.startswith(DATE) for cell in rows[1]),
              "with its typed date (%r)" % rows[1])
        with sqlite3.connect("file:%s?mode=ro" % again.dataset, uri=True) as db:
            coloured = db.execute(
                "SELECT COUNT(*) FROM Colors c JOIN ItemSet i ON i.ITEM_ID = c.OBJECT_ID "
                "WHERE c.OBJECT_TYPE = 4 AND i.ITEM_IDENTIFIER = ?", (ITEM,)).fetchone()[0]
        check(coloured == 1, "the cell colour is stored with the item")
        check(again.quit() == 0, "the second run ends with status 0")
    except Exception as failure:
        check(False, "%s: %s" % (type(failure).__name__, failure))
    finally:
        again.kill()


run(scenario)
