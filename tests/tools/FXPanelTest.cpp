// The effects panel on a real album database, bound to pictures through a fake picture panel
// that hands every picture straight back to it, over a fake picture window that counts its
// redraws, can report a redraw as running for a few polls, and notes whether the windows were
// enabled at each redraw.

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include "ToolsTestSupport.h"
#include "controls/ctlPushButton.h"
#include "frame/MessageBox.h"
#include "model/clsImageClip.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "output/modUtilities.h"
#include "tools/ctlFXTool.h"
#include "common/LocaleCheck.h"
#include "common/LeastWindows.h"

namespace toolstest {
namespace {

// Drives the effects panel by slider, button and typed number, and checks the bound clip, its
// database row and what the panel shows. A slider change goes to the clip, waits for the render
// timer and the fake picture window, and comes back through the fake picture panel, which binds
// the clip again. The fixture answers the panel's questions from queues a test fills beforehand,
// and records questions, messages, redraws and hand-backs for the test to read afterwards. Two
// derived fixtures require inches as the unit and grab the panel from the screen.
class FXPanelTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        tools->ToFXTab(true);
        ToolDialogs& d = GetToolDialogs();
        // Notes the question and the value it opens with, as in "effect 0 40", then answers from
        // the queue; nullopt there stands for Cancel. The tests below get 0 for brightness, 1 for
        // contrast, 2 for blur and 3 for sharpen.
        d.effectNumber = [this](EffectQuestion q, int32_t current) {
            asked.push_back("effect " + std::to_string(int(q)) + " " + std::to_string(current));
            return Take(numbers);
        };
        d.matting = [this](double current, double largest) {
            mattingAsked = {current, largest};
            return Take(doubles);
        };
        // Built only now, after the tool window, because HandBackPanels keeps the panels
        // registered at that moment for the calls it passes on.
        panels_.emplace(*this);
        renderingWindow_.emplace(*this);
        savedSink_ = SetMessageSink([this](const std::string& title, const std::string& text) {
            messages.push_back(title + ": " + text);
        });
    }

    void TearDown() override
    {
        // The sink from SetUp captures this fixture, so it must not outlive it.
        SetMessageSink(savedSink_);
        ToolsTest::TearDown();
    }

    ctlFXTool* Panel() const { return tools->psfrmFXTool(); }

    // A picture of the size on the page, read as the canvas reads it, selected and bound.
    std::shared_ptr<clsPageElement> Bound(const std::string& name = "beach.png", int32_t w = 160, int32_t h = 120)
    {
        auto e = AddPicture(PictureFile("Pictures/" + name, w, h, name.ends_with(".jpg") ? pictest::kJpeg : pictest::kPng));
        e->ImageClip()->LoadImage();
        e->SelectIt();
        // This goes straight to the panel and not through the fake picture panel, so handBacks
        // holds only what the panel itself sends.
        Panel()->SetImageClip(e->ImageClip().get());
        return e;
    }

    std::string Text(const char* face) const { return Panel()->TextButton(face).TextContent(); }
    std::string Info() const { return Panel()->PictureInfo()->text().toStdString(); }
    bool RotationPressed(int32_t turns) const { return Panel()->Radio(ctlFXTool::kRotationFaces[turns]).Pressed(); }
    // Reads the row and not the clip object, so a match proves that the value was written to the
    // database.
    double Stored(const clsImageClip& clip, const char* field) { return Raw("tblImageClip", clip.ID(), field).toDouble(); }
    // The matting has a table of its own, looked up by the picture's ID; a picture without a row
    // there gives an empty value.
    vldb::Value Frame(const clsImageClip& clip, const std::string& field)
    {
        vldb::Recordset rs =
            gDatabase.openRecordset("SELECT " + field + " FROM tblImageFrame WHERE ImageClipID = ?", {clip.ID()});
        return rs.eof() ? vldb::Value() : rs.field(0);
    }

    int32_t renders = 0;
    int32_t polls = 0;
    // Set by a test: how many polls after each redraw report it as still running. busyPolls counts
    // them down.
    int32_t busyFor = 0;
    int32_t busyPolls = 0;
    std::vector<bool> enabledAtRender;
    std::vector<bool> handBacks;
    std::vector<std::string> messages;
    std::pair<double, double> mattingAsked{};

private:
    // The picture panel is handed its picture back; the other panel members are the tool
    // window's own.
    class HandBackPanels : public ToolPanelsInterface {
    public:
        explicit HandBackPanels(FXPanelTest& test) : test_(test), loaded_(GetToolPanels()) {}
        void setImageClip(clsImageClip* clip, bool force) override
        {
            test_.handBacks.push_back(force);
            test_.Panel()->SetImageClip(clip);
        }
        void clearImageClip() override { loaded_.clearImageClip(); }
        void setCaption(clsCaption* caption) override { loaded_.setCaption(caption); }
        void clearCaption() override { loaded_.clearCaption(); }

