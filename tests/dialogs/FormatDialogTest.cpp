// The caption-format dialogs on a real album database: saving under a new and an existing
// name, loading onto a caption, Cancel and the reused window, the Delete key, the name's
// length, and the sample's pixels.

#include <QLabel>

#include "DialogTestSupport.h"
#include "controls/PaintHost.h"
#include "controls/StoredPictures.h"
#include "database/tblCaptionStyle.h"
#include "dialogs/frmFormatLoad.h"
#include "dialogs/frmFormatSave.h"
#include "model/clsCaption.h"
#include "model/clsCaptionStyle.h"
#include "common/LeastWindows.h"

namespace {

// The thirteen format fields, as a caption or a style holds them.
template <class Format>
std::vector<std::string> FormatOf(const Format& f)
{
    // Strings in a fixed order let two formats be compared in one check, with the differing field
    // readable in the failure. A style's name and ID are left out, as a caption is compared with
    // styles here.
    return {std::to_string(f.Alignment()), std::to_string(f.BgTransparent()), std::to_string(f.BgRed()),
            std::to_string(f.BgGreen()),   std::to_string(f.BgBlue()),        std::to_string(f.FgRed()),
            std::to_string(f.FgGreen()),   std::to_string(f.FgBlue()),        f.FontName(),
            std::to_string(f.FontSize()),  std::to_string(f.FontBold()),      std::to_string(f.FontItalic()),
            std::to_string(f.Margin())};
}

// A test gets the form, attaches a Script with one step per showing, then calls DoIt, which blocks
// while the steps act on the dialog. Results are checked afterwards on the caption, the stored
// rows and the questions asked.
class FormatDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        caption = AddCaption("Hello")->Caption();
        // A format no stored one has.
        caption->Alignment(2);
        caption->BgTransparent(false);
        caption->BgRed(10);
        caption->BgGreen(20);
        caption->BgBlue(30);
        caption->FgRed(200);
        caption->FgGreen(100);
        caption->FgBlue(50);
        caption->FontName("Liberation Serif");
        caption->FontSize(21);
        caption->FontBold(true);
        caption->FontItalic(true);
        caption->Margin(123);
    }

    // Called from DialogTest's TearDown while the album database and the question sink are still
    // in place.
    void UnloadForms() override
    {
        FormInstance<frmFormatLoad>::Unload();
        FormInstance<frmFormatSave>::Unload();
    }

    // A stored format of that name with the caption's format but for its text colour.
    int32_t AddFormat(const std::string& name, int16_t fgRed = 1, bool transparent = true)
    {
        // The two overrides must follow the copy, which would otherwise overwrite them. With the
        // defaults the row differs from the caption in two fields: FgRed is 1 against 200, and the
        // background is transparent against filled. No save call follows; the setters themselves
        // must reach the row, because the dialogs and later Loads read it from there.
        const int32_t id = tblCaptionStyleCreate(name);
        clsCaptionStyle style;
        style.Load(id);
        CopyCaptionFormat(style, *caption);
        style.FgRed(fgRed);
        style.BgTransparent(transparent);
        return id;
    }

    static std::vector<std::string> Listed(const FormatDialog& form)
    {
        std::vector<std::string> names;
        for (int i = 0; i < form.List()->count(); ++i)
            names.push_back(form.List()->item(i)->text().toStdString());
        return names;
    }

    std::vector<std::string> Stored()
    {
        std::vector<std::string> names;
        // Ordered by ID, so names come in the order they were created, with "Default" first,
        // whereas the dialogs list them by name.
        for (vldb::Recordset rs = gDatabase.openRecordset("SELECT Name FROM tblCaptionStyle ORDER BY ID"); !rs.eof();
             rs.moveNext())
            names.push_back(rs.field(0).toString());
        return names;
    }

    std::shared_ptr<clsCaption> caption;
};

