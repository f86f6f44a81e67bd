#pragma once
// Support of the tests of the dialogs that stand on the album model: the page fixture's
// album database (album 1 with one page, the test printer, the size limits), the staged
// program graphics linked into its program folder, the tool window's place, and the beeps and
// confirmations counted and answered. Modal dialogs are answered by Script: each time the
// dialog shows, its next step runs on the event loop.

#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "common/GraphicsPageTest.h"
#include "common/ToolWindowFake.h"
#include "dialogs/NameBox.h"
#include "dialogs/SkinnedDialog.h"
#include "frame/MessageBox.h"

class DialogTest : public GraphicsPageTest {
protected:
    void SetUp() override
    {
        GraphicsPageTest::SetUp();
        if (HasFatalFailure())
            return;
        tools_.Install();
        savedBeep_ = SetDialogBeepSink([this] { ++beeps; });
        savedQuestions_ = SetQuestionSink([this](const std::string& title, const std::string& text) {
            questions.push_back(title + ": " + text);
            return confirm;
        });
    }

    void TearDown() override
    {
        UnloadForms();
        SetQuestionSink(savedQuestions_);
        SetDialogBeepSink(savedBeep_);
        GraphicsPageTest::TearDown();
    }

    // Every form a test may have left loaded.
    virtual void UnloadForms() = 0;

    QPoint toolWindow{100, 50};
    int beeps = 0;
    bool confirm = true;
    std::vector<std::string> questions;

private:
    // The tool window stands at toolWindow.
    class PlacedToolWindow : public RecordingToolWindow {
    public:
        explicit PlacedToolWindow(DialogTest& test) : test_(test) {}
        QRect frameGeometry() override { return QRect(test_.toolWindow, QSize(400, 570)); }

    private:
        DialogTest& test_;
    };

    DialogBeepSink savedBeep_;
    QuestionSink savedQuestions_;
    PlacedToolWindow tools_{*this};
};

// The steps that answer a modal dialog, one per showing, each run once the dialog is up.
class Script : public QObject {
public:
    using Step = std::function<void()>;
    Script(QWidget* dialog, std::vector<Step> steps) : dialog_(dialog), steps_(std::move(steps))
    {
        dialog_->installEventFilter(this);
    }
    ~Script() override
    {
        if (dialog_)
            dialog_->removeEventFilter(this);
    }
    int Shown() const { return shown_; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dialog_ && event->type() == QEvent::Show) {
            const size_t step = size_t(shown_++);
            QTimer::singleShot(0, this, [this, step] {
                if (step < steps_.size())
                    steps_[step]();
                else if (dialog_) {
                    ADD_FAILURE() << "the dialog showed once more than the script knows";
                    dialog_->hide();
                }
            });
        }
        return false;
    }

private:
    QPointer<QWidget> dialog_;
    std::vector<Step> steps_;
    int shown_ = 0;
};

// Steps that type into a box and press a key on it.
inline Script::Step TypeAnd(QLineEdit* box, const QString& text, Qt::Key key, bool replace = true)
{
    return [=] {
        if (replace)
            box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, key);
    };
}