    private:
        FXPanelTest& test_;
        ToolPanelsInterface& loaded_;
        // Has to come after loaded_: members are built in order of declaration, so loaded_ is
        // fetched while the tool window's panels are still the registered ones. The other way
        // round it would refer to this object, and the calls passed on would never end.
        WindowRegistration<ToolPanelsInterface> registration_{this};
    };

    // Counts redraws, notes whether the windows were enabled then, and reports a redraw as
    // running for busyFor polls after each.
    class RenderingWindow : public FakePictureWindow {
    public:
        explicit RenderingWindow(FXPanelTest& test) : FakePictureWindow(test), fx_(test) {}
        void renderPage() override
        {
            ++fx_.renders;
            fx_.enabledAtRender.push_back(fx_.tools->isEnabled() && GetLeastWindows().pictureWindowEnabled);
            // With busyFor at 3 the next three polls say running and the fourth says done.
            fx_.busyPolls = fx_.busyFor;
        }
        bool renderInProgress() override
        {
            ++fx_.polls;
            if (fx_.busyPolls == 0)
                return false;
            --fx_.busyPolls;
            return true;
        }

    private:
        FXPanelTest& fx_;
    };

    MessageSink savedSink_;
    std::optional<HandBackPanels> panels_;
    std::optional<RenderingWindow> renderingWindow_;
};

TEST_F(FXPanelTest, AfterTheLoadNothingIsBoundAndTheSubjectControlsAreOff)
{
    EXPECT_EQ(Panel()->CurrentClip(), nullptr);
    EXPECT_EQ(Info(), "No Picture Selected");
    EXPECT_TRUE(Panel()->Covered());
    EXPECT_TRUE(RotationPressed(0));
    EXPECT_TRUE(Panel()->Radio("FXBlur").Pressed());
    EXPECT_FALSE(Panel()->Radio("FXSharpen").Pressed());
    for (QWidget* w : std::initializer_list<QWidget*>{Panel()->HScrollBrightness(), Panel()->HScrollContrast(),
                                                      Panel()->HScrollBlurSharp()})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(Panel()->MattingColorButton()->Enabled());
    EXPECT_TRUE(Panel()->TimerRender()->isSingleShot());
    EXPECT_EQ(Panel()->TimerRender()->interval(), 50);
    EXPECT_FALSE(Panel()->TimerRender()->isActive());
}

// The cover is what a user sees of the panel with no picture: the prompts and the buttons'
// words in grey, the grey-scale button (not the hidden colour one sharing its place), and no
// button reaching out of it.
TEST_F(FXPanelTest, TheCoverShowsThePromptsAndTheVisibleButtonsGreyed)
{
    const QRect coverRect = Panel()->ImgCover()->geometry();
    const QImage cover = Panel()->ImgCover()->pixmap().toImage();
    // Counts pixels darker than 110 of 255 in an area given in panel coordinates; the cover's own
    // corner is subtracted to reach its image. QRect's bottom and right are the last row and
    // column inside, hence the <=.
    const auto darkPixels = [&](const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(cover.pixel(QPoint(x, y) - coverRect.topLeft())) < 110;
        return dark;
    };
    EXPECT_GT(darkPixels(QRect(76, 123, 40, 12)), 20) << "\"Matting:\" is missing";
    EXPECT_GT(darkPixels(QRect(13, 272, 60, 12)), 20) << "\"Brightness:\" is missing";

    // Sums the grey differences between a button picture and the cover at (156, 391), leaving out
    // a border of 4 pixels. The smaller sum is the closer match, so the two candidates can be
    // compared without asking for an exact copy.
    const auto distanceTo = [&](const char* face) {
        const QImage want = LoadProgramPicture(face)->image().convertToFormat(QImage::Format_RGB32);
        qint64 sum = 0;
        for (int y = 4; y < want.height() - 4; ++y)
            for (int x = 4; x < want.width() - 4; ++x)
                sum += std::abs(qGray(cover.pixel(QPoint(156 + x, 391 + y) - coverRect.topLeft())) - qGray(want.pixel(x, y)));
        return sum;
    };
    EXPECT_LT(distanceTo("FXGreyScaleGrey.png"), distanceTo("FXColorGrey.png"));

    // The reset buttons begin at x 330, so 330 plus the width is the first column past the button,
    // and right() + 1 is the first column past the cover.
    for (const char* reset : {"FXResetBrightness", "FXResetContrast", "FXResetBlurSharpen"})
        EXPECT_LE(330 + Panel()->Button(reset).Width(), coverRect.right() + 1) << reset;
}

