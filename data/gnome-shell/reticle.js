// SPDX-License-Identifier: GPL-3.0-or-later
//
// The reticle service of Quellmark's GNOME Shell extension: the logic both forms of the extension
// share (the build wraps it into extension.js for GNOME 43/44, with imports.*, and for GNOME 45
// and later, as an ES module). The program paints its scene itself and hands the shell only the
// drawn part of it as a picture (RGBA, pure white made alpha 0) and the scene's place on each
// move; the shell shows that picture above every window. Only the drawn pixels take the pointer:
// the actor picks itself just there, so a click on a see-through pixel reaches the window
// beneath, native Wayland or X11.
//
// This code runs inside the user's compositor. Every request is checked before anything is
// changed, and a request that is not well formed is answered with an error and changes nothing;
// no handler lets an exception into the shell; nothing here reads or writes files; disable()
// takes back everything enable() made.
//
// Expects Gio, GLib, GObject, Clutter, St, Cogl, QmCairo (GI's cairo), System, Main and global
// in scope.

const QM_BUS_NAME = 'org.quellmark.Quellmark.Shell';
const QM_OBJECT_PATH = '/org/quellmark/Quellmark/Shell';
const QM_INTERFACE = 'org.quellmark.Quellmark.Shell1';
const QM_ERROR = `${QM_INTERFACE}.Error`;

// The side of the squares the reticle is hit-tested in.
const QM_PICK_TILE = 128;
// The sizes of a reticle's texture are multiples of this.
const QM_TEXTURE_GRAIN = 64;
// Places are kept where Clutter's coordinates are exact and no monitor arrangement reaches.
const QM_PLACE_LIMIT = 32768;
// More programs than this showing a reticle at once is a fault, not a use.
const QM_MAX_CLIENTS = 8;
// Rows padded beyond this are no picture the program sends.
const QM_MAX_ROW_PADDING = 64;
// A picture's bytes stay with the request that brought them until the shell's JavaScript heap is
// collected, and the heap does not count them: the heap is collected once this many bytes of
// pictures have come since it last was, and a while after the last picture of a run of scene
// changes (a rescale, say).
const QM_COLLECT_BYTES = 8 * 1024 * 1024;
const QM_COLLECT_AFTER_MS = 500;
// A move is answered once the shell has painted it, so a client that waits for the answer moves
// once a frame; should no frame come (nothing to paint, the monitor asleep), it is answered after
// this long all the same.
const QM_MOVE_ANSWER_MS = 100;
// The answer to a request that waits for the next frame.
const QM_AFTER_PAINT = Symbol('after paint');

// A monitor is told as its corner in the shell's coordinates and its size in device pixels; a
// place (Move) is a monitor's corner plus the scene's offset from it in device pixels, and a
// picture's pixels are device pixels.
const QM_INTERFACE_XML = `<node>
  <interface name="${QM_INTERFACE}">
    <method name="GetMonitor">
      <arg type="i" name="x" direction="out"/>
      <arg type="i" name="y" direction="out"/>
      <arg type="i" name="width" direction="out"/>
      <arg type="i" name="height" direction="out"/>
      <arg type="i" name="scale" direction="out"/>
    </method>
    <method name="GetMonitors">
      <arg type="a(iiiiib)" name="monitors" direction="out"/>
    </method>
    <method name="SetMonitor">
      <arg type="u" name="index" direction="in"/>
    </method>
    <method name="SetPicture">
      <arg type="ay" name="rgba" direction="in"/>
      <arg type="u" name="width" direction="in"/>
      <arg type="u" name="height" direction="in"/>
      <arg type="u" name="stride" direction="in"/>
      <arg type="i" name="left" direction="in"/>
      <arg type="i" name="top" direction="in"/>
    </method>
    <method name="Move">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
    </method>
    <method name="SetShown">
      <arg type="b" name="shown" direction="in"/>
    </method>
    <method name="Release"/>
    <signal name="MonitorsChanged"/>
  </interface>
</node>`;