TEST_F(FormatDialogTest, SavingANewNameAddsAFormatListedInNameOrder)
{
    AddFormat("zebra");
    // DoIt works on this same shared instance, so the form can be fetched beforehand and the
    // script attached to it.
    frmFormatSave& save = FormInstance<frmFormatSave>::Get();
    Script saving(&save, {TypeAnd(save.InputBox(), "Blue Title", Qt::Key_Return)});
    EXPECT_TRUE(frmFormatSave::DoIt(*caption));
    // A successful save unloads the form, so the reference save must not be used from here on.
    // Script copes because it holds the dialog through a QPointer.
    EXPECT_FALSE(FormInstance<frmFormatSave>::Loaded());
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Default", "zebra", "Blue Title"}));
    ASSERT_TRUE(tblCaptionStyleFindByName(std::string("Blue Title")));
    bool isNull = false;
    clsCaptionStyle saved;
    // The find above leaves its row current, and this reads the ID of that row.
    saved.Load(tblCaptionStyleGetID(isNull));
    EXPECT_EQ(FormatOf(saved), FormatOf(*caption));

    frmFormatLoad& load = FormInstance<frmFormatLoad>::Get();
    std::vector<std::string> listed;
    Script loading(&load, {[&] {
        listed = Listed(load);
        QTest::keyClick(load.List(), Qt::Key_Escape);
    }});
    EXPECT_FALSE(frmFormatLoad::DoIt(*caption));
    EXPECT_EQ(listed, (std::vector<std::string>{"Blue Title", "Default", "zebra"}));
}

TEST_F(FormatDialogTest, SavingUnderAPickedNameOverwritesThatFormatAndKeepsItsID)
{
    // Stored with FgRed 77 and a transparent background, so the later match with the caption's 200
    // and filled background can only come from overwriting.
    const int32_t id = AddFormat("Headline", 77);
    frmFormatSave& save = FormInstance<frmFormatSave>::Get();
    Script saving(&save, {[&] {
        save.List()->setCurrentRow(1);  // "Headline", after "Default"
        EXPECT_EQ(save.InputBox()->text(), "Headline");
        // Return on the list accepts just as it does in the name box.
        QTest::keyClick(save.List(), Qt::Key_Return);
    }});
    EXPECT_TRUE(frmFormatSave::DoIt(*caption));
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Default", "Headline"}));
    clsCaptionStyle saved;
    saved.Load(id);
    EXPECT_EQ(saved.Name(), "Headline");
    EXPECT_EQ(FormatOf(saved), FormatOf(*caption));
    // Overwriting an existing format asks for no confirmation.
    EXPECT_TRUE(questions.empty());
}

TEST_F(FormatDialogTest, NamesAreStoredAsTypedAndEmptyStoresNothing)
{
    frmFormatSave& save = FormInstance<frmFormatSave>::Get();
    {
        // The inner block removes this script before the next one is attached. Left in place, it
        // would also see the second showing and report it as one too many.
        Script saving(&save, {TypeAnd(save.InputBox(), "", Qt::Key_Return)});
        EXPECT_FALSE(frmFormatSave::DoIt(*caption));
    }
    // Not stored: the dialog stays loaded and hidden; its next use empties the name.
    ASSERT_TRUE(FormInstance<frmFormatSave>::Loaded());
    Script again(&save, {[&] {
        EXPECT_EQ(save.InputBox()->text(), "");
        // TypeAnd only builds a step, and the trailing parentheses run it at once. Three spaces
        // are neither trimmed nor taken for an empty name.
        TypeAnd(save.InputBox(), "   ", Qt::Key_Return)();
    }});
    EXPECT_TRUE(frmFormatSave::DoIt(*caption));
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Default", "   "}));
}

