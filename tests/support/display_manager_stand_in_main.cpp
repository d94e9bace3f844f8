// SPDX-License-Identifier: MIT
// The display manager as GNOME Shell asks it whether the screen can be locked: on the system
// bus it is given, it owns org.gnome.DisplayManager and answers the Manager's Version, which
// the shell reads at its start to decide that it has a screen shield. It prints "ready" once it
// owns the name, then serves until it is ended.
//
//   quorvane_display_manager_stand_in ADDRESS
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

int version(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
            sd_bus_error*) {
    return sd_bus_message_append(reply, "s", "43.0");
}

const sd_bus_vtable managerCalls[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Version", "s", version, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END,
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "quorvane_display_manager_stand_in: %s\n", what);
    std::exit(1);
}

} // namespace

int main(int count, char** arguments) {
    if (count != 2)
        fail("usage: quorvane_display_manager_stand_in ADDRESS");
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, arguments[1]) < 0 ||
        sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0)
        fail("cannot connect to the bus");
    if (sd_bus_add_object_vtable(bus, nullptr, "/org/gnome/DisplayManager/Manager",
                                 "org.gnome.DisplayManager.Manager", managerCalls, nullptr) < 0 ||
        sd_bus_request_name(bus, "org.gnome.DisplayManager", 0) < 0)
        fail("cannot serve as the display manager");
    std::printf("ready\n");
    std::fflush(stdout);
    while (true) {
        const int processed = sd_bus_process(bus, nullptr);
        if (processed < 0)
            fail("the bus went away");
        if (processed == 0 && sd_bus_wait(bus, UINT64_MAX) < 0)
            fail("the bus went away");
    }
}