TEST_F(FXPanelTest, MattingShowsAPointUnderAnyLocale)
{
    ExpectCommaLocaleWhereAsked();
    auto e = AddPicture(PictureFile("Pictures/beach.png", 160, 120));
    clsImageClip& clip = *e->ImageClip();
    clip.LoadImage();
    // 0.75 inch is 1080 twips. Text formatted with a decimal comma would read 0,75 for this and
    // 12,5 for the contrast.
    clip.FrameThickness(0.75 * 1440);
    clip.Contrast(12.5);
    Panel()->SetImageClip(&clip);
    EXPECT_EQ(Text("FXSetMattingWidth"), "0.75 " + gCurrentUnit->Abbreviation());
    EXPECT_EQ(Text("FXContrast"), "12.5");
}

TEST_F(FXPanelTest, BindingShowsTheStoredValuesAndClearingKeepsThem)
{
    auto e = AddPicture(PictureFile("Pictures/beach.png", 160, 120));
    clsImageClip& clip = *e->ImageClip();
    clip.LoadImage();
    clip.Brightness(-25);
    clip.Contrast(12.5);
    clip.BSEffect(2);
    clip.BSMagnitude(30);
    clip.Rotation(2);
    clip.FlipV(true);
    clip.MakeGray(true);
    clip.FrameThickness(360);
    clip.FrameRed(10);
    Panel()->SetImageClip(&clip);

    EXPECT_EQ(Info(), "beach.png (160 X 120)");
    EXPECT_EQ(Text("FXBrightness"), "-25");
    EXPECT_EQ(Panel()->HScrollBrightness()->value(), -25);
    EXPECT_EQ(Text("FXContrast"), "12.5");
    EXPECT_EQ(Panel()->HScrollContrast()->value(), 12);  // halves to even
    EXPECT_EQ(Text("FXSetBlurSharpen"), "30%");
    EXPECT_TRUE(Panel()->Radio("FXSharpen").Pressed());
    EXPECT_FALSE(Panel()->Radio("FXBlur").Pressed());
    // Rotation counts quarter turns, so 2 is 180 degrees and only that button may be down.
    for (int32_t turns = 0; turns < 4; ++turns)
        EXPECT_EQ(RotationPressed(turns), turns == 2) << turns;
    EXPECT_FALSE(Panel()->BiState("FXFlipHorizontal").Pressed());
    EXPECT_TRUE(Panel()->BiState("FXFlipVertical").Pressed());
    // For a grey picture the button offers the way back to colour, so FXColor shows and
    // FXGreyScale is hidden.
    EXPECT_TRUE(Panel()->Button("FXColor").Visible());
    EXPECT_FALSE(Panel()->Button("FXGreyScale").Visible());
    EXPECT_EQ(Text("FXSetMattingWidth"), "0.25 " + gCurrentUnit->Abbreviation());
    EXPECT_EQ(Panel()->MattingColorButton()->SwatchColor(), ColourValue(10, clip.FrameGreen(), clip.FrameBlue()));
    EXPECT_TRUE(Panel()->HScrollBrightness()->isEnabled());
    EXPECT_FALSE(Panel()->Covered());
    EXPECT_EQ(renders, 0);

    // Clearing turns the controls off and covers them but leaves their last values, so the -25 is
    // still read below.
    Panel()->ClearImageClip();
    EXPECT_EQ(Info(), "No Picture Selected");
    EXPECT_EQ(Text("FXBrightness"), "-25");
    EXPECT_EQ(Panel()->HScrollBrightness()->value(), -25);
    EXPECT_FALSE(Panel()->HScrollBrightness()->isEnabled());
    EXPECT_FALSE(Panel()->MattingColorButton()->Enabled());
    EXPECT_TRUE(Panel()->Covered());
}

TEST_F(FXPanelTest, TheInformationLineNamesAMissingOrUnreadableFile)
{
    const std::string missing = PictureFile("Pictures/gone.png", 80, 60);
    auto e = AddPicture(missing);
    // The file is removed only after the element exists, so the album knows the picture and
    // LoadImage finds its file gone.
    QFile::remove(QString::fromStdString(missing));
    e->ImageClip()->LoadImage();
    Panel()->SetImageClip(e->ImageClip().get());
    EXPECT_EQ(Info(), "Original Photo File is missing.");
    EXPECT_TRUE(Panel()->HScrollContrast()->isEnabled());
    EXPECT_TRUE(Panel()->MattingColorButton()->Enabled());

    const std::string broken = Folder() + "/Pictures/broken.jpg";
    pictest::WriteBytes(broken, {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01});
    auto b = AddPicture(PictureFile("Pictures/later.png", 80, 60));
    // The picture is added from a readable file and its row then pointed to broken.jpg, so the
    // broken file is first met by LoadImage.
    SetRaw("tblSourceImage", b->ImageClip()->SourceImageID(), "FileName", std::string("broken.jpg"));
    b->ImageClip()->LoadImage();
    Panel()->SetImageClip(b->ImageClip().get());
    EXPECT_EQ(Info(), "Original Photo File cannot be loaded.");
}

