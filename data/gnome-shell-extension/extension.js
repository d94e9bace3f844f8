// SPDX-License-Identifier: MIT
// Quorvane as GNOME's screen saver. When the session has been idle for idle-delay seconds, it
// takes a picture of each monitor into a private file, starts `quorvane --window --desktop FILE`
// for each monitor, and makes each of those windows, and only those, full screen on its monitor
// and above everything, with notification banners held. The first key, button or motion, the
// screen shield's blanking or lock, the shell's restart or the extension's end stop every run:
// SIGTERM, then SIGKILL a second later. The next run needs activity, then the whole delay idle
// again. A session manager's idle inhibitors (a video player) hold Mutter's idle watches
// themselves; while the screen is locked the shell disables the extension.
'use strict';
/* exported init */

const {Gio, GLib, Shell} = imports.gi;
const Main = imports.ui.main;
const ExtensionUtils = imports.misc.extensionUtils;

Gio._promisify(Shell.Screenshot.prototype, 'screenshot_area');

// The saver's Wayland app id, which Mutter also gives as the window's class instance, as the
// saver's X11 window names itself under XWayland.
const APP_ID = 'quorvane';
const SIGTERM = 15;
const KILL_DELAY_MS = 1000;

// A PNG of one monitor's part of the screen, in a new file only the user can read, in the
// user's runtime folder.
async function takePicture(monitor) {
    const name = `quorvane-desktop-${GLib.uuid_string_random()}.png`;
    const file = Gio.File.new_for_path(GLib.build_filenamev([GLib.get_user_runtime_dir(), name]));
    const stream = file.create(Gio.FileCreateFlags.PRIVATE, null);
    try {
        await new Shell.Screenshot().screenshot_area(
            monitor.x, monitor.y, monitor.width, monitor.height, stream);
    } catch (e) {
        file.delete(null);
        throw e;
    } finally {
        stream.close(null);
    }
    return file;
}

// One `quorvane` over one monitor, and its picture until the saver has read it.
class MonitorSaver {
    constructor(monitorIndex, picture, onExit) {
        this.monitorIndex = monitorIndex;
        this._picture = picture;
        this._killId = 0;
        this.shown = false;
        this._process = Gio.Subprocess.new(
            ['quorvane', '--window', '--desktop', picture.get_path()], Gio.SubprocessFlags.NONE);
        this.pid = Number(this._process.get_identifier());
        this._process.wait_async(null, () => {
            if (this._killId)
                GLib.source_remove(this._killId);
            this._killId = 0;
            this.forgetPicture();
            onExit(this, this._process.get_if_exited() ? this._process.get_exit_status() : -1);
        });
    }

    // The saver reads its picture before its window first shows.
    forgetPicture() {
        this._picture?.delete_async(GLib.PRIORITY_DEFAULT, null, null);
        this._picture = null;
    }

    stop() {
        this._process.send_signal(SIGTERM);
        this._killId = GLib.timeout_add(GLib.PRIORITY_DEFAULT, KILL_DELAY_MS, () => {
            this._killId = 0;
            this._process.force_exit();
            return GLib.SOURCE_REMOVE;
        });
    }
}

// One saver on every monitor, from the pictures to the end of the last process.
class Run {
    constructor(onEnd, report) {
        this._onEnd = onEnd;
        this._report = report;
        this._savers = [];
        this._stopped = false;
        this._windowCreatedId = global.display.connect('window-created',
            (display, window) => this._watchWindow(window));
        Main.messageTray.bannerBlocked = true;
        Main.overview.hide();
        this._start().catch(e => this._fail(`cannot take the desktop's picture: ${e.message}`));
    }

    async _start() {
        const pictures = [];
        try {
            for (const monitor of Main.layoutManager.monitors) {
                if (this._stopped)
                    break;
                pictures.push(await takePicture(monitor));
            }
        } finally {
            if (this._stopped)
                pictures.forEach(picture => picture.delete(null));
        }
        if (this._stopped)
            return;
        pictures.forEach((picture, index) => {
            try {
                if (this._stopped)
                    throw new Error('the run has ended');
                this._savers.push(new MonitorSaver(index, picture,
                    (saver, status) => this._onExit(saver, status)));
            } catch (e) {
                picture.delete(null);
                this._fail(`cannot start quorvane: ${e.message}`);
            }
        });
    }

