// SPDX-License-Identifier: MIT
// Reads the command line into a ScrnsaveCommand. Long options come from one table; anything that
// is not one of them is read as a screen-saver letter.
#include "platform/scrnsave/command_line.h"

#include "platform/posix/quoted_text.h"
#include "platform/scrnsave/setting_options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

constexpr unsigned long kMaxWindowId = 0xFFFFFFFFUL;
constexpr unsigned long kMaxFrameLimit = 1000000000UL;
constexpr unsigned long kMaxSeed = 0xFFFFFFFFUL;

// A whole number from 0 to maximum, in decimal.
bool scrnsaveParseAmount(const char* text, unsigned long maximum, unsigned long* amount) {
    if (text == nullptr || !std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > maximum)
        return false;
    *amount = value;
    return true;
}

// A whole number from 1 to maximum, in decimal.
bool scrnsaveParseCount(const char* text, unsigned long maximum, unsigned long* count) {
    unsigned long value = 0;
    if (!scrnsaveParseAmount(text, maximum, &value) || value == 0)
        return false;
    *count = value;
    return true;
}

bool applyWindowId(ScrnsaveCommand& command, const char* value, std::string& error) {
    if (!scrnsaveParseWindowId(value, &command.run.hostWindowId)) {
        error = std::string("--window-id needs an X window id, not ") + posixQuoted(value);
        return false;
    }
    return true;
}

bool applyRoot(ScrnsaveCommand& command, const char*, std::string&) {
    command.run.root = true;
    return true;
}

bool applySpan(ScrnsaveCommand& command, const char*, std::string&) {
    command.run.span = true;
    return true;
}

bool applyFrames(ScrnsaveCommand& command, const char* value, std::string& error) {
    if (!scrnsaveParseCount(value, kMaxFrameLimit, &command.run.frameLimit)) {
        error = std::string("--frames needs a whole number from 1, not ") + posixQuoted(value);
        return false;
    }
    command.runOptionGiven = true;
    return true;
}

bool applySeed(ScrnsaveCommand& command, const char* value, std::string& error) {
    unsigned long seed = 0;
    if (!scrnsaveParseAmount(value, kMaxSeed, &seed)) {
        error = std::string("--seed needs a whole number from 0 to ") + std::to_string(kMaxSeed) +
                ", not " + posixQuoted(value);
        return false;
    }
    command.run.seeded = true;
    command.run.seed = static_cast<std::uint32_t>(seed);
    command.runOptionGiven = true;
    return true;
}

bool applyScreenshot(ScrnsaveCommand& command, const char* value, std::string& error) {
    if (*value == '\0') {
        error = "--screenshot needs a file name";
        return false;
    }
    command.run.screenshotPath = value;
    command.runOptionGiven = true;
    return true;
}

bool applyY4m(ScrnsaveCommand& command, const char* value, std::string& error) {
    if (*value == '\0') {
        error = "--y4m needs a file name, or - for standard output";
        return false;
    }
    command.run.y4mPath = value;
    command.runOptionGiven = true;
    return true;
}

bool applyDesktop(ScrnsaveCommand& command, const char* value, std::string& error) {
    if (*value == '\0') {
        error = "--desktop needs a file name";
        return false;
    }
    command.run.desktopPath = value;
    command.runOptionGiven = true;
    return true;
}

bool applyDelay(ScrnsaveCommand& command, const char* value, std::string& error) {
    if (!scrnsaveParseAmount(value, runMaxDelayMicroseconds,
                             &command.run.pacing.delayMicroseconds)) {
        error = std::string("--delay needs microseconds from 0 to ") +
                std::to_string(runMaxDelayMicroseconds) + ", not " + posixQuoted(value);
        return false;
    }
    command.run.pacingGiven = true;
    command.runOptionGiven = true;
    return true;
}

bool applyMaxFps(ScrnsaveCommand& command, const char* value, std::string& error) {
    if (!scrnsaveParseAmount(value, runMaxFramesPerSecond,
                             &command.run.pacing.maxFramesPerSecond)) {
        error = std::string("--max-fps needs a whole number from 0 (no cap) to ") +
                std::to_string(runMaxFramesPerSecond) + ", not " + posixQuoted(value);
        return false;
    }
    command.run.pacingGiven = true;
    command.runOptionGiven = true;
    return true;
}

