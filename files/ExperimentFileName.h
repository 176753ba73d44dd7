#pragma once

#include <QString>

namespace quellix {

// The experiment name is typed by the operator and names the saved files, so it must never steer
// a file out of its day folder: path separators, drive colons, the characters file names cannot
// hold and control characters each become "_", and so do leading dots (no hidden files, no ".."
// of its own). Every other character, blanks included, stays as typed.
QString FileNameSafeExperimentName(const QString& experimentName);

// experiment name + "_" + number as "0000" + ".csv", with the name made file-name safe.
QString ExperimentFileName(const QString& experimentName, int saveFileNumber);

} // namespace quellix
