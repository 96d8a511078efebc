#!/usr/bin/python3
"""The program as a screen reader finds it on a live AT-SPI bus, and the way
back from the tray by keyboard.

    check-accessibility.py PROGRAM

Runs on an X server with a window manager and a session bus of its own
(run-with-x11.sh, dbus-run-session). Starts the built program on a folder of
two songs, with a tray host (trayer) up, and checks through pyatspi:
- each command of the main window is one shown push button, found by its
  caption, whose description says what it does and names its key;
- no hidden node hangs in the tree (no hidden twin buttons, no splash
  window, no closed dialog);
- pressing "?" through AT-SPI opens the About box and its "Cool!" closes
  it; pressing ">>" adds the selected songs to the playlist;
- Escape hides the window into the tray, and a second start of the program
  shows it again.
"""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi

TITLE = "Orvanel Tumblemix 2.00 - Beta 5"

# Caption, description: every command of the main window, as a reader hears it.
COMMANDS = [
    (">>", "Add the selected songs to the playlist (Ins)"),
    ("!", "Invert the selection in the folder list (Ctrl+Shift+I)"),
    ("Special", "Get all songs of this folder, its subfolders or the whole computer (Ctrl+G)"),
    ("Edit Tag", "Edit the tag of the folder list's current song (Ctrl+Shift+E)"),
    ("Refresh", "List the folder again (F5)"),
    ("Setup", "Set up the player and the program (Ctrl+,)"),
    ("?", "About Tumblemix 2 (F1)"),
    ("Title", "Sort the playlist by title (Ctrl+1)"),
    ("Artist", "Sort the playlist by artist (Ctrl+2)"),
    ("Album", "Sort the playlist by album (Ctrl+3)"),
    ("Year", "Sort the playlist by year (Ctrl+4)"),
    ("Genre", "Sort the playlist by genre (Ctrl+5)"),
    ("Time", "Sort the playlist by play time (Ctrl+6)"),
    ("Reverse", "Reverse the order of the playlist (Ctrl+R)"),
    ("<<", "Remove the selected songs from the playlist (Del)"),
    ("!", "Invert the selection in the playlist (Ctrl+I)"),
    ("Clear", "Remove every song from the playlist (Ctrl+Shift+Del)"),
    ("Options", "Choose what the playlist's lines show (Ctrl+D)"),
    ("Save", "Save the playlist or a listing of it (Ctrl+S)"),
    ("Single", "Play the playlist's current song alone (Ctrl+Shift+P)"),
    ("Play", "Play the playlist (Ctrl+P)"),
    ("Tumblemix", "Shuffle the playlist and play it (Ctrl+T)"),
    ("Edit Tag", "Edit the tag of the playlist's current song (Ctrl+E)"),
    ("Up", "Move the selected songs up (Alt+Up)"),
    ("Down", "Move the selected songs down (Alt+Down)"),
]

CONTAINERS = {
    pyatspi.ROLE_APPLICATION,
    pyatspi.ROLE_FRAME,
    pyatspi.ROLE_WINDOW,
    pyatspi.ROLE_DIALOG,
    pyatspi.ROLE_FILLER,
    pyatspi.ROLE_PANEL,
}

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
        print("FAIL: " + text, flush=True)
    return condition


def wait_for(probe, seconds=30):
    """The first true value of probe() within `seconds`, else None."""
    end = time.monotonic() + seconds
    while True:
        try:
            value = probe()
        except Exception:  # a node may go while it is read
            value = None
        if value:
            return value
        if time.monotonic() > end:
            return None
        time.sleep(0.2)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def children(node):
    return [child for child in node if child is not None]


def walk(node):
    yield node
    for child in children(node):
        yield from walk(child)


def shown(node):
    state = node.getState()
    return state.contains(pyatspi.STATE_VISIBLE) and state.contains(pyatspi.STATE_SHOWING)


def main_window(app):
    for window in children(app):
        if window.name == TITLE and shown(window):
            return window
    return None


def window_named(app, name):
    for window in children(app):
        if window.name == name:
            return window
    return None


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            return action.doAction(i)
    return False


def push_buttons(node):
    return [n for n in walk(node) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]


def button(window, caption, description=None):
    for n in push_buttons(window):
        if n.name == caption and (description is None or n.description == description):
            return n
    return None


def list_named(window, name):
    for n in walk(window):
        if n.getRole() == pyatspi.ROLE_LIST and n.name == name:
            return n
    return None


def check_tree(app, when):
    """Nothing hidden in the program's tree: no hidden node under a window or a
    frame, no splash window."""
    for node in walk(app):
        check(node.name != "Loading...", when + ": the splash's 'Loading...' is in the tree")
        if node.getRole() in CONTAINERS:
            for child in children(node):
                check(
                    shown(child),
                    "%s: hidden %s '%s' under '%s'"
                    % (when, child.getRoleName(), child.name, node.name),
                )


def song_bytes():
    return b"\xff\xfb\x90" + bytes(3997)