TEST_F(FormatDialogTest, The129thCharacterOfANameIsRefusedWithABeep)
{
    frmFormatSave& save = FormInstance<frmFormatSave>::Get();
    const QString full(128, u'n');
    Script saving(&save, {[&] {
        QTest::keyClicks(save.InputBox(), full);
        // 128 characters are the limit and still pass silently; the beep belongs to the one after.
        EXPECT_EQ(beeps, 0);
        QTest::keyClicks(save.InputBox(), "x");
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(save.InputBox()->text(), full);
        QTest::keyClick(save.InputBox(), Qt::Key_Return);
    }});
    EXPECT_TRUE(frmFormatSave::DoIt(*caption));
    EXPECT_TRUE(tblCaptionStyleFindByName(full.toStdString()));
}

TEST_F(FormatDialogTest, LoadingCopiesTheSelectedFormatOntoTheCaption)
{
    AddFormat("Alpha", 5);
    const int32_t id = AddFormat("Beta", 250);
    // Read beforehand, as the check at the end needs just the rise caused by this load.
    const int32_t before = GetLeastWindows().screenFontRecalc;
    frmFormatLoad& load = FormInstance<frmFormatLoad>::Get();
    Script loading(&load, {[&] {
        load.List()->setCurrentRow(1);  // after "Alpha", before "Default"
        QTest::keyClick(load.List(), Qt::Key_Return);
    }});
    EXPECT_TRUE(frmFormatLoad::DoIt(*caption));
    EXPECT_FALSE(FormInstance<frmFormatLoad>::Loaded());
    clsCaptionStyle beta;
    beta.Load(id);
    EXPECT_EQ(FormatOf(*caption), FormatOf(beta));
    // The caption started with 200, so this shows that the caption took on the format and not the
    // other way round.
    EXPECT_EQ(caption->FgRed(), 250);
    EXPECT_GT(GetLeastWindows().screenFontRecalc, before);
}

TEST_F(FormatDialogTest, CancelLeavesTheCaptionAndTheReusedWindowIsRefilled)
{
    const std::vector<std::string> format = FormatOf(*caption);
    frmFormatLoad& load = FormInstance<frmFormatLoad>::Get();
    // Neither a row nor Qt's -1 for no selection, so a second step that did not run cannot be
    // mistaken for a result.
    int selectedOnShow = -2;
    Script loading(&load, {[&] {
                               EXPECT_EQ(load.SelectedRow(), 0);
                               load.List()->setCurrentRow(0);
                               QTest::keyClick(load.List(), Qt::Key_Escape);
                           },
                           [&] {
                               // Read before anything is clicked, to catch the selection the
                               // dialog made itself on being shown again.
                               selectedOnShow = load.SelectedRow();
                               // The second showing is left by the mouse on button 1, where the
                               // first was left by Esc; both must make DoIt return false.
                               QTest::mousePress(load.ButtonCatcher(1), Qt::LeftButton, {}, {2, 2});
                               QTest::mouseRelease(load.ButtonCatcher(1), Qt::LeftButton, {}, {2, 2});
                           }});
    EXPECT_FALSE(frmFormatLoad::DoIt(*caption));
    EXPECT_TRUE(FormInstance<frmFormatLoad>::Loaded());
    // Added between the two showings, while the form stays loaded but hidden, so its appearance in
    // the list proves a refill.
    AddFormat("Added Meanwhile");
    EXPECT_FALSE(frmFormatLoad::DoIt(*caption));
    EXPECT_EQ(&FormInstance<frmFormatLoad>::Get(), &load);
    EXPECT_EQ(selectedOnShow, 0);
    EXPECT_EQ(Listed(load), (std::vector<std::string>{"Added Meanwhile", "Default"}));
    EXPECT_EQ(FormatOf(*caption), format);
}