// Binding writes here: a stored effect of 0 becomes 1, blur, in the row as well, since the two
// radio buttons can show only blur or sharpen. The strength stays 0.
TEST_F(FXPanelTest, ABlurSharpenEffectOfNoneBecomesBlurWhenShown)
{
    auto e = AddPicture(PictureFile("Pictures/beach.png", 160, 120));
    ASSERT_EQ(e->ImageClip()->BSEffect(), 0);
    e->ImageClip()->LoadImage();
    Panel()->SetImageClip(e->ImageClip().get());
    EXPECT_EQ(Raw("tblImageClip", e->ImageClip()->ID(), "BSEffect").toInt32(), 1);
    EXPECT_TRUE(Panel()->Radio("FXBlur").Pressed());
    EXPECT_EQ(Text("FXSetBlurSharpen"), "0%");
}

TEST_F(FXPanelTest, ABlurOfNoStrengthKeepsItsStoredValuesAndThePictureReadSmall)
{
    auto e = AddPicture(PictureFile("Pictures/large.jpg", 1600, 1200, pictest::kJpeg));
    clsImageClip& clip = *e->ImageClip();
    // Set before LoadImage, so that the picture is read for this width: 1600 / 8 is 200 pixels,
    // still more than the 72 needed.
    clip.RenderWidth(1440);   // 72 pixels on the canvas: 1/8 of the picture fills it
    clip.LoadImage();
    e->SelectIt();
    Panel()->SetImageClip(&clip);
    Panel()->HScrollBrightness()->setValue(30);
    EXPECT_EQ(Stored(clip, "BSEffect"), 1);
    EXPECT_EQ(Stored(clip, "BSMagnitude"), 0);
    EXPECT_EQ(Stored(clip, "Brightness"), 30);
    // The brightness change went through a redraw and a hand-back with blur as the effect; at
    // strength 0 that must not make the picture be read larger.
    EXPECT_EQ(clip.ViewingReduction(), 8);
}

TEST_F(FXPanelTest, AChangeWaitsForTheRenderStepAndTheRedrawThenHandsThePictureBack)
{
    auto e = Bound();
    busyFor = 3;
    // setValue returns only once the redraw is over and the picture handed back, so the checks
    // need no waiting of their own.
    Panel()->HScrollBrightness()->setValue(40);
    EXPECT_EQ(Stored(*e->ImageClip(), "Brightness"), 40);
    EXPECT_EQ(Text("FXBrightness"), "40");
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(busyPolls, 0);                 // the step waited out every busy poll
    EXPECT_GE(polls, 4);
    EXPECT_TRUE(Panel()->RenderDone());
    EXPECT_EQ(handBacks, std::vector<bool>{true});
    EXPECT_EQ(Panel()->CurrentClip(), e->ImageClip().get());
    EXPECT_TRUE(tools->isEnabled());
    EXPECT_TRUE(GetLeastWindows().pictureWindowEnabled);
    EXPECT_TRUE(Panel()->HScrollBrightness()->isEnabled());

    Click("FXResetBrightness", Panel());
    EXPECT_EQ(Stored(*e->ImageClip(), "Brightness"), 0);
    EXPECT_EQ(Text("FXBrightness"), "0");
    EXPECT_EQ(renders, 2);
}

// Each change must cause exactly one redraw. The order of the table matters: the turn comes before
// the flip, because a flipped picture is refused a turn and there would be no redraw to look at.
TEST_F(FXPanelTest, OnlyBrightnessContrastAndRotationDisableTheWindowsWhileTheyRedraw)
{
    auto e = Bound();
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"brightness", [&] { Panel()->HScrollBrightness()->setValue(10); }},
        {"contrast", [&] { Panel()->HScrollContrast()->setValue(-10); }},
        {"rotation", [&] { Click("Fx90", Panel()); }},
        {"blur", [&] { Panel()->HScrollBlurSharp()->setValue(20); }},
        {"flip", [&] { Click("FXFlipHorizontal", Panel()); }},
    };
    for (const auto& [name, change] : changes) {
        enabledAtRender.clear();
        change();
        ASSERT_EQ(enabledAtRender.size(), 1u) << name;
        const bool disables = std::string(name) == "brightness" || std::string(name) == "contrast" ||
                              std::string(name) == "rotation";
        EXPECT_EQ(enabledAtRender[0], !disables) << name;
        EXPECT_TRUE(tools->isEnabled()) << name;
        EXPECT_TRUE(GetLeastWindows().pictureWindowEnabled) << name;
    }
    EXPECT_EQ(e->ImageClip()->Rotation(), 1);
    EXPECT_TRUE(e->ImageClip()->FlipH());
    EXPECT_EQ(e->ImageClip()->BSMagnitude(), 20);
}

