// The PDF printer's setup dialog, driven through the library's setup call as a user would.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "common/LocaleCheck.h"
#include "common/PrintTestSupport.h"
#include "platform/print/PdfSetupDialog.h"

using namespace vlprint;

namespace {

// Finds the dialog among the application's top-level windows, because the setup call creates it
// and hands out no pointer. Hidden ones are skipped, so null means that it is not on screen yet.
PdfSetupDialog* OpenDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<PdfSetupDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

QPushButton* Button(PdfSetupDialog* d, QDialogButtonBox::StandardButton which)
{
    return d->findChild<QDialogButtonBox*>()->button(which);
}

// Runs the library's setup call while `user` works the dialog once it shows.
int32_t SetupWith(const std::function<void(PdfSetupDialog*)>& user)
{
    // The setup call blocks until the dialog closes, so the user's part has to be queued
    // beforehand and runs from inside the dialog's event loop. The function passed in must close
    // the dialog, or the call does not return.
    bool seen = false;
    std::function<void()> poll;
    poll = [&] {
        if (PdfSetupDialog* d = OpenDialog()) {
            seen = true;
            user(d);
            return;
        }
        // The dialog is not up yet, so look again in 10 ms. Once it is found, no further timer is
        // started and the user function runs once.
        QTimer::singleShot(10, poll);
    };
    QTimer::singleShot(0, poll);
    const int32_t result = VLSetupDialog();
    // Without this check, a setup call that shows no dialog would silently skip the expectations
    // inside the user function.
    EXPECT_TRUE(seen);
    return result;
}

void SetMargin(PdfSetupDialog* d, const char* name, double inches)
{
    // The box is found by its object name, so renaming it in the dialog breaks the tests.
    auto* spin = d->findChild<QDoubleSpinBox*>(QString::fromLatin1(name));
    // Selecting the text makes the typed number replace the old one. The Tab key then leaves the
    // box, which makes it take over the typed text.
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(inches, 'f', 2));
    QTest::keyClick(spin, Qt::Key_Tab);
}

} // namespace

TEST_F(PrintTest, PdfSetupDialogSetsPaperOrientationMarginsAndFolder)
{
    const std::string settings = settingsFile("PDF.dat");
    ASSERT_EQ(VLReadyPrinter(nullptr, kPdfPrinterName, kPdfDriverName, settings), 1);
    // The folder has to exist before the dialog opens, since a missing one is refused.
    QDir(dir.path()).mkpath(QStringLiteral("chosen"));
    const QString chosen = dir.filePath(QStringLiteral("chosen"));

    const int32_t result = SetupWith([&](PdfSetupDialog* d) {
        auto* paper = d->findChild<QComboBox*>(QStringLiteral("paper"));
        EXPECT_EQ(paper->currentData().toString(), QStringLiteral("Letter"));
        // The entry is chosen by its data key rather than its position, so the order of the paper
        // list may change.
        paper->setCurrentIndex(paper->findData(QStringLiteral("A4")));
        QTest::mouseClick(d->findChild<QRadioButton*>(QStringLiteral("landscape")), Qt::LeftButton);
        SetMargin(d, "left", 0.5);
        SetMargin(d, "top", 1.0);

        auto* folder = d->findChild<QLineEdit*>(QStringLiteral("folder"));
        auto* ok = Button(d, QDialogButtonBox::Ok);
        folder->clear();
        QTest::keyClicks(folder, dir.filePath(QStringLiteral("missing")));
        // A missing folder must lock the OK button and say why. Typing an existing one has to
        // unlock it again, or the click below would do nothing.
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("folderProblem"))->text(),
                  QStringLiteral("This folder does not exist."));
        folder->clear();
        QTest::keyClicks(folder, chosen);
        EXPECT_TRUE(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(result, 1);

    // A4 landscape (842 x 595 points) at 600 dpi: the device context follows at once.
    EXPECT_EQ(VLPrinterDC()->getDeviceCaps(gdi::PHYSICALWIDTH), 7017);
    EXPECT_EQ(VLPrinterDC()->getDeviceCaps(gdi::PHYSICALOFFSETX), 300);
    EXPECT_EQ(VLPrinterDC()->getDeviceCaps(gdi::PHYSICALOFFSETY), 600);
    EXPECT_EQ(OutputFolder(), chosen.toStdString());
    const auto saved = ReadPrinterSettings(settings);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->paper, "A4");
    EXPECT_TRUE(saved->landscape);
    // 0.5, 1.0 and 0.25 are exact in binary, so the saved values can be compared without a
    // tolerance. The right margin was not touched and keeps 0.25.
    EXPECT_EQ(saved->marginLeft, 0.5);
    EXPECT_EQ(saved->marginTop, 1.0);
    EXPECT_EQ(saved->marginRight, 0.25);
    EXPECT_EQ(saved->outputFolder, chosen.toStdString());

    // Readied again from the file, the printer has the dialog's settings.
    VLReleasePrinter();
    ASSERT_EQ(VLReadyPrinter(nullptr, kPdfPrinterName, kPdfDriverName, settings), 1);
    EXPECT_EQ(VLPrinterDC()->getDeviceCaps(gdi::PHYSICALWIDTH), 7017);
    EXPECT_EQ(OutputFolder(), chosen.toStdString());
}

