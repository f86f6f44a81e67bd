// The hot keys: each key to its action through the window registry, the modifiers they
// ignore, the minimised program and a focused text field.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <QtTest/QTest>
#include <optional>

#include "common/ToolWindowFake.h"
#include "common/LeastWindows.h"
#include "output/modKeyboard.h"
#include "output/modUtilities.h"

namespace {

// One row of the key table: the key event to send and the single registry call expected back. Each
// row runs through both parameterised tests, once with the picture window open and once with it
// minimised, so a new row must hold in both. The name becomes the test's suffix and has to be
// unique, with no spaces or punctuation.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* call;  // what the registry hears
};

class HotKeyTest : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override
    {
        UseLeastWindows();
        tools.Install();
        picture.emplace(tools.calls);
        preview.emplace(tools.calls);
    }
    void TearDown() override
    {
        // Both windows go before the registry is reset and while tools.calls still exists, since
        // the fixture's members are destroyed only after TearDown.
        preview.reset();
        picture.reset();
        UseLeastWindows();
    }

    // Calls the handler directly instead of posting the event, so the result is there at once. The
    // outcome still depends on shared state: gCursorClipped, the registered windows and the widget
    // that has the focus.
    bool Press(int key, Qt::KeyboardModifiers modifiers)
    {
        const QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return modKeyboard::HandleHotKey(event);
    }

    RecordingToolWindow tools;
    // Optional, so that SetUp can build these two after the registry is prepared; plain members
    // would be constructed before SetUp runs.
    std::optional<RecordingPictureWindow> picture;
    std::optional<RecordingPreview> preview;
};

TEST_P(HotKeyTest, KeyRunsItsAction)
{
    const KeyCase& c = GetParam();
    // Set beforehand, or the check for false at the end would pass without the handler doing
    // anything.
    gCursorClipped = true;
    EXPECT_TRUE(Press(c.key, c.modifiers));
    // Comparing with a one-element list catches a second, unwanted call as well as a missing one.
    ASSERT_EQ(tools.calls, std::vector<std::string>{c.call});
    EXPECT_FALSE(gCursorClipped);
}

TEST_P(HotKeyTest, MinimisedOnlyReleasesTheClip)
{
    picture->minimized = true;
    gCursorClipped = true;
    Press(GetParam().key, GetParam().modifiers);
    EXPECT_TRUE(tools.calls.empty());
    EXPECT_FALSE(gCursorClipped);
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// Shift+Delete, Ctrl+F4 and Ctrl+Shift+D expect the same call as the key without the extra
// modifier, which pins down that it is ignored.
INSTANTIATE_TEST_SUITE_P(Keys, HotKeyTest,
                         ::testing::Values(KeyCase{"Delete", Qt::Key_Delete, kNone, "deleteAllSelected"},
                                           KeyCase{"ShiftDelete", Qt::Key_Delete, Qt::ShiftModifier, "deleteAllSelected"},
                                           KeyCase{"F2", Qt::Key_F2, kNone, "toTab Album show"},
                                           KeyCase{"F3", Qt::Key_F3, kNone, "toTab Page show"},
                                           KeyCase{"F4", Qt::Key_F4, kNone, "toTab Picture show"},
                                           KeyCase{"CtrlF4", Qt::Key_F4, kCtrl, "toTab Picture show"},
                                           KeyCase{"F5", Qt::Key_F5, kNone, "toTab Caption show"},
                                           KeyCase{"F6", Qt::Key_F6, kNone, "toTab Align show"},
                                           KeyCase{"F7", Qt::Key_F7, kNone, "toTab FX show"},
                                           KeyCase{"F8", Qt::Key_F8, kNone, "toTab Printing show"},
                                           KeyCase{"F12", Qt::Key_F12, kNone, "preview"},
                                           KeyCase{"Esc", Qt::Key_Escape, kNone, "pageUnSelectAll"},
                                           KeyCase{"CtrlA", Qt::Key_A, kCtrl, "pageSelectAll"},
                                           KeyCase{"CtrlD", Qt::Key_D, kCtrl, "pageUnSelectAll"},
                                           KeyCase{"CtrlShiftD", Qt::Key_D, kCtrlShift, "pageUnSelectAll"},
                                           KeyCase{"CtrlK", Qt::Key_K, kCtrl, "pageSelectCaptions"},
                                           KeyCase{"CtrlP", Qt::Key_P, kCtrl, "pageSelectPictures"},
                                           KeyCase{"CtrlT", Qt::Key_T, kCtrl, "captionToTop"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A suite name of its own lets these tests run once instead of once per table row. They have no
// parameter, so GetParam() must not be called in them.
class HotKeyOtherTest : public HotKeyTest {};

TEST_F(HotKeyOtherTest, OtherKeysDoNothingButReleaseTheClip)
{
    // F1 and F9 lie just outside the run F2 to F8, and A and T come without the Ctrl that would
    // give them an action.
    for (const auto& [key, modifiers] : std::vector<std::pair<int, Qt::KeyboardModifiers>>{
             {Qt::Key_F1, kNone}, {Qt::Key_F9, kNone}, {Qt::Key_A, kNone}, {Qt::Key_T, Qt::ShiftModifier},
             {Qt::Key_Return, kNone}}) {
        // Set again for each key, because the press before has cleared it.
        gCursorClipped = true;
        EXPECT_FALSE(Press(key, modifiers)) << key;
        EXPECT_FALSE(gCursorClipped);
    }
    EXPECT_TRUE(tools.calls.empty());
}

TEST_F(HotKeyOtherTest, FocusedTextFieldKeepsDeleteEscAndCtrlLetters)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    field->setFocus();
    QApplication::setActiveWindow(&window);
    // Focus arrives through the event loop, so the test waits for it. Going on without it would be
    // pointless: Delete would then run deleteAllSelected as in the table.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }));

    for (const auto& [key, modifiers] : std::vector<std::pair<int, Qt::KeyboardModifiers>>{
             {Qt::Key_Delete, kNone}, {Qt::Key_Escape, kNone}, {Qt::Key_A, kCtrl}, {Qt::Key_D, kCtrl},
             {Qt::Key_K, kCtrl}, {Qt::Key_P, kCtrl}, {Qt::Key_T, kCtrl}})
        EXPECT_FALSE(Press(key, modifiers)) << key;
    EXPECT_TRUE(tools.calls.empty());

    // The function keys are no text field's.
    EXPECT_TRUE(Press(Qt::Key_F4, kNone));
    EXPECT_EQ(tools.calls, std::vector<std::string>{"toTab Picture show"});
}

}  // namespace
