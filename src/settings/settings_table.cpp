#include "settings/settings_table.h"

#include <cstring>

#define SETTING(fieldName, kind, defaultValue)                                                     \
    SettingField { #fieldName, SettingKind::kind, offsetof(SettingsRecord, fieldName), defaultValue }

const std::array<SettingField, settingCount> settingFields = {{
    SETTING(Priority, Unsigned, 4),
    SETTING(x_div, Float, 25),
    SETTING(y_div, Float, 19),
    SETTING(xyAmplitude, Float, 10),
    SETTING(xyFrequency1, Float, 10),
    SETTING(xyFrequency2, Float, 10),
    SETTING(xySizeX, Float, 60),
    SETTING(xySizeY, Float, 60),
    SETTING(Mode, Integer, 0),
    SETTING(genChildren, Integer, 2),
    SETTING(xyGoraud, Flag, 1),
    SETTING(useLinear, Flag, 0),
    SETTING(screenTextureWidth, Integer, 512),
    SETTING(screenTextureHeight, Integer, 256),
    SETTING(useTrails, Flag, 0),
    SETTING(enableMovement, Flag, 1),
    SETTING(rotX0, Float, 10),
    SETTING(rotX1, Float, 30),
    SETTING(rotY0, Float, 10),
    SETTING(rotY1, Float, 25),
    SETTING(rotZ0, Float, 45),
    SETTING(rotZ1, Float, 20),
    SETTING(zoom0, Float, 25),
    SETTING(zoom1, Float, 20),
}};

#undef SETTING

namespace {
unsigned char* fieldAddress(SettingsRecord& record, const SettingField& field) {
    return reinterpret_cast<unsigned char*>(&record) + field.offset;
}
} // namespace

std::uint32_t readSettingBits(const SettingsRecord& record, const SettingField& field) {
    std::uint32_t bits;
    std::memcpy(&bits, reinterpret_cast<const unsigned char*>(&record) + field.offset, sizeof bits);
    return bits;
}

void writeSettingBits(SettingsRecord& record, const SettingField& field, std::uint32_t bits) {
    std::memcpy(fieldAddress(record, field), &bits, sizeof bits);
}

float& floatSetting(SettingsRecord& record, const SettingField& field) {
    return *reinterpret_cast<float*>(fieldAddress(record, field));
}

std::int32_t& integerSetting(SettingsRecord& record, const SettingField& field) {
    return *reinterpret_cast<std::int32_t*>(fieldAddress(record, field));
}

std::uint32_t& unsignedSetting(SettingsRecord& record, const SettingField& field) {
    return *reinterpret_cast<std::uint32_t*>(fieldAddress(record, field));
}
