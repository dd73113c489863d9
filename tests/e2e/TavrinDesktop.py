"""Driving the running Tavrin through its accessibility tree (AT-SPI), as a screen reader or a
test robot does: find controls by role and name among those showing, read their states and
texts, press them through their actions, and type on the keyboard of the session's display.

The program runs in the session that RunInSession.sh made; this module starts it on a dataset
and ends it. Every wait has a limit; a control that does not appear fails with what was there.
"""
import os
import shutil
import subprocess
import sys
import time

import pyatspi

TIMEOUT = 20.0


class ScenarioFailure(Exception):
    pass


def wait_for(what, check, timeout=TIMEOUT):
    """Calls `check` until it returns something true; returns that, or fails naming `what`."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            found = check()
        except Exception:  # a control that went away while it was read
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise ScenarioFailure("timed out waiting for " + what)
        time.sleep(0.1)


def becomes(check, timeout=5.0):
    """Whether `check` comes true within `timeout` seconds."""
    try:
        return bool(wait_for("a state", check, timeout))
    except ScenarioFailure:
        return False


def states(node):
    return node.getState()


def showing(node):
    return states(node).contains(pyatspi.STATE_SHOWING)


def enabled(node):
    state = states(node)
    return state.contains(pyatspi.STATE_ENABLED) or state.contains(pyatspi.STATE_SENSITIVE)


def describe(node, depth=0, limit=6):
    """The showing part of the tree under `node`, one line a control, for failure messages."""
    lines = []
    try:
        if depth and not showing(node):
            return lines
        lines.append("  " * depth + "%s %r" % (node.getRoleName(), node.name))
        if depth < limit:
            for index in range(node.childCount):
                lines += describe(node.getChildAtIndex(index), depth + 1, limit)
    except Exception:
        pass
    return lines


def descendants(node, role, name=None, only_showing=True):
    """Every control under `node` with `role` (and `name`, when given), depth first."""
    found = []

    def walk(current):
        for index in range(current.childCount):
            child = current.getChildAtIndex(index)
            if child is None or (only_showing and not showing(child)):
                continue
            if child.getRole() == role and (name is None or child.name == name):
                found.append(child)
            walk(child)

    walk(node)
    return found


class Tavrin:
    """The program running on a copy of a dataset, and what a user does with it."""

    def __init__(self, dataset_name="sample.tvd", arguments=(), fresh_copy=True):
        """Starts the program on a copy of the sample (`fresh_copy`), or on the copy a previous
        run left, to see what that run saved."""
        scratch = os.environ["TAVRIN_E2E_SCRATCH"]
        self.dataset = os.path.join(scratch, "data", dataset_name)
        template = os.path.join(os.environ["TAVRIN_TEMPLATE_DIR"], "sample.tvd")
        if fresh_copy:
            shutil.copyfile(template, self.dataset)
        self.program = os.environ["TAVRIN_PROGRAM"]
        self.process = subprocess.Popen([self.program, *arguments, self.dataset])
        self.app = wait_for("Tavrin on the accessibility bus", self._application)
        self.frame = wait_for("the main window", lambda: self._frame_titled(self.dataset))

    # ---- Finding ---------------------------------------------------------------------------
    def _application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == "Tavrin":
                return app
        return None

    def _frame_titled(self, text):
        for index in range(self.app.childCount):
            window = self.app.getChildAtIndex(index)
            if window.getRole() == pyatspi.ROLE_FRAME and text in window.name:
                return window
        return None

    def title(self):
        return self.frame.name

    def find(self, role, name=None, within=None, timeout=TIMEOUT):
        """The first showing control with `role` and `name` (under `within`, else the window)."""
        root = within or self.frame
        try:
            return wait_for("a control %r of role %s" % (name, role),
                            lambda: (descendants(root, role, name) or [None])[0], timeout)
        except ScenarioFailure as failure:
            raise ScenarioFailure(str(failure) + "\nshowing:\n" + "\n".join(describe(root)))

    def tool_button(self, name):
        """A button of the window's tool bars, by its accessible name."""
        for bar in descendants(self.frame, pyatspi.ROLE_TOOL_BAR):
            for button in descendants(bar, pyatspi.ROLE_PUSH_BUTTON, name):
                return button
        raise ScenarioFailure("no tool bar button %r\nshowing:\n%s" % (name, "\n".join(describe(self.frame))))

    # ---- Doing ----------------------------------------------------------------------------
    @staticmethod
    def press(node):
        """Runs the control's first action (press, click, toggle), as a screen reader does."""
        action = node.queryAction()
        if action.nActions < 1:
            raise ScenarioFailure("%r has no action" % node.name)
        action.doAction(0)

    def menu(self, *path):
        """Chooses a menu entry through the menu bar: menu("Modelling", "Query"). A name is
        matched without its mnemonic marker and without a shortcut shown after a tab."""
        node = self.find(pyatspi.ROLE_MENU_BAR)
        for name in path:
            entries = [n for role in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU)
                       for n in descendants(node, role, None, only_showing=False)
                       if n.name.split("\t")[0].replace("&", "") == name]
            if not entries:
                raise ScenarioFailure("no menu entry %r of %s" % (name, " > ".join(path)))
            node = entries[0]
            self.press(node)
        return node

    @staticmethod
    def click(node):
        """Clicks the middle of the control with the mouse of the session's display."""
        x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2),
                        "click", "1"], check=True)

    @staticmethod
    def keys(*names):
        """Presses keys on the session's keyboard: keys("ctrl+s"), keys("Tab", "Tab")."""
        subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)

    @staticmethod
    def type_text(text):
        subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)

    def quit(self):
        """Ends the program through File > Exit and returns its exit status."""
        self.menu("File", "Exit")
        try:
            return self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise ScenarioFailure("the program did not end after File > Exit")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def run(scenario):
    """Runs `scenario(check)`; prints each failed check and exits 1 when any failed."""
    failures = []

    def check(condition, what):
        print(("ok    " if condition else "FAILED ") + what, flush=True)
        if not condition:
            failures.append(what)

    try:
        scenario(check)
    except ScenarioFailure as failure:
        failures.append(str(failure))
        print("FAILED", failure, flush=True)
    print("scenario failed" if failures else "scenario passed", flush=True)
    sys.exit(1 if failures else 0)
