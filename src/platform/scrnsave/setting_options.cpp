// SPDX-License-Identifier: MIT
// The settings' options, made from the settings list: each field's name becomes the option's
// name (words split at capitals and underscores, lower case, joined by '-'; a flag's leading
// "use" or "enable" dropped), its kind what the option accepts. A float takes any whole number
// that the store can hold for it (a signed 32-bit one), the others the values the configuration
// dialog can give.
#include "platform/scrnsave/setting_options.h"

#include "platform/posix/quoted_text.h"
#include "settings/settings_list.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Turns the settings list into a table of field names and kinds, and answers three questions from
// it: how many values an option takes, what a given value means, and which rows --help shows.
// Option names are not stored; they are worked out from the field names at each lookup, so lookup
// and help cannot disagree on them. A lookup yields an index into the table, and that index is
// what a parsed setting carries. The preset option is not in the list, so each public function
// handles it apart from the table.
enum class OptionKind { Unsigned, Float, Integer, Flag };

struct ListedSetting {
    const char* field;
    OptionKind kind;
};

// Stringizes the field and turns the kind into an enumerator of OptionKind, so a list line with a
// kind missing from that enum does not compile. The default value and the control are dropped.
#define QUORVANE_LISTED_SETTING(field, kind, defaultValue, control) {#field, OptionKind::kind},
constexpr ListedSetting listedSettings[] = {QUORVANE_SETTINGS(QUORVANE_LISTED_SETTING)};
#undef QUORVANE_LISTED_SETTING

constexpr long kMaxPriority = 5;
constexpr long kMaxWholeNumber = 2147483647;
// Written as a subtraction because 2147483648 does not fit a 32-bit long, so negating that literal
// would not give a long there.
constexpr long kMinStoredWholeNumber = -2147483647L - 1;
// Used both to check a value and to list the choices; the wording in accepted repeats these sizes
// by hand and has to change with them.
constexpr long kTextureSizes[] = {128, 256, 512, 1024, 2048};

struct ModeName {
    const char* name;
    long mode;
};
// The fourth wave formula has no name in the dialog: it is --mode 4.
constexpr ModeName kModeNames[] = {{"explode", 0}, {"wave1", 1}, {"wave2", 2}, {"wave3", 3}};
constexpr long kMaxMode = 4;

// Other spellings of an option, by the name it stands for.
struct OptionAlias {
    const char* alias;
    const char* name;
};
// The name on the right must be exactly what optionName makes of the field, or the alias finds
// nothing.
constexpr OptionAlias kAliases[] = {{"xy-gouraud", "xy-goraud"}};

constexpr const char* kPresetNames[] = {"Defaults", "Explode1", "Explode2", "Explode3", "Explode4",
                                        "Wave1",    "Wave2",    "Wave3",    "Wave4"};

// Each capital starts a new word, so xyAmplitude gives xy-amplitude, while Mode gives mode because
// no dash is put before the first character.
std::string optionName(const ListedSetting& setting) {
    std::string name;
    for (const char* c = setting.field; *c != '\0'; ++c) {
        // The character functions are undefined for negative values, which a plain char can hold.
        const auto byte = static_cast<unsigned char>(*c);
        if (*c == '_') {
            name += '-';
        } else if (std::isupper(byte)) {
            // An underscore followed by a capital gives one dash, not two.
            if (!name.empty() && name.back() != '-')
                name += '-';
            name += static_cast<char>(std::tolower(byte));
        } else {
            name += *c;
        }
    }
    // Only flags lose the prefix, and only one of them: useTrails becomes use-trails, then trails.
    if (setting.kind == OptionKind::Flag) {
        for (const char* prefix : {"use-", "enable-"}) {
            if (name.rfind(prefix, 0) == 0)
                return name.substr(std::strlen(prefix));
        }
    }
    return name;
}

// The alias's own name for an option spelt another way, else name itself.
std::string canonicalName(const std::string& name) {
    for (const OptionAlias& alias : kAliases) {
        if (name == alias.alias)
            return alias.name;
    }
    return name;
}

// The place in the settings list of the setting whose option is name; negative when none.
int findSetting(const std::string& name) {
    const std::string canonical = canonicalName(name);
    for (std::size_t i = 0; i < std::size(listedSettings); ++i) {
        if (optionName(listedSettings[i]) == canonical)
            return static_cast<int>(i);
    }
    return -1;
}