// The flip starts the 50 ms timer and waits in an event loop. At 10 ms the blur change runs inside
// that wait and starts the timer again, so a single redraw, at about 60 ms, serves both. The inner
// wait lies above the outer one on the stack and has to return first, and each change hands the
// picture back: one redraw, two hand-backs.
TEST_F(FXPanelTest, ANestedChangeRestartsTheTimerAndBothReturnTheInnerFirst)
{
    auto e = Bound();
    std::vector<std::string> returned;
    QTimer::singleShot(10, Panel(), [&] {
        Panel()->HScrollBlurSharp()->setValue(15);
        returned.push_back("inner");
    });
    // The handler is called directly, so the button has to be put in its pressed state first, as a
    // real click would do.
    Panel()->BiState("FXFlipVertical").SetPressed(true);
    Panel()->pbubFlipVert_Click();
    returned.push_back("outer");
    EXPECT_EQ(returned, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(handBacks.size(), 2u);
    EXPECT_TRUE(e->ImageClip()->FlipV());
    EXPECT_EQ(e->ImageClip()->BSMagnitude(), 15);
}

TEST_F(FXPanelTest, TypedNumbersAreBroughtIntoTheirRanges)
{
    auto e = Bound();
    struct Case {
        const char* face;
        int32_t typed;
        const char* field;
        double stored;
    };
    // Typed values past an end are stored as that end: 150 becomes 100 and -300 becomes -100 for
    // the tones, while the strength of blur runs from 0 to 100, so -5 becomes 0. Successive
    // entries of a field land on different ends, so each has something to write.
    const Case cases[] = {
        {"FXBrightness", 150, "Brightness", 100},   {"FXBrightness", -300, "Brightness", -100},
        {"FXContrast", 150, "Contrast", 100},       {"FXContrast", -300, "Contrast", -100},
        {"FXSetBlurSharpen", 120, "BSMagnitude", 100}, {"FXSetBlurSharpen", -5, "BSMagnitude", 0},
    };
    for (const Case& c : cases) {
        numbers.push_back(c.typed);
        Click(c.face, Panel());
        EXPECT_EQ(Stored(*e->ImageClip(), c.field), c.stored) << c.face << " " << c.typed;
    }
    EXPECT_EQ(Text("FXContrast"), "-100");
    EXPECT_EQ(Text("FXSetBlurSharpen"), "0%");
    EXPECT_EQ(asked.front(), "effect 0 0");
}

TEST_F(FXPanelTest, TheStoredValueTypedAgainWritesNothingAndStartsNoRender)
{
    auto e = Bound();
    Panel()->SetBrightness(40);
    Panel()->SetBlurSharp(1, 25);
    const int32_t before = renders;
    // The rows get values the panel does not hold: a write would replace them.
    SetRaw("tblImageClip", e->ImageClip()->ID(), "Brightness", 77.0);
    SetRaw("tblImageClip", e->ImageClip()->ID(), "BSMagnitude", 77.0);
    // 40 and 25 equal what the clip holds, not the 77 now in the rows, so the comparison that
    // skips the write is made against the clip.
    numbers = {40, 25, std::nullopt};
    Click("FXBrightness", Panel());
    Click("FXSetBlurSharpen", Panel());
    Click("FXContrast", Panel());  // cancelled
    Panel()->SetBrightness(40);
    EXPECT_EQ(renders, before);
    EXPECT_EQ(Stored(*e->ImageClip(), "Brightness"), 77);
    EXPECT_EQ(Stored(*e->ImageClip(), "BSMagnitude"), 77);
    EXPECT_EQ(asked, (std::vector<std::string>{"effect 0 40", "effect 2 25", "effect 1 0"}));
    EXPECT_TRUE(tools->isEnabled());
}

TEST_F(FXPanelTest, SwitchingBetweenBlurAndSharpenStartsAgainFromNothing)
{
    auto e = Bound();
    Click("FXSharpen", Panel());
    EXPECT_EQ(e->ImageClip()->BSEffect(), 2);
    numbers.push_back(30);
    Click("FXSetBlurSharpen", Panel());
    EXPECT_EQ(asked.back(), "effect 3 0");
    EXPECT_EQ(Stored(*e->ImageClip(), "BSMagnitude"), 30);
    EXPECT_EQ(Text("FXSetBlurSharpen"), "30%");

    // Going back to blur drops the 30 to 0 instead of carrying it over, in the row too.
    Click("FXBlur", Panel());
    EXPECT_EQ(e->ImageClip()->BSEffect(), 1);
    EXPECT_EQ(Stored(*e->ImageClip(), "BSMagnitude"), 0);
    EXPECT_FALSE(Panel()->Radio("FXSharpen").Pressed());
    const int32_t after = renders;
    Click("FXBlur", Panel());  // already pressed
    EXPECT_EQ(renders, after);
}

// Unlike the slider changes, this one returns before the redraw: renders is still 0 and RenderDone
// false right after the click. The timer then fires while QTRY_COMPARE_WITH_TIMEOUT runs the event
// loop, for up to a second. No hand-back follows, so the swapped buttons do not depend on a new
// binding.
TEST_F(FXPanelTest, GreyScaleSwapsTheButtonsAtOnceAndRedrawsFiftyMillisecondsLater)
{
    auto e = Bound();
    Click("FXGreyScale", Panel());
    EXPECT_TRUE(e->ImageClip()->MakeGray());
    EXPECT_TRUE(Panel()->Button("FXColor").Visible());
    EXPECT_FALSE(Panel()->Button("FXGreyScale").Visible());
    EXPECT_EQ(renders, 0);
    EXPECT_FALSE(Panel()->RenderDone());
    QTRY_COMPARE_WITH_TIMEOUT(renders, 1, 1000);
    EXPECT_TRUE(Panel()->RenderDone());
    EXPECT_TRUE(handBacks.empty());

    Click("FXColor", Panel());
    EXPECT_FALSE(Raw("tblImageClip", e->ImageClip()->ID(), "MakeGray").toBool());
    EXPECT_TRUE(Panel()->Button("FXGreyScale").Visible());
    QTRY_COMPARE_WITH_TIMEOUT(renders, 2, 1000);
}

TEST_F(FXPanelTest, AFlippedPictureIsNotTurnedAndTheStoredTurnShowsAgain)
{
    auto e = Bound();
    Click("FXFlipVertical", Panel());
    ASSERT_TRUE(e->ImageClip()->FlipV());
    const int32_t before = renders;
    Click("Fx90", Panel());
    EXPECT_EQ(e->ImageClip()->Rotation(), 0);
    EXPECT_EQ(renders, before);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Velmora Explanation: Only un-flipped Photos may be rotated.\n"
                           "Un-flip this Photo first, if you want to rotate it.");
    // The click was on the 90 degree button, but the turn was refused, so the buttons must show
    // the stored 0 again.
    EXPECT_TRUE(RotationPressed(0));
    EXPECT_FALSE(RotationPressed(1));
    EXPECT_TRUE(tools->isEnabled());

    // A second click takes the flip off, after which the same turn is accepted: one quarter turn,
    // and the size in the information line goes from 160 X 120 to 120 X 160.
    Click("FXFlipVertical", Panel());
    Click("Fx90", Panel());
    EXPECT_EQ(Raw("tblImageClip", e->ImageClip()->ID(), "Rotate").toInt32(), 1);
    EXPECT_EQ(Info(), "beach.png (120 X 160)");
    EXPECT_TRUE(RotationPressed(1));
    EXPECT_FALSE(RotationPressed(0));
}

