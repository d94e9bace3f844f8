// SPDX-License-Identifier: MIT
// A desktop portal of the tests' own: on the session bus it is given, it owns
// org.freedesktop.portal.Desktop and serves org.freedesktop.portal.Screenshot's Screenshot call
// the way xdg-desktop-portal does (the reply names the request object, then its Response
// signal gives the answer), or in one of the ways a portal can go wrong. It prints "ready" once
// it owns the name, then serves until it is ended.
//
//   --address ADDRESS   the bus
//   --size WxH          the screenshot's size (64x48): the quadrants of support/root_picture.h
//   --write PATH        at each call, writes the screenshot to PATH as a new file
//   --content KIND      what it writes: picture, one-colour, damaged (not a PNG)
//   --into-pipe         PATH is a named pipe: the screenshot goes into it, the pipe held open
//   --grow BYTES        then makes the file that long
//   --give-away         then gives the file to the user nobody (65534)
//   --second-name PATH  then gives the file a second name
//   --uri URI           the answer's uri (by default the file:// URI of --write)
//   --response N        the answer's response (0, success; 1, cancelled; 2, failed); the uri
//                       goes with it all the same
//   --answer WHEN       after-reply (as a portal does), before-reply, elsewhere (on a request
//                       path of its own choosing, which the reply names), never
//   --stranger PATH     before the answer, another connection answers on the request's path
//                       with the screenshot turned half round, written to PATH
//   --neighbour PATH    before the answer, the portal answers another caller's request with the
//                       screenshot turned half round, written to PATH
//   --answer-after MS   answers (after-reply) MS milliseconds after the reply
//   --calls PATH        appends "call" to PATH at each call, and "answered" once the bus has
//                       passed the answer on
//
// A request without a handle_token, or that is not plainly neither interactive nor modal, gets
// response 2, as from a portal that would have asked the user.
#include "support/root_picture.h"

#include <systemd/sd-bus.h>

#include <png.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

struct Setup {
    std::string address;
    int width = 64;
    int height = 48;
    std::string write;
    std::string content = "picture";
    bool intoPipe = false;
    long long grow = 0;
    bool giveAway = false;
    std::string secondName;
    std::string uri;
    unsigned response = 0;
    std::string answer = "after-reply";
    std::string stranger;
    std::string neighbour;
    sd_bus* strangerBus = nullptr;
    unsigned elsewhereCount = 0;
    long answerAfter = 0;
    std::string calls;
};

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "portal stand-in: %s\n", why.c_str());
    std::exit(2);
}

void note(const Setup& setup, const char* line) {
    if (setup.calls.empty())
        return;
    FILE* file = std::fopen(setup.calls.c_str(), "a");
    if (file == nullptr)
        fail("cannot write " + setup.calls);
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
}

// Once the bus has answered this, it has passed on everything bus sent before.
void waitForTheBus(sd_bus* bus) {
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetId", nullptr, nullptr, "") < 0)
        fail("the bus does not answer");
}

// The PNG of the screenshot, or of the screenshot turned half round.
std::string screenshotPng(const Setup& setup, bool turned) {
    std::vector<std::uint8_t> rgb(static_cast<size_t>(setup.width) * setup.height * 3);
    for (int y = 0; y < setup.height; ++y)
        for (int x = 0; x < setup.width; ++x) {
            Rgb colour = turned ? quadrantPicture(setup.width - 1 - x, setup.height - 1 - y,
                                                  setup.width, setup.height)
                                : quadrantPicture(x, y, setup.width, setup.height);
            if (setup.content == "one-colour")
                colour = {90, 90, 90};
            std::uint8_t* pixel = rgb.data() + (static_cast<size_t>(y) * setup.width + x) * 3;
            pixel[0] = colour.red;
            pixel[1] = colour.green;
            pixel[2] = colour.blue;
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(setup.width);
    image.height = static_cast<png_uint_32>(setup.height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr))
        fail("cannot encode the screenshot");
    std::string png(size, '\0');
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr))
        fail("cannot encode the screenshot");
    png.resize(size);
    if (setup.content == "damaged")
        png.replace(16, png.size() - 16, png.size() - 16, 'x');
    return png;
}