bool applyFps(ScrnsaveCommand& command, const char*, std::string&) {
    command.run.pacing.showFramesPerSecond = true;
    command.runOptionGiven = true;
    return true;
}

bool applyFpsLog(ScrnsaveCommand& command, const char*, std::string&) {
    command.run.pacing.logFramesPerSecond = true;
    command.runOptionGiven = true;
    return true;
}

bool applyUnpaced(ScrnsaveCommand& command, const char*, std::string&) {
    command.run.pacing.unpaced = true;
    command.run.pacingGiven = true;
    command.runOptionGiven = true;
    return true;
}

bool applyDaemonize(ScrnsaveCommand& command, const char*, std::string&) {
    command.run.daemonize = true;
    command.runOptionGiven = true;
    return true;
}

bool applyAspect(ScrnsaveCommand& command, const char* value, std::string& error) {
    if (std::strcmp(value, "4:3") != 0 && std::strcmp(value, "window") != 0) {
        error = std::string("--aspect needs 4:3 or window, not ") + posixQuoted(value);
        return false;
    }
    command.run.windowAspect = std::strcmp(value, "window") == 0;
    command.runOptionGiven = true;
    return true;
}

// The X protocol's largest window side and offset.
constexpr unsigned long kMaxGeometryValue = 32767;

