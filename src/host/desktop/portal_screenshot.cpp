// SPDX-License-Identifier: MIT
// Implements the portal's Screenshot call over sd-bus on a connection of its own. The answer
// comes as the Response signal of the request object that the call's reply names. The
// subscription covers the portal's whole request folder and is in place before the call: it
// holds the path that the call's handle_token makes (the request folder, the caller's unique
// name, the token) and any other that an older portal names, so no answer is missed, whether
// it comes before the reply or after it, and no second subscription is needed once the reply is
// in. An answer counts only when it comes from the connection that replied, on the path the
// reply names; those that come before the reply wait for it. A request still unanswered at the
// limit keeps its connection until the run's end, when an answer that came meanwhile has its
// file removed under the same rules as one in time.
#include "host/desktop/portal_screenshot.h"

#include "host/desktop/file_uri.h"
#include "host/desktop/pictures_folder.h"
#include "host/desktop/portal_screenshot_file.h"
#include "platform/scrnsave/wake_pipe.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kPortalName[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kScreenshotInterface[] = "org.freedesktop.portal.Screenshot";
// Every request object of the portal lives in its request folder.
constexpr char kAnswerRule[] = "type='signal',interface='org.freedesktop.portal.Request',"
                               "member='Response',path_namespace='/org/freedesktop/portal/"
                               "desktop/request'";
// Answers before the reply are rare (none from a portal that follows its protocol); a stranger
// on the bus cannot make more than these wait for it.
constexpr size_t kEarlyAnswersMax = 8;
constexpr std::uint32_t kResponseCancelled = 1;
// A "cancelled" this soon after the call was nobody's choice: the portal could not do it.
constexpr std::chrono::seconds kAtOnce{1};

struct BusClose {
    void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusClose>;

struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// One Screenshot request from its call to its answer.
struct Exchange {
    bool replied = false;
    std::string portal;       // the unique name that replied
    std::string returnedPath; // the request object the reply names
    std::vector<Message> early;
    bool finished = false;
    bool answered = false; // an answer counted, whatever its response
    std::uint32_t response = 2;
    std::string uri; // of an answer with response 0 that names one
};

// A token of the call's own, which the request's path ends with: a valid object path element
// that no other caller's is, random where the system gives random bytes at once.
std::string requestToken() {
    std::uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits))
        bits = static_cast<std::uint64_t>(getpid()) << 32 ^
               static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
    char token[32];
    std::snprintf(token, sizeof token, "quorvane%016llx", static_cast<unsigned long long>(bits));
    return token;
}

// The uri of an answer whose response (read into response) is 0, success; empty for any other.
std::string answerUri(sd_bus_message* answer, std::uint32_t& response) {
    if (sd_bus_message_read(answer, "u", &response) < 0 || response != 0 ||
        sd_bus_message_enter_container(answer, 'a', "{sv}") <= 0)
        return {};
    std::string uri;
    while (sd_bus_message_enter_container(answer, 'e', "sv") > 0) {
        const char* key = nullptr;
        if (sd_bus_message_read(answer, "s", &key) < 0)
            return {};
        if (std::strcmp(key, "uri") == 0) {
            const char* value = nullptr;
            if (sd_bus_message_read(answer, "v", "s", &value) < 0)
                return {};
            uri = value;
        } else if (sd_bus_message_skip(answer, "v") < 0) {
            return {};
        }
        if (sd_bus_message_exit_container(answer) < 0)
            return {};
    }
    return uri;
}

// Ends the exchange with answer when it comes from the portal that replied, on its request.
void consider(Exchange& exchange, sd_bus_message* answer) {
    const char* sender = sd_bus_message_get_sender(answer);
    const char* path = sd_bus_message_get_path(answer);
    if (exchange.finished || sender == nullptr || path == nullptr || exchange.portal != sender ||
        exchange.returnedPath != path)
        return;
    exchange.uri = answerUri(answer, exchange.response);
    exchange.answered = true;
    exchange.finished = true;
}

int onAnswer(sd_bus_message* answer, void* data, sd_bus_error*) {
    Exchange& exchange = *static_cast<Exchange*>(data);
    if (exchange.replied)
        consider(exchange, answer);
    else if (exchange.early.size() < kEarlyAnswersMax)
        exchange.early.emplace_back(sd_bus_message_ref(answer));
    return 0;
}

int onReply(sd_bus_message* reply, void* data, sd_bus_error*) {
    Exchange& exchange = *static_cast<Exchange*>(data);
    exchange.replied = true;
    const char* sender = sd_bus_message_get_sender(reply);
    const char* handle = nullptr;
    if (sd_bus_message_is_method_error(reply, nullptr) || sender == nullptr ||
        sd_bus_message_read(reply, "o", &handle) < 0) {
        exchange.finished = true;
        return 0;
    }
    exchange.portal = sender;
    exchange.returnedPath = handle;
    for (const Message& answer : exchange.early)
        consider(exchange, answer.get());
    exchange.early.clear();
    return 0;
}

