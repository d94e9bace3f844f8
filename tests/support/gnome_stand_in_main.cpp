// SPDX-License-Identifier: MIT
// The parts of a GNOME session that the tests' headless shell has none of, one per run of this
// program, on the bus it is given; it prints "ready" once it owns its name, then serves until it
// is ended.
//
//   quorvane_gnome_stand_in display-manager ADDRESS
//       owns org.gnome.DisplayManager and answers the Manager's Version, which the shell reads
//       on the system bus at its start to decide that it has a screen shield and can lock
//   quorvane_gnome_stand_in idle-inhibitor ADDRESS
//       owns org.gnome.SessionManager with InhibitedActions holding the idle flag, as while a
//       video player inhibits idle: Mutter then holds its idle watches
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// gnome-session's flag of an inhibitor that holds the session from going idle.
constexpr std::uint32_t kInhibitIdle = 8;

int version(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
            sd_bus_error*) {
    return sd_bus_message_append(reply, "s", "43.0");
}

int inhibitedActions(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                     sd_bus_error*) {
    return sd_bus_message_append(reply, "u", kInhibitIdle);
}

const sd_bus_vtable displayManager[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Version", "s", version, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable sessionManager[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("InhibitedActions", "u", inhibitedActions, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END,
};

struct Role {
    const char* name;
    const char* busName;
    const char* path;
    const char* interface;
    const sd_bus_vtable* calls;
};

const Role kRoles[] = {
    {"display-manager", "org.gnome.DisplayManager", "/org/gnome/DisplayManager/Manager",
     "org.gnome.DisplayManager.Manager", displayManager},
    {"idle-inhibitor", "org.gnome.SessionManager", "/org/gnome/SessionManager",
     "org.gnome.SessionManager", sessionManager},
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "quorvane_gnome_stand_in: %s\n", what);
    std::exit(1);
}

} // namespace

int main(int count, char** arguments) {
    const Role* role = nullptr;
    for (const Role& candidate : kRoles)
        if (count == 3 && std::strcmp(arguments[1], candidate.name) == 0)
            role = &candidate;
    if (role == nullptr)
        fail("usage: quorvane_gnome_stand_in display-manager|idle-inhibitor ADDRESS");
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, arguments[2]) < 0 ||
        sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0)
        fail("cannot connect to the bus");
    if (sd_bus_add_object_vtable(bus, nullptr, role->path, role->interface, role->calls,
                                 nullptr) < 0 ||
        sd_bus_request_name(bus, role->busName, 0) < 0)
        fail("cannot own its name");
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
