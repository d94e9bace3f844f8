// SPDX-License-Identifier: MIT
// The floor: the least a GLX program can do to show what the saver shows, to measure the saver
// against on the same machine. It opens the display, takes a double-buffered RGBA window config
// with a depth buffer, maps a full-screen window and then, by kind:
//
//   gl_floor clear            clears and swaps once, and exits
//   gl_floor quad-once        draws one full-screen lit quad with a 512 x 256 texture, swaps, exits
//   gl_floor quad             draws that quad every frame
//   gl_floor grid COLSxROWS   draws a COLS x ROWS grid of lit, textured quads every frame, in one
//                             call, like the wave mesh
//
// The light, material and fixed state are the saver's: one white point light at the eye, a shiny
// material following the current colour, depth test, back-face culling, normalised normals and a
// mipmapped texture. Frames run until the process is ended (the swap counter ends it) or until
// --frames N.
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int TextureWidth = 512;
constexpr int TextureHeight = 256;
constexpr GLfloat LightPosition[] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr GLfloat LightAmbient[] = {0.1f, 0.1f, 0.1f, 1.0f};
constexpr GLfloat LightWhite[] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat MaterialShininess[] = {50.0f};
constexpr GLfloat MaterialEmission[] = {0.0f, 0.0f, 0.0f, 1.0f};

enum class Kind { clear, quadOnce, quad, grid };

struct Options {
    Kind kind = Kind::clear;
    int columns = 0;
    int rows = 0;
    long frames = 0; // 0: until ended
};

bool parse(int argc, char** argv, Options* options) {
    if (argc < 2)
        return false;
    const std::string kind = argv[1];
    int next = 2;
    if (kind == "clear") {
        options->kind = Kind::clear;
    } else if (kind == "quad-once") {
        options->kind = Kind::quadOnce;
    } else if (kind == "quad") {
        options->kind = Kind::quad;
    } else if (kind == "grid" && argc > 2 &&
               std::sscanf(argv[2], "%dx%d", &options->columns, &options->rows) == 2 &&
               options->columns > 0 && options->rows > 0) {
        options->kind = Kind::grid;
        next = 3;
    } else {
        return false;
    }
    for (; next < argc; ++next) {
        if (std::strcmp(argv[next], "--frames") == 0 && next + 1 < argc)
            options->frames = std::strtol(argv[++next], nullptr, 10);
        else
            return false;
    }
    return true;
}

GLXFBConfig chooseConfig(Display* display) {
    const int attributes[] = {GLX_X_RENDERABLE,
                              True,
                              GLX_DRAWABLE_TYPE,
                              GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_DOUBLEBUFFER,
                              True,
                              GLX_RED_SIZE,
                              8,
                              GLX_GREEN_SIZE,
                              8,
                              GLX_BLUE_SIZE,
                              8,
                              GLX_DEPTH_SIZE,
                              16,
                              None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (configs == nullptr || count == 0)
        return nullptr;
    GLXFBConfig config = configs[0];
    XFree(configs);
    return config;
}

// A smooth pattern, so that the texture's sampling costs what a desktop picture's does.
void loadTexture() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(TextureWidth) * TextureHeight * 3);
    for (int y = 0; y < TextureHeight; ++y)
        for (int x = 0; x < TextureWidth; ++x) {
            std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * TextureWidth + x) * 3];
            pixel[0] = static_cast<std::uint8_t>(x / 2);
            pixel[1] = static_cast<std::uint8_t>(y);
            pixel[2] = static_cast<std::uint8_t>((x + y) / 3);
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, TextureWidth, TextureHeight, GL_BGR_EXT, GL_UNSIGNED_BYTE,
                      pixels.data());
}

void setSceneState(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glShadeModel(GL_SMOOTH);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_TEXTURE_2D);
    glLightfv(GL_LIGHT0, GL_POSITION, LightPosition);
    glLightfv(GL_LIGHT0, GL_AMBIENT, LightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, LightWhite);
    glLightfv(GL_LIGHT0, GL_SPECULAR, LightWhite);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, LightWhite);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, MaterialShininess);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, MaterialEmission);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glColor3f(1.0f, 1.0f, 1.0f);
    loadTexture();
}

// The grid's corners, normals and texture coordinates, four per quad, drawn by one call.
struct Grid {
    std::vector<GLfloat> positions;
    std::vector<GLfloat> normals;
    std::vector<GLfloat> texCoords;
    GLsizei vertices = 0;
};

Grid makeGrid(int columns, int rows, int width, int height) {
    Grid grid;
    const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            for (const auto& corner : corners) {
                const float u = static_cast<float>(i + corner[0]) / static_cast<float>(columns);
                const float v = static_cast<float>(j + corner[1]) / static_cast<float>(rows);
                grid.positions.insert(grid.positions.end(), {u * static_cast<float>(width),
                                                             v * static_cast<float>(height), 0.0f});
                grid.normals.insert(grid.normals.end(), {0.0f, 0.0f, 1.0f});
                grid.texCoords.insert(grid.texCoords.end(), {u, v});
            }
    grid.vertices = static_cast<GLsizei>(grid.positions.size() / 3);
    return grid;
}

void drawGrid(const Grid& grid) {
    glDrawArrays(GL_QUADS, 0, grid.vertices);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: gl_floor clear | quad-once | quad | grid COLSxROWS  [--frames N]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "gl_floor: cannot open the display\n");
        return 1;
    }
    GLXFBConfig config = chooseConfig(display);
    XVisualInfo* visual = config != nullptr ? glXGetVisualFromFBConfig(display, config) : nullptr;
    if (visual == nullptr) {
        std::fprintf(stderr, "gl_floor: no double-buffered RGBA window config\n");
        return 1;
    }
    const Window root = RootWindow(display, visual->screen);
    const int width = DisplayWidth(display, visual->screen);
    const int height = DisplayHeight(display, visual->screen);
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    attributes.override_redirect = True;
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    const Window window =
        XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, visual->depth, InputOutput, visual->visual,
                      CWColormap | CWOverrideRedirect | CWBackPixel | CWBorderPixel, &attributes);
    XMapWindow(display, window);
    const GLXWindow drawable = glXCreateWindow(display, config, window, nullptr);
    GLXContext context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    glXMakeContextCurrent(display, drawable, drawable, context);

    if (options.kind == Kind::clear) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glXSwapBuffers(display, drawable);
        return 0;
    }
    setSceneState(width, height);
    const int columns = options.kind == Kind::grid ? options.columns : 1;
    const int rows = options.kind == Kind::grid ? options.rows : 1;
    const Grid grid = makeGrid(columns, rows, width, height);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, grid.positions.data());
    glNormalPointer(GL_FLOAT, 0, grid.normals.data());
    glTexCoordPointer(2, GL_FLOAT, 0, grid.texCoords.data());
    const bool once = options.kind == Kind::quadOnce;
    for (long frame = 0; once ? frame < 1 : options.frames == 0 || frame < options.frames;
         ++frame) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawGrid(grid);
        glXSwapBuffers(display, drawable);
    }
    return 0;
}
