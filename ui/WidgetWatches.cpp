#include "ui/WidgetWatches.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>

namespace quellix {

namespace {

class KeyReleaseWatch : public QObject {
public:
    KeyReleaseWatch(QObject* watched, std::function<void()> handler)
        : QObject(watched), fHandler(std::move(handler)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            fHandler();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> fHandler;
};

// A click on a new line makes the list signal a row change on the press and a click on the
// release; the handler runs for the first only, so a message it shows comes once.
class LineChoiceWatch : public QObject {
public:
    LineChoiceWatch(QListWidget* list, std::function<void(int)> handler)
        : QObject(list), fHandler(std::move(handler)) {
        list->viewport()->installEventFilter(this);
        connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row < 0) return;
            fChangedSincePress = true;
            fHandler(row);
        });
        connect(list, &QListWidget::clicked, this, [this](const QModelIndex& index) {
            if (!fChangedSincePress) fHandler(index.row());
            fChangedSincePress = false;
        });
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) fChangedSincePress = false;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> fHandler;
    bool fChangedSincePress = false;
};

} // namespace

void OnKeyRelease(QObject* watched, std::function<void()> handler) {
    new KeyReleaseWatch(watched, std::move(handler));
}

void OnLineChosen(QListWidget* list, std::function<void(int line)> handler) {
    new LineChoiceWatch(list, std::move(handler));
}

} // namespace quellix