// Reads digits at text into value, from 0 to kMaxGeometryValue; text is moved past them.
bool readGeometryNumber(const char*& text, int* value) {
    if (!std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    unsigned long number = 0;
    while (std::isdigit(static_cast<unsigned char>(*text))) {
        number = number * 10 + static_cast<unsigned long>(*text - '0');
        if (number > kMaxGeometryValue)
            return false;
        ++text;
    }
    *value = static_cast<int>(number);
    return true;
}

// An offset of an X geometry: '+' or '-', then digits; fromEnd for '-'.
bool readGeometryOffset(const char*& text, int* offset, bool* fromEnd) {
    if (*text != '+' && *text != '-')
        return false;
    *fromEnd = *text == '-';
    ++text;
    return readGeometryNumber(text, offset);
}

// [=]WxH[{+-}X{+-}Y], as X's geometry strings give a window's size and place.
bool scrnsaveParseGeometry(const char* text, RunGeometry* geometry) {
    RunGeometry parsed;
    if (*text == '=')
        ++text;
    if (!readGeometryNumber(text, &parsed.width) || (*text != 'x' && *text != 'X'))
        return false;
    ++text;
    if (!readGeometryNumber(text, &parsed.height) || parsed.width == 0 || parsed.height == 0)
        return false;
    if (*text != '\0') {
        if (!readGeometryOffset(text, &parsed.x, &parsed.fromRight) ||
            !readGeometryOffset(text, &parsed.y, &parsed.fromBottom) || *text != '\0')
            return false;
        parsed.placed = true;
    }
    *geometry = parsed;
    return true;
}

bool applyGeometry(ScrnsaveCommand& command, const char* value, std::string& error) {
    if (!scrnsaveParseGeometry(value, &command.run.geometry)) {
        error = "--geometry needs WIDTHxHEIGHT and perhaps +X+Y (sides from 1, offsets from 0, "
                "up to " +
                std::to_string(kMaxGeometryValue) + "), not " + posixQuoted(value);
        return false;
    }
    command.runOptionGiven = true;
    return true;
}

// XScreenSaver's hacks make a colormap of their own for their window on -install. The drawing
// always has one already, made for the visual of its pixel format.
bool applyInstall(ScrnsaveCommand& command, const char*, std::string&) {
    command.runOptionGiven = true;
    return true;
}

// The visual names of XScreenSaver's -visual.
constexpr const char* kVisualNames[] = {"default",    "best",        "gl",         "color",
                                        "mono",       "monochrome",  "gray",       "grey",
                                        "staticgray", "staticcolor", "truecolor",  "grayscale",
                                        "greyscale",  "pseudocolor", "directcolor"};

bool isVisualName(const char* value) {
    for (const char* name : kVisualNames) {
        if (strcasecmp(value, name) == 0)
            return true;
    }
    unsigned long id = 0;
    return scrnsaveParseWindowId(value, &id);
}

// A hack's -visual picks the visual of its window; the drawing keeps the visual of the pixel
// format that the run chooses, as a hack that is handed a window keeps that window's.
bool applyVisual(ScrnsaveCommand& command, const char* value, std::string& error) {
    if (!isVisualName(value)) {
        error = "--visual needs default, best, gl, color, mono, gray, truecolor, directcolor, "
                "pseudocolor, staticcolor, staticgray, grayscale or a visual id, not " +
                posixQuoted(value);
        return false;
    }
    command.runOptionGiven = true;
    return true;
}

// --help and --version win over the other modes, whatever their order.
bool printsAndExits(const ScrnsaveCommand& command) {
    return command.mode == ScrnsaveMode::help || command.mode == ScrnsaveMode::version;
}

bool applyWindow(ScrnsaveCommand& command, const char*, std::string& error) {
    if (command.modeGiven) {
        error = "more than one of /s, /p, /l, /c, /a and --window: " + posixQuoted("--window");
        return false;
    }
    command.modeGiven = true;
    if (!printsAndExits(command))
        command.mode = ScrnsaveMode::windowed;
    return true;
}

bool applyConfigure(ScrnsaveCommand& command, const char*, std::string&) {
    command.modeGiven = true;
    if (!printsAndExits(command))
        command.mode = ScrnsaveMode::configure;
    return true;
}

bool applyRegister(ScrnsaveCommand& command, const char*, std::string&) {
    if (!printsAndExits(command))
        command.mode = ScrnsaveMode::registerXScreenSaver;
    return true;
}

bool applyUnregister(ScrnsaveCommand& command, const char*, std::string&) {
    if (!printsAndExits(command))
        command.mode = ScrnsaveMode::unregisterXScreenSaver;
    return true;
}

bool applyHelp(ScrnsaveCommand& command, const char*, std::string&) {
    command.mode = ScrnsaveMode::help;
    return true;
}

bool applyVersion(ScrnsaveCommand& command, const char*, std::string&) {
    if (command.mode != ScrnsaveMode::help)
        command.mode = ScrnsaveMode::version;
    return true;
}

const ScrnsaveOption scrnsaveOptions[] = {
    {"window-id", "ID", "draw into the X window ID (decimal or 0x hex); wins over the rest",
     applyWindowId},
    {"root", nullptr,
     "draw into $XSCREENSAVER_WINDOW, else a virtual root, else a full-screen window", applyRoot},
    {"span", nullptr, "on X11, one full-screen window over every monitor instead of one each",
     applySpan},
    {"frames", "N", "end the run after N frames, as if a key had been pressed", applyFrames},
    {"screenshot", "FILE.png", "write the last frame drawn before the run ends to FILE.png",
     applyScreenshot},
    {"y4m", "FILE", "write every frame to FILE (- for stdout) as a YUV4MPEG2 video, 60 a second",
     applyY4m},
    {"desktop", "FILE",
     "take the desktop's picture from FILE (PNG or JPEG, stretched to the screen) instead of "
     "the screen",
     applyDesktop},
    {"seed", "N", "start the run's random numbers from N instead of the time, for a run to repeat",
     applySeed},
    {"delay", "USEC", "sleep USEC microseconds after each frame", applyDelay},
    {"max-fps", "N", "draw at most N frames a second (0: no cap)", applyMaxFps},
    {"unpaced", nullptr, "frames back to back, not at the display's pace", applyUnpaced},
    {"daemonize", nullptr, "return once the saver shows, and leave it running", applyDaemonize},
    {"window", nullptr,
     "run in a window of its own; Esc, q or closing the window ends it (also any run option "
     "without a mode)",
     applyWindow},
    {"fps", nullptr, "show the frame rate in a corner", applyFps},
    {"fps-log", nullptr, "print the frame rate to stderr once a second, for measurements",
     applyFpsLog},
    {"geometry", "WxH[+X+Y]",
     "the size (at most the screen's) and the place of a window of its own, as X geometry gives "
     "them; -X, -Y count from the right and bottom; headless, the drawing's size (1920x1080 "
     "without it)",
     applyGeometry},
    {"install", nullptr,
     "accepted as XScreenSaver's hacks take it: the drawing always has a colormap of its own",
     applyInstall},
    {"visual", "NAME",
     "accepted as XScreenSaver's hacks take it (default, best, truecolor, an id, ...): the "
     "drawing keeps the visual of the pixel format the run chooses",
     applyVisual},
    {"aspect", "4:3|window",
     "the picture's proportions: 4:3 stretched to the window (the default), or the window's own, "
     "which keeps the desktop's",
     applyAspect},
    {"configure", nullptr, "open the configuration dialog, as /c does", applyConfigure},
    {"register-xscreensaver", nullptr, "add quorvane to the programs: list of ~/.xscreensaver",
     applyRegister},
    {"unregister-xscreensaver", nullptr,
     "remove every entry that runs quorvane from the programs: list of ~/.xscreensaver",
     applyUnregister},
    {"help", nullptr, "print this help and exit", applyHelp},
    {"version", nullptr, "print the version and exit", applyVersion},
};

// Options that also go by one letter after a single dash.
struct ShortOption {
    const char* letter;
    const char* name;
};
constexpr ShortOption kShortOptions[] = {{"h", "help"}, {"f", "daemonize"}};

const ScrnsaveOption* findOption(const std::string& name) {
    for (const ScrnsaveOption& option : scrnsaveOptions) {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

struct ArgumentCursor {
    int argc;
    const char* const* argv;
    int next;
    const char* take() { return next < argc ? argv[next++] : nullptr; }
    const char* peek() const { return next < argc ? argv[next] : nullptr; }
};

// The option's name without its dashes and any "=value", a short name turned into its long one.
std::string longOptionName(const char* nameStart, const char* equals) {
    const std::string name = equals != nullptr ? std::string(nameStart, equals) : nameStart;
    for (const ShortOption& option : kShortOptions) {
        if (name == option.letter)
            return option.name;
    }
    return name;
}

// A setting's option or --preset: 1 when read into the command, 0 when argument names none.
int readSettingOption(const std::string& name, const char* equals, ArgumentCursor& cursor,
                      ScrnsaveParse& parse) {
    const int values = scrnsaveSettingOptionValues(name);
    if (values < 0)
        return 0;
    const char* value = nullptr;
    RunSetting setting;
    if (values > 0) {
        value = equals != nullptr ? equals + 1 : cursor.take();
        if (value == nullptr) {
            parse.error = "--" + name + " needs a value";
            return -1;
        }
    } else if (equals != nullptr) {
        parse.error = "--" + name + " takes no value";
        return -1;
    }
    if (!scrnsaveReadSettingOption(name, value, &setting, &parse.error))
        return -1;
    parse.command.run.settings.push_back(setting);
    parse.command.runOptionGiven = true;
    return 1;
}

// Returns 1 when argument was a long option of the table or a setting's option (applied), 0
// when it is none, -1 on an error.
int readLongOption(const char* argument, ArgumentCursor& cursor, ScrnsaveParse& parse) {
    if (argument[0] != '-')
        return 0;
    const char* nameStart = argument + (argument[1] == '-' ? 2 : 1);
    const char* equals = std::strchr(nameStart, '=');
    const std::string name = longOptionName(nameStart, equals);
    const ScrnsaveOption* option = findOption(name);
    if (option == nullptr)
        return readSettingOption(name, equals, cursor, parse);
    const char* value = nullptr;
    if (option->valueName != nullptr) {
        value = equals != nullptr ? equals + 1 : cursor.take();
        if (value == nullptr) {
            parse.error = "--" + name + " needs " + option->valueName;
            return -1;
        }
    } else if (equals != nullptr) {
        parse.error = "--" + name + " takes no value";
        return -1;
    }
    return option->apply(parse.command, value, parse.error) ? 1 : -1;
}

bool readLetter(const char* argument, ArgumentCursor& cursor, ScrnsaveParse& parse) {
    const char* text = argument;
    while (*text == ' ' || *text == '\t' || *text == '-' || *text == '/')
        ++text;
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
    const char* rest = *text != '\0' ? text + 1 : text;
    ScrnsaveCommand& command = parse.command;
    const std::string unknown = std::string("unknown argument ") + posixQuoted(argument);
    if (letter == '\0' || std::strchr("splca", letter) == nullptr) {
        parse.error = unknown;
        return false;
    }
    if (command.modeGiven) {
        parse.error = "more than one of /s, /p, /l, /c, /a and --window: " + posixQuoted(argument);
        return false;
    }
    command.modeGiven = true;
    while (*rest == ' ' || *rest == ':')
        ++rest;
    switch (letter) {
    case 's':
        command.mode = ScrnsaveMode::fullScreen;
        if (*rest != '\0')
            parse.error = unknown;
        return *rest == '\0';
    case 'p':
    case 'l': {
        command.mode = ScrnsaveMode::preview;
        const char* id = *rest != '\0' ? rest : cursor.take();
        if (id == nullptr || !scrnsaveParseWindowId(id, &command.windowId)) {
            parse.error = std::string("/") + letter + " needs the X window id of the preview";
            return false;
        }
        return true;
    }
    case 'c':
        command.mode = ScrnsaveMode::configure;
        if (*rest != '\0' && !scrnsaveParseWindowId(rest, &command.windowId)) {
            parse.error = unknown;
            return false;
        }
        return true;
    default: {
        // The window id that may follow is read and not used.
        command.mode = ScrnsaveMode::passwordChange;
        unsigned long ignored = 0;
        if (*rest != '\0') {
            if (!scrnsaveParseWindowId(rest, &ignored))
                parse.error = unknown;
            return parse.error.empty();
        }
        if (cursor.peek() != nullptr && scrnsaveParseWindowId(cursor.peek(), &ignored))
            cursor.take();
        return true;
    }
    }
}

// What a shell completes after an option, from the name --help gives its value: a file for a
// name with FILE in it, the alternatives of "A|B", nothing for the others.
OptionValueKind valueKind(const std::string& valueName, std::vector<std::string>* choices) {
    if (valueName.find("FILE") != std::string::npos)
        return OptionValueKind::file;
    if (valueName.find('|') == std::string::npos)
        return OptionValueKind::word;
    std::size_t start = 0;
    for (std::size_t bar; (bar = valueName.find('|', start)) != std::string::npos; start = bar + 1)
        choices->push_back(valueName.substr(start, bar - start));
    choices->push_back(valueName.substr(start));
    return OptionValueKind::choice;
}

} // namespace

bool scrnsaveParseWindowId(const char* text, unsigned long* windowId) {
    if (text == nullptr)
        return false;
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    if (!std::isxdigit(static_cast<unsigned char>(*digits)))
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(digits, &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || value == 0 || value > kMaxWindowId)
        return false;
    *windowId = value;
    return true;
}

ScrnsaveParse scrnsaveParseCommandLine(int argc, const char* const* argv) {
    ScrnsaveParse parse;
    ArgumentCursor cursor{argc, argv, 1};
    while (const char* argument = cursor.take()) {
        const int option = readLongOption(argument, cursor, parse);
        if (option < 0)
            return parse;
        if (option == 0 && !readLetter(argument, cursor, parse))
            return parse;
    }
    ScrnsaveCommand& command = parse.command;
    if (!command.modeGiven && command.runOptionGiven && command.mode == ScrnsaveMode::configure &&
        command.run.hostWindowId == 0 && !command.run.root)
        command.mode = ScrnsaveMode::windowed;
    command.run.windowed = command.mode == ScrnsaveMode::windowed;
    // A window handed over belongs to the program that waits for the run.
    if (command.run.daemonize && (command.run.hostWindowId != 0 || command.run.root ||
                                  command.mode == ScrnsaveMode::preview)) {
        parse.error = "-f (--daemonize) needs a window of the saver's own (/s or --window), not "
                      "one handed over";
        return parse;
    }
    parse.ok = true;
    return parse;
}

std::vector<ScrnsaveOptionRow> scrnsaveOptionRows() {
    std::vector<ScrnsaveOptionRow> rows;
    for (const ScrnsaveOption& option : scrnsaveOptions) {
        ScrnsaveOptionRow row;
        for (const ShortOption& alias : kShortOptions) {
            if (std::strcmp(alias.name, option.name) == 0)
                row.spellings.push_back(std::string("-") + alias.letter);
        }
        row.spellings.push_back(std::string("--") + option.name);
        row.help = option.help;
        if (option.valueName != nullptr) {
            row.valueName = option.valueName;
            row.valueKind = valueKind(row.valueName, &row.choices);
        }
        rows.push_back(row);
    }
    return rows;
}
