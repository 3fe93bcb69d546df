#!/usr/bin/env python3
"""Drops a file on an X window as a file manager would, through the XDND
protocol: xdnd_drop.py WINDOW_ID PATH. Exit status 0 once the window says the
drop is finished, 1 when it refuses the drop or does not answer in 5 s."""
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display
from Xlib.protocol import event


def main():
    target_id, path = int(sys.argv[1], 0), sys.argv[2]
    d = display.Display()
    atom = lambda name: d.intern_atom(name)
    target = d.create_resource_object("window", target_id)
    aware = target.get_full_property(atom("XdndAware"), X.AnyPropertyType)
    if not aware:
        print("xdnd_drop: the window takes no drops (no XdndAware)", file=sys.stderr)
        return 1
    version = min(5, aware.value[0])
    source = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    selection, uri_list = atom("XdndSelection"), atom("text/uri-list")
    source.set_selection_owner(selection, X.CurrentTime)
    uri = "file://" + urllib.parse.quote(path) + "\r\n"

    def send(name, data):
        ev = event.ClientMessage(window=target, client_type=atom(name), data=(32, data))
        target.send_event(ev)
        d.flush()

    geometry = target.get_geometry()
    origin = target.translate_coords(d.screen().root, 0, 0)
    x, y = -origin.x + geometry.width // 2, -origin.y + geometry.height // 2
    send("XdndEnter", [source.id, version << 24, uri_list, 0, 0])
    send("XdndPosition", [source.id, 0, (x << 16) | y, X.CurrentTime, atom("XdndActionCopy")])
    dropped = False
    end = time.time() + 5
    while time.time() < end:
        if not d.pending_events():
            time.sleep(0.01)
            continue
        ev = d.next_event()
        if ev.type == X.ClientMessage and ev.client_type == atom("XdndStatus"):
            if not ev.data[1][1] & 1:
                print("xdnd_drop: the window refuses the drop", file=sys.stderr)
                send("XdndLeave", [source.id, 0, 0, 0, 0])
                return 1
            if not dropped:
                send("XdndDrop", [source.id, 0, X.CurrentTime, 0, 0])
                dropped = True
        elif ev.type == X.SelectionRequest:
            requestor = ev.requestor
            prop = ev.property if ev.property != X.NONE else ev.target
            requestor.change_property(prop, ev.target, 8, uri.encode())
            reply = event.SelectionNotify(time=ev.time, requestor=requestor, selection=ev.selection,
                                          target=ev.target, property=prop)
            requestor.send_event(reply)
            d.flush()
        elif ev.type == X.ClientMessage and ev.client_type == atom("XdndFinished"):
            return 0
    print("xdnd_drop: no answer from the window", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
