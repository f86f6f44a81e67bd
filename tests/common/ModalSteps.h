#pragma once
// Answers the windows a command shows while it waits (message boxes, questions, dialogs), one
// step per window, each run once its window is up: a step gets the window and answers it as a
// user would (a button, a key, a close request). The classes of the windows met are noted.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class ModalSteps : public QObject {
public:
    using Step = std::function<void(QWidget&)>;
    using Finder = std::function<QWidget*()>;

    // `shown` finds the window that asks (by default the modal one).
    explicit ModalSteps(std::vector<Step> steps, Finder shown = [] { return QApplication::activeModalWidget(); })
        : steps_(std::move(steps)), shown_(std::move(shown))
    {
        Watch();
    }

    // The classes of the windows answered, in order.
    const std::vector<std::string>& Met() const { return met_; }

private:
    void Watch()
    {
        QTimer::singleShot(0, this, [this] {
            QWidget* window = shown_();
            if (window && window != answered_.data() && next_ < steps_.size()) {
                answered_ = window;
                met_.push_back(window->metaObject()->className());
                steps_[next_++](*window);
            }
            // Watches while steps are left; the timer runs only in the waits of the command.
            if (next_ < steps_.size() && ++watches_ < 100000)
                Watch();
        });
    }

    std::vector<Step> steps_;
    Finder shown_;
    QPointer<QWidget> answered_;
    std::vector<std::string> met_;
    size_t next_ = 0;
    int watches_ = 0;
};