void writeAll(int file, const std::string& bytes) {
    if (write(file, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        fail("cannot write the screenshot");
}

void writeFile(const std::string& path, const std::string& bytes) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0)
        fail("cannot make " + path);
    writeAll(file, bytes);
    close(file);
}

// The screenshot's file as --write and what follows it ask.
void makeScreenshot(const Setup& setup) {
    if (setup.write.empty())
        return;
    const std::string png = screenshotPng(setup, false);
    if (setup.intoPipe) {
        // Held open for reading and writing, the pipe keeps what it holds for the reader.
        const int pipe = open(setup.write.c_str(), O_RDWR | O_CLOEXEC);
        if (pipe < 0)
            fail("cannot open the pipe " + setup.write);
        writeAll(pipe, png);
        return;
    }
    writeFile(setup.write, png);
    if (setup.grow > 0 && truncate(setup.write.c_str(), setup.grow) != 0)
        fail("cannot grow " + setup.write);
    if (setup.giveAway && chown(setup.write.c_str(), 65534, 65534) != 0)
        fail("cannot give " + setup.write + " away");
    if (!setup.secondName.empty() && link(setup.write.c_str(), setup.secondName.c_str()) != 0)
        fail("cannot give " + setup.write + " a second name");
}

// A path as a file:// URI, every byte but the unreserved ones and '/' escaped.
std::string fileUri(const std::string& path) {
    std::string uri = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::strchr("-._~/", c) != nullptr) {
            uri += c;
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", byte);
            uri += escape;
        }
    }
    return uri;
}

void answer(sd_bus* bus, const std::string& path, unsigned response, const std::string& uri) {
    const int sent =
        uri.empty()
            ? sd_bus_emit_signal(bus, path.c_str(), "org.freedesktop.portal.Request", "Response",
                                 "ua{sv}", response, 0)
            : sd_bus_emit_signal(bus, path.c_str(), "org.freedesktop.portal.Request", "Response",
                                 "ua{sv}", response, 1, "uri", "s", uri.c_str());
    if (sent < 0)
        fail("cannot answer on " + path);
}

// The request's options: whether it has a handle_token (returned in token) and asks for neither
// interaction nor a modal dialog.
bool plainRequest(sd_bus_message* call, std::string& token) {
    bool interactive = true;
    bool modal = true;
    if (sd_bus_message_enter_container(call, 'a', "{sv}") <= 0)
        return false;
    while (sd_bus_message_enter_container(call, 'e', "sv") > 0) {
        const char* key = nullptr;
        int flag = 1;
        const char* text = nullptr;
        if (sd_bus_message_read(call, "s", &key) < 0)
            return false;
        if (std::strcmp(key, "handle_token") == 0 &&
            sd_bus_message_read(call, "v", "s", &text) >= 0)
            token = text;
        else if (std::strcmp(key, "interactive") == 0 &&
                 sd_bus_message_read(call, "v", "b", &flag) >= 0)
            interactive = flag != 0;
        else if (std::strcmp(key, "modal") == 0 && sd_bus_message_read(call, "v", "b", &flag) >= 0)
            modal = flag != 0;
        else if (sd_bus_message_skip(call, "v") < 0)
            return false;
        sd_bus_message_exit_container(call);
    }
    return !token.empty() && !interactive && !modal;
}