// A callback run once, a while after start(); started again while it waits, it keeps the time it
// has. cancel() removes its source from GLib's main loop, so that none outlives the extension
// (disable() cancels every one). The callback's errors are logged, never let into the shell.
class QmTimeout {
    constructor(priority, ms, what, callback) {
        this._priority = priority;
        this._ms = ms;
        this._what = what;
        this._callback = callback;
        this._id = 0;
    }

    start() {
        if (this._id)
            return;
        this._id = GLib.timeout_add(this._priority, this._ms, () => {
            this._id = 0;
            try {
                this._callback();
            } catch (e) {
                logError(e, `Quellmark: ${this._what}`);
            }
            return GLib.SOURCE_REMOVE;
        });
        GLib.Source.set_name_by_id(this._id, `[quellmark] ${this._what}`);
    }

    cancel() {
        if (this._id) {
            GLib.source_remove(this._id);
            this._id = 0;
        }
    }
}

// A refusal: the D-Bus error name (under QM_ERROR) and the message the caller sees.
class QmRefusal {
    constructor(name, message) {
        this.name = `${QM_ERROR}.${name}`;
        this.message = message;
    }
}

function qmInteger(v, low, high) {
    return Number.isInteger(v) && v >= low && v <= high;
}

function qmSameArea(a, b) {
    return a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height;
}

// Device pixels per unit of the shell's coordinates on monitor m. Mutter lays the monitors out
// in device pixels, every view of the stage drawn at scale 1 (the shell scales its own drawing),
// unless fractional scaling is on: then in logical pixels, each monitor's view drawn at that
// monitor's scale. The program's pictures and places are in device pixels, so that a line it
// draws one pixel wide is one device pixel wide whichever layout the user has.
function qmDeviceScale(m) {
    try {
        const logical = global.stage.peek_stage_views().some(v => v.get_scale() !== 1);
        const scale = m.geometry_scale;
        return logical && Number.isFinite(scale) && scale > 0 ? scale : 1;
    } catch (e) {
        return 1;
    }
}

// The monitors as mutter has them now, in its order (the shell's, too): {x, y, width, height,
// geometry_scale}. Read from the display rather than the shell's layout manager, which learns
// of new monitors only after the stage has its new views (GNOME 48): at that moment the two
// would tell of different monitors.
function qmMonitors() {
    const display = global.display;
    const list = [];
    for (let i = 0; i < display.get_n_monitors(); i++) {
        const g = display.get_monitor_geometry(i);
        list.push({x: g.x, y: g.y, width: g.width, height: g.height,
            geometry_scale: display.get_monitor_scale(i)});
    }
    return list;
}

// The primary monitor now, or null.
function qmPrimaryMonitor() {
    return qmMonitors()[global.display.get_primary_monitor()] ?? null;
}

// Monitor m's size in device pixels.
function qmDeviceSize(m) {
    const scale = qmDeviceScale(m);
    return [Math.round(m.width * scale), Math.round(m.height * scale)];
}

// Monitor m as the program is told it: its corner, and its size in device pixels.
function qmToldArea(m) {
    const [width, height] = qmDeviceSize(m);
    return {x: m.x, y: m.y, width, height};
}

// The rectangles of a picture whose alpha is not 0, as {x1, y1, x2, y2}: each row's runs of
// drawn pixels, a run that the row above has too (same start and end) merged with it, so that a
// straight line is one rectangle however the rows beside it change.
function qmDrawnBoxes(pixels, width, height, stride) {
    const boxes = [];
    let open = new Map();
    for (let y = 0; y < height; y++) {
        const row = y * stride + 3;
        const next = new Map();
        let x = 0;
        while (x < width) {
            while (x < width && pixels[row + 4 * x] === 0)
                x++;
            if (x >= width)
                break;
            const start = x;
            while (x < width && pixels[row + 4 * x] !== 0)
                x++;
            const key = start * 65536 + x;
            let b = open.get(key);
            if (b) {
                b.y2 = y + 1;
            } else {
                b = {x1: start, y1: y, x2: x, y2: y + 1};
                boxes.push(b);
            }
            next.set(key, b);
        }
        open = next;
    }
    return boxes;
}