// A turn and a flip remap the crop on the picture's size: both are refused, with one
// explanation, for a picture whose file is missing or cannot be read.
TEST_F(FXPanelTest, APictureWithoutItsFileIsNeitherTurnedNorFlipped)
{
    const std::string missing = PictureFile("Pictures/gone.png", 400, 300);
    const std::string broken = Folder() + "/Pictures/broken.png";
    {
        // The inner scope closes the file, so its 600 bytes are on disk before a picture is made
        // of it.
        QFile file(QString::fromStdString(broken));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(600, 'x'));
    }
    const char* const buttons[] = {"Fx180", "FXFlipHorizontal", "FXFlipVertical"};
    for (const std::string& path : {missing, broken}) {
        for (const char* button : buttons) {
            SCOPED_TRACE(path + " " + button);
            // The earlier round removed gone.png, so it is written again each time for AddPicture
            // and removed once more below, before LoadImage.
            auto e = AddPicture(path == missing ? PictureFile("Pictures/gone.png", 400, 300) : path);
            clsImageClip& clip = *e->ImageClip();
            clip.AdjustCropping(10, 20, 100, 50);
            if (path == missing)
                QFile::remove(QString::fromStdString(missing));
            clip.LoadImage();
            ASSERT_FALSE(clip.SourceImageUsable());
            Panel()->SetImageClip(&clip);
            messages.clear();
            Click(button, Panel());
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], "Velmora Explanation: Only Photos whose file can be read may be rotated or "
                                   "flipped.\nThe file of this Photo is missing or cannot be read.");
            EXPECT_EQ(clip.Rotation(), 0);
            EXPECT_FALSE(clip.FlipH() || clip.FlipV());
            for (const char* field : {"Rotate", "FlipH", "FlipV"})
                EXPECT_EQ(Raw("tblImageClip", clip.ID(), field).toInt32(), 0) << field;
            EXPECT_EQ(Raw("tblImageClip", clip.ID(), "CropLeft").toInt32(), 10);
            EXPECT_EQ(Raw("tblImageClip", clip.ID(), "CropTop").toInt32(), 20);
            EXPECT_TRUE(RotationPressed(0));
            EXPECT_FALSE(RotationPressed(2));
            EXPECT_FALSE(Panel()->BiState("FXFlipHorizontal").Pressed());
            EXPECT_FALSE(Panel()->BiState("FXFlipVertical").Pressed());
            EXPECT_EQ(renders, 0);
            EXPECT_TRUE(tools->isEnabled());
        }
    }
    // Its other values are taken as for any picture.
    Panel()->SetContrast(30);
    EXPECT_EQ(Stored(*Panel()->CurrentClip(), "Contrast"), 30);
}

