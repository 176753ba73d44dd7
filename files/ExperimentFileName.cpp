#include "files/ExperimentFileName.h"

namespace quellix {
namespace {

bool CannotStandInFileName(QChar c) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    switch (c.unicode()) {
    case u'\\':
    case u'/':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
        return true;
    default:
        return false;
    }
}

} // namespace

QString FileNameSafeExperimentName(const QString& experimentName) {
    QString safe = experimentName;
    for (QChar& c : safe)
        if (CannotStandInFileName(c)) c = u'_';
    for (QChar& c : safe) {
        if (c != u'.') break;
        c = u'_';
    }
    return safe;
}

QString ExperimentFileName(const QString& experimentName, int saveFileNumber) {
    return FileNameSafeExperimentName(experimentName) + u'_' +
           QString::number(saveFileNumber).rightJustified(4, u'0') + QStringLiteral(".csv");
}

} // namespace quellix
