// Real windows on an X server of their own (ctest runs this under xvfb-run with the xcb
// platform): one button of each kind and a skinned dialog, grabbed from the screen, each
// button's rectangle against its face in each state. The grabs are kept in the build
// folder's screenshots/ for a person to look at.

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include "controls/StoredPictures.h"
#include "controls/clsPushButton.h"
#include "controls/ctlMarkUnMark.h"
#include "controls/ctlPushButton.h"
#include "controls/ctlVLImage.h"
#include "dialogs/SkinnedDialog.h"
#include "output/clsButtonFace.h"
#include "common/ScreenTestSupport.h"

namespace {

// Two families of buttons stand in one window and go through ready, depressed and grey together.
// After each change the test waits, grabs the screen once and holds both tables of rectangles
// against that grab, so the steps must stay in this order.
TEST_F(ScreenFixture, EveryKindOfButtonShowsItsFaces)
{
    // Comes before the text control's setup, which is handed gButtonFace; FreeButtonFace at the
    // end pairs with it.
    LoadButtonFace();
    // Without a frame, pos() and size() describe the same rectangle, so the crops below cut out
    // exactly the window.
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(20, 20, 460, 300);

    auto* panel = new PaintHost(&window);
    panel->setGeometry(0, 0, 460, 150);
    QImage body = StagedImage("AlbumBody.jpg");
    panel->PaintPicture(body, 0, 0);
    // The cls buttons are plain objects whose widgets sit on the panel. Declared after the window,
    // they are destroyed before it.
    clsPushButton push;
    push.SetControls(new ClickCatcher(panel), panel);
    push.ButtonSetup(10, 10, "AlbumNew", "png");
    // ButtonSetup takes the top first, then the left: (10, 110) here is checked below at x 110, y
    // 10.
    clsPushButtonText text;
    text.SetControls(new ClickCatcher(panel), new QLabel(panel), panel);
    text.ButtonSetup(10, 110, "FXSetMattingWidth", "png", "Text", 5);
    clsPushButtonRadio radio;
    radio.SetControls(new ClickCatcher(panel), panel);
    radio.ButtonSetup(50, 10, "PrintingInches", "png");
    clsPushButtonBiState twoState;
    twoState.SetControls(new ClickCatcher(panel), panel);
    twoState.ButtonSetup(50, 120, "FXFlipHorizontal", "png");
    auto* mark = new ctlMarkUnMark(panel);
    mark->move(300, 10);
    mark->PseudoFormLoad();

    auto* picture = new ctlPushButton(&window);
    picture->ButtonSetup(170, 10, "PageSaveAs", "png");
    auto* textControl = new ctlPushButtonText(&window);
    textControl->ButtonSetup(170, 100, gButtonFace, "Cancel", 5);
    auto* color = new ctlPushButtonColor(&window);
    color->ButtonSetup(170, 200, "AlbumBGColor", "png", 0x00FFFF, 8, 8, 34, 19, true);
    auto* shape = new ctlPushButtonShape(&window);
    auto small = std::make_shared<clsButtonFace>();
    small->Load("ShapeSmall");
    shape->ButtonSetup(170, 270, 5, small);
    shape->SetShapeNumber(12);
    auto* icon = new ctlVLImage(&window);
    icon->CtlSetup(230, 10, "PageIcon.png");

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Exposed does not yet mean painted, and the grab reads real screen pixels, so painting gets
    // time to arrive.
    QTest::qWait(200);

    // Each rectangle is x, y, width, height within the widget named beside it. The two mark
    // buttons therefore count from the mark control, not from the panel.
    const std::vector<Shown> classButtons = {
        {"push", panel, {10, 10, 88, 25}, "AlbumNew", 0},
        {"text", panel, {110, 10, 88, 25}, "FXSetMattingWidth", 5},
        {"radio", panel, {10, 50, 100, 24}, "PrintingInches", 0},
        {"two-state", panel, {120, 50, 88, 36}, "FXFlipHorizontal", 0},
        {"mark all", mark, {0, 0, 64, 20}, "MarkEverything", 0},
        {"mark captions", mark, {0, 60, 64, 20}, "MarkCaptions", 0},
    };
    // These controls are widgets themselves, so their rectangles start at 0, 0. The colour
    // control's 8 is the edge around its inner area: 8 + 34 + 8 = 50 wide, 8 + 19 + 8 = 35 high.
    const std::vector<Shown> controls = {
        {"picture control", picture, {0, 0, 72, 40}, "PageSaveAs", 0},
        {"text control", textControl, {0, 0, 88, 25}, "Button88X25", 5},
        {"colour control", color, {0, 0, 50, 35}, "AlbumBGColor", 8},
        {"shape control", shape, {0, 0, 40, 40}, "ShapeSmall", 5},
    };
    const QImage ready = GrabScreen();
    Keep(ready.copy(QRect(window.pos(), window.size())), "controls_ready.png");
    Expect(ready, classButtons, 'R');
    Expect(ready, controls, 'R');
    // The image control is checked only here, as it is neither pressed nor disabled later.
    Expect(ready, {{"image control", icon, {0, 0, 51, 39}, "PageIcon.png", 0}}, 'R');

    push.DoMouseDown();
    text.DoMouseDown();
    radio.SetPressed(true);
    twoState.SetPressed(true);
    mark->PushButton(ctlMarkUnMark::All).DoMouseDown();
    mark->PushButton(ctlMarkUnMark::Captions).DoMouseDown();
    // The list type is spelled out because the four pointers have different types and a bare
    // braced list would not compile.
    for (ctlButtonBase* c : std::initializer_list<ctlButtonBase*>{picture, textControl, color, shape})
        QTest::mousePress(c->Catcher(), Qt::LeftButton, {}, {3, 3});
    QTest::qWait(200);
    const QImage depressed = GrabScreen();
    Keep(depressed.copy(QRect(window.pos(), window.size())), "controls_depressed.png");
    Expect(depressed, classButtons, 'D');
    Expect(depressed, controls, 'D');

    for (ctlButtonBase* c : std::initializer_list<ctlButtonBase*>{picture, textControl, color, shape}) {
        // The release falls outside the catcher, ending the press away from the button.
        QTest::mouseRelease(c->Catcher(), Qt::LeftButton, {}, {-40, -40});
        c->SetEnabled(false);
    }
    // Push and text had no release after DoMouseDown, so the grey check also requires the disabled
    // face to replace the pressed one.
    push.SetEnabled(false);
    text.SetEnabled(false);
    radio.SetEnabled(false);
    twoState.SetEnabled(false);
    mark->SetEnabled(false);
    QTest::qWait(200);
    const QImage grey = GrabScreen();
    Keep(grey.copy(QRect(window.pos(), window.size())), "controls_grey.png");
    Expect(grey, classButtons, 'G');
    Expect(grey, controls, 'G');
    FreeButtonFace();
}

TEST_F(ScreenFixture, SkinnedDialogOnTheScreen)
{
    SkinnedDialog dialog(SkinnedDialog::Sense::Cancelled);
    dialog.LoadBackground("Dialog220x160.jpg");
    // The prompt is a child of the button surface, the widget the OK and Cancel rectangles are
    // measured in.
    auto* prompt = new QLabel("How many inches wide do\nyou want the matting to be?\n(max. 2.00)",
                              &dialog.ButtonSurface());
    // Plain text keeps Qt from guessing at markup; the line breaks are the ones in the string.
    prompt->setTextFormat(Qt::PlainText);
    prompt->setFont(QFont("Arial", 9));
    prompt->setGeometry(18, 8, 190, 48);
    dialog.AddInputBox(StoredPicture("InputBox88x23"), 66, 66);
    dialog.InputBox()->setText("0.25");
    // Top, then left: OK lands at x 18, y 111, and Cancel at x 115, which is 18 + 88 plus a gap of
    // 9.
    dialog.AddOKCancel(111, 18);
    dialog.move(600, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(200);
    const QImage screen = GrabScreen();
    Keep(screen.copy(QRect(dialog.pos(), dialog.size())), "dialog.png");
    Expect(screen,
           {{"OK", &dialog.ButtonSurface(), {18, 111, 88, 25}, "FXSetMattingWidth", 5},
            {"Cancel", &dialog.ButtonSurface(), {115, 111, 88, 25}, "FXSetMattingWidth", 5}},
           'R');
}

} // namespace
