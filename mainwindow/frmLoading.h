#pragma once
// The start-up splash: its picture, "Now Loading..." and the phase under way, and the
// version line. The first message loads it hidden; start-up shows it and unloads it.

#include <QElapsedTimer>
#include <QWidget>
#include <string>

class QLabel;

class frmLoading : public QWidget {
public:
    frmLoading();
    void SetProgressMsg(const std::string& message);
    QLabel& Progress() { return *lblProgress; }
    QLabel& Loading() { return *lblLoading; }
    QLabel& Version() { return *lblVersion; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage picture_;
    QElapsedTimer drawn_;  // since the splash was last drawn
    QLabel* lblLoading = nullptr;
    QLabel* lblProgress = nullptr;
    QLabel* lblVersion = nullptr;
};

// Shows the phase on the splash, loading it (hidden) first when it is not loaded.
void SplashMessage(const std::string& message);
// The splash, or null when it is not loaded.
frmLoading* Splash();
void ShowSplash();
void UnloadSplash();
