"""A drag source speaking XDND, the X drag-and-drop protocol that file managers speak: it owns the
XdndSelection, sends the target window XdndEnter, XdndPosition and XdndDrop (or XdndLeave when
the target refuses), answers the target's requests for the data, and reads XdndStatus and
XdndFinished. It is an X client of its own, on the display that DISPLAY names."""

import select
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

XDND_VERSION = 5


class DragSource:
    def __init__(self):
        self.display = display.Display()
        root = self.display.screen().root
        # An unmapped window: the source's end of the conversation.
        self.window = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.window.change_attributes(event_mask=X.PropertyChangeMask)
        self.atoms = {}
        self.time = self._server_time()

    def close(self):
        self.window.destroy()
        self.display.close()

    def atom(self, name):
        if name not in self.atoms:
            self.atoms[name] = self.display.intern_atom(name)
        return self.atoms[name]

    def _server_time(self):
        """A timestamp of the X server's, from the property change it reports."""
        self.window.change_property(self.atom("QUORVEL_TIME"), Xatom.STRING, 8, b"t")
        self.display.flush()
        while True:
            e = self.display.next_event()
            if e.type == X.PropertyNotify:
                return e.time

    def _send(self, target, message, data):
        target_window = self.display.create_resource_object("window", target)
        message_event = event.ClientMessage(
            window=target_window,
            client_type=self.atom(message),
            data=(32, [self.window.id] + data),
        )
        target_window.send_event(message_event, event_mask=0)
        self.display.flush()

    def _answer(self, request, offers):
        """Gives the target the data in the format it asks for, or tells it there is none."""
        prop = request.property or request.target
        data = offers.get(self.display.get_atom_name(request.target))
        if request.target == self.atom("TARGETS"):
            request.requestor.change_property(
                prop, Xatom.ATOM, 32, [self.atom(t) for t in offers] + [self.atom("TARGETS")]
            )
        elif data is not None:
            request.requestor.change_property(prop, request.target, 8, data)
        else:
            prop = X.NONE
        notify = event.SelectionNotify(
            time=request.time,
            requestor=request.requestor,
            selection=request.selection,
            target=request.target,
            property=prop,
        )
        request.requestor.send_event(notify, event_mask=0)
        self.display.flush()

    def _wait_for(self, message, offers, timeout):
        """Handles events, the target's data requests among them, until the client message
        arrives; returns its data."""
        deadline = time.monotonic() + timeout
        while True:
            while self.display.pending_events():
                e = self.display.next_event()
                if e.type == X.SelectionRequest:
                    self._answer(e, offers)
                elif e.type == X.ClientMessage and e.client_type == self.atom(message):
                    return e.data[1]
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no {message} from the target within {timeout:.0f} s")
            select.select([self.display.fileno()], [], [], min(left, 0.05))

    def drag(self, target, points, offers, timeout=20.0):
        """Drags data offered in the given formats ({mime type: bytes}) over the target window
        through the points (root coordinates), and drops it on the last one unless the target
        refuses. Returns (accepted, finished): whether the target's last status accepted the
        drop, and whether it reported the drop done."""
        self.window.set_selection_owner(self.atom("XdndSelection"), self.time)
        types = [self.atom(t) for t in offers]
        more = 1 if len(types) > 3 else 0
        if more:
            self.window.change_property(self.atom("XdndTypeList"), Xatom.ATOM, 32, types)
        self._send(target, "XdndEnter", [(XDND_VERSION << 24) | more] + (types + [0, 0, 0])[:3])
        accepted = False
        for x, y in points:
            self._send(
                target, "XdndPosition", [0, (x << 16) | y, self.time, self.atom("XdndActionCopy")]
            )
            status = self._wait_for("XdndStatus", offers, timeout)
            accepted = bool(status[1] & 1)
        if not accepted:
            self._send(target, "XdndLeave", [0, 0, 0, 0])
            return False, False
        self._send(target, "XdndDrop", [0, self.time, 0, 0])
        finished = self._wait_for("XdndFinished", offers, timeout)
        return True, bool(finished[1] & 1)


def uri_list(*uris):
    return {"text/uri-list": "".join(u + "\r\n" for u in uris).encode()}


def plain_text(text):
    data = text.encode()
    return {"text/plain;charset=utf-8": data, "UTF8_STRING": data, "text/plain": data}