// A square of the reticle that takes the pointer over its drawn rectangles, and only there.
// Clutter asks only the squares under the pointer to pick themselves (the others it passes over
// by their bounds), so a reticle of many rectangles, a hatch, costs the shell a square's worth.
const QmPickTile = GObject.registerClass(
class QmPickTile extends Clutter.Actor {
    _init(boxes) {
        super._init({reactive: true});
        this._boxes = boxes.map(b => new Clutter.ActorBox(b));
    }

    vfunc_pick(context) {
        try {
            for (const box of this._boxes)
                this.pick_box(context, box);
        } catch (e) {
            logError(e, 'Quellmark: pick');
        }
    }
});

// The reticle's actor: shows the picture; its squares (children) take the pointer.
const QmReticleActor = GObject.registerClass(
class QmReticleActor extends Clutter.Actor {
    _init() {
        super._init({reactive: false, visible: false});
    }

    // boxes: the drawn rectangles, in the picture's pixels.
    setBoxes(boxes) {
        this.destroy_all_children();
        const tiles = new Map();
        for (const b of boxes) {
            for (let ty = Math.floor(b.y1 / QM_PICK_TILE); ty * QM_PICK_TILE < b.y2; ty++) {
                for (let tx = Math.floor(b.x1 / QM_PICK_TILE); tx * QM_PICK_TILE < b.x2; tx++) {
                    const x0 = tx * QM_PICK_TILE, y0 = ty * QM_PICK_TILE;
                    const key = ty * 65536 + tx;
                    if (!tiles.has(key))
                        tiles.set(key, {x: x0, y: y0, boxes: []});
                    tiles.get(key).boxes.push({
                        x1: Math.max(b.x1, x0) - x0, y1: Math.max(b.y1, y0) - y0,
                        x2: Math.min(b.x2, x0 + QM_PICK_TILE) - x0,
                        y2: Math.min(b.y2, y0 + QM_PICK_TILE) - y0,
                    });
                }
            }
        }
        for (const t of tiles.values()) {
            const tile = new QmPickTile(t.boxes);
            tile.set_position(t.x, t.y);
            tile.set_size(QM_PICK_TILE, QM_PICK_TILE);
            this.add_child(tile);
        }
    }
});

// One client's reticle: its actor and the watch on the client's bus name.
class QmReticle {
    constructor(service, sender) {
        this._service = service;
        this.sender = sender;
        this._shown = false;
        this._x = 0;
        this._y = 0;
        this._left = 0;
        this._top = 0;
        this._width = 0;
        this._height = 0;
        this._content = null;
        // The monitor the client's scene lies on: an index into the shell's monitors and that
        // monitor's area when it was chosen, or -1 for the primary one, whichever that is.
        this.monitor = -1;
        this.monitorArea = null;
        this.actor = new QmReticleActor();
        this.actor.set_content_scaling_filters(Clutter.ScalingFilter.NEAREST,
            Clutter.ScalingFilter.NEAREST);
        Main.layoutManager.uiGroup.add_child(this.actor);
        // The client gone (ended, crashed, killed): its reticle goes with it.
        this._watch = Gio.bus_watch_name_on_connection(service.connection, sender,
            Gio.BusNameWatcherFlags.NONE, null, () => {
                try {
                    service.dropReticle(sender);
                } catch (e) {
                    logError(e, 'Quellmark: client vanished');
                }
            });
    }

    destroy() {
        if (this._watch) {
            Gio.bus_unwatch_name(this._watch);
            this._watch = 0;
        }
        if (this.actor) {
            this.actor.destroy();
            this.actor = null;
        }
        this._content = null;
    }

