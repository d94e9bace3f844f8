// SPDX-License-Identifier: MIT
// An LD_PRELOAD library that splits a GLX program's time to its first swap into the calls it is
// spent in, for bench/first_swap_phases.sh. It times, from launch (SWAP_COUNTER_LAUNCH_NS, else
// the library's load), every call of the kinds below, summed over the run's threads, and the
// moments some of them begin or end; at the end of the first swap it appends one line of
// NAME=VALUE pairs (milliseconds, and counts) to $START_PHASES_OUT:
//   dlopen_ms, dlopens         libraries loaded at run time (the GL vendor library, the driver)
//   configs_ms                 glXGetFBConfigs (its first call loads and starts the driver)
//   attrib_ms, attribs         glXGetFBConfigAttrib, one attribute of one config a call
//   server_configs_ms          xcb_glx_get_fb_configs_reply, the server's configs in one reply
//   grab_ms                    XGetImage and XShmGetImage, the desktop's snapshot
//   grab_end                   when the last grab ended; main_thread_start: when the program's
//                              main thread started its next thread after it (the drawing thread,
//                              once the snapshot is stretched)
//   context_ms                 glXCreateNewContext and the first glXMakeContextCurrent
//   lists_ms, lists            display lists compiled, from glNewList to glEndList
//   mipmaps_ms                 gluBuild2DMipmaps, the picture's texture
//   first_clear                when the first glClear began (the first frame's start)
//   configs_end, context_start, lists_end, mipmaps_start: when the first glXGetFBConfigs ended,
//                              the first glXCreateNewContext began, the last list compiled before
//                              the first swap ended, the first gluBuild2DMipmaps began
//   first_thread, first_dlopen: when the first thread was started, the first library loaded
//   chosen_config              the GLX_FBCONFIG_ID of the config of the first glXCreateWindow
//   swap_ms                    the first glXSwapBuffers; first_swap: when it ended
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double nowMs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double launchMs = 0;
std::atomic<bool> reported{false};

// Milliseconds summed from many threads, kept in microseconds.
struct Total {
    std::atomic<long> microseconds{0};
    std::atomic<long> calls{0};
    void add(double startMs) {
        microseconds += static_cast<long>((nowMs() - startMs) * 1e3);
        ++calls;
    }
    double ms() const { return static_cast<double>(microseconds.load()) / 1e3; }
};

Total dlopens, configs, attribs, serverConfigs, grabs, contexts, lists, mipmaps;
std::atomic<double> grabEnd{0};
std::atomic<double> mainThreadStart{0};
std::atomic<double> configsEnd{0};
std::atomic<double> firstThread{0};
std::atomic<int> chosenConfig{0};
std::atomic<double> firstDlopen{0};
std::atomic<double> contextStart{0};
std::atomic<double> listsEnd{0};
std::atomic<double> mipmapsStart{0};
std::atomic<double> firstClear{0};
std::atomic<bool> madeCurrent{false};
thread_local double listStart = 0;

template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

double since(double ms) {
    return ms > 0 ? ms - launchMs : 0;
}

__attribute__((constructor)) void startPhases() {
    const char* launch = std::getenv("SWAP_COUNTER_LAUNCH_NS");
    launchMs = launch != nullptr ? std::strtod(launch, nullptr) / 1e6 : nowMs();
}

void report(double swapStart, double swapEnd) {
    const char* out = std::getenv("START_PHASES_OUT");
    if (out == nullptr || reported.exchange(true))
        return;
    if (FILE* file = std::fopen(out, "a")) {
        std::fprintf(file,
                     "first_swap=%.2f dlopen_ms=%.2f dlopens=%ld configs_ms=%.2f attrib_ms=%.2f "
                     "attribs=%ld server_configs_ms=%.2f grab_ms=%.2f grab_end=%.2f "
                     "main_thread_start=%.2f context_ms=%.2f lists_ms=%.2f lists=%ld "
                     "mipmaps_ms=%.2f first_clear=%.2f swap_ms=%.2f configs_end=%.2f "
                     "context_start=%.2f lists_end=%.2f mipmaps_start=%.2f first_thread=%.2f "
                     "first_dlopen=%.2f chosen_config=%d\n",
                     since(swapEnd), dlopens.ms(), dlopens.calls.load(), configs.ms(),
                     attribs.ms(), attribs.calls.load(), serverConfigs.ms(), grabs.ms(),
                     since(grabEnd), since(mainThreadStart), contexts.ms(), lists.ms(),
                     lists.calls.load(), mipmaps.ms(), since(firstClear), swapEnd - swapStart,
                     since(configsEnd), since(contextStart), since(listsEnd), since(mipmapsStart),
                     since(firstThread), since(firstDlopen), chosenConfig.load());
        std::fclose(file);
    }
}

} // namespace