int onScreenshot(sd_bus_message* call, void* data, sd_bus_error*) {
    Setup& setup = *static_cast<Setup*>(data);
    sd_bus* bus = sd_bus_message_get_bus(call);
    const char* parentWindow = nullptr;
    std::string token;
    if (sd_bus_message_read(call, "s", &parentWindow) < 0)
        fail("a call without a parent window");
    const bool plain = plainRequest(call, token);
    std::string sender = sd_bus_message_get_sender(call) + 1;
    for (char& c : sender)
        if (c == '.')
            c = '_';
    const std::string predicted =
        "/org/freedesktop/portal/desktop/request/" + sender + "/" + (plain ? token : "refused");
    const std::string handle = setup.answer == "elsewhere"
                                   ? "/org/freedesktop/portal/desktop/request/" + sender +
                                         "/elsewhere" + std::to_string(++setup.elsewhereCount)
                                   : predicted;
    const unsigned response = plain ? setup.response : 2;
    note(setup, "call");
    if (plain)
        makeScreenshot(setup);
    const std::string uri = !plain                ? ""
                            : !setup.uri.empty()  ? setup.uri
                            : setup.write.empty() ? ""
                                                  : fileUri(setup.write);
    if (setup.answer == "before-reply")
        answer(bus, handle, response, uri);
    if (sd_bus_reply_method_return(call, "o", handle.c_str()) < 0)
        fail("cannot reply");
    if (plain && !setup.stranger.empty()) {
        writeFile(setup.stranger, screenshotPng(setup, true));
        answer(setup.strangerBus, predicted, 0, fileUri(setup.stranger));
        // Once the bus has answered this, it has passed the stranger's answer on.
        if (sd_bus_call_method(setup.strangerBus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "GetId", nullptr, nullptr, "") < 0)
            fail("the stranger's bus does not answer");
    }
    if (plain && !setup.neighbour.empty()) {
        writeFile(setup.neighbour, screenshotPng(setup, true));
        answer(bus, "/org/freedesktop/portal/desktop/request/1_1/neighbour", 0,
               fileUri(setup.neighbour));
    }
    if (setup.answerAfter > 0) {
        sd_bus_flush(bus);
        const timespec pause{setup.answerAfter / 1000, setup.answerAfter % 1000 * 1000000};
        nanosleep(&pause, nullptr);
    }
    if (setup.answer == "after-reply" || setup.answer == "elsewhere")
        answer(bus, handle, response, uri);
    if (setup.answer != "never") {
        waitForTheBus(bus);
        note(setup, "answered");
    }
    return 1;
}

const sd_bus_vtable screenshotCalls[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Screenshot", "sa{sv}", "o", onScreenshot, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

sd_bus* connect(const std::string& address) {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, address.c_str()) < 0 ||
        sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0)
        fail("cannot connect to " + address);
    return bus;
}

Setup readArguments(int count, char** arguments) {
    Setup setup;
    for (int at = 1; at < count; ++at) {
        const std::string option = arguments[at];
        if (option == "--into-pipe") {
            setup.intoPipe = true;
            continue;
        }
        if (option == "--give-away") {
            setup.giveAway = true;
            continue;
        }
        if (at + 1 >= count)
            fail(option + " needs a value");
        const std::string value = arguments[++at];
        if (option == "--address")
            setup.address = value;
        else if (option == "--size" &&
                 std::sscanf(value.c_str(), "%dx%d", &setup.width, &setup.height) == 2)
            continue;
        else if (option == "--write")
            setup.write = value;
        else if (option == "--content")
            setup.content = value;
        else if (option == "--grow")
            setup.grow = std::stoll(value);
        else if (option == "--second-name")
            setup.secondName = value;
        else if (option == "--uri")
            setup.uri = value;
        else if (option == "--response")
            setup.response = static_cast<unsigned>(std::stoul(value));
        else if (option == "--answer")
            setup.answer = value;
        else if (option == "--stranger")
            setup.stranger = value;
        else if (option == "--neighbour")
            setup.neighbour = value;
        else if (option == "--answer-after")
            setup.answerAfter = std::stol(value);
        else if (option == "--calls")
            setup.calls = value;
        else
            fail("unknown option " + option);
    }
    if (setup.address.empty())
        fail("no --address");
    return setup;
}

} // namespace

int main(int count, char** arguments) {
    Setup setup = readArguments(count, arguments);
    sd_bus* bus = connect(setup.address);
    if (!setup.stranger.empty())
        setup.strangerBus = connect(setup.address);
    if (sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/portal/desktop",
                                 "org.freedesktop.portal.Screenshot", screenshotCalls,
                                 &setup) < 0 ||
        sd_bus_request_name(bus, "org.freedesktop.portal.Desktop", 0) < 0)
        fail("cannot serve as the portal");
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