TEST_F(FormatDialogTest, DeleteLeavesTheLastFormat)
{
    AddFormat("Second");
    frmFormatLoad& load = FormInstance<frmFormatLoad>::Get();
    std::vector<std::string> afterFirst, afterSecond;
    Script loading(&load, {[&] {
        load.List()->setCurrentRow(1);  // "Second"
        QTest::keyClick(load.List(), Qt::Key_Delete);
        afterFirst = Listed(load);
        // After a deletion the selection falls on row 0, so the next Delete aims at "Default", the
        // sole format left.
        EXPECT_EQ(load.SelectedRow(), 0);
        QTest::keyClick(load.List(), Qt::Key_Delete);
        afterSecond = Listed(load);
        QTest::keyClick(load.List(), Qt::Key_Escape);
    }});
    // The answer is not checked here; the step ends with Esc and what counts is the list and the
    // stored rows.
    frmFormatLoad::DoIt(*caption);
    EXPECT_EQ(afterFirst, (std::vector<std::string>{"Default"}));
    EXPECT_EQ(afterSecond, afterFirst);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Default"}));
    // The confirmation was asked once: the last format is not even asked about.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("deleted Caption Format"), std::string::npos);
}

TEST_F(FormatDialogTest, DeleteRefusedOrInTheSaveDialog)
{
    AddFormat("Second");
    AddFormat("Third");
    frmFormatSave& save = FormInstance<frmFormatSave>::Get();
    Script saving(&save, {[&] {
        save.List()->setCurrentRow(2);
        // The fixture's question sink returns this member, so changing it inside the step decides
        // the very next confirmation.
        confirm = false;
        QTest::keyClick(save.List(), Qt::Key_Delete);
        EXPECT_EQ(Listed(save).size(), 3u);
        confirm = true;
        QTest::keyClick(save.List(), Qt::Key_Delete);
        EXPECT_EQ(Listed(save), (std::vector<std::string>{"Default", "Second"}));
        // The first entry is selected and its name written into the name box.
        EXPECT_EQ(save.InputBox()->text(), "Default");
        QTest::keyClick(save.List(), Qt::Key_Escape);
    }});
    // Esc makes DoIt return false, yet the deletion made while the dialog was up stays in the
    // database.
    EXPECT_FALSE(frmFormatSave::DoIt(*caption));
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Default", "Second"}));
    // The refused question counts as well as the accepted one.
    EXPECT_EQ(questions.size(), 2u);
}

TEST_F(FormatDialogTest, PlacedByTheToolWindow)
{
    // Both forms are handled through their common base. Leaving by Esc keeps them loaded, so the
    // pointers stay valid through the loop.
    for (FormatDialog* form : std::initializer_list<FormatDialog*>{&FormInstance<frmFormatLoad>::Get(), &FormInstance<frmFormatSave>::Get()}) {
        QPoint at;
        Script script(form, {[&] {
            at = form->pos();
            QTest::keyClick(form->List(), Qt::Key_Escape);
        }});
        // DoIt is a static function of the concrete class, so the form's address decides which one
        // to call.
        if (form == &FormInstance<frmFormatLoad>::Get())
            frmFormatLoad::DoIt(*caption);
        else
            frmFormatSave::DoIt(*caption);
        // With the tool window at (100, 50) the dialog belongs at (151, 359).
        EXPECT_EQ(at, toolWindow + QPoint(51, 309));
    }
}

