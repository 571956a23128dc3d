"""A user's pointer and keyboard on the real app, and its accessibility tree as their eyes.

The app runs with Qt's AT-SPI bridge on; every control is found by its role and accessible
name, where it stands is read from the tree, and the pointer and keys are real X events
(xdotool). Nothing waits a fixed time: every step waits for the condition it needs, up to a
deadline long enough for a sanitizer build on a busy machine.
"""

import os
import subprocess
import time

import pyatspi

# The longest wait for any one condition.
DEADLINE = float(os.environ.get("VTO_E2E_DEADLINE", "60"))
# Prints every wait as it polls.
TRACE = os.environ.get("VTO_E2E_TRACE") == "1"


class StepFailed(Exception):
    """What the app did not do, in a user's words."""


class Node:
    """One accessible object of the app, read afresh on every question."""

    def __init__(self, accessible):
        self.accessible = accessible

    @property
    def name(self):
        try:
            return self.accessible.name or ""
        except Exception:
            return ""

    @property
    def role(self):
        try:
            return self.accessible.getRoleName()
        except Exception:
            return ""

    def states(self):
        try:
            return self.accessible.getState()
        except Exception:
            return None

    def has(self, state):
        states = self.states()
        return states is not None and states.contains(state)

    @property
    def showing(self):
        return self.has(pyatspi.STATE_SHOWING) and self.has(pyatspi.STATE_VISIBLE)

    def extents(self):
        """(x, y, width, height) on the screen."""
        try:
            e = self.accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return (e.x, e.y, e.width, e.height)
        except Exception:
            return (0, 0, 0, 0)

    def center(self):
        x, y, w, h = self.extents()
        return (x + w // 2, y + h // 2)

    def parent(self):
        try:
            up = self.accessible.parent
        except Exception:
            up = None
        return Node(up) if up is not None else None

    def children(self):
        try:
            count = self.accessible.childCount
        except Exception:
            return []
        kids = []
        for i in range(count):
            try:
                child = self.accessible.getChildAtIndex(i)
            except Exception:
                child = None
            if child is not None:
                kids.append(Node(child))
        return kids

    def walk(self, showing_only=True):
        """This node and everything under it, depth first; hidden branches are skipped."""
        stack = [self]
        while stack:
            node = stack.pop()
            if showing_only and node is not self and not node.showing:
                continue
            yield node
            stack.extend(reversed(node.children()))

    def __repr__(self):
        return "%s '%s' at %s" % (self.role, self.name, self.extents())


class Driver:
    def __init__(self, app_pid, shots=None):
        self.app_pid = app_pid
        self.shots = shots
        self.shot_count = 0
        self._app = None

    # --- the app and its tree ------------------------------------------------------------

    def alive(self):
        try:
            os.kill(self.app_pid, 0)
        except OSError:
            return False
        try:
            with open("/proc/%d/stat" % self.app_pid) as stat:
                return stat.read().split()[2] != "Z"
        except OSError:
            return False

    def app(self):
        if self._app is not None:
            try:
                if self._app.accessible.get_process_id() == self.app_pid:
                    return self._app
            except Exception:
                pass
            self._app = None
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            candidate = desktop.getChildAtIndex(i)
            try:
                if candidate is not None and candidate.get_process_id() == self.app_pid:
                    self._app = Node(candidate)
                    return self._app
            except Exception:
                continue
        return None

    def window(self):
        app = self.app()
        if app is None:
            return None
        for child in app.children():
            if child.role == "frame" and child.showing:
                return child
        return None

    def matches(self, role=None, name=None, within=None, prefix=False):
        """The shown nodes of that role and name under `within` (the window), in tree order."""
        root = within or self.window()
        if root is None:
            return
        for node in root.walk():
            if role is not None and node.role != role:
                continue
            if name is not None:
                if prefix and not node.name.startswith(name):
                    continue
                if not prefix and node.name != name:
                    continue
            yield node

    def find_all(self, role=None, name=None, within=None, prefix=False):
        return list(self.matches(role, name, within, prefix))

    def find(self, role=None, name=None, within=None, prefix=False):
        return next(self.matches(role, name, within, prefix), None)

    # --- waiting -------------------------------------------------------------------------

    def wait(self, what, condition, deadline=DEADLINE):
        """Polls `condition` until it gives something true; fails naming `what`."""
        began = time.monotonic()
        end = began + deadline
        while True:
            if TRACE:
                print("    wait %.2f: %s" % (time.monotonic() - began, what), flush=True)
            if not self.alive():
                raise StepFailed("the app ended while waiting until %s" % what)
            # A node can go between finding it and reading it (a tab row rebuilt, a menu
            # closing): that is "not yet", as nothing found is.
            try:
                value = condition()
            except (AttributeError, LookupError, RuntimeError) as error:
                value, last_error = None, error
            else:
                last_error = None
            if value:
                return value
            if time.monotonic() > end:
                self.shot("timeout")
                raise StepFailed("waited %.0f s, and still not: %s%s" % (
                    deadline, what, " (%s)" % last_error if last_error else ""))
            time.sleep(0.05)

    def wait_maybe(self, condition, deadline):
        """Polls `condition` for at most `deadline` seconds; gives its value or None."""
        end = time.monotonic() + deadline
        while self.alive():
            try:
                value = condition()
            except (AttributeError, LookupError, RuntimeError):
                value = None
            if value or time.monotonic() > end:
                return value or None
            time.sleep(0.05)
        raise StepFailed("the app ended")

    def wait_for(self, role=None, name=None, within=None, prefix=False, deadline=DEADLINE):
        label = "%s \"%s\" shows" % (role or "something", name)
        return self.wait(label, lambda: self.find(role, name, within, prefix), deadline)

    def wait_gone(self, role=None, name=None, within=None, prefix=False, deadline=DEADLINE):
        label = "%s \"%s\" is gone" % (role or "something", name)
        self.wait(label, lambda: self.find(role, name, within, prefix) is None, deadline)

    # --- pointer and keys ----------------------------------------------------------------

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True)

    def move(self, x, y):
        self.xdotool("mousemove", x, y)

    def move_to(self, node):
        x, y = node.center()
        self.move(x, y)

    def click_at(self, x, y, button=1):
        self.move(x, y)
        self.xdotool("click", button)

    def click(self, node, button=1):
        x, y = node.center()
        if (x, y) == (0, 0):
            raise StepFailed("%r has no place on the screen" % node)
        self.click_at(x, y, button)

    def key(self, *keys):
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)

    def type(self, text):
        self.xdotool("type", "--delay", 20, text)

    def paste(self, text):
        """Puts `text` on the clipboard, as a copy from a spreadsheet would, and presses Ctrl+V.
        xclip serves the clipboard until something else takes it or the display ends."""
        try:
            subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), check=True)
        except OSError as error:
            raise StepFailed("pasting needs xclip (%s)" % error)
        self.key("ctrl+v")

    def park_pointer(self):
        """Moves the pointer off the window, to the screen's far corner."""
        self.move(1590, 990)

    # --- pictures ------------------------------------------------------------------------

    def shot(self, name):
        if not self.shots:
            return None
        self.shot_count += 1
        path = os.path.join(self.shots, "%02d-%s.png" % (self.shot_count, name))
        try:
            subprocess.run(["import", "-window", "root", path], check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError:
            return None  # no ImageMagick: no pictures
        return path

    def dump(self, root=None):
        root = root or self.window()
        lines = []

        def visit(node, depth):
            lines.append("  " * depth + repr(node))
            for child in node.children():
                if child.showing:
                    visit(child, depth + 1)

        if root is not None:
            visit(root, 0)
        return "\n".join(lines)