    setPicture(pixels, width, height, stride, left, top) {
        if (width === 0) {
            this.actor.set_content(null);
            this.actor.setBoxes([]);
            this._content = null;
            this._width = this._height = 0;
        } else {
            // The texture keeps its size while the picture's size changes by less than a grain,
            // padded with see-through pixels, so that a new picture is written into the texture
            // there is: a new texture for each picture costs the shell a texture's memory each
            // time, kept by the graphics driver long after.
            const tw = Math.ceil(width / QM_TEXTURE_GRAIN) * QM_TEXTURE_GRAIN;
            const th = Math.ceil(height / QM_TEXTURE_GRAIN) * QM_TEXTURE_GRAIN;
            const padded = new Uint8Array(4 * tw * th);
            for (let y = 0; y < height; y++)
                padded.set(pixels.subarray(y * stride, y * stride + 4 * width), y * 4 * tw);
            if (!this._content || !this._write(padded, tw, th))
                this._replace(padded, tw, th);
            this.actor.setBoxes(qmDrawnBoxes(pixels, width, height, stride));
            this._width = tw;
            this._height = th;
        }
        this._left = left;
        this._top = top;
        this._update();
    }

    // Writes the picture into the texture there is, if it has that size; returns whether it did.
    _write(pixels, width, height) {
        if (width !== this._width || height !== this._height)
            return false;
        try {
            const rect = new QmCairo.RectangleInt({x: 0, y: 0, width, height});
            this._content.set_area(pixels, Cogl.PixelFormat.RGBA_8888, rect, 4 * width);
            return true;
        } catch (e) {
            return false;
        }
    }

    // A new content (and texture) for the picture. The pixels go in as the array they are: a
    // GLib.Bytes made of them (or taken from the request) is never freed by GJS of GNOME 43's
    // time.
    _replace(pixels, width, height) {
        const content = St.ImageContent.new_with_preferred_size(width, height);
        const args = [pixels, Cogl.PixelFormat.RGBA_8888, width, height, 4 * width];
        // GNOME 48 takes the Cogl context first; the older form, tried first, throws there
        // before doing anything.
        try {
            content.set_data(...args);
        } catch (e) {
            content.set_data(global.stage.context.get_backend().get_cogl_context(), ...args);
        }
        this.actor.set_content(content);
        this._content = content;
    }

    // Returns whether anything on the screen changed.
    move(x, y) {
        const changed = (x !== this._x || y !== this._y) && this.actor.visible;
        this._x = x;
        this._y = y;
        this._update();
        return changed;
    }

    setShown(shown) {
        this._shown = shown;
        this._update();
    }

    // The scene goes to another monitor: the picture there is, made for the one before, goes
    // until the client sends the one for this monitor.
    setMonitor(index, area) {
        this.monitor = index;
        this.monitorArea = area;
        this.setPicture(null, 0, 0, 0, 0, 0);
    }

    // The monitor the scene lies on now: the chosen one, else the primary one.
    shownOn() {
        return this.monitor >= 0 ? qmMonitors()[this.monitor] ?? null : qmPrimaryMonitor();
    }

    // Places the actor anew where the shell's coordinates changed.
    place() {
        this._update();
    }

    _update() {
        // The place is the monitor's corner plus an offset in device pixels, and the actor shows
        // one texel a device pixel: both go into the shell's units.
        const m = this.shownOn();
        const scale = m ? qmDeviceScale(m) : 1;
        const [mx, my] = m ? [m.x, m.y] : [0, 0];
        this.actor.set_position(mx + (this._x + this._left - mx) / scale,
            my + (this._y + this._top - my) / scale);
        this.actor.set_scale(1 / scale, 1 / scale);
        this.actor.set_size(this._width, this._height);
        this.actor.visible = this._shown && this._width > 0;
        this._service.raise();
    }
}

// The bus name, the object and the reticles of every client.
class QmReticleService {
    enable() {
        try {
            this._enable();
        } catch (e) {
            // Half made is taken back whole; the shell notes the extension's error.
            this.disable();
            throw e;
        }
    }