// A whole number from minimum to maximum, in decimal; a sign only when minimum is negative.
bool parseWhole(const char* text, long minimum, long maximum, long* value) {
    if (text == nullptr)
        return false;
    // Skips a minus sign only for the digit test; strtol still reads from text. Demanding a digit
    // here also refuses the leading spaces and the plus sign that strtol would accept, and the
    // empty string.
    const char* digits = minimum < 0 && *text == '-' ? text + 1 : text;
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return false;
    // strtol reports overflow through errno but leaves it alone on success, so an old error has to
    // be cleared first.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    // The end check refuses trailing text such as 12x. On any refusal value keeps what it held.
    if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    *value = parsed;
    return true;
}

bool equalsIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    // At least one string has ended here, so this holds only when both have: wave against wave1
    // compares NUL with 1 and fails.
    return *a == *b;
}

// The preset's name as its button spells it, or nullptr when there is none of that name.
const char* presetName(const char* name) {
    for (const char* preset : kPresetNames) {
        if (equalsIgnoringCase(name, preset))
            return preset;
    }
    return nullptr;
}

// Names are tried before numbers, so wave2 and 2 both give mode 2.
bool readMode(const char* value, long* mode) {
    for (const ModeName& known : kModeNames) {
        if (equalsIgnoringCase(value, known.name)) {
            *mode = known.mode;
            return true;
        }
    }
    return parseWhole(value, 0, kMaxMode, mode);
}

bool readTextureSize(const char* value, long* size) {
    long parsed = 0;
    if (!parseWhole(value, 0, kMaxWholeNumber, &parsed))
        return false;
    // The number is compared, not its spelling, so 0256 counts as 256.
    for (const long allowed : kTextureSizes) {
        if (parsed == allowed) {
            *size = parsed;
            return true;
        }
    }
    return false;
}

bool isTextureSize(const ListedSetting& setting) {
    return std::strncmp(setting.field, "screenTexture", std::strlen("screenTexture")) == 0;
}

// What the option of setting accepts, for its error message and --help.
std::string accepted(const ListedSetting& setting) {
    // The tests by field name come before those by kind, here and in readValue; the two must keep
    // the same order and ranges, or the error message would describe values that are not accepted.
    if (std::strcmp(setting.field, "Mode") == 0)
        return "explode, wave1, wave2, wave3 or 4";
    if (isTextureSize(setting))
        return "128, 256, 512, 1024 or 2048";
    if (setting.kind == OptionKind::Unsigned)
        return "a whole number from 0 to " + std::to_string(kMaxPriority);
    if (setting.kind == OptionKind::Float)
        return "a whole number from " + std::to_string(kMinStoredWholeNumber) + " to " +
               std::to_string(kMaxWholeNumber);
    return "a whole number from 0 to " + std::to_string(kMaxWholeNumber);
}

// What the option of setting accepts, shorter, for --help.
std::string acceptedInHelp(const ListedSetting& setting) {
    if (setting.kind == OptionKind::Float)
        return "a whole number, negative too";
    // Shortens only the full non-negative range, recognised by its text; mode, texture sizes and
    // priorities keep their wording.
    const std::string full = accepted(setting);
    if (full == "a whole number from 0 to " + std::to_string(kMaxWholeNumber))
        return "a whole number from 0";
    return full;
}

bool readValue(const ListedSetting& setting, const char* value, long* parsed) {
    if (std::strcmp(setting.field, "Mode") == 0)
        return readMode(value, parsed);
    if (isTextureSize(setting))
        return readTextureSize(value, parsed);
    switch (setting.kind) {
    case OptionKind::Unsigned:
        return parseWhole(value, 0, kMaxPriority, parsed);
    case OptionKind::Float:
        return parseWhole(value, kMinStoredWholeNumber, kMaxWholeNumber, parsed);
    case OptionKind::Integer:
    case OptionKind::Flag:
        break;
    }
    return parseWhole(value, 0, kMaxWholeNumber, parsed);
}

bool readPreset(const char* value, RunSetting* setting, std::string* error) {
    *setting = RunSetting{};
    const char* preset = value != nullptr ? presetName(value) : nullptr;
    if (preset != nullptr) {
        // Stores the table's spelling, so wave1 typed by the user becomes Wave1.
        setting->preset = preset;
        return true;
    }
    *error = "--preset needs Defaults, Explode1 to Explode4 or Wave1 to Wave4, not " +
             posixQuoted(value != nullptr ? value : "");
    return false;
}