def settings_text(folder):
    lines = [
        "[Winplay3]", "Path = /nonexistent/player", " ",
        "[Options]", "Remember List = 1", "Auto Minimize = 0", "Auto Clear = 0",
        "Hide Paths = 0", "Dos Lists = 0", "Always On Top = 0", "Player Icon = 1", " ",
        "[Window position]", "Window Top = 0", "Window Left = 0", " ",
        "[Display Options]", "Artist = 1", "Year = 1", "Album = 1", "Genre = 1", "Time = 1", " ",
        "[Last Path]", "Last Path = " + folder, " ",
        "[Last Playlist]",
    ]
    return ("\r\n".join(lines) + "\r\n").encode()


def main():
    program = sys.argv[1]
    work = tempfile.mkdtemp(prefix="tm2-a11y-")
    music = os.path.join(work, "music")
    folder = os.path.join(work, "app")
    runtime = os.path.join(work, "run")
    for path in (music, folder, runtime):
        os.makedirs(path, mode=0o700)
    for name in ("one.mp3", "two.mp3"):
        with open(os.path.join(music, name), "wb") as song:
            song.write(song_bytes())
    with open(os.path.join(folder, "tumblemix2.ini"), "wb") as ini:
        ini.write(settings_text(music))

    env = dict(os.environ)
    env.update({
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_QPA_PLATFORM": "xcb",
        "XDG_RUNTIME_DIR": runtime,
        "XDG_CONFIG_HOME": os.path.join(work, "config"),
    })

    trayer = subprocess.Popen(["trayer", "--edge", "top", "--widthtype", "request"])
    running = subprocess.Popen([program], cwd=folder, env=env)
    try:
        run_checks(program, folder, env, running)
    finally:
        if running.poll() is None:
            running.terminate()
            try:
                running.wait(30)
            except subprocess.TimeoutExpired:
                running.kill()
        trayer.terminate()
        trayer.wait()
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


def run_checks(program, folder, env, running):
    app = wait_for(lambda: application(running.pid) and main_window(application(running.pid))
                   and application(running.pid))
    if not check(app is not None, "the program's main window is not on the AT-SPI bus"):
        return
    window = main_window(app)
    # The folder's songs are listed once the window is up.
    folder_list = wait_for(lambda: list_named(window, "File Selector"))
    check(wait_for(lambda: folder_list.childCount == 2), "the folder list does not show two songs")

    # One shown push button per command, found by caption and description.
    buttons = push_buttons(window)
    check(len(buttons) == len(COMMANDS),
          "%d push buttons for %d commands" % (len(buttons), len(COMMANDS)))
    pairs = [(b.name, b.description) for b in buttons]
    check(len(set(pairs)) == len(pairs), "two push buttons are alike: %s" % pairs)
    for caption, description in COMMANDS:
        found = [b for b in buttons if b.name == caption and b.description == description]
        if check(len(found) == 1, "no single button '%s' (%s)" % (caption, description)):
            check(shown(found[0]), "the button '%s' is not shown" % caption)
    check_tree(app, "at start")

    # "?" opens the About box; its "Cool!" closes it, and it leaves the tree.
    check(press(button(window, "?")), "'?' has no press action")
    about = wait_for(lambda: window_named(app, "About Tumblemix 2"))
    if check(about is not None, "'?' pressed through AT-SPI opened no About box"):
        cool = wait_for(lambda: button(about, "Cool!"))
        check(cool is not None and press(cool), "the About box has no 'Cool!' to press")
        check(wait_for(lambda: window_named(app, "About Tumblemix 2") is None),
              "the closed About box stays in the tree")
    check_tree(app, "after the About box")

    # ">>" adds the folder list's selected songs to the playlist.
    playlist = list_named(window, "Song Playlist")
    check(playlist.childCount == 0, "the playlist is not empty at start")
    table = folder_list.queryTable()
    for row in range(table.nRows):
        table.addRowSelection(row)
    check(wait_for(lambda: folder_list.queryTable().nSelectedRows == 2),
          "the folder list's songs could not be selected through AT-SPI")
    check(press(button(window, ">>")), "'>>' has no press action")
    check(wait_for(lambda: playlist.childCount == 2),
          "'>>' pressed through AT-SPI added %d songs, not 2" % playlist.childCount)

    # Escape hides the window into the tray; a second start shows it again.
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + TITLE + "$",
                    "windowactivate", "--sync"], check=False, timeout=30)
    subprocess.run(["xdotool", "key", "Escape"], check=False, timeout=30)
    check(wait_for(lambda: main_window(app) is None),
          "Escape did not hide the main window")
    check_tree(app, "in the tray")
    second = subprocess.run([program], cwd=folder, env=env, timeout=60)
    check(second.returncode == 0, "the second start ended with %d" % second.returncode)
    check(wait_for(lambda: main_window(app)),
          "a second start did not bring the hidden window back")
    check(running.poll() is None, "the first program ended")


if __name__ == "__main__":
    sys.exit(main())
