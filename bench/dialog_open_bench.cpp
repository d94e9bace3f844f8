// SPDX-License-Identifier: MIT
// How fast the configuration dialog opens: from the DialogBoxParamA call until the dialog is
// exposed and painted, with the real store (an empty XDG_CONFIG_HOME) and the real widgets.
// The first open of a process, which also starts Qt, is timed once and printed first; the
// benchmark then times warm opens. Runs on $QT_QPA_PLATFORM (offscreen unless set; xcb in Xvfb).
#include "config/control_ids.h"
#include "platform/dialogs/dialogs.h"
#include "platform/scrnsave/scrnsave.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {
using Clock = std::chrono::steady_clock;

Clock::time_point exposedAt;

INT_PTR configProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return ScreenSaverConfigureDialog(dialog, message, wParam, lParam);
}

// Opens the dialog and ends it as soon as it is exposed; the time from the call to then.
double openOnce() {
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || !QTest::qWaitForWindowExposed(dialog)) {
            std::fputs("dialog_open_bench: the dialog was not exposed\n", stderr);
            std::exit(1);
        }
        dialog->repaint();
        exposedAt = Clock::now();
        EndDialog(dynamic_cast<PlatformWindow*>(dialog), IDCANCEL);
    });
    const Clock::time_point start = Clock::now();
    DialogBoxParamA(nullptr, MAKEINTRESOURCEA(configDialogId), nullptr, configProcedure, 0);
    return std::chrono::duration<double, std::milli>(exposedAt - start).count();
}

void openConfigurationDialog(benchmark::State& state) {
    for (auto _ : state) {
        const double milliseconds = openOnce();
        state.SetIterationTime(milliseconds / 1000.0);
    }
}
BENCHMARK(openConfigurationDialog)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::filesystem::path configHome =
        std::filesystem::temp_directory_path() / "quorvane-bench-config";
    std::filesystem::create_directories(configHome);
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);

    const Clock::time_point start = Clock::now();
    int qtArgc = 1;
    char name[] = "dialog_open_bench";
    char* qtArgv[] = {name, nullptr};
    QApplication application(qtArgc, qtArgv);
    const double startQt = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double firstOpen = openOnce();
    std::printf("platform %s: Qt start %.1f ms, first open %.1f ms, together %.1f ms\n",
                qPrintable(QGuiApplication::platformName()), startQt, firstOpen,
                startQt + firstOpen);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(configHome);
    return 0;
}
