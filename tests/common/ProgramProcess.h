#pragma once
// Starting a copy of a staged program as a user would: offscreen, from another folder, with
// or without the forced failure that proves the fatal path.

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

inline void StartProgram(QProcess& process, const QString& exe, bool forceFailure)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (forceFailure)
        env.insert("VL_FORCE_FAILURE", "1");
    else
        env.remove("VL_FORCE_FAILURE");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QDir::tempPath());
    process.start(exe, {});
    ASSERT_TRUE(process.waitForStarted(10000));
}