    // Placed when it shows (Wayland) or draws its first frame (X11, which never says shown).
    _watchWindow(window) {
        const saver = this._savers.find(s => s.pid === window.get_pid());
        const actor = window.get_compositor_private();
        if (!saver || !actor)
            return;
        const place = () => {
            window.disconnect(shownId);
            actor.disconnect(frameId);
            if (this._stopped || window.get_wm_class_instance() !== APP_ID)
                return;
            window.move_to_monitor(saver.monitorIndex);
            window.make_fullscreen();
            window.make_above();
            saver.shown = true;
            saver.forgetPicture();
        };
        const shownId = window.connect('shown', place);
        const frameId = actor.connect('first-frame', place);
    }

    _onExit(saver, status) {
        this._savers = this._savers.filter(s => s !== saver);
        if (!this._stopped && !saver.shown)
            this._report(`quorvane ended with status ${status} before its window showed`);
        // One monitor's saver ending on its own ends the run, as input would.
        if (!this._stopped)
            this._onEnd();
    }

    _fail(message) {
        if (this._stopped)
            return;
        this._report(message);
        this._onEnd();
    }

    stop() {
        if (this._stopped)
            return;
        this._stopped = true;
        global.display.disconnect(this._windowCreatedId);
        Main.messageTray.bannerBlocked = false;
        this._savers.forEach(saver => saver.stop());
    }
}

class Extension {
    enable() {
        this._settings = ExtensionUtils.getSettings();
        this._settingsId = this._settings.connect('changed', () => this._endRun());
        this._idleMonitor = global.backend.get_core_idle_monitor();
        this._watches = [];
        this._run = null;
        this._failureLogged = false;
        this._shieldIds = ['active-changed', 'locked-changed'].map(signal =>
            Main.screenShield?.connect(signal, () => {
                if (this._shieldUp())
                    this._endRun();
            }));
        this._restartId = global.display.connect('restart', () => this._endRun());
        if (GLib.getenv('QUORVANE_TEST_GNOME_BUS') === '1')
            this._testBus = new (ExtensionUtils.getCurrentExtension().imports.testBus.TestBus)();
        this._arm(false);
    }

    disable() {
        this._testBus?.destroy();
        this._testBus = null;
        this._run?.stop();
        this._run = null;
        this._removeWatches();
        global.display.disconnect(this._restartId);
        this._shieldIds.forEach(id => id && Main.screenShield.disconnect(id));
        this._settings.disconnect(this._settingsId);
        this._settings = null;
        this._idleMonitor = null;
    }

    _shieldUp() {
        return Main.screenShield !== null && (Main.screenShield.active || Main.screenShield.locked);
    }

    // An idle watch added when the session is already idle for longer than its delay fires at
    // once: after a run, or a try that failed, the next waits for activity first.
    _arm(afterRun) {
        this._removeWatches();
        if (!this._settings.get_boolean('enabled'))
            return;
        const delay = this._settings.get_uint('idle-delay') * 1000;
        if (afterRun && this._idleMonitor.get_idletime() >= delay)
            this._addWatch(this._idleMonitor.add_user_active_watch(() => this._arm(false)));
        else
            this._addWatch(this._idleMonitor.add_idle_watch(delay, () => this._startRun()));
    }

    _addWatch(id) {
        this._watches.push(id);
    }

    _removeWatches() {
        this._watches.forEach(id => this._idleMonitor.remove_watch(id));
        this._watches = [];
    }

    _startRun() {
        this._removeWatches();
        if (this._shieldUp()) {
            this._arm(true);
            return;
        }
        this._addWatch(this._idleMonitor.add_user_active_watch(() => this._endRun()));
        this._run = new Run(() => this._endRun(), message => {
            if (!this._failureLogged)
                log(`Quorvane: ${message}`);
            this._failureLogged = true;
        });
    }

    _endRun() {
        this._run?.stop();
        this._run = null;
        this._arm(true);
    }
}

function init() {
    return new Extension();
}
