#include "controls/ClickHost.h"

#include <QPointer>
#include <algorithm>

ClickHost::ClickHost(QObject* parent) : QObject(parent)
{
    timer_.setInterval(10);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.stop();
    connect(&timer_, &QTimer::timeout, this, &ClickHost::Tick);
}

void ClickHost::SetAction(int32_t action)
{
    pendingAction_ = action;
}

void ClickHost::SetPushButton(ClickTarget* button)
{
    pendingButton_ = button;
    if (!button)
        return;
    auto it = std::find_if(queue_.begin(), queue_.end(), [button](const auto& e) { return e.first == button; });
    if (it != queue_.end())
        it->second = pendingAction_;
    else
        queue_.emplace_back(button, pendingAction_);
}

void ClickHost::Tick()
{
    timer_.stop();
    std::vector<std::pair<ClickTarget*, int32_t>> due;
    due.swap(queue_);
    if (due.empty() && pendingButton_)
        due.emplace_back(pendingButton_, pendingAction_);
    // Cleared before the call-backs: a handler that lets events run (a modal dialog) can
    // hand this host new actions, which its next tick must see.
    pendingAction_ = kActionNone;
    // A call-back may release buttons of this host, or the host itself (a dialog that
    // unloads on its button's click).
    QPointer<ClickHost> self(this);
    dispatching_.push_back(&due);
    for (size_t i = 0; i < due.size(); ++i) {
        ClickTarget* button = due[i].first;
        if (!button)
            continue;
        switch (due[i].second) {
        case kActionMouseDown: button->DoMouseDown(); break;
        case kActionMouseUp: button->DoMouseUp(); break;
        case kActionClick: button->DoClick(); break;
        default: break;
        }
        if (!self)
            return;
    }
    dispatching_.pop_back();
}

void ClickHost::Forget(ClickTarget* button)
{
    std::erase_if(queue_, [button](const auto& e) { return e.first == button; });
    for (auto* due : dispatching_)
        for (auto& e : *due)
            if (e.first == button)
                e.first = nullptr;
    if (pendingButton_ == button)
        pendingButton_ = nullptr;
}
