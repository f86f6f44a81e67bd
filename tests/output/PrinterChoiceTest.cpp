// Choosing the current system printer at start-up and falling back when it cannot be readied.
#include <gtest/gtest.h>

#include "frame/FrameServices.h"
#include "frame/MessageBox.h"
#include "output/clsPrinterInfo.h"
#include "output/clsVLPrinter.h"
#include "output/modPrinting.h"
#include "platform/print/VLPrint.h"

namespace {

// Thrown by the fixture's endProgram, so control leaves the code under test at the point where the
// program would have ended and the test can catch it.
struct OrderlyEnd {};

// Keeps the stored printer name and the messages shown in members, so no case needs real settings
// or a real message box. The hooks capture this, so TearDown has to take them out before the
// fixture is destroyed.
class PrinterChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetPrinterSettingsAccess().printerName = [this] { return stored; };
        GetPrinterSettingsAccess().setPrinterName = [this](const std::string& name) { stored = name; };
        // With settings not kept, readying reads no settings file, so resolutions come from the
        // test printers' own entries.
        GetPrinterSettingsAccess().savePrnSettings = [] { return false; };
        previousSink = SetMessageSink([this](const std::string& title, const std::string& text) {
            messages.push_back(title + ": " + text);
        });
        previousEnd = GetFrameServices().endProgram;
        GetFrameServices().endProgram = [] { throw OrderlyEnd{}; };
    }
    void TearDown() override
    {
        GetFrameServices().endProgram = previousEnd;
        SetMessageSink(previousSink);
        GetPrinterSettingsAccess() = {};
        vlprint::UseSystemPrinters();
        // A fresh object, so that a printer readied in one case is not still held in the next.
        gVLPrinter = std::make_shared<clsVLPrinter>();
    }

    // In list order: 1 after InitPrinter, 2 once readying that printer has failed.
    std::vector<int32_t> Statuses() const
    {
        std::vector<int32_t> s;
        for (const PrinterEntry& e : gPrinterList)
            s.push_back(e.Status);
        return s;
    }

    std::string stored;
    std::vector<std::string> messages;
    MessageSink previousSink;
    std::function<void()> previousEnd;
};

TEST_F(PrinterChoice, StoredNameInExactCaseElseSystemDefaultElseFirst)
{
    struct Case {
        const char* what;
        std::string stored;
        std::string systemDefault;
        std::string chosen;
    };
    // The match is case-sensitive: "photo" does not find "Photo", so the default "Laser" is taken.
    // With no default either, the first in the list, "Draft", is.
    const Case cases[] = {
        {"stored name", "Photo", "Laser", "Photo"},
        {"stored name in another case", "photo", "Laser", "Laser"},
        {"stored printer gone", "Old Inkjet", "Laser", "Laser"},
        {"no default either", "Old Inkjet", "", "Draft"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vlprint::UseTestPrinters({{"Draft"}, {"Laser"}, {"Photo"}}, c.systemDefault);
        stored = c.stored;
        InitPrinter();
        // Still 3 in each round, as InitPrinter rebuilds the list instead of adding to it.
        EXPECT_EQ(gPrinterCount, 3);
        ASSERT_EQ(gPrinterList.size(), 3u);
        EXPECT_EQ(gPrinterList[1].DeviceName, "Laser");
        EXPECT_EQ(Statuses(), (std::vector<int32_t>{1, 1, 1}));
        EXPECT_EQ(vlprint::CurrentSystemPrinter().deviceName, c.chosen);
        // The choice is written back, so a stored "photo" becomes "Laser".
        EXPECT_EQ(stored, c.chosen);
    }
}

TEST_F(PrinterChoice, PrintersThatCannotBeReadiedAreMarkedAndTheNextIsTried)
{
    // The fourth value, false, makes readying fail. Only "Third" has 200 dpi, which shows below
    // whose geometry was taken.
    vlprint::UseTestPrinters({{"First", "T", 300, false, true}, {"Second", "T", 300, false, true},
                              {"Third", "T", 200, true, true}},
                             "First");
    // Nothing is stored yet, so this picks the default, "First", and stores it.
    InitPrinter();
    ReadyAnyPrinter();
    EXPECT_EQ(vlprint::CurrentSystemPrinter().deviceName, "Third");
    EXPECT_EQ(gVLPrinter->DeviceName(), "Third");
    EXPECT_EQ(gPrinterInfo->PixPerInchX(true), 200.0);
    EXPECT_EQ(Statuses(), (std::vector<int32_t>{2, 2, 1}));
    EXPECT_TRUE(messages.empty());
    // The printer readied is not stored: the caller decides.
    EXPECT_EQ(stored, "First");
}

TEST_F(PrinterChoice, OneNameTwiceIsMarkedTwice)
{
    // Marking by name alone could hit the first "Twin" both times and leave the second at 1.
    vlprint::UseTestPrinters({{"Twin", "T", 300, false, true}, {"Twin", "T", 300, false, true},
                              {"Other", "T", 300, true, true}},
                             "Twin");
    InitPrinter();
    ReadyAnyPrinter();
    EXPECT_EQ(Statuses(), (std::vector<int32_t>{2, 2, 1}));
    EXPECT_EQ(gVLPrinter->DeviceName(), "Other");
}

TEST_F(PrinterChoice, NoPrinterLeftEndsTheProgramInOrder)
{
    // The default is in the middle, so the search must reach entries on both sides of it.
    vlprint::UseTestPrinters({{"A", "T", 300, false, true}, {"B", "T", 300, false, true},
                              {"C", "T", 300, false, true}},
                             "B");
    InitPrinter();
    EXPECT_THROW(ReadyAnyPrinter(), OrderlyEnd);
    EXPECT_EQ(Statuses(), (std::vector<int32_t>{2, 2, 2}));
    // One message for the whole search, not one for each printer that failed.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Velmora Error Message: None of the 3 printers installed on your system have the "
                           "capabilities required by this program. The program must terminate now.");
}

} // namespace
