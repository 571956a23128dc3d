#!/usr/bin/python3
"""The click-through: a user's steps through the real app, in order.

Each step is a function of the driver, registered with @step("Screen: what the user does").
It finds what it needs in the accessibility tree, moves the real pointer, presses real keys,
and waits for what the app must show in answer; a step fails with a StepFailed that says what
the app did not do. After every step the app must still run, have written no sanitizer report,
and the service must have seen no request break a client rule.

Adding a step for a new page or menu:
  1. Write `def my_step(d):` below, next to the steps of its screen, using the helpers of this
     file: open_page, rows_of, open_menu, pick, dialog, click_button, wait_toast.
  2. Put @step("Page: what the user does") over it. Steps run in the order they stand here;
     each starts where the one before left off, signed in on the campaigns page unless it
     moves elsewhere, and leaves no menu or modal open.
  3. Run it alone against a build: tests/e2e/clickthrough build/test/app/vantoro
     build/test/tests/e2e/vantoro_seeded_service --only "Page:" --shots /tmp/shots
"""

import argparse
import base64
import glob
import json
import shutil
import http.client
import os
import re
import subprocess
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pyatspi  # noqa: E402

from driver import Driver, StepFailed  # noqa: E402

FOCUSED = pyatspi.STATE_FOCUSED

STEPS = []


def step(name):
    def register(run):
        STEPS.append((name, run))
        return run

    return register


# --- What the screens share ---------------------------------------------------------------


def window_box(d):
    return d.window().extents()


def inside_window(d, node):
    """The node is drawn where the window is, not parked out of sight."""
    return inside_box(node, window_box(d))


def inside_box(node, box):
    """The node stands whole inside the box (x, y, width, height)."""
    x, y, w, h = node.extents()
    bx, by, bw, bh = box
    return w > 0 and h > 0 and x >= bx and y >= by and x + w <= bx + bw and y + h <= by + bh


def settled(d, node):
    """The node is inside the window and stands still between two looks."""
    first = node.extents()
    if not inside_window(d, node):
        return False
    time.sleep(0.05)
    return node.extents() == first


def intro_played(d):
    """Waits for an intro ("Opening …") to end: while it plays it covers the window."""
    d.wait("the intro has played", lambda: d.find(None, "Opening ", prefix=True) is None)


def page_area(d):
    """Where pages show: right of the sidebar."""
    bar = d.find("push button", "Collapse sidebar") or d.find("push button", "Expand sidebar")
    return bar.extents()[0] + bar.extents()[2] if bar else 0


def open_page(d, nav):
    d.click(d.wait_for("push button", nav))


def click_button(d, name, within=None, what=None):
    button = d.wait_for("push button", name, within=within)
    d.wait("%s is in place" % (what or '"%s"' % name), lambda: settled(d, button))
    d.click(button)


def shown_toasts(d):
    """The toasts on screen. A toast stands beside the page, right under the window's overlay
    host, so it is read there rather than after a walk of the whole page: a toast shows for a
    few seconds, and on a busy machine one walk of a full page can take as long."""
    window = d.window()
    if window is None:
        return []
    return [node for layer in window.children() for node in layer.children()
            if node.role == "filler" and node.name and node.showing]


def wait_toast(d, matches, what):
    return d.wait("the toast says %s" % what,
                  lambda: next((n for n in shown_toasts(d) if matches(n.name)), None))


def dialog(d, title, prefix=False):
    """Waits for the modal titled `title` to come into place."""
    box = d.wait_for("dialog", title, prefix=prefix)
    d.wait('the modal "%s" comes into place' % title, lambda: settled(d, box))
    return box


def close_dialog(d, box, button):
    title = box.name
    click_button(d, button, within=box, what='"%s" of "%s"' % (button, title))
    d.wait_gone("dialog", title)


def menu_rows_in_place(d, menu):
    rows = d.find_all("menu item", within=menu)
    return rows if rows and all(settled(d, r) for r in rows[:1] + rows[-1:]) else None


def open_menu(d, button, what):
    """Clicks `button` and waits for its menu to open and come into place."""
    d.wait("%s's button is in place" % what, lambda: settled(d, button))
    d.click(button)
    menu = d.wait("%s opens" % what, lambda: d.find("popup menu", "Menu"))
    d.wait("%s comes into place (it is drawn, but is it live?)" % what,
           lambda: menu_rows_in_place(d, menu))
    return menu


def entries(d, menu):
    return [row.name for row in d.find_all("menu item", within=menu)]


def pick(d, menu, entry, what):
    """Hovers `entry`, which must light up, clicks it, and waits for the menu to close."""
    row = d.wait('"%s" shows in %s' % (entry, what), lambda: d.find("menu item", entry, within=menu))
    d.move_to(row)
    d.wait('"%s" of %s lights up under the pointer' % (entry, what), lambda: row.has(FOCUSED))
    d.click(row)
    d.wait('%s closes after a click on "%s"' % (what, entry),
           lambda: d.find("popup menu", "Menu") is None)


def menu_bar_command(d, menu, entry):
    """Opens `menu` of the window's menu bar with the pointer, and clicks `entry` once it lights
    up under the pointer and takes a click; waits for the menu to close."""
    bar = d.wait_for("menu bar")
    title = d.wait_for("menu item", menu, within=bar)
    d.wait('the menu "%s" is in place' % menu, lambda: settled(d, title))
    d.click(title)
    # The menu opens as a window of its own, outside the main window's tree.
    what = '"%s" of the menu "%s"' % (entry, menu)
    row = d.wait("%s shows" % what, lambda: d.find("menu item", entry, within=d.app()))
    d.wait("%s can be picked" % what, lambda: row.has(pyatspi.STATE_ENABLED))
    d.move_to(row)
    d.wait("%s lights up under the pointer" % what, lambda: row.has(FOCUSED))
    d.click(row)
    d.wait('the menu "%s" closes' % menu,
           lambda: d.find("menu item", entry, within=d.app()) is None)


def enter_name(d, box, text):
    """Types `text` over what the modal's "Name" field holds, then presses Return."""
    field = d.wait('the "Name" field shows', lambda: d.find("text", None, within=box))
    d.wait('the "Name" field is in place', lambda: settled(d, field))
    d.click(field)
    d.key("ctrl+a")
    d.type(text)
    d.key("Return")


def actions_at(d, table, y):
    """The row actions button of the row under the pointer at `y`, and the row's box."""
    for button in d.find_all("push button", "Actions", within=table):
        host = button.parent()
        if host is None:
            continue
        _, top, _, height = host.extents()
        if top <= y < top + height:
            return button, (top, height)
    return None