TEST_F(PrintTest, PdfSetupDialogCancelledAnswersTwoAndChangesNothing)
{
    const std::string settings = settingsFile("PDF.dat");
    ASSERT_EQ(VLReadyPrinter(nullptr, kPdfPrinterName, kPdfDriverName, settings), 1);
    const auto before = ReadPrinterSettings(settings);
    const int32_t result = SetupWith([](PdfSetupDialog* d) {
        // Something has to be changed before Cancel, or the test could not tell discarded input
        // from no input.
        QTest::mouseClick(d->findChild<QRadioButton*>(QStringLiteral("landscape")), Qt::LeftButton);
        QTest::mouseClick(Button(d, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(result, 2);
    // Still Letter upright: 8.5 inches * 600 = 5100 dots.
    EXPECT_EQ(VLPrinterDC()->getDeviceCaps(gdi::PHYSICALWIDTH), 5100);
    EXPECT_EQ(ReadPrinterSettings(settings), before);
}

// Leaves a picture of the dialog in the build folder for a person to look at.
TEST_F(PrintTest, PdfSetupDialogPicture)
{
    PrinterSettings s;
    s.paper = "Letter";
    s.resolution = kPdfResolution;
    s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = 0.25;
    s.outputFolder = dir.path().toStdString();
    PdfSetupDialog dialog(s);
    // The dialog is shown without its own event loop, so pending events are processed by hand to
    // have it laid out and painted before the picture is taken.
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(QStringLiteral("PdfSetupDialog.png")));
}

// The margins show with a full stop whatever the machine's locale; a typed decimal comma
// reads as one.
TEST_F(PrintTest, PdfSetupMarginsUnderAnyLocale)
{
    ExpectCommaLocaleWhereAsked();
    const std::string settings = settingsFile("PDF.dat");
    ASSERT_EQ(VLReadyPrinter(nullptr, kPdfPrinterName, kPdfDriverName, settings), 1);
    const int32_t result = SetupWith([&](PdfSetupDialog* d) {
        auto* left = d->findChild<QDoubleSpinBox*>(QStringLiteral("left"));
        auto* top = d->findChild<QDoubleSpinBox*>(QStringLiteral("top"));
        EXPECT_EQ(left->text(), QStringLiteral("0.25"));
        for (QDoubleSpinBox* box : {left, top}) {
            box->selectAll();
            // One box gets a comma and the other a full stop. Both must be read as one half, not
            // as 5 or 0.
            QTest::keyClicks(box, box == left ? QStringLiteral("0,5") : QStringLiteral("0.5"));
            QTest::keyClick(box, Qt::Key_Tab);
        }
        EXPECT_EQ(left->value(), 0.5);
        QTest::mouseClick(Button(d, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(result, 1);
    const auto saved = ReadPrinterSettings(settings);
    ASSERT_TRUE(saved);
    // The file is read back as well, so the decimal sign must survive writing and reading under
    // the locale in force.
    EXPECT_EQ(saved->marginLeft, 0.5);
    EXPECT_EQ(saved->marginTop, 0.5);
}
