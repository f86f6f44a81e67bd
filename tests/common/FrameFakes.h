/*
 * Gives each test its own program folder, a message sink that records, and services that throw in
 * place of ending the process. SetUp saves the services and the sink before replacing them, and
 * TearDown puts them back, so that later tests do not inherit the fakes. What the code under test
 * showed is kept in the public fields, and its log is read with ReadLog.
 */
#pragma once
// Fakes of the layers above the frame. The orderly end and the immediate end throw types
// that are not std::exception, so no trap of the code under test can swallow them and the
// test sees where the program would have ended.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/FrameServices.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modError.h"

struct OrderlyEnd {};
struct EndedAtOnce {
    int exitCode;
};

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedServices_ = GetFrameServices();
        ASSERT_TRUE(folder_.isValid());
        OverrideProgramFolder(folder_.path().toStdString());
        savedSink_ = SetMessageSink([this](const std::string& title, const std::string& text) {
            messages.emplace_back(title, text);
        });
        FrameServices& services = GetFrameServices();
        services = FrameServices{};
        services.showFatalErrorDialog = [this] {
            ++dialogsShown;
            // The flag and the log are copied at this moment, so a test can check what was already
            // set and written when the dialog appeared.
            fatalFlagWhenDialogShown = gFatalErrorActive;
            logWhenDialogShown = ReadLog();
        };
        services.endProgram = [this] {
            ++orderlyEnds;
            // Counted before the throw, since nothing after it runs.
            throw OrderlyEnd{};
        };
        services.endAtOnce = [](int exitCode) { throw EndedAtOnce{exitCode}; };
        ClearCallStack();
        gFatalErrorActive = false;
        gErrorExtraInfo.clear();
        gVersionText = "Free Version 1.0";
        gJetVersion = "Not Found";
    }

    void TearDown() override
    {
        GetFrameServices() = savedServices_;
        // The recording sink captures this fixture, so it must not outlive it.
        SetMessageSink(savedSink_);
        OverrideProgramFolder("");
        ClearCallStack();
        gFatalErrorActive = false;
        gErrorExtraInfo.clear();
    }

    std::string Folder() const { return folder_.path().toStdString(); }

    std::string ReadLog() const
    {
        QFile log(QString::fromStdString(ErrorLogPath()));
        // A log that was never written reads as empty text, the same as an empty one.
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return log.readAll().toStdString();
    }

    std::vector<std::pair<std::string, std::string>> messages;
    int dialogsShown = 0;
    int orderlyEnds = 0;
    bool fatalFlagWhenDialogShown = false;
    std::string logWhenDialogShown;

private:
    QTemporaryDir folder_;
    FrameServices savedServices_;
    MessageSink savedSink_;
};
