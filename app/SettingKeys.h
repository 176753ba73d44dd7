#pragma once

#include "model/OperatorSettings.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quellix {

// The operator settings a headless run can be given by name ("--set DataPointLength=0.3"): the
// names of the settings snapshot's fields.
QStringList SettingKeyNames();

// Sets one; an empty text when done, else why not (unknown key, a value that does not read).
// Numbers take a period or a comma; yes/no settings take 1/0, true/false, yes/no.
QString SetSettingByKey(OperatorSettings& settings, const QString& key, const QString& value);

// A number given on the command line: a period or a comma, blanks around ignored; none when it
// does not read or is not finite.
std::optional<double> ReadSettingNumber(const QString& value);

} // namespace quellix