// The sample box as the dialog drew it for the selected format.
class FormatSampleTest : public FormatDialogTest {
protected:
    QImage SampleOf(bool transparent)
    {
        // Starts from a new form, so nothing drawn for an earlier format can be in the sample.
        FormInstance<frmFormatLoad>::Unload();
        const int32_t id = AddFormat(transparent ? "Clear" : "Filled", 255, transparent);
        clsCaptionStyle style;
        style.Load(id);
        // Makes the text pure red, since AddFormat set FgRed to 255, on pure blue. The blue is
        // stored for the transparent format too, where it must not be drawn.
        style.FgGreen(0);
        style.FgBlue(0);
        style.BgRed(0);
        style.BgGreen(0);
        style.BgBlue(255);
        frmFormatLoad& load = FormInstance<frmFormatLoad>::Get();
        QImage shown;
        Script loading(&load, {[&] {
            // Found by text because the row depends on the name: "Clear" sorts before "Default"
            // and "Filled" after it.
            for (int i = 0; i < load.List()->count(); ++i)
                if (load.List()->item(i)->text() == (transparent ? "Clear" : "Filled"))
                    load.List()->setCurrentRow(i);
            // Copied while the dialog is up, cut to the sample's 255 by 62 pixels and brought to
            // the same pixel format as the stored picture, so that single pixels can be compared.
            shown = load.Sample().Surface().copy(0, 0, 255, 62).convertToFormat(QImage::Format_RGB32);
            QTest::keyClick(load.List(), Qt::Key_Escape);
        }});
        frmFormatLoad::DoIt(*caption);
        return shown;
    }
};

// Distance is the sum of the three channel differences. With the default of 60, (255, 30, 30)
// still counts as red and (255, 31, 30) does not, which lets slightly blended letter edges in; 0
// demands the exact colour.
int Count(const QImage& image, QRgb colour, int maxDistance = 60)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                    std::abs(qBlue(p) - qBlue(colour)) <= maxDistance)
                ++n;
        }
    return n;
}

TEST_F(FormatSampleTest, OpaqueFillsTwoPixelsInsideTheBoxUnderTheText)
{
    const QImage stored = StoredPicture("FormatSample").convertToFormat(QImage::Format_RGB32);
    const QImage shown = SampleOf(false);
    // Stops here if the step never took its picture, since the pixel reads below need an image of
    // this size.
    ASSERT_EQ(shown.size(), QSize(255, 62));
    // The box's own frame shows outside the fill; the fill starts 2 pixels in.
    EXPECT_EQ(shown.pixel(0, 0), stored.pixel(0, 0));
    EXPECT_EQ(shown.pixel(1, 1), stored.pixel(1, 1));
    EXPECT_EQ(shown.pixel(2, 2), qRgb(0, 0, 255));
    // The last filled corner: the fill covers columns 2 to 253 and rows 2 to 60, so the frame
    // keeps two pixels at the top left corner and one at the bottom right.
    EXPECT_EQ(shown.pixel(253, 60), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(254, 61), stored.pixel(254, 61));
    // Red text in the middle of the blue.
    const int red = Count(shown.copy(60, 10, 135, 42), qRgb(255, 0, 0));
    // A low bound, so the test does not hang on the exact shapes of the letters.
    EXPECT_GT(red, 30);
    // Columns 2 to 31 hold no red, so the text does not start at the left edge.
    EXPECT_EQ(Count(shown.copy(2, 2, 30, 58), qRgb(255, 0, 0)), 0);
}

TEST_F(FormatSampleTest, TransparentShowsOnlyTheTextOnTheStoredPicture)
{
    const QImage stored = StoredPicture("FormatSample").convertToFormat(QImage::Format_RGB32);
    const QImage shown = SampleOf(true);
    // The exact colour is asked for, as a drawn background would be pure blue and mere bluish
    // tones in the picture should not count.
    EXPECT_EQ(Count(shown, qRgb(0, 0, 255), 0), 0);
    int changed = 0, changedOutsideText = 0;
    for (int y = 0; y < 62; ++y)
        for (int x = 0; x < 255; ++x)
            if (shown.pixel(x, y) != stored.pixel(x, y)) {
                ++changed;
                // Differences from the stored picture may lie in columns 30 to 225 only.
                if (x < 30 || x > 225)
                    ++changedOutsideText;
            }
    // Needed beside the next check, which would also pass if nothing had been drawn at all.
    EXPECT_GT(changed, 30);
    EXPECT_EQ(changedOutsideText, 0);
    EXPECT_GT(Count(shown, qRgb(255, 0, 0)), 30);
}

}  // namespace
