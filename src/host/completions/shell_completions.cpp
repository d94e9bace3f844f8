// SPDX-License-Identifier: MIT
// Writes each shell's completion script from the option rows. Every spelling of a row is
// offered where an option may stand; after an option that takes a value, its choices, file names
// for a file, and nothing for a number or an id. The screen-saver letters are offered for a word
// that starts with '/'.
#include "host/completions/shell_completions.h"

namespace {

// The help's text up to its first "; ", which is what a menu of completions has room for.
std::string shortHelp(const std::string& help) {
    // Without a "; " in help, find returns npos and substr keeps the whole text; "Write a picture;
    // PNG only" gives "Write a picture".
    return help.substr(0, help.find("; "));
}

// text inside single quotes of a POSIX shell, zsh and fish alike ('\'' for a quote; fish reads
// that too).
std::string singleQuoted(const std::string& text) {
    // A POSIX shell has no escapes between single quotes, so a quote in text closes the string,
    // adds an escaped quote and opens the string again: it's becomes 'it'\''s'. Empty text still
    // gives '', an argument in its own right.
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The blank is the only separator, so words must hold none: the shells split the list at blanks
// again.
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// Every spelling of row, its aliases too.
std::vector<std::string> typedSpellings(const ScrnsaveOptionRow& row) {
    std::vector<std::string> spellings = row.spellings;
    spellings.insert(spellings.end(), row.aliases.begin(), row.aliases.end());
    return spellings;
}

// quorvane-config gives _quorvane_config. bashCompletion uses this one result both to define the
// function and to register it, so the two cannot drift apart.
std::string bashFunctionName(const std::string& program) {
    std::string name = "_" + program;
    for (char& c : name) {
        if (c == '-')
            c = '_';
    }
    return name;
}

// The case arm of Bash's completion for the value after the options of row.
std::string bashValueArm(const ScrnsaveOptionRow& row) {
    std::string patterns;
    // A spelling with two hyphens is also matched with one: --size gives --size|-size. This
    // affects only the match on the previous word; the options offered are the row's own
    // spellings.
    for (const std::string& spelling : typedSpellings(row)) {
        patterns += (patterns.empty() ? "" : "|") + spelling;
        if (spelling.rfind("--", 0) == 0)
            patterns += "|" + spelling.substr(1);
    }
    std::string reply;
    switch (row.valueKind) {
    case OptionValueKind::choice:
        // mapfile takes compgen's output line by line, so the shell neither splits the matches at
        // blanks nor expands wildcards in them.
        reply = "mapfile -t COMPREPLY < <(compgen -W " + singleQuoted(joined(row.choices)) +
                " -- \"$cur\")";
        break;
    case OptionValueKind::file:
        // compopt -o filenames tells Readline that the matches are file names, so that it quotes
        // them where needed and adds a slash to directories.
        reply = "compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- "
                "\"$cur\")";
        break;
    case OptionValueKind::word:
    case OptionValueKind::none:
        // An empty reply and the return after it offer nothing, not even the options.
        // bashCompletion asks for no arm when a row has no value, so none is here only to complete
        // the switch.
        reply = "COMPREPLY=()";
        break;
    }
    return "    " + patterns + ")\n        " + reply + "\n        return ;;\n";
}

std::string zshEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        // These characters shape an _arguments spec: brackets enclose the description and colons
        // part the fields. "ratio 4:3" becomes "ratio 4\:3".
        if (c == '[' || c == ']' || c == ':' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The tail of an _arguments spec, a message and an action: a value named size with choices 1 and 2
// gives :size:(1 2). An action of one blank shows the message and offers no matches; an empty tail
// marks an option without a value.
std::string zshValueSpec(const ScrnsaveOptionRow& row) {
    switch (row.valueKind) {
    case OptionValueKind::choice:
        return ":" + zshEscaped(row.valueName) + ":(" + joined(row.choices) + ")";
    case OptionValueKind::file:
        return ":" + zshEscaped(row.valueName) + ":_files";
    case OptionValueKind::word:
        return ":" + zshEscaped(row.valueName) + ": ";
    case OptionValueKind::none:
        break;
    }
    return "";
}

std::string zshArguments(const CompletedProgram& program) {
    std::string arguments;
    for (const ScrnsaveOptionRow& row : program.rows) {
        for (const std::string& spelling : typedSpellings(row)) {
            // Text is escaped for _arguments first and the finished spec quoted for the shell
            // last. A spelling gets a whole spec of its own, such as '--out[Write a
            // picture]:file:_files'.
            const std::string argument =
                spelling + "[" + zshEscaped(shortHelp(row.help)) + "]" + zshValueSpec(row);
            arguments += "      " + singleQuoted(argument) + "\n";
        }
    }
    if (!program.letters.empty())
        arguments += "      " + singleQuoted("1:mode:(" + joined(program.letters) + ")") + "\n";
    return arguments;
}

} // namespace

std::string bashCompletion(const CompletedProgram& program) {
    const std::string function = bashFunctionName(program.name);
    std::vector<std::string> options;
    std::string valueArms;
    for (const ScrnsaveOptionRow& row : program.rows) {
        const std::vector<std::string> spellings = typedSpellings(row);
        options.insert(options.end(), spellings.begin(), spellings.end());
        // After an option without a value another option may follow, so it gets no arm and the
        // function goes on to the lists for the current word.
        if (row.valueKind != OptionValueKind::none)
            valueArms += bashValueArm(row);
    }
    // The case on prev must come first: its arms return, so a value's completions replace the
    // lists below. prev stays empty when no word stands before the current one. An empty current
    // word falls to the last arm, which offers the options and not the letters.
    return "# Bash completion of " + program.name +
           "'s options, written from its option table when it was built.\n" + function +
           "() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
           "    (( COMP_CWORD > 0 )) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
           "    case $prev in\n" +
           valueArms +
           "    esac\n"
           "    case $cur in\n"
           "    /*)\n"
           "        mapfile -t COMPREPLY < <(compgen -W " +
           singleQuoted(joined(program.letters)) +
           " -- \"$cur\") ;;\n"
           "    *)\n"
           "        mapfile -t COMPREPLY < <(compgen -W " +
           singleQuoted(joined(options)) +
           " -- \"$cur\") ;;\n"
           "    esac\n"
           "}\n"
           "complete -F " +
           function + " " + program.name + "\n";
}

// The opening -f turns file names off for the whole program; a row that takes a file turns them on
// again for its value with -F.
std::string fishCompletion(const CompletedProgram& program) {
    const std::string complete = "complete -c " + program.name;
    std::string text = "# Fish completion of " + program.name +
                       "'s options, written from its option table when it was built.\n" + complete +
                       " -f\n";
    for (const std::string& letter : program.letters)
        text += complete + " -a " + singleQuoted(letter) + "\n";
    for (const ScrnsaveOptionRow& row : program.rows) {
        for (const std::string& spelling : typedSpellings(row)) {
            text += complete;
            // fish wants the names without their hyphens: --size becomes -l size, and -h becomes
            // -s h.
            if (spelling.rfind("--", 0) == 0)
                text += " -l " + spelling.substr(2);
            else
                text += " -s " + spelling.substr(1);
            switch (row.valueKind) {
            case OptionValueKind::choice:
                // -x stands for -r and -f together: a value is required and file names are not
                // offered. With -a the choices take their place; without it, as for a word,
                // nothing does.
                text += " -x -a " + singleQuoted(joined(row.choices));
                break;
            case OptionValueKind::file:
                text += " -r -F";
                break;
            case OptionValueKind::word:
                text += " -x";
                break;
            case OptionValueKind::none:
                break;
            }
            text += " -d " + singleQuoted(shortHelp(row.help)) + "\n";
        }
    }
    return text;
}

std::string zshCompletion(const std::vector<CompletedProgram>& programs) {
    std::string names;
    std::string arms;
    for (const CompletedProgram& program : programs) {
        names += " " + program.name;
        arms +=
            "  " + program.name + ")\n    option_rules=(\n" + zshArguments(program) + "    ) ;;\n";
    }
    // compinit looks for #compdef on the first line, so it must stay there. $service names the
    // command being completed and picks its arm. The lone ':' parts _arguments' own options from
    // the specs, and -S stops it offering options after a "--" word.
    return "#compdef" + names + "\n# Zsh completion of the options of" + names +
           ", written from their option tables when they were built.\n"
           "local -a option_rules\n"
           "case $service in\n" +
           arms +
           "esac\n"
           "_arguments -S : $option_rules\n";
}
