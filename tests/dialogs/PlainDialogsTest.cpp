// The JPEG quality and output size dialogs: their linked values, keys and the answers read.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <functional>

#include "dialogs/frmJpeg.h"
#include "dialogs/frmResolution.h"
#include "common/ControlsTestSupport.h"

namespace {

// A table of cases over one dialog, which is unloaded after each case.
template <typename Form, typename Case>
class DialogCases : public ControlsFixture, public ::testing::WithParamInterface<Case> {
protected:
    // The form is a shared instance, so it is unloaded here to keep one case's values from showing
    // in the next, and before the base fixture is taken down.
    void TearDown() override
    {
        Form::Unload();
        ControlsFixture::TearDown();
    }
};

// A table's case is named by its name field.
const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

// What a JPEG quality case does while the dialog shows.
enum class JpegAct { None, PickHigh, Bar83, EmptyBox, Type250, Type0, PasteHuge };

// One run of the dialog: the quality it starts from, one action, and what the three linked
// controls show just before Return. `quality` is asked after the dialog has closed.
struct JpegCase {
    const char* name;
    int32_t start;
    JpegAct act;
    const char* box;     // the box afterwards
    int bar;
    const char* preset;
    int32_t quality;     // GetQuality after OK
};

class JpegCases : public DialogCases<JpegForm, JpegCase> {};

TEST_P(JpegCases, BoxBarPresetAndQuality)
{
    const JpegCase& c = GetParam();
    frmJpeg& form = JpegForm::Get();
    QString box, preset;
    int bar = 0;
    // DoIt does not return until the dialog is answered, so the action is queued first and runs
    // once the dialog's event loop turns. The lambda holds locals by reference, which works
    // because they outlive the DoIt call below.
    QTimer::singleShot(0, &form, [&] {
        QLineEdit* text = form.txtQuality();
        switch (c.act) {
        case JpegAct::None: break;
        // Index 2 of the list is High, which sets the box and the bar to 90.
        case JpegAct::PickHigh: form.ddnQuality()->setCurrentIndex(2); break;
        case JpegAct::Bar83: form.HScrollQuality()->setValue(83); break;
        case JpegAct::EmptyBox:
            text->selectAll();
            QTest::keyClick(text, Qt::Key_Backspace);
            break;
        case JpegAct::Type250:
        case JpegAct::Type0:
            // With the old text selected, the first key replaces it; otherwise the digits would be
            // added to "60".
            text->selectAll();
            QTest::keyClicks(text, c.act == JpegAct::Type250 ? "250" : "0");
            break;
        case JpegAct::PasteHuge:
            text->selectAll();
            // insert puts the text in without key events, as a paste does, so the key filter plays
            // no part and the clamping has to cope with a number far beyond 32 bits.
            text->insert("99999999999999999999");
            break;
        }
        // The controls are read before Return, so the expected texts are what the user sees while
        // the dialog is open.
        box = text->text();
        bar = form.HScrollQuality()->value();
        preset = form.ddnQuality()->currentText();
        QTest::keyClick(text, Qt::Key_Return);
    });
    EXPECT_TRUE(form.DoIt(c.start));
    EXPECT_EQ(box.toStdString(), c.box);
    EXPECT_EQ(bar, c.bar);
    EXPECT_EQ(preset.toStdString(), c.preset);
    EXPECT_EQ(form.GetQuality(), c.quality);
}

// The rows pin the edges of the presets: 57 is Low, 58 and 82 are Medium, 83 and 95 are High, and
// 96 is Maximum. A start of 0 or -1 becomes 75, while one above 100 is held at 100. An emptied box
// stays empty on screen, yet the bar and the answer are 1.
const JpegCase kJpeg[] = {
    {"MinusOneStartsMedium", -1, JpegAct::None, "75", 75, "Medium", 75},
    {"ZeroStartsMedium", 0, JpegAct::None, "75", 75, "Medium", 75},
    {"From57Low", 57, JpegAct::None, "57", 57, "Low", 57},
    {"From58Medium", 58, JpegAct::None, "58", 58, "Medium", 58},
    {"From82Medium", 82, JpegAct::None, "82", 82, "Medium", 82},
    {"From95High", 95, JpegAct::None, "95", 95, "High", 95},
    {"From96Maximum", 96, JpegAct::None, "96", 96, "Maximum", 96},
    {"From250Clamped", 250, JpegAct::None, "100", 100, "Maximum", 100},
    {"PickHighGives90", 40, JpegAct::PickHigh, "90", 90, "High", 90},
    {"Bar83StaysHigh", 90, JpegAct::Bar83, "83", 83, "High", 83},
    {"EmptyBoxStaysEmptyGives1", 60, JpegAct::EmptyBox, "", 1, "Low", 1},
    {"Typing250Gives100", 60, JpegAct::Type250, "100", 100, "Maximum", 100},
    {"Typing0Gives1", 60, JpegAct::Type0, "1", 1, "Low", 1},
    {"PastedHugeGives100", 60, JpegAct::PasteHuge, "100", 100, "Maximum", 100},
};

INSTANTIATE_TEST_SUITE_P(Table, JpegCases, ::testing::ValuesIn(kJpeg), kCaseName);

TEST_F(ControlsFixture, JpegEscCancelsAndLettersAreDropped)
{
    frmJpeg& form = JpegForm::Get();
    EXPECT_EQ(form.windowTitle(), "JPEG Quality Level");
    QString typed;
    QTimer::singleShot(0, &form, [&] {
        form.txtQuality()->selectAll();
        // Of these four keys just the digit gets through, so the box ends as "5".
        QTest::keyClicks(form.txtQuality(), "5a-.");
        typed = form.txtQuality()->text();
        QTest::keyClick(form.txtQuality(), Qt::Key_Escape);
    });
    EXPECT_FALSE(form.DoIt(75));
    EXPECT_EQ(typed, "5");
    EXPECT_FALSE(form.isVisible());
    // Each DoIt blocks until it is answered, so every run needs its own queued click, set before
    // the call.
    QTimer::singleShot(0, &form, [&] { form.pbuCancel()->click(); });
    EXPECT_FALSE(form.DoIt(75));
    QTimer::singleShot(0, &form, [&] { form.pbuOK()->click(); });
    EXPECT_TRUE(form.DoIt(75));
    // This test runs on the base fixture and not on DialogCases, so it has to unload the form
    // itself.
    JpegForm::Unload();
}

// What an output size case does while the dialog shows.
struct ResolutionCase {
    const char* name;
    int32_t start;
    // The resolution follows from the width over the print width, and the height from that
    // resolution times the print height: 1024 / 8 = 128, and 128 * 10.5 = 1344.
    double printWidth, printHeight;
    // May be empty, as it is when a row gives nullptr; the dialog is then read just as it opened.
    std::function<void(frmResolution&)> act;
    const char* width;
    const char* height;
    const char* res;
    int32_t got;   // GetWidth after OK
};

class ResolutionCases : public DialogCases<ResolutionForm, ResolutionCase> {};

TEST_P(ResolutionCases, BoxesAndWidth)
{
    const ResolutionCase& c = GetParam();
    frmResolution& form = ResolutionForm::Get();
    QString w, h, r;
    QTimer::singleShot(0, &form, [&] {
        // Calling an empty std::function would throw, so rows without an action skip it.
        if (c.act)
            c.act(form);
        w = form.txtWidth()->text();
        h = form.txtHeight()->text();
        r = form.txtRes()->text();
        QTest::keyClick(form.txtWidth(), Qt::Key_Return);
    });
    EXPECT_TRUE(form.DoIt(c.start, c.printWidth, c.printHeight));
    EXPECT_EQ(w.toStdString(), c.width);
    EXPECT_EQ(h.toStdString(), c.height);
    EXPECT_EQ(r.toStdString(), c.res);
    // The answer can differ from the box: "8" stays on screen in the width box, while GetWidth
    // gives the least width, 32.
    EXPECT_EQ(form.GetWidth(), c.got);
}

// Backspace comes first so that an empty `keys` still clears the box; keyClicks with no characters
// would leave the old text selected and in place.
void Retype(QLineEdit* box, const char* keys)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, keys);
}