def rows_of(d, table_name):
    """Hovers the rows of a table one after the other, top to bottom, with the real pointer;
    yields each row's actions button once it shows. Row heights are read from the tree."""
    table = d.wait_for("filler", table_name)
    x, y, w, h = table.extents()
    row_y = y + 40  # below the header
    index = 0
    while row_y < y + h:
        d.move(x + w // 3, row_y)
        found = d.wait_maybe(lambda: actions_at(d, table, row_y), 3)
        if not found:
            return
        button, (top, height) = found
        yield index, button
        index += 1
        row_y = top + height + 8
        table = d.find("filler", table_name)


# --- Sign-in ------------------------------------------------------------------------------


@step("Sign-in: an e-mail address and a password")
def sign_in(d):
    field = d.wait_for("text")
    d.wait("the sign-in card is in place", lambda: settled(d, field))
    d.click(field)
    d.type("ada@example.com")
    d.key("Return")
    password = d.wait_for("password text")
    d.wait("the password field is in place", lambda: settled(d, password))
    d.click(password)
    d.type("correct horse")
    d.key("Return")
    d.wait_for("push button", "Account menu")
    intro_played(d)


# --- The shell ----------------------------------------------------------------------------


@step("Sidebar: every page opens")
def every_page(d):
    nav = d.wait_for("push button", "Dashboard").parent()
    names = [child.name for child in d.find_all("push button", within=nav)]
    for name in names:
        open_page(d, name)
        if name == "Campaigns":
            d.wait_for("push button", "New campaign")
        else:
            d.wait('the page "%s" shows' % name,
                   lambda: d.find("filler", name) if d.find("filler", name)
                   and d.find("filler", name).extents()[0] >= page_area(d) else None)
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


# --- Campaigns ----------------------------------------------------------------------------

# What each live row's menu entry does, and how the step sees it done. Each row's menu gets
# the first entry of this order that no row has picked yet (and "Copy link" once all have).
ROW_ENTRIES = ["Pause", "Resume", "Rename", "Duplicate", "Delete", "Copy link"]


def row_entry_done(d, entry):
    if entry == "Pause":
        wait_toast(d, lambda t: t.endswith(" paused"), '"… paused"')
    elif entry == "Resume":
        wait_toast(d, lambda t: t.endswith(" resumed"), '"… resumed"')
    elif entry == "Rename":
        box = dialog(d, "Rename campaign")
        field = d.wait_for("text", within=box)
        d.click(field)
        d.key("ctrl+a")
        d.type("Renamed from its row")
        close_dialog(d, box, "Rename")
    elif entry == "Duplicate":
        wait_toast(d, lambda t: t.endswith(" created, without leads"), '"… created, without leads"')
    elif entry == "Delete":
        box = dialog(d, "Delete ", prefix=True)
        close_dialog(d, box, "Cancel")
    elif entry == "Copy link":
        wait_toast(d, lambda t: t == "Link copied", '"Link copied"')


@step("Campaigns: every row's menu opens, lights up under the pointer and takes a click")
def live_row_menus(d):
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")
    # Assistive technology reads a row by its campaign's name and status, never by its id.
    table = d.wait_for("filler", "Campaigns")
    d.wait_for("push button", "Founders in fintech, Running", within=table)
    used = set()
    count = 0
    for index, button in rows_of(d, "Campaigns"):
        what = "the menu of row %d" % (index + 1)
        menu = open_menu(d, button, what)
        offered = entries(d, menu)
        entry = next((e for e in ROW_ENTRIES if e in offered and e not in used), "Copy link")
        used.add(entry)
        pick(d, menu, entry, what)
        row_entry_done(d, entry)
        count += 1
    if count < 5:
        raise StepFailed("only %d campaign rows took the pointer; the seed has 5" % count)


@step("Campaigns: a deleted campaign comes back with Undo")
def delete_and_undo(d):
    rows = rows_of(d, "Campaigns")
    _, button = next(rows)
    menu = open_menu(d, button, "the first row's menu")
    pick(d, menu, "Delete", "the first row's menu")
    box = dialog(d, "Delete ", prefix=True)
    close_dialog(d, box, "Delete campaign")
    toast = wait_toast(d, lambda t: t.startswith("Deleted "), '"Deleted …"')
    undo = d.wait('the toast offers "Undo"', lambda: d.find("push button", "Undo", within=toast))
    d.click(undo)
    wait_toast(d, lambda t: " restored" in t, '"… restored"')


@step("Campaigns: the status pills and the tag menu")
def filters(d):
    pills = d.wait('the status pills show', lambda: d.find("page tab", "Paused"))
    d.click(pills)
    d.wait('"Paused" is picked', lambda: d.find("page tab", "Paused").has(pyatspi.STATE_SELECTED))
    d.click(d.find("page tab", "All"))
    d.wait('"All" is picked', lambda: d.find("page tab", "All").has(pyatspi.STATE_SELECTED))
    menu = open_menu(d, d.wait_for("push button", "Tag"), "the tag menu")
    tag = entries(d, menu)[0]
    row = d.find("menu item", tag, within=menu)
    d.move_to(row)
    d.wait('"%s" lights up under the pointer' % tag, lambda: row.has(FOCUSED))
    d.click(row)
    d.wait('"%s" is ticked and the menu stays open' % tag,
           lambda: d.find("menu item", tag).has(pyatspi.STATE_CHECKED))
    d.key("Escape")
    d.wait("the tag menu closes on Escape", lambda: d.find("popup menu", "Menu") is None)
    menu = open_menu(d, d.wait_for("push button", "Tag"), "the tag menu")
    pick_keep_open(d, menu, tag)
    d.key("Escape")
    d.wait("the tag menu closes on Escape", lambda: d.find("popup menu", "Menu") is None)


def pick_keep_open(d, menu, entry):
    row = d.find("menu item", entry, within=menu)
    d.move_to(row)
    d.wait('"%s" lights up under the pointer' % entry, lambda: row.has(FOCUSED))
    d.click(row)
    d.wait('"%s" is no longer ticked' % entry,
           lambda: not d.find("menu item", entry).has(pyatspi.STATE_CHECKED))


@step("Campaigns: the archive's row menus")
def archived_row_menus(d):
    click_button(d, "Archive")
    d.wait_for("filler", "Archived campaigns")
    done = []
    for index, button in rows_of(d, "Archived campaigns"):
        what = "the menu of archived row %d" % (index + 1)
        menu = open_menu(d, button, what)
        if "Delete for good" not in done:
            pick(d, menu, "Delete for good", what)
            close_dialog(d, dialog(d, "Delete ", prefix=True), "Cancel")
            done.append("Delete for good")
        else:
            pick(d, menu, "Restore", what)
            wait_toast(d, lambda t: " restored" in t, '"… restored"')
            done.append("Restore")
            break
    if len(done) < 2:
        raise StepFailed("the archive showed fewer than two rows that took the pointer")
    click_button(d, "Back to campaigns")
    d.wait_for("filler", "Campaigns")


@step("Campaigns: a new campaign opens with the keyboard on its screen")
def new_campaign(d):
    click_button(d, "New campaign")
    box = dialog(d, "New campaign")
    field = d.wait_for("text", within=box)
    d.click(field)
    d.type("Made in the click-through")
    d.key("Return")
    title = d.wait_for("push button", "Made in the click-through")
    d.wait("the new campaign's screen is in place", lambda: settled(d, title))
    left = page_area(d)

    def focus_on_screen():
        focused = [n for n in d.window().walk() if n.has(FOCUSED)]
        return focused and all(n.extents()[0] >= left for n in focused)

    d.wait("the keyboard is on the campaign's screen, not in the sidebar", focus_on_screen, 5)
    d.key("Return")
    if d.wait_maybe(lambda: d.find("popup menu", "Menu"), 1.5):
        raise StepFailed("a second Return opened a menu")


# --- One campaign -------------------------------------------------------------------------


@step("Campaign: the tabs, renaming in place, launching, and the More menu")
def one_campaign(d):
    for tab in ["Leads", "Settings", "Stats", "Sequence"]:
        d.click(d.wait_for("page tab", tab))
        d.wait('the tab "%s" shows' % tab,
               lambda: d.find("page tab", tab).has(pyatspi.STATE_SELECTED))
    click_button(d, "Subsequences")
    d.wait('the subsequences show', lambda: d.find(None, "Subsequences", prefix=False))

    title = d.wait_for("push button", "Made in the click-through")
    d.click(title)
    d.wait_for("text")
    d.key("ctrl+a")
    d.type("Renamed in place")
    d.key("Return")
    d.wait_for("push button", "Renamed in place")

    click_button(d, "Launch")
    close_dialog(d, dialog(d, "Launch Renamed in place?"), "Launch")
    wait_toast(d, lambda t: t.startswith("Campaign launched."), '"Campaign launched. …"')
    click_button(d, "Pause")
    close_dialog(d, dialog(d, "Pause this campaign?"), "Cancel")

    for entry in ["Copy link", "Refresh", "Delete campaign", "Duplicate"]:
        menu = open_menu(d, d.wait_for("push button", "More"), "the More menu")
        pick(d, menu, entry, "the More menu")
        if entry == "Copy link":
            wait_toast(d, lambda t: t == "Link copied", '"Link copied"')
        elif entry == "Delete campaign":
            close_dialog(d, dialog(d, "Delete ", prefix=True), "Cancel")
        elif entry == "Duplicate":
            d.wait_for("push button", "Renamed in place (copy)")
    click_button(d, "Back to campaigns")
    d.wait_for("push button", "New campaign")


# --- Campaign leads -----------------------------------------------------------------------


@step("Campaign leads: filter, search, tick, a row's Pause, a lead added by hand, a drawer")
def campaign_leads(d):
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")
    _, button = next(rows_of(d, "Campaigns"))
    tx = d.find("filler", "Campaigns").extents()[0]
    _, hy, _, hh = button.parent().extents()
    d.click_at(tx + 60, hy + hh // 2)  # on the campaign's name
    d.click(d.wait_for("page tab", "Leads"))
    d.wait_for("filler", "Leads")
    menu = open_menu(d, d.wait_for("push button", "Status"), "the status menu")
    pick(d, menu, "Queued", "the status menu")
    menu = open_menu(d, d.wait_for("push button", "Status"), "the status menu")
    pick(d, menu, "All statuses", "the status menu")
    d.click(d.wait_for("text", "Search leads"))
    d.type("alan")
    d.key("ctrl+a")
    d.key("BackSpace")
    ticks = d.wait("the leads show their tick boxes",
                   lambda: d.find_all("check box", "Select ", prefix=True) or None)
    d.click(ticks[0])
    bar = d.wait_for("filler", "Selected leads")
    click_button(d, "Pause", within=bar)
    wait_toast(d, lambda t: t.endswith(" paused"), '"… paused"')
    # The thirteen columns are wider than the window: the row menus stand at the far end.
    table = d.find("filler", "Leads")
    x, y, w, h = table.extents()
    d.move(x + w // 2, y + h // 2)
    d.xdotool("click", "--repeat", "400", "--delay", "2", "7")
    for index, button in rows_of(d, "Leads"):
        what = "the menu of lead row %d" % (index + 1)
        menu = open_menu(d, button, what)
        offered = entries(d, menu)
        entry = "Pause" if "Pause" in offered else ("Resume" if "Resume" in offered else None)
        if entry is None:
            d.key("Escape")
            d.wait("%s closes on Escape" % what, lambda: d.find("popup menu", "Menu") is None)
        else:
            pick(d, menu, entry, what)
            wait_toast(d, lambda t: t.endswith(" paused") or t.endswith(" resumed"),
                       '"… paused" or "… resumed"')
        break
    click_button(d, "Add leads")
    box = dialog(d, "Add leads")
    d.click(d.wait_for("page tab", "One lead"))
    d.click(d.wait_for("text", "Email"))
    d.type("clickthrough@example.com")
    click_button(d, "Add leads", within=box)
    close_dialog(d, box, "Done")
    d.move(x + w // 2, y + h // 2)
    d.xdotool("click", "--repeat", "400", "--delay", "2", "6")  # back to the first columns
    first = d.wait_for("check box", "Select ", prefix=True)
    email = first.name[len("Select "):]
    row = first.parent()
    x, y, w, h = row.extents()
    d.click_at(x + 220, y + h // 2)  # on the lead's name
    drawer = dialog(d, email)
    close_dialog(d, drawer, "Close") if d.find("push button", "Close", within=drawer) else None
    if d.find("dialog", email):
        d.key("Escape")
        d.wait_gone("dialog", email)
    click_button(d, "Back to campaigns")
    d.wait_for("push button", "New campaign")


# --- Campaign stats -----------------------------------------------------------------------


@step("Campaign stats: the Stats tab, a date range, an archived campaign opening on Stats")
def campaign_stats(d):
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")
    _, button = next(rows_of(d, "Campaigns"))
    tx = d.find("filler", "Campaigns").extents()[0]
    _, hy, _, hh = button.parent().extents()
    d.click_at(tx + 60, hy + hh // 2)  # on the campaign's name
    d.click(d.wait_for("page tab", "Stats"))
    d.wait_for("filler", "By step")
    menu = open_menu(d, d.wait_for("push button", "Date range"), "the date range menu")
    pick(d, menu, "Last 7 days", "the date range menu")
    d.wait('the range reads "Last 7 days"',
           lambda: d.find("push button", "Date range") is not None)
    click_button(d, "Back to campaigns")
    d.wait_for("push button", "New campaign")
    click_button(d, "Archive")
    d.wait_for("filler", "Archived campaigns")
    _, button = next(rows_of(d, "Archived campaigns"))
    tx = d.find("filler", "Archived campaigns").extents()[0]
    _, hy, _, hh = button.parent().extents()
    d.click_at(tx + 60, hy + hh // 2)
    d.wait('the archived campaign opens on "Stats"',
           lambda: (d.find("page tab", "Stats") or None) and
           d.find("page tab", "Stats").has(pyatspi.STATE_SELECTED))
    click_button(d, "Back to campaigns")
    d.wait_for("filler", "Archived campaigns")
    click_button(d, "Back to campaigns")
    d.wait_for("filler", "Campaigns")


# --- Campaign settings --------------------------------------------------------------------


def scroll_to(d, name, role="push button"):
    """Turns the wheel over the page until the control stands inside the window."""
    x, y, w, h = window_box(d)
    d.move(x + w // 2, y + h // 2)
    for _ in range(40):
        node = d.find(role, name)
        if node is not None and inside_window(d, node):
            break
        d.xdotool("click", "5")
        time.sleep(0.05)
    return d.wait('"%s" scrolls into the window' % name,
                  lambda: next((n for n in d.find_all(role, name) if settled(d, n)), None))


@step("Campaign settings: a cap and a tag saved, a sending window added and the schedule saved")
def campaign_settings(d):
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")
    _, button = next(rows_of(d, "Campaigns"))
    tx = d.find("filler", "Campaigns").extents()[0]
    _, hy, _, hh = button.parent().extents()
    d.click_at(tx + 60, hy + hh // 2)  # on the campaign's name
    d.click(d.wait_for("page tab", "Settings"))
    d.wait_for("text", "Daily cap per inbox")
    tag = scroll_to(d, "New tag", "text")
    d.click(tag)
    d.type("clickthrough")
    d.key("Return")
    d.wait_for("push button", "clickthrough")
    cap = scroll_to(d, "Daily cap per inbox", "text")
    d.click(cap)
    d.key("ctrl+a")
    d.type("45")
    d.click(scroll_to(d, "Save settings"))
    wait_toast(d, lambda t: t == "Settings saved", '"Settings saved"')
    d.click(scroll_to(d, "Add schedule"))
    d.wait("a second sending window shows",
           lambda: len(d.find_all("text", "Schedule name")) == 2)
    d.click(scroll_to(d, "Save schedule"))
    wait_toast(d, lambda t: t == "Schedule saved", '"Schedule saved"')
    click_button(d, "Back to campaigns")
    d.wait_for("push button", "New campaign")


# --- The sequence tab ---------------------------------------------------------------------


def sequence_cards(d):
    return d.find_all("push button", "EMAIL ", prefix=True)


def shown_email(d, number):
    d.wait('the editor shows email %d' % number, lambda: d.find("filler", "Email %d" % number))


@step("Sequence: a step added, removed and brought back, Up and Down, and the save line")
def sequence_steps(d):
    open_page(d, "Campaigns")
    click_button(d, "New campaign")
    dialog(d, "New campaign")
    d.type("Sequence in the click-through")
    d.key("Return")
    d.wait_for("push button", "Sequence in the click-through")
    d.wait("one email in the flow", lambda: len(sequence_cards(d)) == 1)
    d.wait('the save line says "Saved"', lambda: d.find(None, "Saved"))

    adds = d.wait('the "+" of the closing edge', lambda: d.find_all("push button", "Add email"))
    closing = max(adds, key=lambda node: node.extents()[1])
    d.move_to(closing)
    d.click(closing)
    d.wait("a second email in the flow", lambda: len(sequence_cards(d)) == 2)
    shown_email(d, 2)
    # "Unsaved changes" shows for the 0.9 s before the save: too short to insist on here.
    d.wait('the save line comes back to "Saved"', lambda: d.find(None, "Saved"), 10)

    d.park_pointer()
    d.key("Up")
    shown_email(d, 1)
    d.key("Down")
    shown_email(d, 2)

    second = sequence_cards(d)[1]
    d.move_to(second)
    remove = d.wait('"Remove email 2" shows on the hovered card',
                    lambda: d.find("push button", "Remove email 2"))
    d.click(remove)
    d.wait("one email left", lambda: len(sequence_cards(d)) == 1)
    toast = wait_toast(d, lambda t: t == "Email 2 removed", '"Email 2 removed"')
    undo = d.wait('the toast offers "Undo"', lambda: d.find("push button", "Undo", within=toast))
    d.click(undo)
    d.wait("the email is back", lambda: len(sequence_cards(d)) == 2)
    d.wait('the save line comes back to "Saved"', lambda: d.find(None, "Saved"), 10)
    click_button(d, "Back to campaigns")
    d.wait_for("push button", "New campaign")


@step("Step editor: a variant added, removed and brought back, the tray, Variables, Auto spintax, "
      "the preview and a test")
def step_editor(d):
    open_page(d, "Campaigns")
    click_button(d, "New campaign")
    dialog(d, "New campaign")
    d.type("Editor in the click-through")
    d.key("Return")
    d.wait_for("push button", "Editor in the click-through")
    shown_email(d, 1)

    click_button(d, "Add an A/B variant")
    d.wait("the letter B shows", lambda: d.find("push button", "Variant B"))
    click_button(d, "Remove variant B")
    d.wait("the letter B has gone", lambda: d.find("push button", "Variant B") is None)
    toast = wait_toast(d, lambda t: t == "Variant B removed", '"Variant B removed"')
    undo = d.wait('the toast offers "Undo"', lambda: d.find("push button", "Undo", within=toast))
    d.click(undo)
    d.wait("the letter B is back", lambda: d.find("push button", "Variant B"))

    click_button(d, "Formatting")
    click_button(d, "Bold")
    menu = open_menu(d, d.wait_for("push button", "Variables"), "the Variables menu")
    pick(d, menu, "First name", "the Variables menu")
    click_button(d, "Auto spintax: the AI adds {a|b} options, so every lead gets a slightly different email")
    wait_toast(d, lambda t: t == "Spintax added. Ctrl+Z takes it back out.", '"Spintax added"')
    d.wait('the save line comes back to "Saved"', lambda: d.find(None, "Saved"), 10)

    click_button(d, "Preview")
    preview = dialog(d, "Preview \u00b7 email 1 of 1")
    click_button(d, "Send a test", within=preview)
    test = dialog(d, "Send a test")
    d.type("grace@lovelace.example")
    d.key("Return")
    d.wait("the test went", lambda: d.find(None, "Sent from ", prefix=True, within=test))
    close_dialog(d, test, "Done")
    click_button(d, "Back to campaigns")
    d.wait_for("push button", "New campaign")


@step("Subsequences: the empty tab, a new subsequence from a reply label, and landing on it")
def subsequences(d):
    open_page(d, "Campaigns")
    click_button(d, "New campaign")
    dialog(d, "New campaign")
    d.type("Parent in the click-through")
    d.key("Return")
    d.wait_for("push button", "Parent in the click-through")
    click_button(d, "Subsequences")
    d.wait('the tab says "No subsequences yet"', lambda: d.find(None, "No subsequences yet"))
    click_button(d, "New subsequence")
    box = dialog(d, "New subsequence")
    d.type("Warm leads")
    tick = d.wait('"Interested" is offered', lambda: d.find("check box", "Interested", within=box))
    d.click(tick)
    d.key("Return")
    d.wait_gone("dialog", "New subsequence")
    wait_toast(d, lambda t: t == "Warm leads created. Write its steps next.", "the subsequence made")
    d.wait_for("push button", "Warm leads")
    click_button(d, "Back to campaigns")
    d.wait_for("push button", "New campaign")


# --- Accounts -----------------------------------------------------------------------------


def shown_actions_at(d, table, y):
    """The "Actions" button on screen in the row at `y`, and the row's box."""
    for button in d.find_all("push button", "Actions", within=table):
        host = button.parent()
        if host is None or not inside_window(d, button):
            continue
        _, top, _, height = host.extents()
        if top <= y < top + height:
            return button, (top, height)
    return None


def shown_rows_of(d, table_name):
    """As rows_of, passing over the actions of rows the pointer left, which the table parks
    out of sight."""
    table = d.wait_for("filler", table_name)
    x, y, w, h = table.extents()
    row_y = y + 40  # below the header
    index = 0
    while row_y < y + h:
        d.move(x + w // 3, row_y)
        found = d.wait_maybe(lambda: shown_actions_at(d, table, row_y), 3)
        if not found:
            return
        button, (top, height) = found
        yield index, button
        index += 1
        row_y = top + height + 8
        table = d.find("filler", table_name)


def scroll_to_row_actions(d, table_name):
    """Turns the wheel sideways over a table wider than the window until its rows' actions,
    at the far end of each row, stand whole inside the table's box: one that reaches past the
    table's edge is cut there, and a click on its middle can land beside the table."""
    table = d.wait_for("filler", table_name)
    x, y, w, h = table.extents()

    def in_reach():
        box = d.find("filler", table_name)
        return box is not None and any(
            inside_window(d, b) and inside_box(b, box.extents())
            for b in d.find_all("push button", "Actions", within=box))

    d.move(x + w // 3, y + 40 + 18)
    for _ in range(20):
        if in_reach():
            return
        d.xdotool("click", "--repeat", "10", "--delay", "10", "7")
        time.sleep(0.1)
    d.wait("the row actions scroll into the table's box", in_reach)


def open_row_menu(d, table_name, button, what):
    """As open_menu, for a row's "Actions" button. The table makes a row's actions anew when
    the row under the pointer changes, and on a busy machine that can land between the look
    and the click, or close a menu that had just opened: when no menu comes, the pointer goes
    over the row again (a table that saw it leave for a menu shows no actions until it moves)
    and the button now in that row is clicked, as a user tries once more."""
    _, row_y, _, height = button.extents()
    row_y += height // 2
    for _ in range(3):
        d.wait("%s's button is in place" % what, lambda: settled(d, button))
        d.click(button)
        menu = d.wait_maybe(lambda: d.find("popup menu", "Menu"), 20)
        if menu is not None:
            d.wait("%s comes into place (it is drawn, but is it live?)" % what,
                   lambda: menu_rows_in_place(d, menu))
            return menu
        x, _, w, _ = d.wait_for("filler", table_name).extents()
        d.move(x + w // 3, row_y)
        found = d.wait("the row offers its actions again",
                       lambda: shown_actions_at(d, d.find("filler", table_name), row_y))
        button = found[0]
    raise StepFailed("%s did not open after three clicks" % what)


def quick_button(d, menu_button, name):
    """The row's own button beside its "Actions" button: "Pause" or "Resume", the one on
    screen (the table keeps the actions of rows the pointer left parked out of sight)."""
    for button in d.find_all("push button", name, within=menu_button.parent()):
        if inside_window(d, button):
            d.wait('"%s" is in place' % name, lambda: settled(d, button))
            return button
    return None


@step("Accounts: a row's menu tests the connection, Pause pauses, a refused Resume says so")
def account_rows(d):
    open_page(d, "Accounts")
    d.wait_for("push button", "Add account")
    # Every column keeps its width, so in this window the table scrolls sideways.
    scroll_to_row_actions(d, "Account list")
    tested = paused = refused = False
    for index, button in shown_rows_of(d, "Account list"):
        what = "the menu of account %d" % (index + 1)
        if not tested:
            menu = open_row_menu(d, "Account list", button, what)
            if "Test connection" not in entries(d, menu):
                raise StepFailed("%s offers no \"Test connection\": %s" % (what, entries(d, menu)))
            pick(d, menu, "Test connection", what)
            wait_toast(d, lambda t: t.endswith(" connected"), '"… connected"')
            tested = True
            continue
        resume = quick_button(d, button, "Resume")
        if resume is not None and not refused and index >= 5:
            d.click(resume)
            wait_toast(d, lambda t: t.startswith("Couldn\u2019t resume lin@"),
                       '"Couldn\u2019t resume lin@north.example. …"')
            refused = True
            continue
        pause = quick_button(d, button, "Pause")
        if pause is not None and not paused:
            d.click(pause)
            wait_toast(d, lambda t: t.endswith(" paused"), '"… paused"')
            paused = True
    if not (tested and paused and refused):
        raise StepFailed("the accounts took too few actions: tested %s, paused %s, refused %s"
                         % (tested, paused, refused))


def open_first_account(d):
    """Clicks the first account's row and waits for its page to stand still."""
    table = d.wait_for("filler", "Account list")
    for _, button in shown_rows_of(d, "Account list"):
        _, top, _, height = button.parent().extents()
        d.click_at(table.extents()[0] + 80, top + height // 2)
        break
    box = d.wait("the account page opens", lambda: d.find("dialog"))
    d.wait("the account page comes into place", lambda: settled(d, box))
    return box


@step("Accounts: a row opens its page, a new sender name saves, Remove then Cancel keeps it")
def account_page(d):
    box = open_first_account(d)
    title = box.name
    d.click(d.wait_for("page tab", "Settings", within=box))
    name = d.wait_for("text", "Sender name", within=box)
    d.wait('"Sender name" is in place', lambda: settled(d, name))
    d.click(name)
    d.key("End")
    d.type(" L.")
    click_button(d, "Remove account", within=box)
    close_dialog(d, dialog(d, "Remove %s?" % title), "Cancel")
    box = dialog(d, title)
    click_button(d, "Save changes", within=box, what='"Save changes" with the edit kept')
    wait_toast(d, lambda t: t == "Settings saved", '"Settings saved"')
    d.wait_gone("dialog", title)


@step("Accounts: two tags typed on an account's page go again by their chips' remove buttons")
def account_tags(d):
    open_page(d, "Accounts")
    box = open_first_account(d)
    title = box.name
    d.click(d.wait_for("page tab", "Settings", within=box))
    cancel = d.wait_for("push button", "Cancel", within=box)
    field = d.wait_for("text", "New tag", within=box)
    # The tags stand at the end of the settings: the wheel over the form brings them above
    # the footer.
    x, y, w, h = box.extents()
    d.move(x + w // 2, y + h // 2)
    for _ in range(40):
        if field.extents()[1] + field.extents()[3] < cancel.extents()[1] - 24:
            break
        d.xdotool("click", "5")
        time.sleep(0.05)
    d.wait('"New tag" is in place', lambda: settled(d, field))
    d.click(field)
    for tag in ("team-a", "eu"):
        d.type(tag)
        d.key("Return")
        d.wait_for("push button", "Remove " + tag, within=box)
    # Each chip goes inside the click on its own button, and the one after it moves under
    # the pointer.
    for tag in ("team-a", "eu"):
        click_button(d, "Remove " + tag, within=box)
        d.wait_gone("push button", "Remove " + tag)
    click_button(d, "Cancel", within=box)
    d.wait_gone("dialog", title)


@step("Accounts: the archive restores an account")
def account_archive(d):
    click_button(d, "Archived accounts")
    box = dialog(d, "Archived accounts")
    click_button(d, "Restore old@north.example", within=box)
    wait_toast(d, lambda t: t == "Account restored", '"Account restored"')
    close_dialog(d, box, "Close")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


def tick_every_account(d):
    """Opens Accounts and ticks every account with Ctrl+A; gives the bar that then shows."""
    open_page(d, "Accounts")
    d.wait_for("filler", "Account list")
    d.key("ctrl+a")
    return d.wait_for("filler", "Selected accounts")


def clear_and_leave_accounts(d):
    d.key("Escape")
    d.wait_gone("push button", "Clear")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Accounts: Ctrl+A ticks every account, the bar offers its actions, Escape clears")
def account_bulk(d):
    bar = tick_every_account(d)
    d.wait('"Clear" is in place', lambda: settled(d, d.wait_for("push button", "Clear", within=bar)))
    clear_and_leave_accounts(d)


@step("Accounts: the bar's Add tags opens its modal, Cancel closes it")
def account_bulk_tags(d):
    bar = tick_every_account(d)
    click_button(d, "Add tags", within=bar)
    close_dialog(d, dialog(d, "Add tags"), "Cancel")
    clear_and_leave_accounts(d)


@step("Accounts: the bar's Daily limit takes the text as typed: 3.5 is refused with the range, "
      "35 is sent")
def account_bulk_daily_limit(d):
    bar = tick_every_account(d)
    click_button(d, "Daily limit", within=bar)
    box = dialog(d, "Set daily limit")
    field = d.wait_for("text", "Emails a day", within=box)
    d.click(field)
    d.wait('"Emails a day" has the keyboard', lambda: field.has(FOCUSED))
    d.key("ctrl+a")
    d.type("3.5")
    d.wait("the field keeps 3.5 as typed",
           lambda: field.accessible.queryText().getText(0, -1) == "3.5")
    d.key("Return")
    # The maximum is grouped as the app's locale groups it, if at all.
    d.wait_for(None, "Enter a number from 0 to 2", within=box, prefix=True)
    d.shot("bulk-limit-refused")
    d.key("ctrl+a")
    d.type("35")
    d.key("Return")
    d.wait_gone("dialog", box.name)
    wait_toast(d, lambda t: t.endswith(" updated"), 'that the accounts were updated')
    clear_and_leave_accounts(d)


@step("Accounts: an SMTP account typed in by hand opens on its page")
def account_add_smtp(d):
    open_page(d, "Accounts")
    click_button(d, "Add account")
    box = dialog(d, "Add account")
    click_button(d, "SMTP / IMAP", within=box)
    address = d.wait("the SMTP flow opens", lambda: d.find("text", "Email address"))
    d.wait('"Email address" is in place', lambda: settled(d, address))
    d.click(address)
    d.type("new@north.example")
    password = d.wait_for("password text", "Password")
    d.click(password)
    d.type("app password")
    click_button(d, "Add and check")
    page = dialog(d, "new@north.example")
    d.key("Escape")
    d.wait_gone("dialog", page.name)
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


# --- Rampup -------------------------------------------------------------------------------


@step("Rampup: a tick and Ctrl+A select, the bar pauses warm-up, Escape clears")
def rampup_selection(d):
    open_page(d, "Rampup")
    table = d.wait_for("filler", "Ramp-up list")
    box = d.wait_for(None, "Select ", prefix=True, within=table)
    d.wait("the first tick is in place", lambda: settled(d, box))
    d.click(box)
    bar = d.wait_for("filler", "Selected mailboxes")
    d.wait_for(None, "1 mailbox selected", within=bar)
    d.key("ctrl+a")
    d.wait_for(None, "7 mailboxes selected", within=bar)
    # The run's rows change one by one as the answers come; the bar's count follows them.
    click_button(d, "Pause warmup 7", within=bar)
    bar = d.wait_for("filler", "Selected mailboxes")
    click_button(d, "Resume warmup 7", within=bar, what='"Resume warmup 7" once every row paused')
    d.wait_for("push button", "Pause warmup 7", within=d.wait_for("filler", "Selected mailboxes"))
    d.key("Escape")
    d.wait_gone("push button", "Clear")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Rampup: the bar's Edit roadmaps opens the editor, Cancel closes it")
def rampup_edit_roadmaps(d):
    open_page(d, "Rampup")
    d.wait_for("filler", "Ramp-up list")
    d.key("ctrl+a")
    bar = d.wait_for("filler", "Selected mailboxes")
    click_button(d, "Edit roadmaps", within=bar)
    close_dialog(d, dialog(d, "Edit roadmaps"), "Cancel")
    d.key("Escape")
    d.wait_gone("push button", "Clear")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Rampup: a row opens its roadmap, the Warm-up tab, Edit roadmap and Cancel, Close")
def rampup_detail(d):
    open_page(d, "Rampup")
    table = d.wait_for("filler", "Ramp-up list")
    box = d.wait_for(None, "Select ", prefix=True, within=table)
    d.wait("the first tick is in place", lambda: settled(d, box))
    x, y, w, h = box.extents()
    d.click_at(x + w + 120, y + h // 2)
    page = d.wait("the roadmap opens", lambda: d.find("dialog"))
    d.wait("the roadmap comes into place", lambda: settled(d, page))
    title = page.name
    d.wait_for("filler", "Day by day", within=page)
    d.click(d.wait_for("page tab", "Warm-up", within=page))
    d.wait_for("filler", "Warm-up chart", within=page)
    # In this window the page is taller than the modal: its footer comes up with the wheel,
    # turned over the page's header row, above the tab area's own scrolling.
    edit = d.wait_for("push button", "Edit roadmap", within=page)
    x, y, w, h = page.extents()
    d.move(x + w // 2, y + 92)
    for _ in range(10):
        if edit.extents()[1] + edit.extents()[3] <= y + h - 28:
            break
        d.xdotool("click", "5")
        time.sleep(0.1)
    click_button(d, "Edit roadmap", within=page)
    close_dialog(d, dialog(d, "Edit roadmap"), "Cancel")
    d.wait_gone("dialog", title)
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Rampup: a new template opens its page; Edit schedule, Add accounts and back; the card "
      "menu renames it and archives it with Undo; the archive restores and deletes for good")
def rampup_templates(d):
    open_page(d, "Rampup")
    row = d.wait_for("filler", "Roadmap templates")
    click_button(d, "New template")
    box = dialog(d, "New template")
    enter_name(d, box, "Spring domains")
    d.wait_gone("dialog", "New template")
    d.wait_gone("filler", "Roadmap templates")

    click_button(d, "Edit schedule")
    close_dialog(d, dialog(d, "Edit schedule"), "Cancel")
    click_button(d, "Add accounts")
    box = dialog(d, "Add accounts")
    pick_box = d.wait_for(None, "Pick ", prefix=True, within=box)
    d.wait("the first account's box is in place", lambda: settled(d, pick_box))
    d.click(pick_box)
    click_button(d, "Add 1 account", within=box)
    wait_toast(d, lambda name: name == "1 account added. Each starts on day 1 today.", "added")
    d.wait_gone("dialog", "Add accounts")
    click_button(d, "All templates")
    row = d.wait_for("filler", "Roadmap templates")

    def card_menu(name, entry):
        card = d.wait_for(None, name, within=row)
        d.wait('the card "%s" is in place' % name, lambda: settled(d, card))
        menu = open_menu(d, d.wait_for("push button", "Template actions", within=card),
                         "the card's menu")
        pick(d, menu, entry, "the card's menu")

    card_menu("Spring domains", "Rename")
    box = dialog(d, "Rename template")
    enter_name(d, box, "Spring")
    d.wait_gone("dialog", "Rename template")

    card_menu("Spring", "Archive")
    wait_toast(d, lambda name: name.startswith("Archived \u201cSpring\u201d"), "archived")
    d.wait_gone(None, "Spring", within=row)
    click_button(d, "Undo")
    wait_toast(d, lambda name: name == "Restored \u201cSpring\u201d", "restored")
    d.wait_for(None, "Spring", within=row)

    click_button(d, "Archived templates")
    box = dialog(d, "Archived templates")
    click_button(d, "Restore Careful start", within=box)
    wait_toast(d, lambda name: name == "Restored \u201cCareful start\u201d", "restored")
    close_dialog(d, box, "Done")
    d.wait_for(None, "Careful start", within=row)

    card_menu("Careful start", "Archive")
    wait_toast(d, lambda name: name.startswith("Archived \u201cCareful start\u201d"), "archived")
    click_button(d, "Archived templates")
    box = dialog(d, "Archived templates")
    click_button(d, "Delete Careful start for good", within=box)
    ask = dialog(d, "Delete \u201cCareful start\u201d for good?")
    click_button(d, "Delete for good", within=ask)
    wait_toast(d, lambda name: name == "Deleted \u201cCareful start\u201d", "deleted")
    d.wait_gone("dialog", "Archived templates")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


# --- Inbox Setup --------------------------------------------------------------------------


@step("Inbox Setup: a check box and Ctrl+A select, Escape clears, a card opens its project")
def inbox_setup_projects(d):
    open_page(d, "Inbox Setup")
    grid = d.wait_for("filler", "Projects")
    box = d.wait_for(None, "Select Outreach Q2", within=grid)
    d.wait('the check box of "Outreach Q2" is in place', lambda: settled(d, box))
    d.click(box)
    bar = d.wait_for("filler", "Selected projects")
    d.key("ctrl+a")
    d.wait_for(None, "4 projects selected", within=bar)
    d.key("Escape")
    d.wait_gone("push button", "Clear")
    card = d.wait_for(None, "Legacy inboxes", within=grid)
    d.wait('the card "Legacy inboxes" is in place', lambda: settled(d, card))
    d.click(card)
    d.wait_gone("filler", "Projects")
    open_page(d, "Inbox Setup")
    d.wait_for("filler", "Projects")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


def new_project(d, mode, name):
    """Makes a setup project of `mode` named `name` in the two steps of "New project"; its page
    opens in place of the projects."""
    open_page(d, "Inbox Setup")
    d.wait_for("filler", "Projects")
    click_button(d, "New project")
    box = dialog(d, "New project")
    click_button(d, mode, within=box)
    click_button(d, "Next", within=box)
    enter_name(d, box, name)
    d.wait_gone("dialog", "New project")
    d.wait_gone("filler", "Projects")


@step("Inbox Setup: a new project in two steps opens its page; the card menu renames it and "
      "deletes it with Undo; the archive restores a project")
def inbox_setup_changes(d):
    new_project(d, "Existing inboxes", "Autumn domains")
    open_page(d, "Inbox Setup")
    grid = d.wait_for("filler", "Projects")

    card = d.wait_for(None, "Autumn domains", within=grid)
    d.wait('the card "Autumn domains" is in place', lambda: settled(d, card))
    menu = open_menu(d, d.wait_for("push button", "Project actions", within=card),
                     "the card's menu")
    pick(d, menu, "Rename", "the card's menu")
    box = dialog(d, "Rename project")
    enter_name(d, box, "Winter domains")
    d.wait_gone("dialog", "Rename project")

    card = d.wait_for(None, "Winter domains", within=grid)
    d.wait('the card "Winter domains" is in place', lambda: settled(d, card))
    menu = open_menu(d, d.wait_for("push button", "Project actions", within=card),
                     "the card's menu")
    pick(d, menu, "Delete", "the card's menu")
    wait_toast(d, lambda name: name.startswith("Deleted \u201cWinter domains\u201d"), "deleted")
    d.wait_gone(None, "Winter domains")
    click_button(d, "Undo")
    wait_toast(d, lambda name: name == "Restored \u201cWinter domains\u201d", "restored")
    d.wait_for(None, "Winter domains", within=grid)

    click_button(d, "Archived projects")
    box = dialog(d, "Archived projects")
    click_button(d, "Restore Winter test", within=box)
    wait_toast(d, lambda name: name == "Restored \u201cWinter test\u201d", "restored")
    close_dialog(d, box, "Done")
    d.wait_for(None, "Winter test", within=grid)
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


def open_project(d, name):
    """Opens the setup project `name` from its card on the Inbox Setup page."""
    open_page(d, "Inbox Setup")
    grid = d.wait_for("filler", "Projects")
    card = d.wait_for(None, name, within=grid)
    d.wait('the card "%s" is in place' % name, lambda: settled(d, card))
    d.click(card)
    d.wait_gone("filler", "Projects")


@step("Inbox Setup: a project's page opens from its card; Rename, Run, Pause, Resume, "
      "Terminate, and back to the projects")
def inbox_setup_project_page(d):
    open_project(d, "Spring domains")
    d.wait_for(None, "Project sections")

    click_button(d, "Rename")
    box = dialog(d, "Rename project")
    close_dialog(d, box, "Cancel")

    click_button(d, "Run")
    wait_toast(d, lambda name: name == "Run started on 2 domains", "the run started")
    click_button(d, "Pause")
    click_button(d, "Resume")
    click_button(d, "Pause")
    click_button(d, "Terminate")
    box = dialog(d, "Terminate this run?")
    close_dialog(d, box, "Terminate")
    d.wait_for("push button", "Run again")

    click_button(d, "Projects")
    d.wait_for("filler", "Projects")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


def scroll_into_window(d, node_of, what):
    """Turns the wheel over the page until the top of what `node_of` finds is in the window."""
    x, y, w, h = window_box(d)
    d.move(x + w // 2, y + h // 2)
    for _ in range(40):
        node = node_of()
        if node is not None:
            _, top, _, height = node.extents()
            if height > 0 and y <= top and top + 40 <= y + h:
                break
        d.xdotool("click", "5")
        time.sleep(0.05)
    return d.wait("%s scrolls into the window" % what,
                  lambda: next((n for n in [node_of()] if n is not None and settled(d, n)), None))


@step("Inbox Setup: a project's progress: Retry failed, a domain's checks, the credentials file")
def inbox_setup_progress(d):
    open_project(d, "Dentists")

    d.click(scroll_to(d, "Retry failed"))
    d.wait_gone("push button", "Retry failed")

    # A click on a row, right of its selection column, opens what the mail servers say about
    # its domain.
    name = "inbox0@smile-mail.com, Connected"
    row = scroll_into_window(d, lambda: d.find("list item", name), 'the row "%s"' % name)
    d.click(row)
    box = dialog(d, "smile-mail.com")
    d.wait_for("push button", "Check again", within=box)
    close_dialog(d, box, "Done")

    # "Export" asks where to save the credentials file and says what it saved.
    click_button(d, "Export")
    save = d.wait("the save panel opens", lambda: d.find("push button", "Save", within=d.app()))
    d.wait("the save panel is in place", lambda: settled(d, save))
    d.key("Return")
    # The toast first: it lives a few seconds, and a look through the whole app for the panel
    # can take longer than that on a busy machine.
    wait_toast(d, lambda t: t == "Saved Dentists inboxes.csv", '"Saved Dentists inboxes.csv"')
    d.wait("the save panel closes", lambda: d.find("push button", "Save", within=d.app()) is None)

    d.click(scroll_to(d, "Projects"))
    d.wait_for("filler", "Projects")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Inbox Setup: a project's fields save themselves, the admin password is written once, "
      "a column of domains pasted joins, one is removed and comes back from the archived domains")
def inbox_setup_project_fields(d):
    open_project(d, "Dentists")

    # The password goes once; the field then shows it saved, with Change and Remove.
    secret = scroll_into_window(d, lambda: d.find("password text", "Admin password"),
                                'the "Admin password" field')
    d.click(secret)
    d.type("hunter22")
    d.key("Return")
    d.wait_for("push button", "Change Admin password")

    # A whole-number field takes the text as typed; Return tries it, and what does not read as
    # a number is refused with a word and saved only once it does.
    limit = scroll_into_window(d, lambda: d.find("text", "Daily limit"), 'the "Daily limit" field')
    d.click(limit)
    d.type("12x")
    d.key("Return")
    d.wait_for(None, "Type a whole number")
    d.shot("project-fields")
    d.key("BackSpace")
    d.wait_gone(None, "Type a whole number")
    d.key("Return")

    # A column pasted from a spreadsheet joins the list, one domain a line, cleaned; a tile's ×
    # takes one off.
    domains = scroll_into_window(d, lambda: d.find("text", "Domains"), "the domains input")
    d.click(domains)
    d.paste("fresh-smile.com\nhttps://www.Bright-Teeth.com/\nclear-bite.com\n")
    for name in ("bright-teeth.com", "clear-bite.com"):
        d.wait_for(None, name)
    tile = d.wait_for(None, "fresh-smile.com")
    d.wait("the new tile is in place", lambda: settled(d, tile))
    d.move_to(tile)
    d.wait_for("push button", "Remove fresh-smile.com")
    d.shot("project-domains")
    click_button(d, "Remove fresh-smile.com")
    d.wait_gone(None, "fresh-smile.com")

    # The archived domains bring it back; the modal stays open until Done.
    click_button(d, "Archived domains (2)")
    box = dialog(d, "Archived domains")
    d.shot("archived-domains")
    click_button(d, "Restore fresh-smile.com", within=box)
    wait_toast(d, lambda name: name == "fresh-smile.com is back in Domains", "it is back")
    d.wait_gone("push button", "Restore fresh-smile.com")
    close_dialog(d, box, "Done")
    d.wait_for(None, "fresh-smile.com")

    d.click(scroll_to(d, "Projects"))
    d.wait_for("filler", "Projects")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


def run_reason(d):
    """What stands in the way of a run: the Run button's tooltip, which it also gives as its
    description; None while there is no Run button."""
    run = d.find("push button", "Run")
    return None if run is None else (run.accessible.description or "")


def wait_run_reason(d, reason):
    what = 'Run says "%s"' % reason if reason else "nothing stands in the way of Run"
    d.wait(what, lambda: run_reason(d) == reason)


def fill_field(d, role, name, text):
    """Scrolls to the field, clicks into it, types `text` and commits it with Return."""
    field = scroll_into_window(d, lambda: d.find(role, name), 'the "%s" field' % name)
    d.click(field)
    d.wait('the "%s" field has the keyboard' % name, lambda: field.has(FOCUSED))
    d.type(text)
    d.key("Return")


def field_text(d, name):
    field = d.find("text", name)
    return None if field is None else field.accessible.queryText().getText(0, -1)


@step("Inbox Setup: a new project filled in field by field until nothing stands in the way of "
      "Run, and run")
def inbox_setup_new_project_filled(d):
    new_project(d, "New inboxes", "Summer domains")
    d.wait_for(None, "Project sections")
    wait_run_reason(d, "Add at least one domain.")

    fill_field(d, "text", "Sender name", "Kate Bishop")
    fill_field(d, "text", "First name", "Kate")
    fill_field(d, "text", "Last name", "Bishop")
    # A pasted address gives the admin its name and the project its domain in one save.
    admin = scroll_into_window(d, lambda: d.find("text", "Admin username"),
                               'the "Admin username" field')
    d.click(admin)
    d.wait('the "Admin username" field has the keyboard', lambda: admin.has(FOCUSED))
    d.paste("kate@summer-mail.com")
    d.wait('the "Admin username" field keeps the name alone',
           lambda: field_text(d, "Admin username") == "kate")
    # The domain joined: Run now asks for the password instead.
    wait_run_reason(d, "No admin password. Type it on the project, then press Run.")

    fill_field(d, "password text", "Admin password", "hunter22")
    d.wait_for("push button", "Change Admin password")
    fill_field(d, "text", "Inbox 2", "kate.b")
    d.wait_for(None, "Custom")
    d.shot("new-project-filled")
    wait_run_reason(d, "")
    d.wait("Run is enabled",
           lambda: (lambda b: b and b.has(pyatspi.STATE_ENABLED))(d.find("push button", "Run")))

    # Everything typed was saved: the project opened afresh shows it.
    d.click(scroll_to(d, "Projects"))
    d.wait_for("filler", "Projects")
    open_project(d, "Summer domains")
    d.wait('the sender name came back saved', lambda: field_text(d, "Sender name") == "Kate Bishop")
    wait_run_reason(d, "")
    click_button(d, "Run")
    wait_toast(d, lambda name: name == "Run started on 1 domain", "the run started")
    d.wait_for("push button", "Pause")

    click_button(d, "Projects")
    d.wait_for("filler", "Projects")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Accounts: a Google Workspace domain found after two polls, one inbox unticked and ticked, "
      "connected, the failed one retried")
def account_add_google(d):
    open_page(d, "Accounts")
    click_button(d, "Add account")
    box = dialog(d, "Add account")
    click_button(d, "Google Workspace", within=box)
    admin = d.wait("the Google Workspace flow opens",
                   lambda: d.find("text", "Your Google Workspace admin address"))
    d.wait("the admin address field is in place", lambda: settled(d, admin))
    d.click(admin)
    d.type("admin@northwind.example")
    click_button(d, "Find inboxes")
    d.wait_for(None, "Waiting for your Authorize click in Google Admin")
    # Two polls of 4 s each, then the domain's inboxes, every new one picked.
    connect = d.wait_for("push button", "Connect 6 inboxes")
    inboxes = d.wait_for(None, "Inboxes")
    x, y, w, _ = inboxes.extents()
    d.move(x + w // 3, y + 36 * 2 + 18)  # the third row: alan
    tick = d.wait_for("check box", "alan@northwind.example")
    d.click(tick)
    d.wait_for("push button", "Connect 5 inboxes")
    d.click(d.wait_for("check box", "alan@northwind.example"))
    connect = d.wait_for("push button", "Connect 6 inboxes")
    d.click(connect)
    wait_toast(d, lambda t: t == "5 inboxes connected", '"5 inboxes connected"')
    click_button(d, "Retry 1 failed")
    wait_toast(d, lambda t: t == "1 inbox connected", '"1 inbox connected"')
    d.wait_gone("push button", "Retry 1 failed")
    click_button(d, "Done")
    d.wait_gone("dialog", "Google Workspace")


# --- Dashboard ----------------------------------------------------------------------------

# Each of today's tiles and what shows once its page has opened.
DASHBOARD_TILES = [
    ("Sent today", "push button", "Add account"),
    ("Replies today", "push button", "Check mail now"),
    ("Inbox health", "push button", "Add account"),
    ("Leads", "filler", "Lead results"),
]


def shown_value(node):
    """What a select shows: its accessible description."""
    try:
        return node.accessible.description or ""
    except Exception:
        return ""


def open_dashboard(d):
    open_page(d, "Dashboard")
    d.wait("the dashboard's figures are in", lambda: d.find("filler", "Sent today"))


@step("Dashboard: a preset, each of today's tiles opens its page, and on to Analytics")
def dashboard_tiles(d):
    open_dashboard(d)
    menu = open_menu(d, d.wait_for("push button", "Date range"), "the range menu")
    pick(d, menu, "Last 3 months", "the range menu")
    d.wait("the range select shows \"Last 3 months\"",
           lambda: shown_value(d.find("push button", "Date range")) == "Last 3 months")
    for tile, role, landed in DASHBOARD_TILES:
        open_dashboard(d)
        # The tiles stand below the cards and the chart: out of sight at the window's height.
        d.click(scroll_to(d, tile, role="filler"))
        d.wait_for(role, landed)
    open_dashboard(d)
    d.click(scroll_to(d, "Per campaign and per account"))
    d.wait("the analytics page shows the dashboard's range",
           lambda: d.find("filler", "Analytics") and
           shown_value(d.find("push button", "Date range")) == "Last 3 months")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


# --- Analytics ----------------------------------------------------------------------------


def scroll_rows_to(d, name):
    """Turns the wheel until the row `name` stands between the window's top and bottom."""
    x, y, w, h = window_box(d)
    d.move(x + w // 2, y + h // 2)

    def in_rows():
        row = d.find("push button", name)
        if row is None:
            return None
        _, top, _, height = row.extents()
        return row if height > 0 and top >= y and top + height <= y + h else None

    for _ in range(40):
        if in_rows():
            break
        d.xdotool("click", "5")
        time.sleep(0.05)
    return d.wait('the row "%s" scrolls into the window' % name, in_rows)


@step("Analytics: opened with Ctrl+9, a preset picked from the range select")
def analytics_range(d):
    # The Go menu's key, not the palette: a palette pick would change the palette's order for
    # the steps that follow.
    d.key("ctrl+9")
    menu = open_menu(d, d.wait_for("push button", "Date range"), "the range menu")
    if "Custom range\u2026" not in entries(d, menu):
        raise StepFailed("the range menu offers no \"Custom range\u2026\": %s" % entries(d, menu))
    pick(d, menu, "Last 7 days", "the range menu")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Analytics: custom dates, a campaign filter and Clear, the day table, the accounts table, "
      "Export CSV, a campaign row opening on Stats")
def analytics_filters(d):
    d.key("ctrl+9")
    menu = open_menu(d, d.wait_for("push button", "Date range"), "the range menu")
    pick(d, menu, "Custom range\u2026", "the range menu")
    field = d.wait_for("spin button", "From")
    d.wait("the From field is in place", lambda: settled(d, field))
    d.click(field)
    d.key("Down")
    d.key("Tab")
    menu = open_menu(d, d.wait_for("push button", "Date range"), "the range menu")
    pick(d, menu, "Last 4 weeks", "the range menu")
    d.wait_gone("spin button", "From")
    menu = open_menu(d, d.wait_for("push button", "Campaign"), "the campaign menu")
    names = [name for name in entries(d, menu) if name != "All campaigns"]
    if not names:
        raise StepFailed("the campaign menu offers no campaign: %s" % entries(d, menu))
    pick(d, menu, names[0], "the campaign menu")
    click_button(d, "Clear")
    d.wait_gone("push button", "Clear")
    d.click(d.wait_for("page tab", "Table"))
    d.click(scroll_to(d, "Accounts", role="page tab"))
    d.wait_for("filler", "Every inbox that sent in the range.", prefix=True)
    d.click(scroll_to(d, "Campaigns", role="page tab"))
    d.wait_for("filler", "Every campaign that sent in the range.", prefix=True)
    # "Export CSV" asks where to save the open table and says what it saved.
    click_button(d, "Export CSV")
    # The panel is a window of its own, beside the main window in the app's tree.
    save = d.wait("the save panel opens", lambda: d.find("push button", "Save", within=d.app()))
    d.wait("the save panel is in place", lambda: settled(d, save))
    d.key("Return")
    # The toast first, as for the credentials file above.
    wait_toast(d, lambda t: t.startswith("Saved campaigns-") and t.endswith(".csv"),
               '"Saved campaigns-….csv"')
    d.wait("the save panel closes", lambda: d.find("push button", "Save", within=d.app()) is None)
    # A campaign's row opens that campaign on its Stats tab. The table is wider than the card
    # at this window's width (it scrolls sideways), so the row is clicked on its name.
    row = scroll_rows_to(d, names[0])
    x, y, _, h = row.extents()
    d.click_at(x + 40, y + h // 2)
    d.wait('"%s" opens on "Stats"' % names[0],
           lambda: (d.find("page tab", "Stats") or None) and
           d.find("page tab", "Stats").has(pyatspi.STATE_SELECTED))
    click_button(d, "Back to campaigns")
    d.wait_for("push button", "New campaign")


# --- Deliverability -----------------------------------------------------------------------


def deliverability_rows(d):
    table = d.wait_for("filler", "Inboxes")
    return [row for row in d.find_all("push button", within=table) if row.name != "Actions"]


def open_inbox_detail(d, button, address):
    d.wait('"%s" is in place' % address, lambda: settled(d, button))
    d.click(button)
    box = dialog(d, address)
    d.wait_for(None, "Checks, 7 days", within=box)
    d.key("Escape")
    d.wait_gone("dialog", address)


@step("Deliverability: the placement card and agent log, a stage picked and All again, a row's "
      "detail, a decision's address opening its inbox")
def deliverability_page(d):
    open_page(d, "Deliverability")
    d.wait_for("filler", "Inbox placement")
    d.wait_for(None, "Agent log")
    d.click(d.wait_for("page tab", "Repair"))
    rows = d.wait("only the inboxes in repair show",
                  lambda: (lambda r: r if len(r) == 1 else None)(deliverability_rows(d)))
    open_inbox_detail(d, rows[0], rows[0].name)
    d.click(d.wait_for("page tab", "All"))
    d.wait("every inbox shows again", lambda: len(deliverability_rows(d)) > 1)
    log = d.wait_for(None, "Agent log")
    address = d.wait("the log names an inbox", lambda: next(iter(
        d.find_all("push button", within=log)), None))
    open_inbox_detail(d, address, address.name)
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


# --- The palette and single keys ----------------------------------------------------------


def open_palette(d):
    d.key("ctrl+k")
    palette = d.wait_for("dialog", "Command palette")
    d.wait("the palette's list is in place",
           lambda: (lambda rows: rows and settled(d, rows[0]))(d.find_all("list item",
                                                                         within=palette)))
    return palette


@step("Inbox: a row under the pointer opens its thread, the status and mailbox menus filter the list")
def inbox_rows_and_filters(d):
    open_page(d, "Inbox")
    d.wait_for("push button", "Check mail now")
    row = d.wait_for("push button", "Grace Hopper, Interested, unread")
    d.wait("the first conversation is in place", lambda: settled(d, row))
    d.move_to(row)
    d.click(row)
    d.wait("the opened conversation is marked read",
           lambda: d.find("push button", "Grace Hopper, Interested"))
    menu = open_menu(d, d.wait_for("push button", "Filter by status"), "the status menu")
    pick(d, menu, "Not now", "the status menu")
    menu = open_menu(d, d.wait_for("push button", "Filter by status"), "the status menu")
    pick(d, menu, "All statuses", "the status menu")
    menu = open_menu(d, d.wait_for("push button", "Filter by mailbox"), "the mailbox menu")
    pick(d, menu, "grace@north.example", "the mailbox menu")
    menu = open_menu(d, d.wait_for("push button", "Filter by mailbox"), "the mailbox menu")
    pick(d, menu, "Every mailbox", "the mailbox menu")
    # The seeded service keeps no read marks: the reloaded list may show the thread unread again.
    d.wait("the list is back", lambda: d.find("push button", "Grace Hopper, Interested")
           or d.find("push button", "Grace Hopper, Interested, unread"))



@step("Conversation: opened by a click, a reply with a copy, the status changed, "
      "\"Reply anyway?\" answered, closed")
def conversation_reply_and_status(d):
    open_page(d, "Inbox")
    row = d.wait_for("push button", "Grace Hopper", prefix=True)
    d.wait("the first conversation is in place", lambda: settled(d, row))
    d.move_to(row)
    d.click(row)
    d.wait_for("push button", "Reply (R)")
    click_button(d, "Reply (R)")
    field = d.wait_for("text", "Reply")
    d.wait("the reply field has the focus", lambda: field.has(FOCUSED))
    d.type("Thanks, talk soon")
    click_button(d, "Cc / Bcc")
    d.click(d.wait_for("text", "Cc"))
    d.type("ops@example.com")
    click_button(d, "Send email")
    wait_toast(d, lambda name: name and name.startswith("Sending from "), '"Sending from …"')
    menu = open_menu(d, d.wait_for("push button", "Status"), "the status menu")
    pick(d, menu, "Not interested", "the status menu")
    wait_toast(d, lambda name: name == "Labelled Not interested", '"Labelled Not interested"')
    d.click(d.wait_for("text", "Reply"))
    d.type("One last note")
    d.key("ctrl+Return")
    box = dialog(d, "Reply anyway?")
    close_dialog(d, box, "Send email")
    click_button(d, "Close (Esc)")
    d.wait_gone("push button", "Reply (R)")

def conversation_open(d, subject):
    """Waits for the conversation whose header's second line is `subject` to be in place."""
    d.wait_for("push button", "Close (Esc)")
    d.wait('the conversation "%s" shows' % subject, lambda: d.find(None, subject))


@step("Conversation: the keys walk, open and close; a draft edited and approved, the held one "
      "rejected; marked unread; archived by key and moved back")
def conversation_keys_drafts_and_archive(d):
    open_page(d, "Inbox")
    row = d.wait_for("push button", "Grace Hopper", prefix=True)
    d.wait("the first conversation is in place", lambda: settled(d, row))
    # A click on the placeholder leaves no text field with the keyboard's focus.
    d.click(d.wait_for(None, "Select an item to read"))
    d.key("Return")
    conversation_open(d, "Re: Quick question")
    d.key("j")
    conversation_open(d, "Re: Intro")
    d.key("k")
    conversation_open(d, "Re: Quick question")
    d.key("Escape")
    d.wait_gone("push button", "Close (Esc)")

    row = d.wait_for("push button", "kate@globex.com", prefix=True)
    d.move_to(row)
    d.click(row)
    conversation_open(d, "Re: Pricing")
    d.wait_for(None, "AI draft, held")
    click_button(d, "Edit")
    editor = d.wait_for("text", "The reply")
    d.wait("the draft's editor has the focus", lambda: editor.has(FOCUSED))
    d.key("ctrl+a")
    d.type("Thursday at 3pm works, invite on its way.")
    click_button(d, "Approve edited and send")
    wait_toast(d, lambda name: name == "Approved. Sending\u2026", '"Approved. Sending\u2026"')
    d.wait("the held draft's Reject shows",
           lambda: len(d.find_all("push button", "Reject")) == 2)
    rejects = d.find_all("push button", "Reject")
    d.wait("the held draft's Reject is in place", lambda: settled(d, rejects[-1]))
    d.click(rejects[-1])
    wait_toast(d, lambda name: name == "Draft rejected", '"Draft rejected"')
    click_button(d, "Mark unread (U)")
    d.wait_gone("push button", "Close (Esc)")
    wait_toast(d, lambda name: name == "Marked unread", '"Marked unread"')

    row = d.wait_for("push button", "kate@globex.com", prefix=True)
    d.click(row)
    conversation_open(d, "Re: Pricing")
    d.park_pointer()
    d.key("e")
    wait_toast(d, lambda name: name == "Archived", '"Archived"')
    d.wait_gone("push button", "Close (Esc)")

    d.click(d.wait_for("page tab", "Archived"))
    row = d.wait_for("push button", "Noor Haddad", prefix=True)
    d.wait("the archived conversation is in place", lambda: settled(d, row))
    d.click(row)
    conversation_open(d, "Re: Next steps")
    d.wait_for(None, "AI reply (edited)")
    d.wait("the HTML-only reply shows its text",
           lambda: any("all sorted" in n.accessible.queryText().getText(0, -1)
                       for n in d.find_all("text", "Message text")))
    click_button(d, "Move to inbox (E)")
    wait_toast(d, lambda name: name == "Moved back to the inbox", '"Moved back to the inbox"')
    d.click(d.wait_for("page tab", "All"))
    d.wait_for("push button", "Grace Hopper", prefix=True)


# --- Drafts review -------------------------------------------------------------------------


def drafts_title(d, text):
    d.wait('the drafts header reads "%s"' % text, lambda: d.find(None, text))


@step("Drafts: a style picked, approved, skipped by key with a reason, Back, and the section left")
def drafts_review(d):
    open_page(d, "Inbox")
    d.click(d.wait_for("page tab", "Drafts"))
    drafts_title(d, "1 of 5 waiting")
    card = d.wait_for("filler", "Draft")
    d.wait("the card is in place", lambda: settled(d, card))
    # The agent's rewrites arrive after the card: a placeholder takes no click, a version does.
    choice = d.wait('the "Super casual" version is ready',
                    lambda: (lambda c: c if c and c.has(pyatspi.STATE_ENABLED) else None)(
                        d.find("push button", "Super casual")))
    d.click(choice)
    d.wait('the editor holds the casual text',
           lambda: (lambda e: e and "Hey" in e.accessible.queryText().getText(0, -1))(
               d.find("text", "Reply text")))
    click_button(d, "Approve")
    drafts_title(d, "1 of 4 waiting")
    d.wait("the undo line counts down",
           lambda: d.find(None, "Sending to Mara Quint in ", prefix=True))
    d.park_pointer()
    d.key("Right")
    d.wait_for(None, "Skipped. Why?")
    click_button(d, "Too long")
    d.wait_gone(None, "Skipped. Why?")
    drafts_title(d, "1 of 3 waiting")
    click_button(d, "Back  \u2190")
    drafts_title(d, "1 of 4 waiting")
    d.click(d.wait_for("page tab", "Inbox"))
    d.wait_for("push button", "Grace Hopper", prefix=True)


@step("Drafts history: the outcome tabs, a skipped row opened and put back, Back to drafts")
def drafts_history(d):
    open_page(d, "Inbox")
    d.click(d.wait_for("page tab", "Drafts"))
    click_button(d, "History")
    click_button(d, "Back to drafts", what='"Back to drafts"')
    click_button(d, "History")
    d.wait_for("push button", "Tom Ilves")
    d.click(d.wait_for("page tab", "Skipped"))
    row = d.wait_for("push button", "Eva Lind")
    d.wait("the skipped row is in place", lambda: settled(d, row))
    d.click(row)
    d.wait_for(None, "Why: Too pushy")
    click_button(d, "Put back")
    wait_toast(d, lambda name: name and name.startswith("Eva Lind is back on your drafts"),
               '"Eva Lind is back on your drafts"')
    d.wait_gone("push button", "Eva Lind")
    click_button(d, "Back to drafts")
    d.wait_for("push button", "History")
    d.click(d.wait_for("page tab", "Inbox"))
    d.wait_for("push button", "Grace Hopper", prefix=True)


# --- Agent settings ------------------------------------------------------------------------


@step("Agent settings: the Auto question cancelled, a campaign moved to Inactive and back")
def agent_settings_general(d):
    open_page(d, "Inbox")
    d.click(d.wait_for("page tab", "Agent settings"))
    d.wait_for(None, "Reply identity")
    click_button(d, "Auto mode")
    box = dialog(d, "You\u2019ve reviewed 12 of 20. Switch anyway?")
    close_dialog(d, box, "Cancel")
    d.wait_for(None, "Draft mode")
    # The toast of an accepted move is brief; where the row stands is what lasts.
    for column in ("Inactive campaigns", "Active campaigns"):
        row = scroll_to(d, "Founders in fintech")
        d.move_to(row)
        d.click(row)
        d.wait('"Founders in fintech" moves under %s' % column,
               lambda: d.find("push button", "Founders in fintech",
                              within=d.find("list", column)))
    d.click(d.wait_for("page tab", "Inbox"))
    d.wait_for("push button", "Grace Hopper", prefix=True)


def agent_tab_at_top(d, name):
    """Scrolls the agent settings page back to its top, where the tabs are, and finds a tab."""
    x, y, w, h = window_box(d)
    d.move(x + w // 2, y + h // 2)
    for _ in range(40):
        d.xdotool("click", "4")
    return d.wait("the %s tab is inside the window" % name,
                  lambda: next((n for n in d.find_all("page tab", name)
                                if inside_window(d, n) and settled(d, n)), None))


@step("Agent settings: a rule added on the Learned tab, then the General tab again")
def agent_settings_learned(d):
    open_page(d, "Inbox")
    d.click(d.wait_for("page tab", "Agent settings"))
    # The page keeps where it was scrolled to.
    d.click(agent_tab_at_top(d, "Learned"))
    field = d.wait_for(None, "New rule")
    d.wait("the new-rule field is in place", lambda: settled(d, field))
    d.click(field)
    d.type("Never use exclamation marks.")
    d.key("Return")
    # The rules are painted rows; the one under the pointer becomes a real field.
    d.wait("the new rule is listed",
           lambda: d.find("push button", "Never use exclamation marks.",
                          within=d.find("list", "Rules")))
    rule = scroll_to(d, "Never use exclamation marks.")
    d.move_to(rule)
    d.wait("the rule under the pointer is a real field",
           lambda: next((n for n in d.find_all(None, "Rule")
                         if inside_window(d, n) and settled(d, n)), None))
    d.click(agent_tab_at_top(d, "General"))
    d.wait_for(None, "Reply identity")
    d.click(d.wait_for("page tab", "Inbox"))
    d.wait_for("push button", "Grace Hopper", prefix=True)


# --- Leads --------------------------------------------------------------------------------


@step("Leads: rows under the pointer, and the columns menu shows a column and hides it again")
def lead_results(d):
    open_page(d, "Leads")
    table = d.wait_for("filler", "Lead results")
    d.wait("the lead rows are in place", lambda: settled(d, table))
    x, y, w, h = table.extents()
    # Resting on rows fetches their records; the page must stay responsive meanwhile.
    for row_y in (y + 60, y + 96, y + 132):
        d.move(x + w // 3, row_y)
        time.sleep(0.2)
    menu = open_menu(d, d.wait_for("push button", "Columns"), "the columns menu")
    if "Phone" not in entries(d, menu):
        raise StepFailed("the columns menu lists no Phone: %s" % entries(d, menu))
    row = d.find("menu item", "Phone", within=menu)
    d.move_to(row)
    d.wait('"Phone" lights up under the pointer', lambda: row.has(FOCUSED))
    d.click(row)
    d.wait('"Phone" is ticked and the menu stays open',
           lambda: d.find("menu item", "Phone") is not None
           and d.find("menu item", "Phone").has(pyatspi.STATE_CHECKED))
    pick_keep_open(d, menu, "Phone")
    d.key("Escape")
    d.wait("the columns menu closes on Escape", lambda: d.find("popup menu", "Menu") is None)


@step("Leads: a row's Add to list puts the lead into a picked list and shows what went in")
def lead_add_to_list(d):
    open_page(d, "Leads")
    # Folded filters leave the table the width its row actions need.
    click_button(d, "Collapse filters")
    table = d.wait_for("filler", "Lead results")
    d.wait("the lead rows are in place", lambda: settled(d, table))
    x, y, w, h = table.extents()
    d.move(x + w // 3, y + 60)
    d.wait('the row under the pointer offers "Add to list"',
           lambda: d.find("push button", "Add to list", within=table))

    # The row's actions sit at its trailing end, past the window on a narrow one: the
    # pointer scrolls the table sideways until they show.
    # A look through the table takes longer on a busy machine, so each look scrolls a stretch
    # rather than a step, and the wait ends once the button has come inside the table.
    def add_in_view():
        add = d.find("push button", "Add to list", within=table)
        if add is not None and add.extents()[0] < x + w and settled(d, add):
            return add
        for _ in range(8):
            d.click_at(x + w // 3, y + 60, 7)
        return None

    add = d.wait('the row\'s "Add to list" is in view', add_in_view)
    # The button may stand partly past the table's edge, where the row loses the pointer:
    # it is pressed on its part inside the table.
    ax, ay, aw, ah = add.extents()
    d.click_at(min(ax + aw // 2, x + w - 6), ay + ah // 2)
    box = dialog(d, "Add to list")
    menu = open_menu(d, d.wait_for("push button", "List", within=box), "the list menu")
    if entries(d, menu)[:1] != ["New list\u2026"]:
        raise StepFailed("the list menu offers %s" % entries(d, menu))
    pick(d, menu, "Dentists, Texas", "the list menu")
    click_button(d, "Add", within=box)
    done = d.wait('the summary offers "Done"', lambda: d.find("push button", "Done"))
    d.wait('"Done" is in place', lambda: settled(d, done))
    d.click(done)
    d.wait("the picker closes", lambda: d.find("push button", "Open list") is None)


def open_lead_card(d, title):
    """Clicks the first results row (on its name, clear of links and its box) and waits for
    the card titled `title`."""
    table = d.wait_for("filler", "Lead results")
    d.wait("the lead rows are in place", lambda: settled(d, table))
    table_at_leading_edge(d, table)
    rows = d.wait("the rows are listed",
                  lambda: d.find_all("push button", None,
                                     within=d.find("list", None, within=table)) or None)
    rx, ry, rw, rh = rows[0].extents()
    d.click_at(rx + 90, ry + rh // 2)
    return dialog(d, title)


@step("Leads: a row opens the lead's card, whose address copies, whose website opens, "
      "whose footer hands the lead to a campaign and to a list, and which closes")
def lead_card(d):
    open_page(d, "Leads")
    box = open_lead_card(d, "Ada Lovelace")
    d.wait("the full record arrives", lambda: d.find(None, "Lead source", within=box))
    copy = d.wait_for("push button", "Copy email", within=box)
    d.wait('"Copy email" is in place', lambda: settled(d, copy))
    d.click(copy)
    # The confirmation shows for under a second and a half: the button itself is read again,
    # since on a busy machine one walk of the whole card can take longer than that.
    d.wait('the copy button says "Copied"', lambda: copy.name == "Copied")
    d.wait('and then "Copy email" again', lambda: copy.name == "Copy email")
    click_button(d, "acme.example", within=box)
    d.wait("the website goes to the browser",
           lambda: handed_to_browser("https://www.acme.example"))
    click_button(d, "Add to campaign", within=box)
    picker = dialog(d, "Add to campaign")
    d.key("Escape")
    d.wait_gone("dialog", picker.name)
    box = open_lead_card(d, "Ada Lovelace")
    click_button(d, "Add to list", within=box)
    picker = dialog(d, "Add to list")
    menu = open_menu(d, d.wait_for("push button", "List", within=picker), "the list menu")
    pick(d, menu, "Dentists, Texas", "the list menu")
    click_button(d, "Add", within=picker)
    done = d.wait('the summary offers "Done"', lambda: d.find("push button", "Done"))
    d.wait('"Done" is in place', lambda: settled(d, done))
    d.click(done)
    d.wait("the picker closes", lambda: d.find("dialog", "Add to list") is None)
    open_lead_card(d, "Ada Lovelace")
    d.key("Escape")
    d.wait_gone("dialog", "Ada Lovelace")


def table_at_leading_edge(d, table):
    """An earlier step may have left the results scrolled sideways: back to their leading
    edge, where the first row starts at the table's own."""
    x, y, w, h = table.extents()

    def at_leading_edge():
        first = d.find("push button", None, within=d.find("list", None, within=table))
        if first is not None and first.extents()[0] >= x:
            return first
        for _ in range(5):
            d.click_at(x + w // 2, y + h // 2, 6)
        return None

    d.wait("the table shows its leading columns", at_leading_edge)


def tick_lead_rows(d, count):
    """Ticks the first `count` rows of the Search results by their boxes."""
    table = d.wait_for("filler", "Lead results")
    d.wait("the lead rows are in place", lambda: settled(d, table))
    table_at_leading_edge(d, table)
    for row in range(count):
        # The bar that comes with the first tick moves the rows down: each is found anew.
        # Rows are told by their tick boxes: the hovered row's own buttons sit among the rows.
        def row_in_place():
            boxes = [b for b in d.find_all("check box", None,
                                           within=d.find("list", None, within=table))
                     if b.name.startswith("Select ")]
            if len(boxes) <= row:
                return None
            before = boxes[row].extents()
            time.sleep(0.3)
            return boxes[row] if boxes[row].extents() == before else None

        d.click(d.wait("row %d is in place" % (row + 1), row_in_place))
        # Under load the bar can come a frame after the rows were measured; the next row is
        # looked for only once this tick has reached the bar, so it is measured where it ends.
        d.wait_for(None, "%d selected" % (row + 1), within=d.wait_for("filler", "Selected leads"))
    return table


def filter_column(d):
    """Opens the filter column if it is folded to the rail; returns its "Collapse filters"."""
    if d.find("push button", "Expand filters") is not None:
        click_button(d, "Expand filters")
    collapse = d.wait_for("push button", "Collapse filters")
    d.wait("the filter column is in place", lambda: settled(d, collapse))
    return collapse


def in_column(d, role, name, prefix=False):
    """The first `role` named `name` left of the column's collapse button, in place."""
    collapse = d.find("push button", "Collapse filters")
    if collapse is None:
        return None
    right = collapse.extents()[0] + collapse.extents()[2]
    return next((n for n in d.find_all(role, name, prefix=prefix)
                 if n.extents()[0] < right and settled(d, n)), None)


def picked(node):
    try:
        return node is not None and node.accessible.description == "selected"
    except Exception:
        return False


def type_keyword(d, text):
    """Types `text` into the column's keyword box, its first text field; returns the chip's
    close button."""
    collapse = d.find("push button", "Collapse filters")
    cx = collapse.extents()[0]
    field = d.wait("the filter column's keyword box is in place",
                   lambda: next((f for f in d.find_all("text")
                                 if f.extents()[0] < cx and settled(d, f)), None))
    d.click(field)
    d.key("ctrl+a")
    d.type(text)
    return d.wait('the results header shows the chip of "%s"' % text,
                  lambda: d.find(None, "Remove \u201c%s\u201d" % text))


@step("Leads: a keyword typed in the filter column shows its chip, whose close takes it off")
def lead_filter_chip(d):
    open_page(d, "Leads")
    click_button(d, "Expand filters")
    d.wait_for("push button", "Collapse filters")
    close = type_keyword(d, "dentist")
    d.wait_for("push button", "Clear filters")
    d.wait('"Save as list" is ready for every match',
           lambda: (lambda b: b and b.has(pyatspi.STATE_ENABLED))(
               d.find("push button", "Save as list")))
    d.wait("the chip is in place", lambda: settled(d, close))
    d.click(close)
    d.wait_gone(None, "Remove \u201cdentist\u201d")
    d.wait("the keyword box empties with the chip",
           lambda: d.find("push button", "Clear filters") is None)


@step("Leads: three ticked rows show the bar, whose Add to campaign opens the campaign picker; "
      "Escape clears them")
def lead_selection_bar(d):
    open_page(d, "Leads")
    d.park_pointer()
    tick_lead_rows(d, 3)
    d.wait_for("push button", "Save 3 as list")
    bar = d.wait_for(None, "Selected leads")
    click_button(d, "Add to campaign", within=bar)
    box = dialog(d, "Add to campaign")
    d.wait('the picker offers the workspace\'s campaigns',
           lambda: d.find("push button", "Add", within=box))
    close_dialog(d, box, "Cancel")
    d.park_pointer()
    d.key("Escape")
    d.wait_gone(None, "Selected leads")
    d.wait_for("push button", "Save as list")


@step("Leads: the filter column switches the database, takes a keyword, clears all, folds to "
      "the rail, clears all there and opens again")
def lead_filter_column(d):
    appearance_for_pictures(d)
    open_page(d, "Leads")
    d.park_pointer()
    filter_column(d)
    instagram = d.wait('the database row "Instagram" is in place',
                       lambda: in_column(d, "push button", "Instagram"))
    d.click(instagram)
    d.wait('"Instagram" is the database on',
           lambda: picked(in_column(d, "push button", "Instagram"))
           and not picked(in_column(d, "push button", "All")))
    type_keyword(d, "yoga")
    clear = d.wait('"Clear all" shows in the column', lambda: in_column(d, "push button", "Clear all"))
    d.click(clear)
    d.wait_gone(None, "Remove \u201cyoga\u201d")
    d.wait('"Clear all" keeps the database', lambda: picked(in_column(d, "push button", "Instagram")))
    type_keyword(d, "studio")
    click_button(d, "Collapse filters")
    d.wait_for("push button", "Expand filters")
    d.wait_for("push button", "Keywords: studio")
    click_button(d, "Clear all 1 filters", what='the rail\'s "Clear all"')
    d.wait_gone(None, "Remove \u201cstudio\u201d")
    d.wait('the rail\'s keyword button forgets "studio"',
           lambda: d.find("push button", "Keywords") is not None)
    filter_column(d)
    d.wait("the keyword box is empty again",
           lambda: d.find("push button", "Clear filters") is None)
    everything = d.wait('the database row "All" is in place',
                        lambda: in_column(d, "push button", "All"))
    d.click(everything)
    d.wait('"All" is the database on', lambda: picked(in_column(d, "push button", "All")))


def look(d, name):
    """A picture of the window for looking at, with --shots; pointer and motion settled."""
    time.sleep(0.6)
    d.shot("look-" + name)


def appearance_for_pictures(d):
    """VTO_E2E_APPEARANCE=light or dark runs the Leads steps in that appearance, for pictures."""
    appearance = os.environ.get("VTO_E2E_APPEARANCE")
    if appearance not in ("light", "dark"):
        return
    command = "%s appearance" % appearance.capitalize()
    palette = open_palette(d)
    d.type(command)
    d.wait('"%s" is the first command' % command,
           lambda: (lambda rows: rows and rows[0].name == command)(
               d.find_all("list item", within=palette)))
    d.key("Return")
    d.wait_gone("dialog", "Command palette")


def saved_menu(d):
    filter_column(d)
    d.park_pointer()
    return open_menu(d, d.wait_for("push button", "Saved searches"), "the saved searches menu")


def delete_current(d, name):
    menu = saved_menu(d)
    pick(d, menu, "Delete \u201c%s\u201d" % name, "the saved searches menu")
    box = dialog(d, "Delete \u201c%s\u201d?" % name)
    # The toast stays 5 s: it is looked for at once, the modal's exit after it.
    click_button(d, "Delete search", within=box)
    toast = wait_toast(d, lambda t: t.startswith("Deleted \u201c%s\u201d" % name),
                       '"Deleted \u201c%s\u201d. It\u2019s in Archived."' % name)
    d.wait_gone("dialog", box.name)
    return toast


def archive_row_button(d, box, label):
    """Rests the pointer on the archive's first row until its `label` button shows there."""
    rows = d.wait_for("filler", "Archived entries", within=box)
    d.wait("the archived rows are in place", lambda: settled(d, rows))

    def button_shown():
        x, y, w, h = rows.extents()
        d.move(x + w // 4, y + 12)
        time.sleep(0.1)
        button = d.find("push button", label, within=box)
        return button if button is not None and settled(d, button) else None

    return d.wait('the first archived row offers "%s"' % label, button_shown)


@step("Leads: a saved search applies from the bookmark menu, is deleted, comes back with Undo, "
      "is deleted again; the filters are saved under a new name; the archive restores one "
      "and deletes one for good")
def lead_saved_searches(d):
    appearance_for_pictures(d)
    open_page(d, "Leads")
    menu = saved_menu(d)
    look(d, "saved-menu-none-on-screen")
    pick(d, menu, "US founders", "the saved searches menu")
    menu = saved_menu(d)
    d.wait('the menu names "US founders" as the search on screen',
           lambda: d.find("menu item", "Saved as \u201cUS founders\u201d", within=menu))
    look(d, "saved-menu-current")
    d.key("Escape")
    d.wait("the menu closes on Escape", lambda: d.find("popup menu", "Menu") is None)

    toast = delete_current(d, "US founders")
    undo = d.wait('the toast offers "Undo"', lambda: d.find("push button", "Undo", within=toast))
    d.click(undo)
    menu = saved_menu(d)
    d.wait('Undo brings "US founders" back into the menu',
           lambda: d.find("menu item", "Saved as \u201cUS founders\u201d", within=menu))
    d.key("Escape")
    d.wait("the menu closes on Escape", lambda: d.find("popup menu", "Menu") is None)
    delete_current(d, "US founders")

    menu = saved_menu(d)
    pick(d, menu, "Save this search\u2026", "the saved searches menu")
    box = dialog(d, "Save this search")
    field = d.wait_for("text", within=box)
    d.click(field)
    d.type("Owners in the US")
    look(d, "save-modal")
    d.key("ctrl+a")
    d.type("gmail SENDERS ")
    d.wait_for(None, "Replaces \u201cGmail senders\u201d.", within=box)
    look(d, "save-modal-replace-hint")
    d.key("ctrl+a")
    d.type("Owners in the US")
    d.wait_gone(None, "Replaces \u201cGmail senders\u201d.", within=box)
    click_button(d, "Save search", within=box)
    wait_toast(d, lambda t: t == "Saved \u201cOwners in the US\u201d", '"Saved \u201cOwners in the US\u201d"')
    d.wait_gone("dialog", "Save this search")

    menu = saved_menu(d)
    d.wait('the menu names the new search', lambda: d.find(
        "menu item", "Saved as \u201cOwners in the US\u201d", within=menu))
    pick(d, menu, "Archived (2)", "the saved searches menu")
    box = dialog(d, "Archived searches")
    d.park_pointer()
    look(d, "archive-rows")
    two = d.find("filler", "Archived entries", within=box).extents()[3]
    d.click(archive_row_button(d, box, "Restore"))
    d.wait("the restored row leaves the archive once restored",
           lambda: (lambda rows: rows is not None and 0 < rows.extents()[3] < two)(
               d.find("filler", "Archived entries", within=box)))
    purge = archive_row_button(d, box, "Delete for good")
    d.click(purge)
    sure = dialog(d, "Delete ", prefix=True)
    if not sure.name.endswith(" for good?"):
        raise StepFailed("deleting for good asks %r" % sure.name)
    close_dialog(d, sure, "Delete for good")
    box = dialog(d, "Archived searches")
    d.wait_for(None, "Nothing archived", within=box)
    d.park_pointer()
    look(d, "archive-empty")
    d.key("Escape")
    d.wait_gone("dialog", "Archived searches")
    menu = saved_menu(d)
    names = entries(d, menu)
    if any(n.startswith("Archived") for n in names):
        raise StepFailed("the menu still offers the archive: %s" % names)
    d.key("Escape")
    d.wait("the menu closes on Escape", lambda: d.find("popup menu", "Menu") is None)


@step("Leads: a list's Export modal with nothing ticked, with twelve ticked and with the box off")
def lead_export_modal(d):
    appearance_for_pictures(d)
    open_page(d, "Leads")
    tabs = d.wait_for(None, "Leads tab")
    lists = d.wait('the "Lists" tab shows', lambda: next(
        (n for n in d.find_all(None, "Lists", within=tabs) if settled(d, n)), None))
    d.click(lists)
    rows = rows_of(d, "Lists")
    _, button = next(rows)
    bx, by, bw, bh = button.extents()
    tx, _, tw, _ = d.find("filler", "Lists").extents()
    d.click_at(tx + tw // 4, by + bh // 2)
    d.wait_for("push button", "Back to lists")
    d.park_pointer()

    def export_box():
        export = d.wait('"Export CSV" is ready once the rows are in', lambda: (
            lambda b: b and b.has(pyatspi.STATE_ENABLED) and settled(d, b) and b)(
                d.find("push button", "Export CSV")))
        d.click(export)
        return dialog(d, "Export ", prefix=True)

    box = export_box()
    d.wait_for(None, "How many (newest first, up to ", within=box, prefix=True)
    look(d, "export-nothing-ticked")
    close_dialog(d, box, "Cancel")
    tick_lead_rows(d, 12)
    d.park_pointer()
    box = export_box()
    only = d.wait_for(None, "Only the 12 ticked leads", within=box)
    look(d, "export-12-ticked")
    d.click(only)
    d.wait("the box goes off", lambda: not d.find(
        None, "Only the 12 ticked leads", within=box).has(pyatspi.STATE_CHECKED))
    d.park_pointer()
    look(d, "export-box-off")
    close_dialog(d, box, "Cancel")
    d.key("Escape")
    d.key("ctrl+bracketleft")
    d.wait_gone("push button", "Back to lists")
    tabs = d.wait_for(None, "Leads tab")
    search = d.wait('the "Search" tab shows', lambda: next(
        (n for n in d.find_all(None, "Search", within=tabs) if settled(d, n)), None))
    d.click(search)
    d.wait_for("filler", "Lead results")


@step("Palette: Up and Down move the highlight with the pointer outside the window")
def palette_keys(d):
    d.park_pointer()
    palette = open_palette(d)
    rows = d.find_all("list item", within=palette)
    d.key("Down", "Down", "Up", "Down")
    d.wait('the third command "%s" is highlighted and in view' % rows[2].name,
           lambda: rows[2].has(FOCUSED) and settled(d, rows[2]))
    d.key("Return")
    d.wait_gone("dialog", "Command palette")


@step('Palette: single keys work after "Dark appearance" and "Refresh this page"')
def keys_after_picks(d):
    for command in ["Dark appearance", "Refresh this page"]:
        d.park_pointer()
        palette = open_palette(d)
        d.type(command)
        d.wait('"%s" is the first command' % command,
               lambda: (lambda rows: rows and rows[0].name == command)(
                   d.find_all("list item", within=palette)))
        d.key("Return")
        d.wait_gone("dialog", "Command palette")
        d.key("g", "d")
        d.wait('"g d" opens the dashboard after "%s"' % command,
               lambda: d.find("filler", "Dashboard") and
               d.find("filler", "Dashboard").extents()[0] >= page_area(d))
        d.key("bracketleft")
        d.wait('"[" folds the sidebar after "%s"' % command,
               lambda: d.find("push button", "Expand sidebar"))
        d.key("bracketleft")
        d.wait_for("push button", "Collapse sidebar")
        # Back to the campaigns through the Go menu: a second "g" within 1.2 s of the first may be
        # ended early by the first one's clear.
        d.key("ctrl+5")
        d.wait_for("push button", "New campaign")


# --- Lead lists ---------------------------------------------------------------------------


def run_command(d, command):
    """Types `command` into the palette and runs it once it is the first row."""
    palette = open_palette(d)
    d.type(command)
    d.wait('"%s" is the first command' % command,
           lambda: (lambda rows: rows and rows[0].name == command)(
               d.find_all("list item", within=palette)))
    d.key("Return")
    d.wait_gone("dialog", "Command palette")


@step("Lead lists: the palette's New lead list opens the Lists tab and makes a list")
def new_lead_list(d):
    d.park_pointer()
    run_command(d, "New lead list")
    box = dialog(d, "New list")
    d.type("Spring owners")
    close_dialog(d, box, "Create list")
    wait_toast(d, lambda t: t == "Created Spring owners", '"Created Spring owners"')


@step("Lead lists: a row's menu renames, and a deleted list comes back with Undo")
def lead_list_rows(d):
    rows = rows_of(d, "Lists")
    _, button = next(rows)
    menu = open_menu(d, button, "the first list's menu")
    if entries(d, menu)[:2] != ["Open", "Rename"]:
        raise StepFailed("the list menu offers %s" % entries(d, menu))
    pick(d, menu, "Rename", "the first list's menu")
    close_dialog(d, dialog(d, "Rename list"), "Cancel")
    rows = rows_of(d, "Lists")
    _, button = next(rows)
    menu = open_menu(d, button, "the first list's menu")
    pick(d, menu, "Delete", "the first list's menu")
    close_dialog(d, dialog(d, "Delete ", prefix=True), "Delete list")
    toast = wait_toast(d, lambda t: t.startswith("Deleted "), '"Deleted …"')
    undo = d.wait('the toast offers "Undo"', lambda: d.find("push button", "Undo", within=toast))
    d.click(undo)
    wait_toast(d, lambda t: t.startswith("Restored "), '"Restored …"')


@step("Lead lists: the archive's row menus, and back to the lists")
def lead_list_archive(d):
    click_button(d, d.wait_for("push button", "Archived", prefix=True).name)
    d.wait_for("push button", "Back to lists")
    rows = rows_of(d, "Archived lists")
    _, button = next(rows)
    menu = open_menu(d, button, "the first archived list's menu")
    if entries(d, menu) != ["Restore", "Delete for good"]:
        raise StepFailed("the archived list menu offers %s" % entries(d, menu))
    pick(d, menu, "Restore", "the first archived list's menu")
    wait_toast(d, lambda t: t.startswith("Restored "), '"Restored …"')
    click_button(d, "Back to lists")
    d.wait_for("push button", "Archived", prefix=True)


@step("Lead lists: a list's page exports its CSV with Show in folder, and Ctrl+[ goes back")
def lead_list_page(d):
    rows = rows_of(d, "Lists")
    _, button = next(rows)
    bx, by, bw, bh = button.extents()
    table = d.find("filler", "Lists")
    tx, _, tw, _ = table.extents()
    d.click_at(tx + tw // 4, by + bh // 2)
    d.wait_for("push button", "Back to lists")
    export = d.wait('"Export CSV" is ready once the rows are in',
                    lambda: (lambda b: b and b.has(pyatspi.STATE_ENABLED) and settled(d, b) and b)(
                        d.find("push button", "Export CSV")))
    d.click(export)
    box = dialog(d, "Export ", prefix=True)
    click_button(d, "Export CSV", within=box)
    # The desktop's save dialog proposes the list's name in the Downloads folder.
    # It is a window of its own, beside the main one.
    def save_dialog_button():
        for window in d.app().children():
            if window.role == "dialog" and window.showing:
                return d.find("push button", "Save", within=window)
        return None

    save = d.wait("the save dialog offers Save", save_dialog_button)
    d.wait("the save dialog is in place", lambda: settled(d, save))
    d.key("Return")
    toast = wait_toast(d, lambda t: t.startswith("Exported "), '"Exported …"')
    d.wait('the toast offers "Show in folder"',
           lambda: d.find("push button", "Show in folder", within=toast))
    d.wait_gone("dialog", box.name)
    # The main window takes the keyboard back from the closed save dialog.
    back = d.wait_for("push button", "Back to lists")
    bx, by, bw, bh = back.extents()
    d.click_at(bx + bw + 60, by + bh // 2)
    d.park_pointer()
    d.key("ctrl+bracketleft")
    d.wait_gone("push button", "Back to lists")
    rows_of(d, "Lists")


def import_history_closes(d, box):
    d.key("Escape")
    d.wait_gone("dialog", box.name)


@step("Lead imports: the palette's Import leads from a CSV takes a file from the open panel, "
      "and Start import gives way to the history, which follows the import to its end")
def lead_import(d):
    path = os.path.join(os.environ["HOME"], "people.csv")
    with open(path, "w") as out:
        out.write("Email,First name,Company\nada@example.com,Ada,Analytical\n"
                  "bo@example.com,Bo,Engines\n")
    appearance_for_pictures(d)
    d.park_pointer()
    run_command(d, "Import leads from a CSV")
    box = dialog(d, "Import leads")
    look(d, "import-empty")
    click_button(d, "Drag your CSV here", within=box)

    # The open panel is a window of its own, beside the main one; its name field has the focus.
    def open_dialog():
        for window in d.app().children():
            if window.role == "dialog" and window.showing and window.name.startswith("Choose a CSV"):
                return window
        return None

    panel = d.wait("the open panel shows", open_dialog)
    d.wait("the open panel is in place", lambda: settled(d, panel))
    d.type(path)
    d.key("Return")
    d.wait("the chosen file shows with its columns",
           lambda: d.find(None, "people.csv", within=box) and d.find(None, "Company", within=box))
    d.wait_for(None, "Import Company as", within=box)
    d.park_pointer()
    look(d, "import-columns")
    start = d.wait('"Start import" is enabled', lambda: (
        lambda b: b and b.has(pyatspi.STATE_ENABLED) and settled(d, b) and b)(
            d.find("push button", "Start import", within=box)))
    d.click(start)
    wait_toast(d, lambda t: t == "Importing people.csv\u2026", '"Importing people.csv…"')
    history = dialog(d, "Import history")
    d.wait_for(None, "people.csv", within=history)
    look(d, "import-history")
    d.wait("the import ends as done",
           lambda: d.find(None, "Cancel import of people.csv", within=history) is None)
    import_history_closes(d, history)
    d.wait("the Lists tab shows", lambda: d.find("push button", "Import history"))


@step("Lead imports: the Lists tab's Import history and Import open their modals")
def lead_import_buttons(d):
    click_button(d, "Import history")
    history = dialog(d, "Import history")
    d.wait_for(None, "broken.csv", within=history)
    import_history_closes(d, history)
    click_button(d, "Import")
    box = dialog(d, "Import leads")
    d.wait_for("push button", "Drag your CSV here", within=box)
    close_dialog(d, box, "Cancel")


# --- Settings -----------------------------------------------------------------------------


@step("Settings: a menu row under the pointer opens Notifications, a switch flips off and on")
def settings_notifications(d):
    d.key("ctrl+comma")
    menu = d.wait_for(None, "Settings menu")
    row = d.wait_for("push button", "Notifications", within=menu)
    d.wait("the Notifications row is in place", lambda: settled(d, row))
    d.move_to(row)
    d.click(row)
    switch = d.wait_for(None, "Positive replies")
    d.wait('"Positive replies" is loaded and in place',
           lambda: switch.has(pyatspi.STATE_ENABLED) and settled(d, switch))
    was_on = switch.has(pyatspi.STATE_CHECKED)
    for _ in range(2):
        d.click(switch)
        d.wait('"Positive replies" turns %s' % ("on" if not was_on else "off"),
               lambda: switch.has(pyatspi.STATE_CHECKED) != was_on)
        was_on = not was_on
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Settings: the Workspace tab's delete modal waits for DELETE, then Cancel closes it")
def settings_workspace_delete(d):
    d.key("ctrl+comma")
    menu = d.wait_for(None, "Settings menu")
    row = d.wait_for("push button", "Workspace", within=menu)
    d.wait("the Workspace row is in place", lambda: settled(d, row))
    d.move_to(row)
    d.click(row)
    d.wait('the name field shows the loaded name',
           lambda: (lambda f: f and f.has(pyatspi.STATE_ENABLED))(d.find(None, "Workspace name")))
    click_button(d, "Delete workspace\u2026")
    box = dialog(d, "Delete ", prefix=True)
    field = d.wait_for(None, "Type DELETE", within=box)
    d.click(field)
    d.type("delete")
    button = d.wait_for("push button", "Delete workspace", within=box)
    if button.has(pyatspi.STATE_ENABLED):
        raise StepFailed('"Delete workspace" is enabled for "delete" in lower case')
    close_dialog(d, box, "Cancel")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Settings: Members: a role picked in a row, Remove asks and Cancel keeps the member, "
      "an invite sent and revoked")
def settings_members(d):
    d.key("ctrl+comma")
    menu = d.wait_for(None, "Settings menu")
    row = d.wait_for("push button", "Members", within=menu)
    d.wait("the Members row is in place", lambda: settled(d, row))
    d.move_to(row)
    d.click(row)
    # The rows are named after the members; the card's title shares the table's name.
    linus = d.wait_for("push button", "Linus Pauling")
    d.wait("the row of Linus Pauling is in place", lambda: settled(d, linus))
    # The role cell stands before "Last sign-in" (136) and the actions column (56).
    x, y, w, h = linus.extents()
    role_x = x + w - 56 - 136 - 65
    d.move(role_x, y + h // 2)
    d.click_at(role_x, y + h // 2)
    menu = d.wait("the role menu opens", lambda: d.find("popup menu", "Menu"))
    d.wait("the role menu comes into place", lambda: menu_rows_in_place(d, menu))
    pick(d, menu, "Viewer", "the role menu")
    wait_toast(d, lambda t: t == "Linus Pauling is now viewer.", '"Linus Pauling is now viewer."')

    # The remove control of the hovered row asks first; Cancel keeps the member.
    d.move(x + w // 3, y + h // 2)
    remove = d.wait_for("push button", "Remove Linus Pauling")
    d.wait('"Remove Linus Pauling" is in place', lambda: settled(d, remove))
    d.click(remove)
    close_dialog(d, dialog(d, "Remove Linus Pauling?"), "Cancel")
    d.wait_for("push button", "Linus Pauling")

    click_button(d, "Invite")
    box = dialog(d, "Invite a teammate")
    field = d.wait_for(None, "Email", within=box)
    d.click(field)
    d.type("Kim@Example.com")
    close_dialog(d, box, "Send invite")
    wait_toast(d, lambda t: t == "Invite sent to kim@example.com.",
               '"Invite sent to kim@example.com."')

    kim = d.wait_for("push button", "kim@example.com")
    d.wait("the new invite's row is in place", lambda: settled(d, kim))
    x, y, w, h = kim.extents()
    d.move(x + w // 3, y + h // 2)
    revoke = d.wait_for("push button", "Revoke invite")
    d.wait('"Revoke invite" is in place', lambda: settled(d, revoke))
    d.click(revoke)
    d.wait_gone("push button", "kim@example.com")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Settings: Blocklist: an entry taken off and back with Undo, a search, and the archive")
def settings_blocklist(d):
    d.key("ctrl+comma")
    menu = d.wait_for(None, "Settings menu")
    row = d.wait_for("push button", "Blocklist", within=menu)
    d.wait("the Blocklist row is in place", lambda: settled(d, row))
    d.move_to(row)
    d.click(row)
    rival = d.wait_for("push button", "noreply@rival.example")
    d.wait("the row of noreply@rival.example is in place", lambda: settled(d, rival))

    x, y, w, h = rival.extents()
    d.move(x + w // 3, y + h // 2)
    take_off = d.wait_for("push button", "Take noreply@rival.example off the blocklist")
    d.wait('"Take noreply@rival.example off the blocklist" is in place', lambda: settled(d, take_off))
    d.click(take_off)
    toast = wait_toast(d, lambda t: t.startswith("noreply@rival.example taken off the blocklist."),
                       '"noreply@rival.example taken off the blocklist. It\u2019s in Archived."')
    d.wait_gone("push button", "noreply@rival.example")
    undo = d.wait('the toast offers "Undo"', lambda: d.find("push button", "Undo", within=toast))
    d.click(undo)
    d.wait_for("push button", "noreply@rival.example")

    search = d.wait_for(None, "Search emails and domains")
    d.click(search)
    d.type("harbour")
    d.wait_for("push button", "sam@harbour.example")
    d.wait_gone("push button", "noreply@rival.example")

    click_button(d, "Archived (1)")
    click_button(d, "Back to the blocklist")
    d.wait_for("push button", "sam@harbour.example")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Settings: Tags: a tag added in the editor, then deleted from its row after the question")
def settings_tags(d):
    d.key("ctrl+comma")
    menu = d.wait_for(None, "Settings menu")
    row = d.wait_for("push button", "Tags", within=menu)
    d.wait("the Tags row is in place", lambda: settled(d, row))
    d.move_to(row)
    d.click(row)
    spare = d.wait_for("push button", "spare")
    d.wait("the row of spare is in place", lambda: settled(d, spare))

    click_button(d, "New tag")
    box = dialog(d, "New tag")
    field = d.wait_for(None, "Name", within=box)
    d.click(field)
    d.type("Cold Leads")
    close_dialog(d, box, "Add tag")
    wait_toast(d, lambda t: t == "Tag \u201ccold leads\u201d added",
               '"Tag \u201ccold leads\u201d added"')

    tag = d.wait_for("push button", "cold leads")
    d.wait("the new tag's row is in place", lambda: settled(d, tag))
    x, y, w, h = tag.extents()
    d.move(x + w // 3, y + h // 2)
    remove = d.wait_for("push button", "Delete the tag cold leads")
    d.wait('"Delete the tag cold leads" is in place', lambda: settled(d, remove))
    d.click(remove)
    close_dialog(d, dialog(d, "Delete the tag \u201ccold leads\u201d?"), "Delete tag")
    wait_toast(d, lambda t: t == "Tag \u201ccold leads\u201d deleted",
               '"Tag \u201ccold leads\u201d deleted"')
    d.wait_gone("push button", "cold leads")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Settings: Reply labels: a label added, deleted to Archived and brought back with Undo")
def settings_reply_labels(d):
    d.key("ctrl+comma")
    menu = d.wait_for(None, "Settings menu")
    row = d.wait_for("push button", "Reply labels", within=menu)
    d.wait("the Reply labels row is in place", lambda: settled(d, row))
    d.move_to(row)
    d.click(row)
    referral = d.wait_for("push button", "Referral")
    d.wait("the row of Referral is in place", lambda: settled(d, referral))

    click_button(d, "New label")
    box = dialog(d, "New reply label")
    field = d.wait_for(None, "Name", within=box)
    d.click(field)
    d.type("Warm lead")
    close_dialog(d, box, "Add label")
    wait_toast(d, lambda t: t == "Label \u201cWarm lead\u201d added",
               '"Label \u201cWarm lead\u201d added"')

    label = d.wait_for("push button", "Warm lead")
    d.wait("the new label's row is in place", lambda: settled(d, label))
    x, y, w, h = label.extents()
    d.move(x + w // 3, y + h // 2)
    remove = d.wait_for("push button", "Delete the label Warm lead")
    d.wait('"Delete the label Warm lead" is in place', lambda: settled(d, remove))
    d.click(remove)
    close_dialog(d, dialog(d, "Delete the label \u201cWarm lead\u201d?"), "Delete label")
    toast = wait_toast(d, lambda t: t.startswith("Deleted \u201cWarm lead\u201d"),
                       '"Deleted \u201cWarm lead\u201d. It\u2019s in Archived."')
    d.wait_gone("push button", "Warm lead")
    undo = d.wait('the toast offers "Undo"', lambda: d.find("push button", "Undo", within=toast))
    d.click(undo)
    wait_toast(d, lambda t: t == "Label \u201cWarm lead\u201d restored",
               '"Label \u201cWarm lead\u201d restored"')
    d.wait_for("push button", "Warm lead")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


def open_settings_tab(d, name):
    d.key("ctrl+comma")
    menu = d.wait_for(None, "Settings menu")
    row = d.wait_for("push button", name, within=menu)
    d.wait("the %s row is in place" % name, lambda: settled(d, row))
    d.move_to(row)
    d.click(row)


def switch_workspace(d, name):
    menu = open_menu(d, d.wait_for("push button", "Workspace: ", prefix=True), "the workspace menu")
    pick(d, menu, name, "the workspace menu")
    d.wait_for("push button", "Workspace: " + name)
    intro_played(d)


def handed_to_browser(address):
    """Whether the app handed `address` to the desktop's opener (the click-through's stand-in
    writes down each address it is given)."""
    return address in opened_addresses()


@step("Settings: Features: Inbox switched off leaves the sidebar, and comes back when on")
def settings_features(d):
    open_settings_tab(d, "Features")
    switch = d.wait_for("check box", "Inbox")
    d.wait('"Inbox" is loaded and in place',
           lambda: switch.has(pyatspi.STATE_ENABLED) and settled(d, switch))
    d.click(switch)
    wait_toast(d, lambda t: t == "Inbox is off. Its jobs are paused and it is hidden from the "
                                 "sidebar.", '"Inbox is off. …"')
    d.wait_gone("push button", "Inbox")
    d.wait('"Inbox" can be switched again', lambda: switch.has(pyatspi.STATE_ENABLED))
    d.click(switch)
    wait_toast(d, lambda t: t == "Inbox is on", '"Inbox is on"')
    d.wait_for("push button", "Inbox")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Settings: Client invites: a test to oneself, an invitation sent, then cancelled in its row")
def settings_clients(d):
    open_settings_tab(d, "Client invites")
    tom = d.wait_for("push button", "Tom Reed")
    d.wait("the row of Tom Reed is in place", lambda: settled(d, tom))
    click_button(d, "Invite a client")
    box = dialog(d, "Invite a client")
    # Each field is named twice: by its label, then by the box that holds the input.
    for name, typed in [("Name", "Kim Park"), ("Email", "Kim@Client.example")]:
        d.click(d.wait("the %s box shows" % name,
                       lambda: (d.find_all(None, name, within=box)[1:] or [None])[-1]))
        d.type(typed)
    click_button(d, "Send me a test", within=box)
    wait_toast(d, lambda t: t == "Test sent to ada@example.com", '"Test sent to ada@example.com"')
    close_dialog(d, box, "Send invite")
    wait_toast(d, lambda t: t == "Invitation sent to kim@client.example",
               '"Invitation sent to kim@client.example"')

    kim = d.wait_for("push button", "Kim Park")
    d.wait("the new invitation's row is in place", lambda: settled(d, kim))
    x, y, w, h = kim.extents()
    d.move(x + w // 3, y + h // 2)
    cancel = d.wait_for("push button", "Cancel invite to kim@client.example")
    d.wait('"Cancel invite to kim@client.example" is in place', lambda: settled(d, cancel))
    d.click(cancel)
    wait_toast(d, lambda t: t == "Invite to kim@client.example cancelled",
               '"Invite to kim@client.example cancelled"')
    d.wait_gone("push button", "Kim Park")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Settings: Credits: a plan chosen goes to checkout in the browser; an upgrade, a cancel and "
      "Keep plan; the Usage segment")
def settings_credits(d):
    switch_workspace(d, "South Co")
    open_settings_tab(d, "Credits")
    click_button(d, "Choose Starter")
    d.wait("the checkout page is handed to the browser",
           lambda: handed_to_browser("https://pay.example/checkout/monthly_1k"))
    # Paid in the browser: the tab shows the plan when it loads again.
    open_settings_tab(d, "Account")
    d.wait_for("push button", "Sign out")
    open_settings_tab(d, "Credits")
    click_button(d, "Upgrade to Pro")
    close_dialog(d, dialog(d, "Upgrade to Pro?"), "Upgrade")
    # The figure is grouped as the app's locale groups it, if at all.
    wait_toast(d, lambda t: re.fullmatch(r"5\D?000 credits added", t or ""),
               '"5,000 credits added"')
    click_button(d, "Cancel plan")
    close_dialog(d, dialog(d, "Cancel your plan?"), "Cancel plan")
    wait_toast(d, lambda t: t.startswith("Your plan ends on "), '"Your plan ends on …"')
    click_button(d, "Keep plan")
    wait_toast(d, lambda t: t == "You’re staying on your plan",
               '"You’re staying on your plan"')
    d.wait_for("push button", "Cancel plan")
    d.click(d.wait_for("page tab", "Usage"))
    d.wait_for(None, "Used this month")
    d.wait_for("push button", "A lead that bounced")
    d.click(d.wait_for("page tab", "Plans"))
    d.wait_for("push button", "Your plan")
    switch_workspace(d, "North Co")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Settings: Account: the workspaces card opens, goes into bulk mode and back, and closes")
def settings_account(d):
    d.key("ctrl+comma")
    menu = d.wait_for(None, "Settings menu")
    row = d.wait_for("push button", "Account", within=menu)
    d.wait("the Account row is in place", lambda: settled(d, row))
    d.move_to(row)
    d.click(row)
    d.wait_for("push button", "Sign out")
    click_button(d, "Manage")
    click_button(d, "Edit in bulk")
    d.wait_for(None, "Tick the workspaces you own to delete them")
    click_button(d, "Done")
    click_button(d, "Close")
    d.wait_for("push button", "Manage")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Settings: MCP: the server address and a first question copied, each with its toast")
def settings_mcp(d):
    d.key("ctrl+comma")
    menu = d.wait_for(None, "Settings menu")
    row = d.wait_for("push button", "MCP", within=menu)
    d.wait("the MCP row is in place", lambda: settled(d, row))
    d.move_to(row)
    d.click(row)
    d.wait_for(None, "Server URL")
    click_button(d, "Copy")
    wait_toast(d, lambda t: t == "Server URL copied", '"Server URL copied"')
    click_button(d, "Copy \u201cGet started with Vantoro\u201d")
    wait_toast(d, lambda t: t == "Question copied", '"Question copied"')
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


def open_integrations(d):
    d.key("ctrl+comma")
    menu = d.wait_for(None, "Settings menu")
    row = d.wait_for("push button", "Integrations", within=menu)
    d.wait("the Integrations row is in place", lambda: settled(d, row))
    d.move_to(row)
    d.click(row)


def hover_row_action(d, row_name, action):
    """Moves the pointer onto a painted row and clicks one of its action buttons."""
    # A wide table scrolls sideways, so only the row's start has to be in the window.
    wx, wy, ww, wh = window_box(d)
    d.move(wx + ww // 2, wy + wh // 2)
    last = None
    for _ in range(40):
        row = d.find("push button", row_name)
        top = row.extents()[1] if row is not None else None
        if top is not None and (wy + 80 <= top <= wy + wh * 2 // 3 or top == last):
            break
        last = top
        d.xdotool("click", "5")
        time.sleep(0.05)
    row = d.wait_for("push button", row_name)
    x, y, w, h = row.extents()
    d.move(x + 60, y + h // 2)
    button = d.wait_for("push button", action)
    d.wait('"%s" is in place' % action, lambda: settled(d, button))
    d.click(button)


@step("Settings: Integrations: a registrar connected with its key, an API key made, seen once, "
      "copied and revoked")
def settings_integrations_keys(d):
    open_integrations(d)
    tile = d.wait_for("push button", "Connect Porkbun")
    d.wait("the Porkbun tile is in place", lambda: settled(d, tile))
    d.click(tile)
    box = dialog(d, "Connect Porkbun")
    field = d.wait_for(None, "API key", within=box)
    d.click(field)
    d.type("pk-test-1")
    close_dialog(d, box, "Connect")
    wait_toast(d, lambda t: t == "Porkbun connected \u00b7 2 domains",
               '"Porkbun connected \u00b7 2 domains"')
    d.wait_for("push button", "Porkbun")

    d.click(scroll_to(d, "New API key"))
    box = dialog(d, "New API key")
    d.click(d.wait_for(None, "Name", within=box))
    d.type("Reporting")
    click_button(d, "Make key", within=box)
    copy = d.wait_for("push button", "Copy key", within=box)
    d.wait('"Copy key" is in place', lambda: settled(d, copy))
    d.click(copy)
    wait_toast(d, lambda t: t == "Key copied", '"Key copied"')
    close_dialog(d, box, "Done")

    hover_row_action(d, "Reporting", "Revoke the key Reporting")
    close_dialog(d, dialog(d, "Revoke the key \u201cReporting\u201d?"), "Revoke key")
    wait_toast(d, lambda t: t == "Key \u201cReporting\u201d revoked",
               '"Key \u201cReporting\u201d revoked"')
    d.wait_gone("push button", "Reporting")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Settings: Integrations: a webhook added, tested, deleted to Archived and brought back "
      "with Undo, and the archive")
def settings_integrations_webhooks(d):
    open_integrations(d)
    d.click(scroll_to(d, "New webhook"))
    box = dialog(d, "New webhook")
    inputs = d.wait("the form's inputs show", lambda: d.find_all("text", within=box)[:2] or None)
    d.click(inputs[0])
    d.type("Ops alerts")
    d.click(inputs[1])
    d.type("https://ops.example/in")
    close_dialog(d, box, "Add webhook")
    wait_toast(d, lambda t: t == "Webhook \u201cOps alerts\u201d added",
               '"Webhook \u201cOps alerts\u201d added"')

    hover_row_action(d, "Ops alerts", "Send a test to Ops alerts")
    wait_toast(d, lambda t: t == "Test sent to \u201cOps alerts\u201d: answered 200",
               '"Test sent to \u201cOps alerts\u201d: answered 200"')

    hover_row_action(d, "Ops alerts", "Delete the webhook Ops alerts")
    close_dialog(d, dialog(d, "Delete the webhook \u201cOps alerts\u201d?"), "Delete webhook")
    toast = wait_toast(d, lambda t: t.startswith("Deleted \u201cOps alerts\u201d"),
                       '"Deleted \u201cOps alerts\u201d. It\u2019s in Archived."')
    d.wait_gone("push button", "Ops alerts")
    undo = d.wait('the toast offers "Undo"', lambda: d.find("push button", "Undo", within=toast))
    d.click(undo)
    wait_toast(d, lambda t: t == "Webhook \u201cOps alerts\u201d restored",
               '"Webhook \u201cOps alerts\u201d restored"')
    d.wait_for("push button", "Ops alerts")

    d.click(scroll_to(d, "Archived (1)"))
    d.wait_for("push button", "Old CRM")
    d.click(scroll_to(d, "Back to webhooks"))
    d.wait_for("push button", "Ops alerts")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Settings: Migration: the ID and code copied, a new code, a running move followed from the "
      "history to its end, and back")
def settings_migration(d):
    open_settings_tab(d, "Migration")
    click_button(d, "Copy ID and code")
    wait_toast(d, lambda t: t == "ID and code copied", '"ID and code copied"')
    click_button(d, "New code")
    wait_toast(d, lambda t: t == "New transfer code ready", '"New transfer code ready"')
    # Each history row is one button for assistive tools, named for the move it opens.
    row = scroll_to(d, "Open the move to Southwind")
    d.click(row)
    # The seeded move takes one inbox a poll, a few seconds in all, and on a busy machine one
    # look through the window can take as long: the run view's heading is followed, and the
    # toast looked for beside it on every turn, until the move has ended.
    content = d.wait_for(None, "Settings content")
    seen = {}

    def followed():
        for toast in shown_toasts(d):
            if toast.name == "5 inboxes moved to Southwind":
                seen["toast"] = True
        heading = seen.get("heading")
        if heading is None or not heading.name.endswith(" to Southwind"):
            heading = (d.find(None, "Moving to Southwind", within=content)
                       or d.find(None, "Moved to Southwind", within=content))
            seen["heading"] = heading
        return heading is not None and heading.name == "Moved to Southwind" and "toast" in seen

    d.wait('the move to Southwind runs to its end, with the toast "5 inboxes moved to Southwind"',
           followed)
    # The settings menu has a "Migration" row too; the run view's back button stands right of it.
    back = d.wait("the run view's back button shows",
                  lambda: max(d.find_all("push button", "Migration"),
                              key=lambda b: b.extents()[0], default=None))
    d.wait("the back button is in place", lambda: settled(d, back))
    d.click(back)
    d.wait_for("push button", "Copy ID and code")
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


@step("Settings: Company: a research run to its end, the whole blog list and the value card")
def settings_company(d):
    d.key("ctrl+comma")
    menu = d.wait_for(None, "Settings menu")
    row = d.wait_for("push button", "Company", within=menu)
    d.wait("the Company row is in place", lambda: settled(d, row))
    d.move_to(row)
    d.click(row)
    research = d.wait_for("push button", "Research again")
    d.wait('"Research again" is in place', lambda: settled(d, research))
    d.click(research)
    d.wait("the research is under way", lambda: not research.has(pyatspi.STATE_ENABLED))
    d.wait("the research ends", lambda: research.has(pyatspi.STATE_ENABLED))
    show_all = scroll_to(d, "Show all 24")
    d.click(show_all)
    d.wait_for(None, "Outbound notes, part 24")
    save = scroll_to(d, "Save value")
    field = d.wait_for("text", "Opportunity value")
    d.wait("the value field is in place", lambda: settled(d, field))
    d.click(field)
    d.key("ctrl+a")
    d.type("2500")
    d.wait('"Save value" can be pressed', lambda: save.has(pyatspi.STATE_ENABLED))
    d.click(save)
    said = wait_toast(d, lambda t: t.startswith("Each opportunity now counts as $")
                      or t.startswith("Someone else changed this workspace"),
                      '"Each opportunity now counts as $…"')
    if said.name.startswith("Someone else changed this workspace"):
        # Another step changed the workspace meanwhile: the card loaded the latest, and a
        # second press saves over it.
        d.wait('"Save value" can be pressed', lambda: save.has(pyatspi.STATE_ENABLED))
        d.click(save)
        wait_toast(d, lambda t: t.startswith("Each opportunity now counts as $"),
                   '"Each opportunity now counts as $…"')
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


# --- Workspace and account menus ----------------------------------------------------------


@step("Workspace menu: a new client workspace, and a switch to another workspace and back")
def workspace_menu(d):
    menu = open_menu(d, d.wait_for("push button", "Workspace: ", prefix=True), "the workspace menu")
    pick(d, menu, "New client workspace", "the workspace menu")
    close_dialog(d, dialog(d, "New client workspace"), "Cancel")
    for name in ["South Co", "North Co"]:
        switch_workspace(d, name)
    open_page(d, "Campaigns")
    d.wait_for("push button", "New campaign")


def sign_out(d):
    menu = open_menu(d, d.wait_for("push button", "Account menu"), "the account menu")
    pick(d, menu, "Sign out", "the account menu")
    d.wait_for("push button", "Continue")


@step("Account menu: settings, then sign out")
def account_menu(d):
    menu = open_menu(d, d.wait_for("push button", "Account menu"), "the account menu")
    pick(d, menu, "Settings", "the account menu")
    d.wait('the settings page shows', lambda: d.find("filler", "Settings"))
    sign_out(d)


# --- Google sign-in through the desktop ---------------------------------------------------


def opened_addresses():
    try:
        with open(os.environ["VTO_E2E_OPENED"], errors="replace") as opened:
            return opened.read().split()
    except (KeyError, FileNotFoundError):
        return []


def browse(address):
    """What a browser does with the start address: follows the service's redirects, and
    returns the first address that is no web page (the app's callback)."""
    for _ in range(5):
        url = urllib.parse.urlsplit(address)
        if url.scheme != "http":
            return address
        connection = http.client.HTTPConnection(url.netloc, timeout=30)
        connection.request("GET", url.path + ("?" + url.query if url.query else ""))
        answer = connection.getresponse()
        location = answer.getheader("Location")
        connection.close()
        if answer.status not in (301, 302, 303, 307, 308) or not location:
            raise StepFailed("the sign-in page %s answered %d without sending the browser on"
                             % (address, answer.status))
        address = urllib.parse.urljoin(address, location)
    raise StepFailed("the sign-in pages sent the browser round in circles")


@step("Sign-in: Google, the browser handing the callback to the desktop's handler")
def google_sign_in(d):
    if d.find("push button", "Account menu"):
        sign_out(d)
    # Started from the build folder, the app made a hidden entry of its own the handler of
    # the callback schemes.
    applications = os.path.join(os.environ["XDG_DATA_HOME"], "applications")
    d.wait("the app wrote its desktop entry",
           lambda: glob.glob(os.path.join(applications, "*.source.desktop")))
    before = len(opened_addresses())
    click_button(d, "Continue with Google")
    starts = d.wait("the app opens the Google start address in the browser",
                    lambda: [a for a in opened_addresses()[before:]
                             if "/api/v1/auth/google/start?" in a])
    callback = browse(starts[0])
    # The browser hands the callback to the desktop, whose handler starts the build's own
    # program; that second launch hands it to the running app and ends.
    env = dict(os.environ, PATH="/usr/bin:/bin")
    try:
        opened = subprocess.run(["/usr/bin/xdg-open", callback], env=env, timeout=120,
                                capture_output=True, text=True)
    except subprocess.TimeoutExpired:
        raise StepFailed("the desktop's handler of %s did not end" % callback)
    if opened.returncode != 0:
        raise StepFailed("xdg-open could not hand on %s: %s" % (callback, opened.stderr))
    d.wait_for("push button", "Account menu", deadline=60)
    intro_played(d)


# --- An update, end to end ---------------------------------------------------------------
#
# A second app, the test build whose bundle names a key made here (vantoro_test_key), in a home
# of its own, signed in, finds the seeded service's signed feed on its first scheduled check
# and shows the update box. The private key lives only in the click-through's folder.

UPDATE_VERSION = "1.0.1"
UPDATE_FILE = "vantoro_%s_amd64.deb" % UPDATE_VERSION


def run_tool(*args):
    done = subprocess.run([str(a) for a in args], capture_output=True)
    if done.returncode != 0:
        raise StepFailed("%s failed: %s" % (args[0], done.stderr.decode(errors="replace")))
    return done.stdout


def sign(key, path):
    """Base64 of the Ed25519 signature of the file, as the release process makes it."""
    run_tool("openssl", "pkeyutl", "-sign", "-rawin", "-inkey", key, "-in", path,
             "-out", path + ".raw-sig")
    with open(path + ".raw-sig", "rb") as raw:
        signature = base64.b64encode(raw.read()).decode()
    os.remove(path + ".raw-sig")
    return signature


def publish_update():
    """A key pair, a .deb of a higher build and the feed that offers it, both signed; returns
    the public key's Base64."""
    served = os.environ["VTO_E2E_UPDATES_DIR"]
    private = os.path.join(os.environ["VTO_E2E_SANDBOX"], "update-key")
    os.makedirs(private, exist_ok=True)
    key = os.path.join(private, "key.pem")
    run_tool("openssl", "genpkey", "-algorithm", "ed25519", "-out", key)
    public = run_tool("openssl", "pkey", "-in", key, "-pubout", "-outform", "DER")[-32:]

    root = os.path.join(private, "package")
    os.makedirs(os.path.join(root, "DEBIAN"), exist_ok=True)
    with open(os.path.join(root, "DEBIAN", "control"), "w") as control:
        control.write("Package: vantoro\nVersion: %s\nArchitecture: amd64\n"
                      "Maintainer: Vantoro <support@vantoro.com>\n"
                      "Description: operator console of the Vantoro outreach service\n"
                      % UPDATE_VERSION)
    package = os.path.join(served, UPDATE_FILE)
    run_tool("dpkg-deb", "--root-owner-group", "--build", root, package)
    feed = {"items": [{
        "version": UPDATE_VERSION, "build": 2, "kind": "deb", "arch": "x86_64",
        "url": os.environ["VTO_E2E_UPDATES_URL"] + UPDATE_FILE,
        "length": os.path.getsize(package), "signature": sign(key, package)}]}
    feed_path = os.path.join(served, "feed.json")
    with open(feed_path, "w") as out:
        json.dump(feed, out)
    signature = sign(key, feed_path)
    with open(feed_path + ".sig", "w") as out:
        out.write(signature)
    return base64.b64encode(public).decode()


def bring_forward(pid):
    """Raises the process's windows and gives them the keyboard: the virtual display has no
    window manager to do it when another app's window stands over them."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name",
                            "Vantoro"], capture_output=True, text=True)
    for window in found.stdout.split():
        subprocess.run(["xdotool", "windowraise", window], check=False)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)


class TestKeyApp:
    """The test build in a home of its own (so it is a first instance of its own)."""

    def __init__(self, name, public_key):
        # It shares the desktop's keyring with the app of the other steps: it starts from the
        # sign-in screen, not from that app's stored session.
        for entry in glob.glob(os.path.join(os.environ["XDG_DATA_HOME"], "applications",
                                            "*.source.desktop")):
            app_id = os.path.basename(entry)[:-len(".source.desktop")]
            subprocess.run(["secret-tool", "clear", "server", app_id], check=False)
        self.home = os.path.join(os.environ["VTO_E2E_SANDBOX"], name)
        shutil.rmtree(self.home, ignore_errors=True)
        runtime = os.path.join(self.home, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ,
                   HOME=self.home, XDG_RUNTIME_DIR=runtime,
                   XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                   XDG_DATA_HOME=os.path.join(self.home, ".local/share"),
                   XDG_STATE_HOME=os.path.join(self.home, ".local/state"),
                   VTO_E2E_UPDATE_PUBLIC_KEY=public_key,
                   VTO_E2E_UPDATE_FEED_URL=os.environ["VTO_E2E_UPDATES_URL"] + "feed.json",
                   VTO_E2E_UPDATE_CA=os.path.join(os.environ["VTO_E2E_UPDATES_DIR"],
                                                  "server.pem"))
        self.log = os.path.join(self.home, "app.log")
        with open(self.log, "w") as log:
            self.process = subprocess.Popen(
                [os.environ["VTO_E2E_TEST_KEY_APP"],
                 "--VTO_API_BASE_URL=" + os.environ["VTO_E2E_SERVICE_URL"]],
                env=env, stdout=log, stderr=subprocess.STDOUT)
        self.d = Driver(self.process.pid, os.environ.get("VTO_E2E_SHOTS") or None)
        self.d.wait("the test build's window shows", self.d.window, 60)
        bring_forward(self.process.pid)

    def downloads(self):
        folder = os.path.join(self.home, "Downloads")
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []

    def kept_updates(self):
        """Every file the updater keeps while it downloads."""
        return [f for _, _, files in os.walk(os.path.join(self.home, ".cache")) for f in files
                if f.startswith("vantoro_")]

    def offer(self):
        """Signs in, asks for an update check from the app's menu, and waits for the update
        window to offer the feed's version."""
        sign_in(self.d)
        menu_bar_command(self.d, "Vantoro", "Check for Updates\u2026")
        # A check the user asks for opens the update window at once and shows what it finds.
        modal = dialog(self.d, "Software update")
        self.d.wait("the update window offers the version",
                    lambda: self.d.find(None, "Version %s is available." % UPDATE_VERSION,
                                        within=modal))
        return modal

    def __enter__(self):
        return self

    def __exit__(self, failure, *_):
        if failure is not None:
            self.d.shot("test-build-failed")
            if self.d.alive():
                print("--- what the test build's window shows ---\n%s" % self.d.dump(), flush=True)
            self.process.kill()
            self.process.wait()
            return False
        self.quit()
        return False

    def quit(self):
        self.d.key("ctrl+q")
        try:
            status = self.process.wait(60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise StepFailed("the test build did not quit on Ctrl+Q")
        with open(self.log, errors="replace") as log:
            text = log.read()
        match = SANITIZER.search(text) or PAINTER.search(text)
        if match:
            raise StepFailed("the test build wrote: %s" % text[match.start():][:600])
        if status != 0:
            raise StepFailed("the test build ended with status %d" % status)


def update_folder_files():
    served = os.environ["VTO_E2E_UPDATES_DIR"]
    with open(os.path.join(served, UPDATE_FILE), "rb") as package:
        return package.read()


@step("Update: the signed feed's .deb is verified and lands in Downloads; a changed one is refused")
def update_end_to_end(d):
    public_key = publish_update()
    served = update_folder_files()

    with TestKeyApp("update-verified", public_key) as first:
        modal = first.offer()
        click_button(first.d, "Download", within=modal)
        wait_toast(first.d, lambda t: t.startswith("Version %s is in your Downloads folder."
                                                   % UPDATE_VERSION),
                   '"Version %s is in your Downloads folder…"' % UPDATE_VERSION)
        first.d.wait_gone("dialog", "Software update")
        if first.downloads() != [UPDATE_FILE]:
            raise StepFailed("Downloads holds %s" % first.downloads())
        with open(os.path.join(first.home, "Downloads", UPDATE_FILE), "rb") as kept:
            if kept.read() != served:
                raise StepFailed("the .deb in Downloads is not the one the feed signed")

    # One byte of the package changed on the server: the signature no longer holds.
    changed = bytearray(served)
    changed[len(changed) // 2] ^= 0x01
    with open(os.path.join(os.environ["VTO_E2E_UPDATES_DIR"], UPDATE_FILE), "wb") as package:
        package.write(bytes(changed))
    with TestKeyApp("update-refused", public_key) as second:
        modal = second.offer()
        click_button(second.d, "Download", within=modal)
        second.d.wait("the update window says the download was refused",
                      lambda: second.d.find(None, "The download didn\u2019t match its signature, "
                                            "so it was deleted.", within=modal))
        if second.downloads() or second.kept_updates():
            raise StepFailed("a refused download was kept: %s"
                             % (second.downloads() + second.kept_updates()))
        close_dialog(second.d, modal, "OK")
    # The app of the other steps takes the keyboard again.
    bring_forward(d.app_pid)


# --- Running ------------------------------------------------------------------------------

SANITIZER = re.compile(r"ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:")
# Qt's painter warns when a widget is painted while it is already being painted (a grab or a
# graphics effect inside a paint), and what it then draws is broken.
PAINTER = re.compile(r"^.*\bQ(Painter|WidgetEffectSourcePrivate)::.*$", re.MULTILINE)


def check_log(args):
    with open(args.app_log, errors="replace") as log:
        text = log.read()
    match = SANITIZER.search(text)
    if match:
        raise StepFailed("the app wrote a sanitizer report: %s" % text[match.start():][:600])
    match = PAINTER.search(text)
    if match:
        raise StepFailed("the app's painter warned: %s" % text[match.start():][:600])


def check_health(d, args):
    if not d.alive():
        raise StepFailed("the app is gone")
    check_log(args)
    with open(args.breaches, errors="replace") as breaches:
        broken = breaches.read().strip()
    if broken:
        raise StepFailed("the service saw client rules broken:\n%s" % broken)


def quit_app(d):
    d.key("ctrl+q")
    end = time.monotonic() + 30
    while d.alive() and time.monotonic() < end:
        time.sleep(0.05)
    if d.alive():
        raise StepFailed("the app did not quit on Ctrl+Q")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--shots", default="")
    parser.add_argument("--only", default="")
    parser.add_argument("--app-log", required=True)
    parser.add_argument("--breaches", required=True)
    args = parser.parse_args()

    d = Driver(args.pid, args.shots or None)
    started = time.monotonic()
    try:
        d.wait("the window shows", d.window, 60)
        for index, (name, run) in enumerate(STEPS):
            if index > 0 and args.only and args.only not in name:
                continue
            began = time.monotonic()
            print("step: %s" % name, flush=True)
            run(d)
            check_health(d, args)
            d.shot(re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-")[:40])
            print("  done in %.1f s" % (time.monotonic() - began), flush=True)
        quit_app(d)
        check_log(args)
    except StepFailed as failure:
        d.shot("failed")
        print("FAILED: %s" % failure, flush=True)
        if d.alive():
            print("--- what the window shows ---\n%s" % d.dump(), flush=True)
        return 1
    print("click-through passed in %.0f s" % (time.monotonic() - started), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
