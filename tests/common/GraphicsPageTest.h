#pragma once
// The page fixture (model/PageTestSupport.h) for the windows painted with the program
// graphics that stand on the album model, the dialogs and the tool window: the staged
// program graphics linked into the fixture's program folder and read from there, and the
// control hosts cleared for the test and put back after it.

#include <QFile>

#include "common/ControlsTestSupport.h"
#include "controls/ControlHosts.h"
#include "model/PageTestSupport.h"
#include "output/modUtilities.h"

class GraphicsPageTest : public modeltest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QFile::link(QString::fromStdString(StagedProgramFolder() + "/ProgramGraphics"),
                                QString::fromStdString(Folder() + "/ProgramGraphics")));
        RegisterProgramGraphicLoader();
        savedHosts_ = GetControlHosts();
        GetControlHosts() = ControlHosts{};
    }

    void TearDown() override
    {
        GetControlHosts() = savedHosts_;
        PageTest::TearDown();
    }

private:
    ControlHosts savedHosts_;
};
