// SPDX-License-Identifier: MIT
// pacing_bench [ROUNDS] [SECONDS]: the built saver's frames drawn a second and the CPU it and its
// display server use a second, paced (its default: the frame callback on Wayland, the driver's
// swap interval on X11) beside --unpaced, in one run: full screen with Defaults and one seed on a
// private headless sway at 1920x1080 and at 1024x768 (one 60 Hz output, the pixman renderer), on
// a private 1920x1080 Xvfb through EGL and through GLX; and on the tests' own compositor
// withholding every frame callback, as for an output that is off, where only the saver's CPU is
// measured. The cases alternate within each round (default 3 rounds of 4 s each), so that a
// change in the machine's load touches all alike; the medians over the rounds are printed, then
// each paced row over its unpaced row. Run under taskset to choose the cores; the servers run on
// the same ones.
#include "e2e/saver_process.h"
#include "support/layer_shell_compositor.h"
#include "support/process_cpu.h"
#include "support/quadrant_desktop.h"
#include "support/sway_desktop.h"
#include "support/sway_server.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Environment = std::map<std::string, std::optional<std::string>>;
using std::chrono::milliseconds;

constexpr milliseconds kStartLimit{30000};
constexpr milliseconds kPollStep{20};
constexpr milliseconds kFirstFrameSettle{1000};

struct Sample {
    double framesPerSecond = 0;
    double saverCores = 0;  // CPU seconds of the saver per second
    double serverCores = 0; // of its display server; negative where not measured
};

struct Case {
    std::string name;
    std::function<Environment()> environment;
    std::function<pid_t()> server; // 0: not measured
    bool unpaced;
    // Whether the run shows its frame rate: not where no frame follows the first.
    bool framesFollow = true;
    std::function<bool()> firstFrameShown; // where framesFollow is false
    std::vector<Sample> samples;
};

std::vector<double> ratesPrinted(const std::string& errors) {
    std::vector<double> rates;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) {
        double rate = 0;
        if (std::sscanf(line.c_str(), "quorvane: %lf fps", &rate) == 1)
            rates.push_back(rate);
    }
    return rates;
}

double cpuOf(pid_t pid) {
    return pid > 0 ? processCpuSeconds(pid).value_or(0) : 0;
}