TEST_F(FXPanelTest, AStoredToneBeyondItsRangeShowsAsStoredWithTheThumbAtTheEnd)
{
    auto e = AddPicture(PictureFile("Pictures/beach.png", 160, 120));
    e->ImageClip()->LoadImage();
    e->ImageClip()->Brightness(150);
    e->ImageClip()->Contrast(-240);
    // An effect of 0 would be written as 1 when shown; setting blur first leaves the binding
    // nothing to write.
    e->ImageClip()->BSEffect(1);
    e->ImageClip()->BSMagnitude(180);
    Panel()->SetImageClip(e->ImageClip().get());
    EXPECT_EQ(Text("FXBrightness"), "150");
    // A scroll bar cannot go past its range, so the thumb stops at 100 while the text gives the
    // true 150. The clamped value must not come back through the bar's change signal and be
    // stored, which the check of the row below would show.
    EXPECT_EQ(Panel()->HScrollBrightness()->value(), 100);
    EXPECT_EQ(Text("FXContrast"), "-240");
    EXPECT_EQ(Panel()->HScrollContrast()->value(), -100);
    EXPECT_EQ(Text("FXSetBlurSharpen"), "180%");
    EXPECT_EQ(Panel()->HScrollBlurSharp()->value(), 100);
    EXPECT_EQ(Stored(*e->ImageClip(), "Brightness"), 150);  // showing writes nothing
    EXPECT_EQ(renders, 0);
}

class FXMattingTest : public FXPanelTest {
protected:
    void SetUp() override
    {
        FXPanelTest::SetUp();
        // The numbers in these tests hold only for inches at 1440 twips; with another unit the
        // fatal failure here keeps gtest from running the test body.
        ASSERT_EQ(gUniqueInfo.UnitID(), 1);
        ASSERT_EQ(gCurrentUnit->TwipsPerThis(), 1440);
    }
};

TEST_F(FXMattingTest, StepsAndTypedWidthsStayBetweenNoneAndFiveInches)
{
    auto e = Bound();
    clsImageClip& clip = *e->ImageClip();
    EXPECT_EQ(Panel()->MattingStep(), 72);
    EXPECT_EQ(Panel()->MattingMax(), 7200);
    const std::string in = " " + gCurrentUnit->Abbreviation();

    // 4.98 inches are 7171.2 twips; one step of 72 up gives 7243.2, which is brought down to 7200,
    // five inches.
    clip.FrameThickness(4.98 * 1440);
    Click("FXMattingUp", Panel());
    EXPECT_EQ(Text("FXSetMattingWidth"), "5.00" + in);
    EXPECT_EQ(Frame(clip, "Thickness").toDouble(), 7200);
    Click("FXMattingUp", Panel());
    EXPECT_EQ(clip.FrameThickness(), 7200);
    // 0.03 inch is 43.2 twips, less than a step, so one step down ends at 0 rather than at -28.8.
    clip.FrameThickness(0.03 * 1440);
    Click("FXMattingDown", Panel());
    EXPECT_EQ(clip.FrameThickness(), 0);
    EXPECT_EQ(Text("FXSetMattingWidth"), "0 (no matting)");
    // Three clicks, three redraws: a step redraws even when the width was already at the limit,
    // whereas typing the stored width, further down, does not.
    EXPECT_EQ(renders, 3);

    doubles = {7.0, -1.0};
    Click("FXSetMattingWidth", Panel());
    EXPECT_EQ(clip.FrameThickness(), 7200);
    EXPECT_EQ(mattingAsked, std::make_pair(0.0, 5.0));
    Click("FXSetMattingWidth", Panel());
    EXPECT_EQ(clip.FrameThickness(), 0);
    EXPECT_EQ(renders, 5);
    doubles = {0.0};
    Click("FXSetMattingWidth", Panel());  // the width already stored
    EXPECT_EQ(renders, 5);

    // Far less than a twip but not 0: such a width still reads as no matting.
    clip.FrameThickness(0.00005);
    Panel()->SetImageClip(&clip);
    EXPECT_EQ(Text("FXSetMattingWidth"), "0 (no matting)");
}