// Whichever box is typed in drives the other two. A typed height of 2100 gives 2100 / 10.5 = 200
// and a width of 200 * 8 = 1600. Halves go to the even number: width 1000 gives 125 * 10.5 =
// 1312.5, shown as 1312. The box being typed in keeps its text, so "0150" is not tidied.
const ResolutionCase kResolution[] = {
    {"MinusOneStarts1024", -1, 8, 10.5, nullptr, "1024", "1344", "128", 1024},
    {"StartWidthKept", 800, 8, 10.5, nullptr, "800", "1050", "100", 800},
    // 1000 / 7.5 = 133.33: the box shows 133, the height comes from 133.33 x 10.
    {"HeightFromExactResolution", 1000, 7.5, 10, nullptr, "1000", "1333", "133", 1000},
    {"PrintResolution", 1024, 8, 10.5, [](frmResolution& f) { f.pbuPrintRes()->click(); }, "2400", "3150", "300",
     2400},
    {"ScreenResolution", 1024, 8, 10.5, [](frmResolution& f) { f.pbuScreenRes()->click(); }, "576", "756", "72",
     576},
    {"TypedHeight", 1024, 8, 10.5, [](frmResolution& f) { Retype(f.txtHeight(), "2100"); }, "1600", "2100", "200",
     1600},
    {"TypedResolutionKeptAsTyped", 1024, 8, 10.5, [](frmResolution& f) { Retype(f.txtRes(), "0150"); }, "1200",
     "1575", "0150", 1200},
    {"EmptyWidthGives32", 1024, 8, 10.5, [](frmResolution& f) { Retype(f.txtWidth(), ""); }, "", "", "", 32},
    {"SmallWidthRaisedTo32", 1024, 8, 10.5, [](frmResolution& f) { Retype(f.txtWidth(), "8"); }, "8", "10", "1", 32},
    // The emptied boxes are written by the dialog, not typed: the width stays as it was.
    {"EmptyResolutionEmptiesBoth", 1024, 8, 10.5, [](frmResolution& f) { Retype(f.txtRes(), ""); }, "", "", "",
     1024},
    {"LettersDropped", 1024, 8, 10.5, [](frmResolution& f) { Retype(f.txtWidth(), "1a0-0.0"); }, "1000", "1312",
     "125", 1000},
    // A number beyond 32 bits reads as the largest Long; the others follow in 64 bits, and
    // the width comes back within the imaging layer's 2^28 pixels: 14301 x 18770.
    {"HugeWidthClamped", 1024, 8, 10.5, [](frmResolution& f) { Retype(f.txtWidth(), "99999999999999999999"); },
     "99999999999999999999", "2818572287", "268435456", 14301},
    {"HugeResolutionClamped", 1024, 8, 10.5, [](frmResolution& f) { Retype(f.txtRes(), "4000000000"); },
     "17179869176", "22548578294", "4000000000", 14301},
};