// One run of the case: from its first printed rate (its start-up over), seconds long.
std::optional<Sample> measure(const Case& run, milliseconds seconds) {
    std::vector<std::string> arguments = {"/s", "--seed", "1", "--fps-log"};
    if (run.unpaced)
        arguments.push_back("--unpaced");
    SaverProcess saver(arguments, run.environment());
    const auto deadline = Clock::now() + kStartLimit;
    std::size_t ratesBefore = 0;
    while (Clock::now() < deadline && saver.running()) {
        ratesBefore = ratesPrinted(saver.errorOutput()).size();
        if (run.framesFollow ? ratesBefore > 0 : run.firstFrameShown())
            break;
        std::this_thread::sleep_for(kPollStep);
    }
    if (!saver.running())
        return std::nullopt;
    // Where no frame follows, the first one's end (its copy back, the freeing after it) is let
    // pass before the measure.
    if (!run.framesFollow)
        std::this_thread::sleep_for(kFirstFrameSettle);
    const pid_t server = run.server();
    const Clock::time_point start = Clock::now();
    const double saverStart = cpuOf(saver.pid());
    const double serverStart = cpuOf(server);
    std::this_thread::sleep_for(seconds);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    Sample sample;
    sample.saverCores = (cpuOf(saver.pid()) - saverStart) / wall;
    sample.serverCores = server > 0 ? (cpuOf(server) - serverStart) / wall : -1;
    const std::vector<double> rates = ratesPrinted(saver.errorOutput());
    double sum = 0;
    for (std::size_t at = ratesBefore; at < rates.size(); ++at)
        sum += rates[at];
    const std::size_t counted = rates.size() - std::min(ratesBefore, rates.size());
    sample.framesPerSecond = counted > 0 ? sum / static_cast<double>(counted) : 0;
    saver.signal(SIGTERM);
    saver.waitForExit(kStartLimit);
    return sample;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Sample medianOf(const std::vector<Sample>& samples) {
    std::vector<double> fps, saver, server;
    for (const Sample& sample : samples) {
        fps.push_back(sample.framesPerSecond);
        saver.push_back(sample.saverCores);
        server.push_back(sample.serverCores);
    }
    return Sample{median(fps), median(saver), median(server)};
}

std::string mesaVersion() {
    std::FILE* pipe = popen("dpkg-query -W -f '${Version}' libgl1-mesa-dri 2>/dev/null", "r");
    char text[128] = {};
    if (pipe != nullptr) {
        [[maybe_unused]] const std::size_t read = std::fread(text, 1, sizeof text - 1, pipe);
        pclose(pipe);
    }
    return text[0] != '\0' ? text : "unknown";
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const milliseconds seconds(argc > 2 ? std::atoi(argv[2]) * 1000 : 4000);
    TempConfigHome config;
    SwayServer large(1920, 1080);
    SwayServer small(1024, 768);
    XvfbServer xvfb(1920, 1080);
    LayerShellCompositor withholding({{1920, 1080}});
    if (!large.started() || !small.started() || !xvfb.started() || !withholding.started() ||
        !showSwayQuadrantPicture(large, "HEADLESS-1", 1920, 1080) ||
        !showSwayQuadrantPicture(small, "HEADLESS-1", 1024, 768) ||
        !showQuadrantPicture(xvfb, 1920, 1080)) {
        std::fprintf(stderr, "pacing_bench: a display server did not start\n");
        return 1;
    }
    withholding.answerFrameCallbacks(false);
    const auto onSway = [&config](const SwayServer& sway) {
        return [&config, &sway] {
            Environment variables = sway.clientEnvironment();
            variables["XDG_CONFIG_HOME"] = config.path();
            variables["QUORVANE_PLATFORM"] = "wayland";
            return variables;
        };
    };
    const auto onXvfb = [&config, &xvfb](const char* context) {
        return [&config, &xvfb, context] {
            return Environment{{"DISPLAY", xvfb.display()},
                               {"XDG_CONFIG_HOME", config.path()},
                               {"QUORVANE_PLATFORM", "x11"},
                               {"QUORVANE_GL", context},
                               {"WAYLAND_DISPLAY", std::nullopt},
                               {"XSCREENSAVER_WINDOW", std::nullopt}};
        };
    };
    const auto swayPid = [](const SwayServer& sway) { return [&sway] { return sway.pid(); }; };
    const auto xvfbPid = [&xvfb] { return xvfb.pid(); };
    std::vector<Case> cases;
    for (const bool unpaced : {false, true}) {
        const std::string pacing = unpaced ? " unpaced" : " paced";
        cases.push_back({"sway 1920x1080" + pacing, onSway(large), swayPid(large), unpaced, true, nullptr, {}});
        cases.push_back({"sway 1024x768" + pacing, onSway(small), swayPid(small), unpaced, true, nullptr, {}});
        cases.push_back({"X11 EGL 1920x1080" + pacing, onXvfb("egl"), xvfbPid, unpaced, true, nullptr, {}});
        cases.push_back({"X11 GLX 1920x1080" + pacing, onXvfb("glx"), xvfbPid, unpaced, true, nullptr, {}});
    }
    Case withheld{"no frame callbacks, 1920x1080",
                  [&config, &withholding] {
                      Environment variables = withholding.clientEnvironment();
                      variables["XDG_CONFIG_HOME"] = config.path();
                      variables["QUORVANE_PLATFORM"] = "wayland";
                      return variables;
                  },
                  [] { return pid_t{0}; }, false, false,
                  [&withholding] { return withholding.layersOn(0).pictures > 0; },
                  {}};
    cases.push_back(withheld);
    for (int round = 0; round < rounds; ++round) {
        for (Case& run : cases) {
            if (const std::optional<Sample> sample = measure(run, seconds))
                run.samples.push_back(*sample);
            else
                std::fprintf(stderr, "pacing_bench: %s did not run\n", run.name.c_str());
        }
    }
    std::printf("pacing_bench: Defaults, seed 1, %d rounds of %lld s, %ld CPUs, Mesa %s\n", rounds,
                static_cast<long long>(seconds.count() / 1000), sysconf(_SC_NPROCESSORS_ONLN),
                mesaVersion().c_str());
    std::printf("%-34s %8s %12s %13s\n", "case", "frames/s", "saver cores", "server cores");
    std::map<std::string, Sample> medians;
    for (const Case& run : cases) {
        const Sample middle = medianOf(run.samples);
        medians[run.name] = middle;
        char server[32] = "-";
        if (middle.serverCores >= 0)
            std::snprintf(server, sizeof server, "%.3f", middle.serverCores);
        std::printf("%-34s %8.1f %12.3f %13s\n", run.name.c_str(), middle.framesPerSecond,
                    middle.saverCores, server);
    }
    std::printf("\n%-24s %10s %12s %13s\n", "paced / unpaced", "frames/s", "saver CPU/s",
                "server CPU/s");
    for (const char* system : {"sway 1920x1080", "sway 1024x768", "X11 EGL 1920x1080",
                               "X11 GLX 1920x1080"}) {
        const Sample paced = medians[std::string(system) + " paced"];
        const Sample unpaced = medians[std::string(system) + " unpaced"];
        const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
        std::printf("%-24s %10.2f %12.2f %13.2f\n", system,
                    ratio(paced.framesPerSecond, unpaced.framesPerSecond),
                    ratio(paced.saverCores, unpaced.saverCores),
                    ratio(paced.serverCores, unpaced.serverCores));
    }
    const Sample none = medians[withheld.name];
    const Sample unpacedLarge = medians["sway 1920x1080 unpaced"];
    std::printf("\nno frame callbacks: the saver uses %.4f cores, %.4f of its unpaced use on sway "
                "1920x1080\n",
                none.saverCores,
                unpacedLarge.saverCores > 0 ? none.saverCores / unpacedLarge.saverCores : 0);
    return 0;
}
