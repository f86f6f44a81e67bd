#pragma once
// The click host: a window's 10 ms timer through which windowless buttons act. A button's
// mouse event only records what happened (SetAction, SetPushButton, TimerPbu on); the
// tick calls the button back (DoMouseDown, DoMouseUp, DoClick), so that painting, hiding
// and unloading never happen inside the label's own mouse handler.
//
// A host keeps one pending action per button, in the order the buttons reached it: when
// a second button acts before the tick, the first button's action is still carried out
// (a replaced action would leave that button's pending flags set and the button dead).

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <utility>
#include <vector>

// What a host calls back: the three call-backs of a windowless button.
class ClickTarget {
public:
    virtual ~ClickTarget() = default;
    virtual void DoMouseDown() {}
    virtual void DoMouseUp() {}
    virtual void DoClick() {}
};

enum : int32_t { kActionNone = 0, kActionMouseDown = 1, kActionMouseUp = 2, kActionClick = 3 };

class ClickHost : public QObject {
public:
    explicit ClickHost(QObject* parent = nullptr);

    // The pending action (0 none, 1 mouse down, 2 mouse up, 3 click).
    void SetAction(int32_t action);
    // The pending button; the pending action is recorded for it. Held until replaced.
    void SetPushButton(ClickTarget* button);
    QTimer& TimerPbu() { return timer_; }

    // The timer's tick: stops the timer, then calls back every button with an action
    // recorded since the last tick, each with its latest action, in order; nothing for an
    // action other than 1, 2 or 3. The pending action is 0 afterwards.
    void Tick();

    int32_t PendingAction() const { return pendingAction_; }
    ClickTarget* PendingButton() const { return pendingButton_; }

    // A button that goes away is dropped from the host.
    void Forget(ClickTarget* button);

private:
    int32_t pendingAction_ = kActionNone;
    ClickTarget* pendingButton_ = nullptr;
    using Queue = std::vector<std::pair<ClickTarget*, int32_t>>;
    Queue queue_;
    std::vector<Queue*> dispatching_;   // the ticks running now, innermost last
    QTimer timer_;
};