// Waits for the connection's next event; false when the deadline passes first, the run is told
// to end (its wake pipe is readable, and stays so for the event loop) or a signal breaks the
// wait, as it does where no thread of the wake pipe's own takes the signals.
bool waitForBus(sd_bus* bus, Clock::time_point deadline) {
    const int events = sd_bus_get_events(bus);
    if (events < 0)
        return false;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
        return false;
    int timeout = static_cast<int>(std::min<std::int64_t>(left.count(), INT32_MAX));
    std::uint64_t busDeadline = 0; // microseconds of CLOCK_MONOTONIC
    if (sd_bus_get_timeout(bus, &busDeadline) >= 0 && busDeadline != UINT64_MAX) {
        std::timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const std::int64_t nowMicroseconds = now.tv_sec * 1000000LL + now.tv_nsec / 1000;
        const std::int64_t busLeft =
            (static_cast<std::int64_t>(busDeadline) - nowMicroseconds + 999) / 1000;
        timeout = static_cast<int>(std::clamp<std::int64_t>(busLeft, 0, timeout));
    }
    pollfd waited[2] = {{sd_bus_get_fd(bus), static_cast<short>(events), 0},
                        {scrnsaveWakePipe.readFd, POLLIN, 0}};
    const nfds_t count = scrnsaveWakePipe.readFd >= 0 ? 2 : 1;
    if (poll(waited, count, timeout) < 0)
        return false;
    return count == 1 || (waited[1].revents & POLLIN) == 0;
}

// Runs the connection until done() holds; false when the deadline passes first, the connection
// fails, or the run's end breaks the wait: a run told to end then goes on at once to its own
// picture and its end.
template <typename Done> bool processUntil(sd_bus* bus, Clock::time_point deadline, Done done) {
    while (!done()) {
        const int processed = sd_bus_process(bus, nullptr);
        if (processed < 0)
            return false;
        if (processed > 0)
            continue;
        if (!waitForBus(bus, deadline))
            return false;
    }
    return true;
}

// One call and its connection, kept while its answer may still come.
struct Request {
    // Declared before the connection, which goes first: nothing calls back into it after.
    std::unique_ptr<Exchange> exchange;
    Bus bus;
    std::timespec callBegan{}; // the moment before the call
};

// The request that had no answer by its limit, until the run's end.
Request unanswered;

// The request after its wait: answered, or not by the deadline; without a connection when none
// could be had or the call could not be sent.
Request askThePortal(Clock::time_point deadline) {
    Request request;
    request.exchange = std::make_unique<Exchange>();
    Exchange& exchange = *request.exchange;
    std::timespec& callBegan = request.callBegan;
    sd_bus* opened = nullptr;
    // Without a session bus (no DBUS_SESSION_BUS_ADDRESS, no bus socket in XDG_RUNTIME_DIR)
    // this fails at once.
    if (sd_bus_open_user(&opened) < 0)
        return request;
    request.bus.reset(opened);
    sd_bus* bus = opened;
    // Both go out once the bus has greeted the connection, the subscription first.
    if (sd_bus_add_match_async(bus, nullptr, kAnswerRule, onAnswer, nullptr, &exchange) < 0) {
        request.bus.reset();
        return request;
    }
    // The coarse clock, which the kernel stamps new files with, as it ticks over: a file the
    // portal makes for the call is born no earlier, and one made before it, even in the tick
    // just gone, is born earlier. A tick is a few milliseconds.
    std::timespec before{};
    clock_gettime(CLOCK_REALTIME_COARSE, &before);
    do {
        const std::timespec pause{0, 500000};
        nanosleep(&pause, nullptr);
        clock_gettime(CLOCK_REALTIME_COARSE, &callBegan);
    } while (callBegan.tv_sec == before.tv_sec && callBegan.tv_nsec == before.tv_nsec);
    const std::string token = requestToken();
    // A portal that is not on the bus is an error reply from the bus at once.
    if (sd_bus_call_method_async(bus, nullptr, kPortalName, kPortalPath, kScreenshotInterface,
                                 "Screenshot", onReply, &exchange, "sa{sv}", "", 3, "handle_token",
                                 "s", token.c_str(), "interactive", "b", 0, "modal", "b", 0) < 0) {
        request.bus.reset();
        return request;
    }
    processUntil(bus, deadline, [&exchange] { return exchange.finished; });
    return request;
}

// A portal that cancels at once may lack the folder it writes into (KDE's, without
// ~/Pictures): said once, as the run then shows its own picture with no other word why.
void tellOfCancelledAtOnce() {
    const std::string folder = userPicturesFolder();
    struct stat status {};
    if (folder.empty() || (stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)))
        return;
    std::fprintf(stderr,
                 "quorvane: the desktop portal cancelled the screenshot at once; it may need the "
                 "pictures folder %s, which does not exist (the saver shows its own picture)\n",
                 folder.c_str());
}

} // namespace

RgbPicture portalScreenshot(std::chrono::milliseconds limit) {
    portalTidyLateAnswer();
    const Clock::time_point asked = Clock::now();
    Request request = askThePortal(asked + limit);
    const Exchange& exchange = *request.exchange;
    if (!exchange.finished) {
        if (request.bus != nullptr)
            unanswered = std::move(request);
        return {};
    }
    if (exchange.answered && exchange.response == kResponseCancelled &&
        Clock::now() - asked < kAtOnce)
        tellOfCancelledAtOnce();
    std::string path;
    if (exchange.uri.empty() || !fileUriLocalPath(exchange.uri, path))
        return {};
    RgbPicture picture = portalTakeScreenshotFile(path, request.callBegan);
    if (picture.uniform())
        return {};
    return picture;
}

void portalTidyLateAnswer() {
    if (unanswered.bus == nullptr)
        return;
    // What has come meanwhile, without waiting for more.
    while (sd_bus_process(unanswered.bus.get(), nullptr) > 0) {
    }
    const Exchange& exchange = *unanswered.exchange;
    std::string path;
    if (exchange.finished && !exchange.uri.empty() && fileUriLocalPath(exchange.uri, path))
        portalRemoveScreenshotFile(path, unanswered.callBegan);
    unanswered = Request{};
}
