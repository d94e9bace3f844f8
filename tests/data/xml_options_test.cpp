// SPDX-License-Identifier: MIT
// data/quorvane.xml against the command line: every command that XScreenSaver's settings can
// build from the file (each option at its low, high and default values, each menu entry) is one
// the saver accepts, and each option is one that --help lists; the effect menu offers the nine
// presets and the stored settings, a checkbox keeps the desktop's proportions, and the
// description reads as its peers' do.
#include "config/builtin_presets.h"
#include "platform/scrnsave/command_line.h"
#include "settings/settings_table.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the XML with a small regex scanner that flattens it into element records in document
// order; one helper turns these into whole command lines, another into the entries of one menu.
// The command lines then go two ways: through the saver's parser, called inside the test, and word
// by word against what the built binary prints for --help. Each test reads the file afresh, so
// they share no state and need no order. The scanner knows no nesting, so the first test pins the
// element names the others can interpret: a new kind of element fails there instead of going
// unchecked.
std::string configText() {
    return readFileBytes(QUORVANE_SOURCE_DIR "/data/quorvane.xml");
}

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
};

// A letter or underscore must follow "<" directly, so closing tags and the XML declaration yield
// no record. Attribute values must stand in double quotes: a tag with any other form does not
// match and is left out of the list.
std::vector<Element> elements(const std::string& xml) {
    std::vector<Element> found;
    const std::regex tag(R"re(<([A-Za-z_][-\w]*)((?:\s+[-\w]+="[^"]*")*)\s*/?>)re");
    const std::regex attribute(R"re(([-\w]+)="([^"]*)")re");
    for (std::sregex_iterator at(xml.begin(), xml.end(), tag), end; at != end; ++at) {
        Element element{(*at)[1], {}};
        // The copy needs a name of its own: the inner iterators point into the string they scan,
        // and a temporary would be gone before the loop's first round.
        const std::string attributes = (*at)[2];
        for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute); a != end; ++a)
            element.attributes[(*a)[1]] = (*a)[2];
        found.push_back(element);
    }
    return found;
}

// Splits at whitespace, with runs of it counting as one and empty text giving an empty list.
// Quotes have no meaning here, so a value with a blank in it would come out as two words.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string word; in >> word;)
        result.push_back(word);
    return result;
}

// Every argument list the settings app can give: the command's own arguments plus one option.
std::vector<std::vector<std::string>> commandsOfTheConfig(const std::string& xml) {
    // Options are gathered first and joined to the command after the scan, so the place of
    // <command> in the file does not matter. With the command "--root", a number whose arg is "--x
    // %", low 1, high 9 and default 5 gives "--root --x 1", "--root --x 9" and "--root --x 5".
    std::vector<std::string> command;
    std::vector<std::vector<std::string>> options;
    for (const Element& element : elements(xml)) {
        auto attribute = [&](const char* name) {
            auto it = element.attributes.find(name);
            return it == element.attributes.end() ? std::string() : it->second;
        };
        if (element.name == "command")
            command = words(attribute("arg"));
        if (element.name == "number") {
            for (const char* value : {"low", "high", "default"}) {
                std::string arg = attribute("arg");
                // Without a "%" the replace below throws std::out_of_range and ends the test; by
                // then this check has reported which arg it was.
                EXPECT_NE(arg.find('%'), std::string::npos) << arg;
                arg.replace(arg.find('%'), 1, attribute(value));
                options.push_back(words(arg));
            }
        }
        // Not tied to an element name, so booleans and menu options both land here. An empty or
        // absent attribute adds no command, as with the menu entry that keeps the stored setting.
        for (const char* kind : {"arg-set", "arg-unset"}) {
            if (!attribute(kind).empty())
                options.push_back(words(attribute(kind)));
        }
    }
    std::vector<std::vector<std::string>> commands;
    for (const std::vector<std::string>& option : options) {
        commands.push_back(command);
        commands.back().insert(commands.back().end(), option.begin(), option.end());
    }
    return commands;
}

TEST(ConfigFile, UsesOnlyElementsThisTestChecks) {
    const std::vector<std::string> known = {
        "screensaver",  "command", "number", "boolean", "xscreensaver-image",
        "_description", "hgroup",  "vgroup", "select",  "option"};
    for (const Element& element : elements(configText())) {
        bool isKnown = false;
        for (const std::string& name : known)
            isKnown = isKnown || element.name == name;
        EXPECT_TRUE(isKnown) << "<" << element.name << "> is not checked against the command line";
    }
}

