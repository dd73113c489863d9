"""The result screen as a user meets it: reached through the menu and the tool bar, the rows on
screen are those the command line exports, and the commands of the tool bars follow what the
user does in the list at once (a clicked cell, a ticked row), with no menu ever opened."""
import csv
import io
import re
import subprocess

import pyatspi

from TavrinDesktop import Tavrin, becomes, descendants, enabled, run, wait_for


def exported_rows(program, dataset, query):
    out = subprocess.run([program, "--query", query, "--csv", "-", dataset], check=True,
                         capture_output=True, text=True).stdout
    return list(csv.reader(io.StringIO(out)))


def shown_rows(table):
    cells = table.queryTable()
    # Column 0 holds the check boxes, which the export leaves out.
    header = [cells.getColumnDescription(column) for column in range(1, cells.nColumns)]
    rows = [[cells.getAccessibleAt(row, column).name for column in range(1, cells.nColumns)]
            for row in range(cells.nRows)]
    return [header] + rows


def window_named(tavrin, prefix):
    for index in range(tavrin.app.childCount):
        window = tavrin.app.getChildAtIndex(index)
        if window is not None and window.name.startswith(prefix):
            return window
    return None


def text_of(node):
    return node.queryText().getText(0, -1)


def scenario(check):
    tavrin = Tavrin()
    try:
        check(tavrin.title().endswith("sample.tvd - Tavrin"), "the title names the dataset")
        tavrin.menu("Modelling", "Query")
        wait_for("the query editor", lambda: tavrin.title().endswith(" - [Query]"))
        query = tavrin.find(pyatspi.ROLE_COMBO_BOX).name
        tavrin.press(tavrin.tool_button("View query results"))
        wait_for("the result screen", lambda: tavrin.title().endswith(" - [View]"))
        table = tavrin.find(pyatspi.ROLE_TABLE, "Result")
        wait_for("rows in the result", lambda: table.queryTable().nRows > 1)
        check(shown_rows(table) == exported_rows(tavrin.program, tavrin.dataset, query),
              "the result of %r shows the rows the command line exports" % query)
        # The menus were rebuilt for this screen: every entry of the File menu is still there
        # to a screen reader, with its name (not a hole where a shared command sits).
        file_menu = [n for n in descendants(tavrin.find(pyatspi.ROLE_MENU_BAR),
                                            pyatspi.ROLE_MENU_ITEM, None, only_showing=False)
                     if n.name == "File"][0].getChildAtIndex(0)
        entries = [file_menu.getChildAtIndex(index) for index in range(file_menu.childCount)]
        check(all(entry is not None and (entry.name or entry.getRole() == pyatspi.ROLE_SEPARATOR)
                  for entry in entries) and any(e.name.startswith("Exit") for e in entries),
              "every File menu entry of the result screen has its name")
        check({"New", "Open..."} <= {entry.name for entry in entries if entry is not None},
              "File > New and Open... are named without their keys")
        standard = tavrin.find(pyatspi.ROLE_TOOL_BAR, "Standard")
        check([b.name for b in descendants(standard, pyatspi.ROLE_PUSH_BUTTON)].count("Save") == 1,
              "the result screen's Save button is named Save")

        edit, remove = tavrin.tool_button("Edit item"), tavrin.tool_button("Remove checked items")
        colours = [tavrin.tool_button(name) for name in ("Set text color", "Set background color")]
        cells = table.queryTable()
        tavrin.click(cells.getAccessibleAt(0, 2))
        for button in [edit] + colours:
            check(becomes(lambda: enabled(button)),
                  "a clicked cell enables %r at once, no menu opened" % button.name)
        check(not enabled(remove), "with nothing ticked, nothing can be removed")
        tavrin.click(cells.getAccessibleAt(1, 0))
        check(becomes(lambda: enabled(remove)), "a ticked row enables 'Remove checked items' at once")
        tavrin.click(cells.getAccessibleAt(1, 0))
        check(becomes(lambda: not enabled(remove)), "unticking the row greys it again")

        # The report preview tells a screen reader its zoom and its page, not only their names.
        # By keys: a menu entry pressed through the accessibility bus answers only once the
        # preview is built, which outlasts the bus's reply time in a slow (sanitizer) build.
        tavrin.keys("alt+f", "v", "a")
        preview = wait_for("the report preview", lambda: window_named(tavrin, "Query Report"),
                           timeout=90)
        zoom = tavrin.find(pyatspi.ROLE_LABEL, "Zoom", within=preview)
        page = tavrin.find(pyatspi.ROLE_PUSH_BUTTON, "Page", within=preview)
        check(re.fullmatch(r"x [0-9.]+", text_of(zoom)),
              "the zoom segment reads as the factor (%r)" % text_of(zoom))
        check(re.fullmatch(r"1 / [2-9][0-9]*", text_of(page)),
              "the page segment reads as the page of pages (%r)" % text_of(page))
        tavrin.press(tavrin.find(pyatspi.ROLE_PUSH_BUTTON, "Go to Next Page", within=preview))
        check(becomes(lambda: text_of(page).startswith("2 / ")),
              "the page segment follows the next page (%r)" % text_of(page))
        tavrin.press(tavrin.find(pyatspi.ROLE_PUSH_BUTTON, "Close Preview", within=preview))
        check(becomes(lambda: window_named(tavrin, "Query Report") is None),
              "Close Preview closes it")

        check(tavrin.quit() == 0, "File > Exit ends the program with status 0")
    except Exception as failure:
        check(False, "%s: %s" % (type(failure).__name__, failure))
    finally:
        tavrin.kill()


run(scenario)
