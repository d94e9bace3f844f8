// SPDX-License-Identifier: MIT
// The shell completions that the build writes: Bash, zsh and fish load them without a word on
// stderr, complete "--preset W" to the four wave presets, and offer every option that the
// programs' --help names, so that an option added to the one is never missing from the other.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::string completions = QUORVANE_COMPLETIONS_DIR;
const std::string configurationBinary = QUORVANE_CONFIGURATION_BINARY;

struct CommandResult {
    int status = -1;
    std::string output; // stdout and stderr
};

CommandResult run(const std::string& command) {
    CommandResult result;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, got);
    result.status = pclose(pipe);
    return result;
}

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::set<std::string> lines(const std::string& text, const std::string& prefix = "") {
    std::set<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size())
            found.insert(line.substr(prefix.size()));
    }
    return found;
}

// What Bash's completion of program offers for the words, the last one being completed.
CommandResult bashCompletes(const std::string& program, const std::string& words) {
    const std::string function = program == "quorvane" ? "_quorvane" : "_quorvane_config";
    const std::string script = "source " + quoted(completions + "/bash/" + program) +
                               " && COMP_WORDS=(" + words +
                               ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && " + function +
                               " && printf '%s\\n' \"${COMPREPLY[@]}\"";
    return run("bash --norc --noprofile -c " + quoted(script));
}

// What fish offers for line, a word to a line (fish gives each its description after a tab).
std::set<std::string> fishCompletes(const std::string& program, const std::string& line) {
    const std::string script = "source " + quoted(completions + "/fish/" + program + ".fish") +
                               "; complete -C " + quoted(line);
    std::set<std::string> words;
    for (const std::string& offered : lines(run("fish --no-config -c " + quoted(script)).output))
        words.insert(offered.substr(0, offered.find('\t')));
    return words;
}

// What zsh's completion system offers for line typed at an interactive prompt.
CommandResult zshCompletes(const std::string& line) {
    return run("timeout 60 zsh -f " +
               quoted(QUORVANE_SOURCE_DIR "/tests/data/zsh_completions.zsh") + " " +
               quoted(completions + "/zsh") + " " + quoted(line));
}

// The options in the first column of a program's --help: "-h, --help" gives both, "/c[:ID],
// --configure" the second.
std::set<std::string> helpOptions(const std::string& binary) {
    const CommandResult help = run(quoted(binary) + " --help");
    EXPECT_EQ(help.status, 0) << help.output;
    const std::regex option(R"((?:^|, )(--?[a-z][-a-z0-9]*))");
    std::set<std::string> options;
    std::istringstream in(help.output);
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ')
            continue;
        const std::string left = line.substr(2, line.find("  ", 2) - 2);
        for (std::sregex_iterator at(left.begin(), left.end(), option), end; at != end; ++at)
            options.insert((*at)[1].str());
    }
    return options;
}

const std::set<std::string> kWavePresets = {"Wave1", "Wave2", "Wave3", "Wave4"};

TEST(ShellCompletions, BashLoadsThemAndCompletesTheWavePresets) {
    for (const char* program : {"quorvane", "quorvane-config"}) {
        SCOPED_TRACE(program);
        const CommandResult loaded =
            run("bash --norc --noprofile -c " +
                quoted("source " + quoted(completions + "/bash/" + program) + " && complete -p " +
                       program));
        EXPECT_EQ(loaded.status, 0) << loaded.output;
        EXPECT_EQ(loaded.output.rfind("complete -F ", 0), 0u) << loaded.output;
        EXPECT_EQ(lines(loaded.output).size(), 1u) << loaded.output;
    }
    const CommandResult presets = bashCompletes("quorvane", "quorvane --preset W");
    EXPECT_EQ(presets.status, 0) << presets.output;
    EXPECT_EQ(lines(presets.output), kWavePresets) << presets.output;
}

TEST(ShellCompletions, FishLoadsThemAndCompletesTheWavePresets) {
    for (const char* program : {"quorvane", "quorvane-config"}) {
        const CommandResult loaded =
            run("fish --no-config -c " +
                quoted("source " + quoted(completions + "/fish/" + program + ".fish")));
        EXPECT_EQ(loaded.status, 0) << program << ": " << loaded.output;
        EXPECT_EQ(loaded.output, "") << program;
    }
    EXPECT_EQ(fishCompletes("quorvane", "quorvane --preset W"), kWavePresets);
}

TEST(ShellCompletions, ZshLoadsThemAndCompletesTheWavePresets) {
    const CommandResult syntax = run("zsh -n " + quoted(completions + "/zsh/_quorvane"));
    EXPECT_EQ(syntax.status, 0) << syntax.output;
    const CommandResult presets = zshCompletes("quorvane --preset W");
    ASSERT_EQ(presets.status, 0) << presets.output;
    EXPECT_EQ(lines(presets.output, "<hit>"), kWavePresets) << presets.output;
    for (const std::string& said : lines(presets.output, "<said>")) {
        EXPECT_EQ(said.find("_quorvane:"), std::string::npos) << said;
        EXPECT_EQ(said.find("_arguments:"), std::string::npos) << said;
    }
}

// Every option that --help shows is offered by each shell, for both programs.
TEST(ShellCompletions, EveryOptionOfTheHelpIsCompleted) {
    const std::pair<std::string, std::string> programs[] = {
        {"quorvane", QUORVANE_BINARY}, {"quorvane-config", configurationBinary}};
    for (const auto& [program, binary] : programs) {
        SCOPED_TRACE(program);
        const std::set<std::string> options = helpOptions(binary);
        ASSERT_GE(options.size(), 4u);
        const CommandResult bashLong = bashCompletes(program, program + " -");
        const std::set<std::string> bash = lines(bashLong.output);
        const std::set<std::string> fish = fishCompletes(program, program + " -");
        const CommandResult zshRun = zshCompletes(program + " -");
        const std::set<std::string> zsh = lines(zshRun.output, "<hit>");
        for (const std::string& option : options) {
            EXPECT_EQ(bash.count(option), 1u) << "bash: " << option;
            EXPECT_EQ(fish.count(option), 1u) << "fish: " << option;
            EXPECT_EQ(zsh.count(option), 1u) << "zsh: " << option << "\n" << zshRun.output;
        }
    }
}

} // namespace