INSTANTIATE_TEST_SUITE_P(Table, ResolutionCases, ::testing::ValuesIn(kResolution), kCaseName);

TEST_F(ControlsFixture, ResolutionEscDoesNothingCancelRefuses)
{
    frmResolution& form = ResolutionForm::Get();
    EXPECT_EQ(form.windowTitle(), "Image Resolution");
    bool shownAfterEsc = false;
    QTimer::singleShot(0, &form, [&] {
        QTest::keyClick(form.txtWidth(), Qt::Key_Escape);
        // Noted inside the callback, because after DoIt returns the dialog is closed whichever key
        // ended it.
        shownAfterEsc = form.isVisible();
        form.pbuCancel()->click();
    });
    EXPECT_FALSE(form.DoIt(1024, 8, 10.5));
    EXPECT_TRUE(shownAfterEsc);
    ResolutionForm::Unload();
}

// Checks the width limit from both sides: the largest width must fit within 2^28 pixels and one
// more must not. For 8 x 10.5 that is 14301, whose height 18770 gives 268429770 pixels, below
// 268435456; 14302 x 18771 is already above it.
TEST(ResolutionLimit, LargestWidthFitsTheImagingLimit)
{
    // Tall and wide shapes are both tried, including a ratio of 80 to 1 each way, where rounding
    // the height by one pixel changes the product far more.
    for (const auto& [w, h] : {std::pair{8.0, 10.5}, {10.5, 8.0}, {0.5, 40.0}, {40.0, 0.5}}) {
        const int64_t largest = frmResolution::LargestWidth(w, h);
        // The height is rounded to the nearest pixel and is at least 1, so a very flat picture
        // cannot come out with a product of 0.
        const auto height = [&](int64_t x) { return std::max<int64_t>(1, std::llround(double(x) * h / w)); };
        EXPECT_LE(largest * height(largest), int64_t(1) << 28) << w << " x " << h;
        EXPECT_GT((largest + 1) * height(largest + 1), int64_t(1) << 28) << w << " x " << h;
    }
}

} // namespace
