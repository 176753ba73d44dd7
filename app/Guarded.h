#pragma once

// The core's one way with a failing file or editor action: the operator reads why in a
// message box and nothing escapes.
#include "app/Dialogs.h"

#include <exception>

namespace quellix {

// Runs work; false, after the message, when it raised.
template <typename Work> bool Guarded(Dialogs& dialogs, Work work) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        dialogs.ShowMessage(QString::fromStdString(e.what()));
        return false;
    }
}

} // namespace quellix