constexpr const char* kNegation = "no-";

// The setting of the option name, and whether name turns its flag off; negative when none.
int findOption(const std::string& name, bool* off) {
    *off = false;
    // The whole name is tried first, so a setting whose own name starts with no- is not mistaken
    // for a negation.
    const int index = findSetting(name);
    if (index >= 0 || name.rfind(kNegation, 0) != 0)
        return index;
    // The rest goes through findSetting again, so aliases can be negated too: no-xy-gouraud finds
    // xy-goraud. For a setting that is not a flag, as in no-x-div, the result is negative.
    const int negated = findSetting(name.substr(std::strlen(kNegation)));
    if (negated < 0 || listedSettings[negated].kind != OptionKind::Flag)
        return -1;
    *off = true;
    return negated;
}

} // namespace

int scrnsaveSettingOptionValues(const std::string& name) {
    if (name == "preset")
        return 1;
    bool off = false;
    const int index = findOption(name, &off);
    if (index < 0)
        return -1;
    return listedSettings[index].kind == OptionKind::Flag ? 0 : 1;
}

// For an unknown name setting is left untouched, but after a refused value it already holds the
// index with value 0, so it means something only when true is returned.
bool scrnsaveReadSettingOption(const std::string& name, const char* value, RunSetting* setting,
                               std::string* error) {
    if (name == "preset")
        return readPreset(value, setting, error);
    bool off = false;
    const int index = findOption(name, &off);
    if (index < 0) {
        *error = "unknown option --" + name;
        return false;
    }
    const ListedSetting& listed = listedSettings[index];
    *setting = RunSetting{"", static_cast<std::size_t>(index), 0};
    // A flag's value comes from its spelling alone, and the value argument is ignored: trails
    // gives 1, no-trails gives 0.
    if (listed.kind == OptionKind::Flag) {
        setting->value = off ? 0 : 1;
        return true;
    }
    long parsed = 0;
    if (!readValue(listed, value, &parsed)) {
        *error = "--" + name + " needs " + accepted(listed) + ", not " +
                 posixQuoted(value != nullptr ? value : "");
        return false;
    }
    setting->value = parsed;
    return true;
}

std::vector<ScrnsaveOptionRow> scrnsaveSettingOptionRows() {
    std::vector<ScrnsaveOptionRow> rows = {
        {{"--preset"},
         {},
         "NAME",
         OptionValueKind::choice,
         {std::begin(kPresetNames), std::end(kPresetNames)},
         "the settings of a preset button: Defaults, Explode1 to Explode4, Wave1 to Wave4"}};
    for (const ListedSetting& setting : listedSettings) {
        const std::string name = optionName(setting);
        if (setting.kind != OptionKind::Flag) {
            rows.push_back({{"--" + name},
                            {},
                            "N",
                            OptionValueKind::word,
                            {},
                            std::string(setting.field) + ": " + acceptedInHelp(setting)});
            if (std::strcmp(setting.field, "Mode") == 0) {
                rows.back().valueName = "MODE";
                rows.back().valueKind = OptionValueKind::choice;
                for (const ModeName& mode : kModeNames)
                    rows.back().choices.emplace_back(mode.name);
                // The last mode has no entry in the name table, so its number is added as a
                // choice.
                rows.back().choices.push_back(std::to_string(kMaxMode));
            } else if (isTextureSize(setting)) {
                rows.back().valueKind = OptionValueKind::choice;
                for (const long size : kTextureSizes)
                    rows.back().choices.push_back(std::to_string(size));
            }
            continue;
        }
        ScrnsaveOptionRow row{
            {"--" + name, "--no-" + name}, {}, "",
            OptionValueKind::none,         {}, std::string("turn ") + setting.field + " on or off"};
        // Both spellings of a flag share one row, and an alias joins that row with its own two
        // instead of getting another.
        for (const OptionAlias& alias : kAliases) {
            if (name == alias.name) {
                row.aliases = {std::string("--") + alias.alias, std::string("--no-") + alias.alias};
                row.help += " (also " + row.aliases[0] + ", " + row.aliases[1] + ")";
            }
        }
        rows.push_back(row);
    }
    return rows;
}
