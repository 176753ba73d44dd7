#include "app/SettingKeys.h"

#include "base/NumberReading.h"

#include <cmath>
#include <variant>

namespace quellix {
namespace {

struct Key {
    const char* name;
    // Each field is reached through its group.
    std::variant<double CellDetails::*, int CellDetails::*, bool CellDetails::*,
                 double SampleDetails::*, int ModeSettings::*, double ModeSettings::*>
        field;
};

const Key kKeys[] = {
    {"SensorAx", &CellDetails::SensorAx},
    {"SensorBx", &CellDetails::SensorBx},
    {"VHPS", &CellDetails::VHPS},
    {"Vgp", &CellDetails::Vgp},
    {"Tl", &CellDetails::Tl},
    {"PsO2", &CellDetails::PsO2},
    {"FGpO2", &CellDetails::FGpO2},
    {"FGfl", &CellDetails::FGfl},
    {"CTO", &CellDetails::CTO},
    {"RCDuration", &CellDetails::RCDuration},
    {"RCThreshold", &CellDetails::RCThreshold},
    {"RCI", &CellDetails::RCI},
    {"DataPointLength", &CellDetails::DataPointLength},
    {"FastMode", &CellDetails::FastMode},
    {"FastModeCount", &CellDetails::FastModeCount},
    {"bs", &SampleDetails::bs},
    {"M", &SampleDetails::M},
    {"b0", &SampleDetails::b0},
    {"M0", &SampleDetails::M0},
    {"d", &SampleDetails::d},
    {"mass0", &SampleDetails::mass0},
    {"CurrentmA", &ModeSettings::CurrentmA},
    {"SetVoltage", &ModeSettings::SetVoltage},
    {"PISSP", &ModeSettings::PISSP},
};

std::optional<bool> ReadFlag(const QString& value) {
    const QString v = value.trimmed().toLower();
    if (v == "1" || v == "true" || v == "yes") return true;
    if (v == "0" || v == "false" || v == "no") return false;
    return std::nullopt;
}

} // namespace

std::optional<double> ReadSettingNumber(const QString& value) {
    const std::optional<double> v = TryReadFileDecimal(value.trimmed().toStdString());
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

QStringList SettingKeyNames() {
    QStringList names;
    for (const Key& k : kKeys)
        names << QString::fromLatin1(k.name);
    return names;
}

QString SetSettingByKey(OperatorSettings& settings, const QString& key, const QString& value) {
    for (const Key& k : kKeys) {
        if (key.compare(QLatin1String(k.name), Qt::CaseInsensitive) != 0) continue;
        const QString bad = QStringLiteral("'%1' is not a value of %2").arg(value, key);
        return std::visit(
            [&](auto member) -> QString {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, bool CellDetails::*>) {
                    const auto flag = ReadFlag(value);
                    if (!flag) return bad;
                    settings.Cell.*member = *flag;
                } else {
                    const auto number = ReadSettingNumber(value);
                    if (!number) return bad;
                    if constexpr (std::is_same_v<M, double CellDetails::*>)
                        settings.Cell.*member = *number;
                    else if constexpr (std::is_same_v<M, int CellDetails::*>) {
                        if (*number != std::round(*number)) return bad;
                        settings.Cell.*member = static_cast<int>(*number);
                    } else if constexpr (std::is_same_v<M, double SampleDetails::*>)
                        settings.Sample.*member = *number;
                    else if constexpr (std::is_same_v<M, int ModeSettings::*>) {
                        if (*number != std::round(*number)) return bad;
                        settings.Mode.*member = static_cast<int>(*number);
                    } else
                        settings.Mode.*member = *number;
                }
                return {};
            },
            k.field);
    }
    return QStringLiteral("unknown setting '%1'").arg(key);
}

} // namespace quellix
