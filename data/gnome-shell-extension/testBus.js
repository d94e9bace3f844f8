// SPDX-License-Identifier: MIT
// What the tests read from inside the shell, exported on the session bus under org.gnome.Shell
// only when the tests start the shell with QUORVANE_TEST_GNOME_BUS=1: the screen as a PNG,
// every window with its rectangle in stacking order, the shell's state, and when the last idle
// delay passed and the last saver window drew its first frame. It also leaves the overview the
// shell starts in, as a user's first click would.
'use strict';
/* exported TestBus */

const {Gio, GLib, Shell} = imports.gi;
const Main = imports.ui.main;
const ExtensionUtils = imports.misc.extensionUtils;

Gio._promisify(Shell.Screenshot.prototype, 'screenshot');

const OBJECT_PATH = '/org/pellmarch/Quorvane/Test';
const INTERFACE = `<node><interface name="org.pellmarch.Quorvane.Test">
  <method name="Screen"><arg type="ay" direction="out"/></method>
  <method name="Windows"><arg type="a(siiiiiibb)" direction="out"/></method>
  <method name="State"><arg type="b" direction="out"/><arg type="b" direction="out"/>
    <arg type="b" direction="out"/></method>
  <method name="Times"><arg type="x" direction="out"/><arg type="x" direction="out"/></method>
</interface></node>`;

var TestBus = class {
    constructor() {
        this._idleAt = 0;
        this._shownAt = 0;
        this._idleMonitor = global.backend.get_core_idle_monitor();
        const delay = ExtensionUtils.getSettings().get_uint('idle-delay') * 1000;
        this._idleWatch = this._idleMonitor.add_idle_watch(delay, () => {
            this._idleAt = GLib.get_monotonic_time();
        });
        this._windowId = global.display.connect('window-created', (display, window) => {
            const actor = window.get_compositor_private();
            const id = actor?.connect('first-frame', () => {
                actor.disconnect(id);
                if (window.get_wm_class_instance() === 'quorvane')
                    this._shownAt = GLib.get_monotonic_time();
            });
        });
        if (Main.layoutManager._startingUp) {
            this._startupId = Main.layoutManager.connect('startup-complete',
                () => Main.overview.hide());
        } else {
            Main.overview.hide();
        }
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._object.export(Gio.DBus.session, OBJECT_PATH);
    }

    destroy() {
        this._object.unexport();
        if (this._startupId)
            Main.layoutManager.disconnect(this._startupId);
        global.display.disconnect(this._windowId);
        this._idleMonitor.remove_watch(this._idleWatch);
    }

    async ScreenAsync(params, invocation) {
        const stream = Gio.MemoryOutputStream.new_resizable();
        try {
            await new Shell.Screenshot().screenshot(false, stream);
            stream.close(null);
            const png = GLib.Variant.new_from_bytes(new GLib.VariantType('ay'),
                stream.steal_as_bytes(), true);
            invocation.return_value(GLib.Variant.new_tuple([png]));
        } catch (e) {
            invocation.return_error_literal(Gio.IOErrorEnum, Gio.IOErrorEnum.FAILED, e.message);
        }
    }

    // Bottom to top: app id (the class instance), process, frame rectangle, monitor, full screen, above.
    Windows() {
        return global.get_window_actors().map(actor => actor.meta_window).map(window => {
            const rect = window.get_frame_rect();
            return [window.get_wm_class_instance() ?? '', window.get_pid(), rect.x, rect.y, rect.width,
                rect.height, window.get_monitor(), window.is_fullscreen(), window.is_above()];
        });
    }

    // Started up with the overview gone; the top bar shown; banners held.
    State() {
        return [!Main.layoutManager._startingUp && !Main.overview.visible,
            Main.layoutManager.panelBox.visible, Main.messageTray._bannerBlocked];
    }

    // In microseconds of the monotonic clock, 0 for never.
    Times() {
        return [this._idleAt, this._shownAt];
    }
};