TEST(ConfigFile, EveryCommandItBuildsIsAccepted) {
    const std::vector<std::vector<std::string>> commands = commandsOfTheConfig(configText());
    // 9 presets + 2 trails + 3 values of the delay + 3 of the frame cap + 1 for --fps = 18. The
    // bound also stops a file that yields no commands from passing through an empty loop.
    ASSERT_GE(commands.size(), 18u)
        << "the nine presets, the two trails, the delay, the frame cap and --fps";
    for (const std::vector<std::string>& command : commands) {
        std::vector<const char*> argv = {"quorvane"};
        std::string shown;
        // Must stay a reference: argv holds pointers into the strings of command, and a copy made
        // here would be destroyed before the parser reads them.
        for (const std::string& word : command) {
            argv.push_back(word.c_str());
            shown += " " + word;
        }
        const ScrnsaveParse parse =
            scrnsaveParseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_TRUE(parse.ok) << "quorvane" << shown << ": " << parse.error;
        EXPECT_TRUE(parse.command.run.root) << shown;
    }
}

TEST(ConfigFile, EveryOptionIsInTheHelp) {
    std::FILE* pipe = popen("'" QUORVANE_BINARY "' --help", "r");
    ASSERT_NE(pipe, nullptr);
    std::string help;
    char buffer[4096];
    // Reads to the end before pclose, since closing the pipe early could kill the program with
    // SIGPIPE and make its status non-zero.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        help.append(buffer, got);
    ASSERT_EQ(pclose(pipe), 0);
    for (const std::vector<std::string>& command : commandsOfTheConfig(configText())) {
        for (const std::string& word : command) {
            // An option stands in the help's option column, alone or with its "--no-" twin.
            if (word.rfind("--", 0) == 0) {
                // The three forms are an option alone, the first of a pair and the second of a
                // pair. The blank or comma after the word keeps "--fps" from being found in
                // "--fps-log".
                const bool listed = help.find("  " + word + " ") != std::string::npos ||
                                    help.find("  " + word + ", ") != std::string::npos ||
                                    help.find(", " + word + " ") != std::string::npos;
                EXPECT_TRUE(listed) << word;
            }
        }
    }
}

TEST(ConfigFile, TellsWhereTheFullDialogIs) {
    const std::string xml = configText();
    EXPECT_NE(xml.find("quorvane --configure"), std::string::npos);
    EXPECT_NE(xml.find("quorvane /c"), std::string::npos);
    const char* argv[] = {"quorvane", "--configure"};
    EXPECT_EQ(scrnsaveParseCommandLine(2, argv).command.mode, ScrnsaveMode::configure);
}

// The options of the <select id="id"> menu, in order: their arg-set, empty for none.
std::vector<std::string> menu(const std::string& xml, const std::string& id) {
    std::vector<std::string> options;
    // A select sets the flag anew, and any other element that is not an option clears it. The
    // closing tag leaves no record, so the flag may outlast the menu, but only until the next
    // element that is not an option.
    bool inside = false;
    for (const Element& element : elements(xml)) {
        if (element.name == "select")
            inside = element.attributes.count("id") && element.attributes.at("id") == id;
        else if (element.name != "option")
            inside = false;
        else if (inside)
            options.push_back(element.attributes.count("arg-set") ? element.attributes.at("arg-set")
                                                                  : "");
    }
    return options;
}

TEST(ConfigFile, TheEffectMenuOffersTheStoredSettingsFirstThenTheNinePresets) {
    const std::vector<std::string> options = menu(configText(), "preset");
    ASSERT_EQ(options.size(), 10u);
    EXPECT_EQ(options[0], "") << "the default runs what the settings file holds";
    std::vector<std::string> names;
    for (size_t i = 1; i < options.size(); ++i) {
        const std::vector<std::string> option = words(options[i]);
        ASSERT_EQ(option.size(), 2u) << options[i];
        EXPECT_EQ(option[0], "--preset");
        names.push_back(option[1]);
        // A result of 0 counts as an unknown preset; "Defaults" is let through by its name,
        // without asking for an id.
        EXPECT_TRUE(option[1] == "Defaults" || builtinPresetId(option[1]) != 0) << option[1];
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Defaults", "Explode1", "Explode2", "Explode3",
                                               "Explode4", "Wave1", "Wave2", "Wave3", "Wave4"}));
}

TEST(ConfigFile, TrailsAreStoredOnOrOff) {
    EXPECT_EQ(menu(configText(), "trails"),
              (std::vector<std::string>{"", "--trails", "--no-trails"}));
}

