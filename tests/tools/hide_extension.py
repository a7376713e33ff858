#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""An X display that relays to another one but says an extension is not there.

Usage: hide_extension.py UPSTREAM-DISPLAY-NUMBER EXTENSION
Listens on a free local display number, prints it on one line, then relays every connection to
the upstream display unchanged, except that the reply to QueryExtension for EXTENSION says
"not present". Replies are matched to requests by sequence number, so the requests are framed
(with BIG-REQUESTS lengths) and counted; nothing else is looked at.
"""
import os
import socket
import struct
import sys
import threading


def connect_upstream(number):
    for address in ("\0/tmp/.X11-unix/X%d" % number, "/tmp/.X11-unix/X%d" % number):
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            s.connect(address)
            return s
        except OSError:
            s.close()
    raise OSError("cannot reach display :%d" % number)


def listen_free():
    # Linux clients try the abstract socket first, so no file needs to be made.
    for number in range(200, 1000):
        if os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
            continue
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            s.bind("\0/tmp/.X11-unix/X%d" % number)
        except OSError:
            s.close()
            continue
        s.listen(16)
        return number, s
    raise OSError("no free display number")


class Connection:
    def __init__(self, client, server, hidden):
        self.client, self.server, self.hidden = client, server, hidden
        self.order = "<"
        self.lock = threading.Lock()
        self.hidden_sequences = set()

    def run(self):
        threading.Thread(target=self.requests, daemon=True).start()
        threading.Thread(target=self.replies, daemon=True).start()

    def close(self):
        for s in (self.client, self.server):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def pump(self, source, sink, frame):
        """Reads from source, cuts the stream into messages with frame(buffer) -> (size, data),
        and passes each message on as frame returns it."""
        buf = bytearray()
        try:
            while True:
                chunk = source.recv(1 << 16)
                if not chunk:
                    break
                buf += chunk
                out = bytearray()
                while True:
                    size, data = frame(buf)
                    if size is None or len(buf) < size:
                        break
                    out += data if data is not None else buf[:size]
                    del buf[:size]
                if out:
                    sink.sendall(out)
        except OSError:
            pass
        self.close()

    def requests(self):
        state = {"setup": True, "sequence": 0}

        def frame(buf):
            if state["setup"]:
                if len(buf) < 12:
                    return None, None
                self.order = ">" if buf[0] == 0x42 else "<"
                n, d = struct.unpack(self.order + "HH", bytes(buf[6:10]))
                size = 12 + (n + 3) // 4 * 4 + (d + 3) // 4 * 4
                if len(buf) >= size:
                    state["setup"] = False
                return size, None
            if len(buf) < 4:
                return None, None
            (length,) = struct.unpack(self.order + "H", bytes(buf[2:4]))
            if length == 0:  # BIG-REQUESTS: the length follows in 32 bits
                if len(buf) < 8:
                    return None, None
                (length,) = struct.unpack(self.order + "I", bytes(buf[4:8]))
            size = length * 4
            if len(buf) < size:
                return size, None
            state["sequence"] = (state["sequence"] + 1) & 0xFFFF
            if buf[0] == 98:  # QueryExtension
                (n,) = struct.unpack(self.order + "H", bytes(buf[4:6]))
                if bytes(buf[8:8 + n]) == self.hidden:
                    with self.lock:
                        self.hidden_sequences.add(state["sequence"])
            return size, None

        self.pump(self.client, self.server, frame)

    def replies(self):
        state = {"setup": True}

        def frame(buf):
            if state["setup"]:
                if len(buf) < 8:
                    return None, None
                (length,) = struct.unpack(self.order + "H", bytes(buf[6:8]))
                size = 8 + 4 * length
                if len(buf) >= size:
                    state["setup"] = False
                return size, None
            if len(buf) < 32:
                return None, None
            kind = buf[0] & 0x7F
            size = 32
            if kind in (1, 35):  # a reply, or a generic event: both carry a length
                (length,) = struct.unpack(self.order + "I", bytes(buf[4:8]))
                size += 4 * length
            if kind == 1 and len(buf) >= size:
                (sequence,) = struct.unpack(self.order + "H", bytes(buf[2:4]))
                with self.lock:
                    hide = sequence in self.hidden_sequences
                    self.hidden_sequences.discard(sequence)
                if hide:
                    data = bytearray(buf[:size])
                    data[8:12] = b"\0\0\0\0"  # present, major opcode, first event, first error
                    return size, data
            return size, None

        self.pump(self.server, self.client, frame)


def main():
    upstream, hidden = int(sys.argv[1].lstrip(":")), sys.argv[2].encode()
    number, listener = listen_free()
    print(number, flush=True)
    while True:
        client, _ = listener.accept()
        try:
            server = connect_upstream(upstream)
        except OSError:
            client.close()
            continue
        Connection(client, server, hidden).run()


if __name__ == "__main__":
    main()