TEST_F(FXMattingTest, TheMattingGoesToTheOtherSelectedPicturesOnlyWithOneRedraw)
{
    auto a = AddPicture(PictureFile("Pictures/a.png", 80, 60));
    auto b = AddPicture(PictureFile("Pictures/b.png", 80, 60));
    auto unselected = AddPicture(PictureFile("Pictures/c.png", 80, 60));
    auto caption = AddCaption("Beside");
    a->SelectIt();
    b->SelectIt();
    caption->SelectIt();
    // Bound adds a fourth picture and selects it beside the others, so the selection is a, b, the
    // caption and the bound picture.
    auto e = Bound();
    // Set on the clip directly, so a and b do not have it yet; they get the width together with
    // the colour picked below.
    e->ImageClip()->FrameThickness(144);
    colourAnswer = ColourValue(200, 100, 50);
    Panel()->MattingColorButton()->Catcher()->setFocus();
    QTest::mouseClick(Panel()->MattingColorButton()->Catcher(), Qt::LeftButton);
    EXPECT_EQ(renders, 1);
    for (const auto& other : {a, b}) {
        EXPECT_EQ(other->ImageClip()->FrameThickness(), 144);
        EXPECT_EQ(Frame(*other->ImageClip(), "Red").toInt32(), 200);
        EXPECT_EQ(Frame(*other->ImageClip(), "Blue").toInt32(), 50);
    }
    EXPECT_EQ(unselected->ImageClip()->FrameThickness(), 0);
    EXPECT_EQ(Panel()->MattingColorButton()->SwatchColor(), ColourValue(200, 100, 50));

    colourAnswer.reset();
    QTest::mouseClick(Panel()->MattingColorButton()->Catcher(), Qt::LeftButton);
    EXPECT_EQ(renders, 1);
}

}  // namespace
}  // namespace toolstest

namespace toolstest {
namespace {

// The effects tab on an X server (run under xvfb-run with the xcb platform; skipped
// elsewhere): grabbed from the screen bound to a picture and with nothing selected, into the
// build folder's screenshots/.
class FXPanelOnScreen : public FXPanelTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so without an X server neither the rest of the set-up nor
        // the test body runs.
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server (run it under xvfb-run)";
        FXPanelTest::SetUp();
    }

    QImage Grab()
    {
        QTest::qWait(200);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return screen.copy(tools->frameGeometry().adjusted(-10, -10, 10, 10));
    }
};

TEST_F(FXPanelOnScreen, BoundAndWithNothingSelected)
{
    const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
    QDir().mkpath(dir);
    // Far enough from the corner that the 10-pixel margin of the grab stays on the screen.
    tools->move(40, 30);
    tools->ShowWindow();
    tools->ToFXTab(true);
    const QImage covered = Grab();
    covered.save(dir + "/FXPanelNoSelection.png");

    auto e = Bound("Beach.jpg", 1600, 1200);
    // These setters change the clip behind the panel, so the picture is bound again below to make
    // the panel show them.
    e->ImageClip()->FrameThickness(180);
    e->ImageClip()->FrameRed(40);
    e->ImageClip()->FrameGreen(90);
    e->ImageClip()->FrameBlue(160);
    Panel()->SetImageClip(e->ImageClip().get());
    Panel()->SetBrightness(25);
    Panel()->SetContrast(-10);
    // Sharpen is chosen before the strength is set, because switching effects starts the strength
    // again from 0.
    Click("FXSharpen", Panel());
    Panel()->SetBlurSharp(2, 35);
    Click("Fx90", Panel());
    const QImage bound = Grab();
    bound.save(dir + "/FXPanelBound.png");
    // The saved pictures are for looking at; the test itself asks only that binding changed the
    // view.
    EXPECT_NE(covered, bound);
}

}  // namespace
}  // namespace toolstest