TEST(ConfigFile, KeepingTheDesktopsProportionsIsACheckboxForTheWindowsAspect) {
    bool found = false;
    for (const Element& element : elements(configText())) {
        if (element.name != "boolean" || element.attributes.count("id") == 0 ||
            element.attributes.at("id") != "aspect")
            continue;
        found = true;
        EXPECT_EQ(element.attributes.at("_label"), "Keep the desktop's proportions");
        EXPECT_EQ(element.attributes.at("arg-set"), "--aspect window");
        EXPECT_EQ(element.attributes.count("arg-unset"), 0u) << "unchecked is the default, 4:3";
    }
    EXPECT_TRUE(found);
}

// The settings app shows the description's first paragraph on its main page and takes the
// last one, "Written by ...; year.", for the credit line.
TEST(ConfigFile, DescriptionNamesTheDialogFirstAndTheAuthorsLast) {
    const std::string xml = configText();
    const size_t begin = xml.find("<_description>");
    const size_t end = xml.find("</_description>");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // "<_description>" is 14 characters long. With the tags found at 100 and 600, the text is the
    // 486 characters from 114 on. Both positions have to be checked first, as npos would spoil
    // this arithmetic.
    std::string text = xml.substr(begin + 14, end - begin - 14);
    // Drops the line break after the tag, so that a blank line at the start is not taken for the
    // end of the first paragraph.
    text = text.substr(text.find_first_not_of(" \n"));
    const std::string first = text.substr(0, text.find("\n\n"));
    EXPECT_NE(first.find("quorvane --configure"), std::string::npos) << first;
    // The credit needs a blank line before it and must fit on one line, with a single semicolon
    // ahead of a four-digit year; only whitespace may follow the full stop.
    const std::regex credit(R"re(\n\nWritten by [^;\n]+; \d{4}\.\s*$)re");
    EXPECT_TRUE(std::regex_search(text, credit)) << text;
}

// The text of the description's paragraphs, blanks and line ends between words made single.
std::vector<std::string> descriptionParagraphs(const std::string& xml) {
    const size_t begin = xml.find("<_description>") + std::string("<_description>").size();
    const std::string text = xml.substr(begin, xml.find("</_description>") - begin);
    std::vector<std::string> paragraphs;
    std::string paragraph;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> lineWords = words(line);
        if (lineWords.empty() && !paragraph.empty()) {
            paragraphs.push_back(paragraph);
            paragraph.clear();
        }
        for (const std::string& word : lineWords)
            paragraph += (paragraph.empty() ? "" : " ") + word;
    }
    if (!paragraph.empty())
        paragraphs.push_back(paragraph);
    return paragraphs;
}

// xscreensaver-settings shows the first paragraph on one line under its preview: no longer than
// glslideshow's (102 characters), it keeps the window as narrow as with XScreenSaver's own hacks.
// It says, where a user sees the program's own picture, what shows the desktop.
TEST(ConfigFile, TheFirstParagraphIsOneShortLineNamingGrabDesktopImages) {
    const std::vector<std::string> paragraphs = descriptionParagraphs(configText());
    ASSERT_GE(paragraphs.size(), 2u);
    EXPECT_LE(paragraphs.front().size(), 100u) << paragraphs.front();
    EXPECT_NE(paragraphs.front().find("Grab Desktop Images"), std::string::npos);
    EXPECT_NE(paragraphs[1].find("Grab Desktop Images"), std::string::npos);
}

// The settings that shape the picture most are there, each given as the run's option of its own
// name; a number left at its default is left out of the command by XScreenSaver, so its default
// is the setting's, and the run then shows what the settings file holds.
TEST(ConfigFile, TheGridTheAmplitudeAndTheCameraAreOptionsOfTheirOwnName) {
    auto defaultOf = [](const std::string& field) {
        for (const SettingField& setting : settingFields) {
            if (field == setting.name)
                return std::to_string(static_cast<long>(setting.defaultValue));
        }
        return std::string("none");
    };
    const std::map<std::string, std::string> numbers = {
        {"--x-div %", defaultOf("x_div")},
        {"--y-div %", defaultOf("y_div")},
        {"--xy-amplitude %", defaultOf("xyAmplitude")}};
    std::map<std::string, std::string> found;
    for (const Element& element : elements(configText())) {
        if (element.name == "number" && numbers.count(element.attributes.at("arg")))
            found[element.attributes.at("arg")] = element.attributes.at("default");
    }
    EXPECT_EQ(found, numbers);
    EXPECT_EQ(menu(configText(), "movement"),
              (std::vector<std::string>{"", "--movement", "--no-movement"}));
}

} // namespace
