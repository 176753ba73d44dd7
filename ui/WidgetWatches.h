#pragma once

#include <functional>

class QListWidget;
class QObject;

namespace quellix {

// Runs a handler when a key (not its auto-repeat) is released on the watched widget.
void OnKeyRelease(QObject* watched, std::function<void()> handler);

// Runs a handler once for each line the operator chooses in a list: by a click, also on the
// line already chosen, or by the keys moving the selection.
void OnLineChosen(QListWidget* list, std::function<void(int line)> handler);

} // namespace quellix