extern "C" {

void* dlopen(const char* file, int mode) {
    static const auto real = next<void* (*)(const char*, int)>("dlopen");
    const double start = nowMs();
    if (firstDlopen.load() == 0)
        firstDlopen = start;
    void* handle = real(file, mode);
    dlopens.add(start);
    return handle;
}

GLXFBConfig* glXGetFBConfigs(Display* display, int screen, int* count) {
    static const auto real = next<GLXFBConfig* (*)(Display*, int, int*)>("glXGetFBConfigs");
    const double start = nowMs();
    GLXFBConfig* result = real(display, screen, count);
    configs.add(start);
    if (configsEnd.load() == 0)
        configsEnd = nowMs();
    return result;
}

int glXGetFBConfigAttrib(Display* display, GLXFBConfig config, int attribute, int* value) {
    static const auto real =
        next<int (*)(Display*, GLXFBConfig, int, int*)>("glXGetFBConfigAttrib");
    const double start = nowMs();
    const int result = real(display, config, attribute, value);
    attribs.add(start);
    return result;
}

void* xcb_glx_get_fb_configs_reply(void* connection, unsigned cookie, void** error) {
    static const auto real =
        next<void* (*)(void*, unsigned, void**)>("xcb_glx_get_fb_configs_reply");
    const double start = nowMs();
    void* reply = real(connection, cookie, error);
    serverConfigs.add(start);
    return reply;
}

XImage* XGetImage(Display* display, Drawable drawable, int x, int y, unsigned width,
                  unsigned height, unsigned long planes, int format) {
    static const auto real =
        next<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int)>(
            "XGetImage");
    const double start = nowMs();
    XImage* image = real(display, drawable, x, y, width, height, planes, format);
    grabs.add(start);
    grabEnd = nowMs();
    return image;
}

Bool XShmGetImage(Display* display, Drawable drawable, XImage* image, int x, int y,
                  unsigned long planes) {
    static const auto real =
        next<Bool (*)(Display*, Drawable, XImage*, int, int, unsigned long)>("XShmGetImage");
    const double start = nowMs();
    const Bool got = real(display, drawable, image, x, y, planes);
    grabs.add(start);
    grabEnd = nowMs();
    return got;
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*run)(void*),
                   void* argument) {
    static const auto real =
        next<int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>(
            "pthread_create");
    if (firstThread.load() == 0)
        firstThread = nowMs();
    if (grabEnd.load() > 0 && mainThreadStart.load() == 0 && syscall(SYS_gettid) == getpid())
        mainThreadStart = nowMs();
    return real(thread, attributes, run, argument);
}

GLXWindow glXCreateWindow(Display* display, GLXFBConfig config, Window window,
                          const int* attributes) {
    static const auto real =
        next<GLXWindow (*)(Display*, GLXFBConfig, Window, const int*)>("glXCreateWindow");
    int id = 0;
    static const auto attribute =
        next<int (*)(Display*, GLXFBConfig, int, int*)>("glXGetFBConfigAttrib");
    attribute(display, config, GLX_FBCONFIG_ID, &id);
    chosenConfig = id;
    return real(display, config, window, attributes);
}

GLXContext glXCreateNewContext(Display* display, GLXFBConfig config, int type, GLXContext share,
                               Bool direct) {
    static const auto real =
        next<GLXContext (*)(Display*, GLXFBConfig, int, GLXContext, Bool)>("glXCreateNewContext");
    const double start = nowMs();
    if (contextStart.load() == 0)
        contextStart = start;
    GLXContext context = real(display, config, type, share, direct);
    contexts.add(start);
    return context;
}

Bool glXMakeContextCurrent(Display* display, GLXDrawable draw, GLXDrawable read,
                           GLXContext context) {
    static const auto real =
        next<Bool (*)(Display*, GLXDrawable, GLXDrawable, GLXContext)>("glXMakeContextCurrent");
    const double start = nowMs();
    const Bool made = real(display, draw, read, context);
    if (context != nullptr && !madeCurrent.exchange(true))
        contexts.add(start);
    return made;
}

void glNewList(GLuint list, GLenum mode) {
    static const auto real = next<void (*)(GLuint, GLenum)>("glNewList");
    listStart = nowMs();
    real(list, mode);
}

void glEndList() {
    static const auto real = next<void (*)()>("glEndList");
    real();
    lists.add(listStart);
    listsEnd = nowMs();
}

GLint gluBuild2DMipmaps(GLenum target, GLint components, GLint width, GLint height,
                        GLenum format, GLenum type, const void* data) {
    static const auto real =
        next<GLint (*)(GLenum, GLint, GLint, GLint, GLenum, GLenum, const void*)>(
            "gluBuild2DMipmaps");
    const double start = nowMs();
    if (mipmapsStart.load() == 0)
        mipmapsStart = start;
    const GLint result = real(target, components, width, height, format, type, data);
    mipmaps.add(start);
    return result;
}

void glClear(GLbitfield mask) {
    static const auto real = next<void (*)(GLbitfield)>("glClear");
    if (firstClear.load() == 0)
        firstClear = nowMs();
    real(mask);
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static const auto real = next<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
    const double start = nowMs();
    real(display, drawable);
    report(start, nowMs());
}

} // extern "C"