    _enable() {
        this.connection = Gio.DBus.session;
        this._answerTimeout = new QmTimeout(GLib.PRIORITY_DEFAULT, QM_MOVE_ANSWER_MS,
            'answer moves', () => this._answerMoves());
        this._collectTimeout = new QmTimeout(GLib.PRIORITY_LOW, QM_COLLECT_AFTER_MS, 'collect',
            () => this._collectNow());
        this._reticles = new Map();
        this._waiting = [];
        this._afterPaint = global.stage.connect('after-paint', () => {
            try {
                if (this._waiting.length > 0)
                    this._answerMoves();
            } catch (e) {
                logError(e, 'Quellmark: after paint');
            }
        });
        // Exported through GJS's own skeleton: GLib of GNOME 43's time keeps every request that
        // reaches an object registered with closures (and so every picture) for good.
        const handlers = {};
        for (const method of ['GetMonitor', 'GetMonitors', 'SetMonitor', 'SetPicture', 'Move',
            'SetShown', 'Release']) {
            handlers[`${method}Async`] = (args, invocation) =>
                this._call(invocation.get_sender(), method, args, invocation);
        }
        this._exported = Gio.DBusExportedObject.wrapJSObject(QM_INTERFACE_XML, handlers);
        this._exported.export(this.connection, QM_OBJECT_PATH);
        // A newer child of the UI group would stand above the reticles. (Clutter of GNOME 43
        // names the signal of a child added actor-added; later versions child-added.)
        const group = Main.layoutManager.uiGroup;
        const signal = GObject.signal_lookup('child-added', group.constructor.$gtype)
            ? 'child-added' : 'actor-added';
        this._childAdded = group.connect(signal, () => this.raise());
        // A monitor's scale in device pixels is known from the stage's views, which mutter drops
        // and makes anew when the monitors change: before the shell's layout manager tells of
        // the change (GNOME 48) or a moment after (GNOME 43). The reticles follow, and the
        // clients are told, on either, once the views are there.
        this._monitorsChanged = Main.layoutManager.connect('monitors-changed',
            () => this._afterMonitors());
        this._viewsChanged = global.stage.connect('stage-views-changed',
            () => this._afterMonitors());
        this._name = Gio.bus_own_name_on_connection(this.connection, QM_BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    disable() {
        if (this._name) {
            Gio.bus_unown_name(this._name);
            this._name = 0;
        }
        if (this._exported) {
            this._exported.unexport();
            this._exported = null;
        }
        if (this._childAdded) {
            Main.layoutManager.uiGroup.disconnect(this._childAdded);
            this._childAdded = 0;
        }
        if (this._monitorsChanged) {
            Main.layoutManager.disconnect(this._monitorsChanged);
            this._monitorsChanged = 0;
        }
        if (this._viewsChanged) {
            global.stage.disconnect(this._viewsChanged);
            this._viewsChanged = 0;
        }
        if (this._reticles) {
            for (const reticle of this._reticles.values())
                reticle.destroy();
            this._reticles.clear();
        }
        this._collectTimeout?.cancel();
        this._answerTimeout?.cancel();
        if (this._afterPaint) {
            global.stage.disconnect(this._afterPaint);
            this._afterPaint = 0;
        }
        // Moves waiting for a frame are answered: no client is left waiting.
        if (this._waiting)
            this._answerMoves();
        this._raising = false;
        this.connection = null;
    }

    // The reticles follow the monitors as they are now, and the clients are told; not while
    // the stage has monitors but no views, between mutter's dropping the views and making them.
    _afterMonitors() {
        try {
            if (global.display.get_n_monitors() > 0 && global.stage.peek_stage_views().length === 0)
                return;
        } catch (e) {
            logError(e, 'Quellmark: stage views');
        }
        try {
            this._followMonitors();
        } catch (e) {
            logError(e, 'Quellmark: follow monitors');
        }
        try {
            this._exported?.emit_signal('MonitorsChanged', null);
        } catch (e) {
            logError(e, 'Quellmark: monitors changed');
        }
    }

    _answerAfterPaint(invocation) {
        this._waiting.push(invocation);
        this._answerTimeout.start();
    }

    _answerMoves() {
        this._answerTimeout.cancel();
        const waiting = this._waiting;
        this._waiting = [];
        for (const invocation of waiting) {
            try {
                invocation.return_value(null);
            } catch (e) {
                logError(e, 'Quellmark: answer');
            }
        }
    }

    _collectSoon(size) {
        this._uncollected = (this._uncollected ?? 0) + size;
        if (this._uncollected >= QM_COLLECT_BYTES) {
            this._collectNow();
            return;
        }
        this._collectTimeout.start();
    }

    _collectNow() {
        this._collectTimeout.cancel();
        this._uncollected = 0;
        try {
            System.gc();
        } catch (e) {
            logError(e, 'Quellmark: collect');
        }
    }

    dropReticle(sender) {
        const reticle = this._reticles.get(sender);
        if (!reticle)
            return;
        this._reticles.delete(sender);
        reticle.destroy();
    }

    // The reticles stay the top of the shell's UI, above windows, panels and popups alike.
    raise() {
        if (this._raising)
            return;
        this._raising = true;
        try {
            const group = Main.layoutManager.uiGroup;
            for (const reticle of this._reticles.values()) {
                if (reticle.actor && group.get_last_child() !== reticle.actor)
                    group.set_child_above_sibling(reticle.actor, null);
            }
        } catch (e) {
            logError(e, 'Quellmark: raise');
        } finally {
            this._raising = false;
        }
    }

    _call(sender, method, args, invocation) {
        try {
            const reply = this._handle(sender, method, args, invocation);
            if (reply === QM_AFTER_PAINT)
                this._answerAfterPaint(invocation);
            else
                invocation.return_value(reply);
        } catch (e) {
            if (e instanceof QmRefusal) {
                invocation.return_dbus_error(e.name, e.message);
            } else {
                logError(e, `Quellmark: ${method}`);
                invocation.return_dbus_error(`${QM_ERROR}.Failed`, `${method} failed`);
            }
        }
    }

    // The size of the monitor the sender's scene lies on (the primary one until it chooses):
    // no picture is larger than the monitor it is shown on.
    _monitorLimit(sender) {
        const reticle = this._reticles.get(sender);
        const m = reticle ? reticle.shownOn() : qmPrimaryMonitor();
        return m ? qmDeviceSize(m) : [0, 0];
    }

    // A reticle whose monitor went, or moved or changed its size in device pixels, goes back to
    // the primary monitor, and nothing of it stays shown: its client, told by MonitorsChanged,
    // chooses again and sends the picture for the monitor it is on. Any other is placed anew,
    // in the same device pixels: its monitor's scale may have changed, and with it the shell's
    // coordinates.
    _followMonitors() {
        const monitors = qmMonitors();
        for (const reticle of this._reticles.values()) {
            if (reticle.monitor >= 0) {
                const m = monitors[reticle.monitor];
                if (!m || !qmSameArea(qmToldArea(m), reticle.monitorArea)) {
                    reticle.setMonitor(-1, null);
                    continue;
                }
            }
            reticle.place();
        }
    }

    _setMonitor(sender, args) {
        const [index] = args;
        const monitors = qmMonitors();
        if (!qmInteger(index, 0, monitors.length - 1))
            throw new QmRefusal('OutOfRange', `There is no monitor ${index}: the shell has ${monitors.length}`);
        const m = monitors[index];
        let reticle = this._reticles.get(sender);
        if (!reticle)
            reticle = this._newReticle(sender);
        else if (reticle.monitor === index && qmSameArea(qmToldArea(m), reticle.monitorArea))
            return;
        reticle.setMonitor(index, qmToldArea(m));
    }

    _newReticle(sender) {
        if (this._reticles.size >= QM_MAX_CLIENTS)
            throw new QmRefusal('TooManyClients', `${QM_MAX_CLIENTS} programs show a reticle already`);
        const reticle = new QmReticle(this, sender);
        this._reticles.set(sender, reticle);
        return reticle;
    }

    _own(sender) {
        const reticle = this._reticles.get(sender);
        if (!reticle)
            throw new QmRefusal('NoReticle', 'This client has sent no picture: SetPicture first');
        return reticle;
    }

    _handle(sender, method, args, invocation) {
        switch (method) {
        case 'GetMonitor': {
            const m = qmPrimaryMonitor();
            if (!m)
                throw new QmRefusal('NoMonitor', 'No monitor is connected');
            return new GLib.Variant('(iiiii)', [m.x, m.y, ...qmDeviceSize(m),
                Math.max(1, Math.round(m.geometry_scale || 1))]);
        }
        case 'GetMonitors': {
            const primary = global.display.get_primary_monitor();
            const list = qmMonitors().map((m, i) => [m.x, m.y, ...qmDeviceSize(m),
                Math.max(1, Math.round(m.geometry_scale || 1)), i === primary]);
            return new GLib.Variant('(a(iiiiib))', [list]);
        }
        case 'SetMonitor':
            this._setMonitor(sender, args);
            return null;
        case 'SetPicture':
            this._setPicture(sender, args);
            return null;
        case 'Move': {
            const [x, y] = args;
            if (!qmInteger(x, -QM_PLACE_LIMIT, QM_PLACE_LIMIT - 1) ||
                !qmInteger(y, -QM_PLACE_LIMIT, QM_PLACE_LIMIT - 1))
                throw new QmRefusal('OutOfRange', `The place ${x}, ${y} is out of range`);
            return this._own(sender).move(x, y) ? QM_AFTER_PAINT : null;
        }
        case 'SetShown': {
            const [shown] = args;
            if (shown !== true && shown !== false)
                throw new QmRefusal('InvalidArgs', 'SetShown takes true or false');
            this._own(sender).setShown(shown);
            return null;
        }
        case 'Release':
            this._own(sender);
            this.dropReticle(sender);
            return null;
        }
        throw new QmRefusal('UnknownMethod', `No method ${method}`);
    }

    // args: the request's values unpacked, the picture's bytes as a Uint8Array.
    _setPicture(sender, args) {
        const [pixels, width, height, stride, left, top] = args;
        if (!(pixels instanceof Uint8Array) || ![width, height, stride, left, top].every(Number.isInteger))
            throw new QmRefusal('InvalidArgs', 'SetPicture takes (ayuuuii)');
        const [maxWidth, maxHeight] = this._monitorLimit(sender);
        const size = pixels.length;
        if ((width === 0) !== (height === 0))
            throw new QmRefusal('InvalidPicture', `A picture of ${width}x${height} pixels is empty one way only`);
        if (width > maxWidth || height > maxHeight)
            throw new QmRefusal('InvalidPicture', `A picture of ${width}x${height} pixels does not fit the ${maxWidth}x${maxHeight} monitor`);
        if (width === 0) {
            if (stride !== 0 || size !== 0)
                throw new QmRefusal('InvalidPicture', 'An empty picture has no rows and no bytes');
        } else {
            if (stride % 4 !== 0 || stride < 4 * width || stride > 4 * width + QM_MAX_ROW_PADDING)
                throw new QmRefusal('InvalidPicture', `A stride of ${stride} bytes does not fit rows of ${width} pixels`);
            if (size !== stride * height)
                throw new QmRefusal('InvalidPicture', `${size} bytes are no ${height} rows of ${stride} bytes`);
        }
        if (left < 0 || top < 0 || left + width > maxWidth || top + height > maxHeight)
            throw new QmRefusal('OutOfRange', `A picture at ${left}, ${top} lies outside the scene`);
        const reticle = this._reticles.get(sender) ?? this._newReticle(sender);
        reticle.setPicture(pixels, width, height, stride, left, top);
        this._collectSoon(size);
    }
}
