#pragma once
// The explanations window: one plain, sizeable window that explains the utilities and each
// of their tools. An Explain button calls the method of its window with the window itself;
// the explanation replaces whatever the window held and the window moves directly below the
// caller, at the caller's width, keeping the height the user gave it.

#include <QWidget>

#include "utilities/ToolWindow.h"

class QPlainTextEdit;

class frmExplain : public QWidget {
    Q_OBJECT
public:
    frmExplain();

    QPlainTextEdit* txtExplain = nullptr;

    // Caption, place and text of the topic, then shown modeless without an owner.
    void Explain(QWidget& caller, ExplainTopic topic);

    void ExplainUtilities(QWidget& caller) { Explain(caller, ExplainTopic::Utilities); }
    void ExplainTools(QWidget& caller) { Explain(caller, ExplainTopic::Tools); }
    void ExplainLocations(QWidget& caller) { Explain(caller, ExplainTopic::Locations); }
    void ExplainCreateBundle(QWidget& caller) { Explain(caller, ExplainTopic::CreateBundle); }
    void ExplainImportBundle(QWidget& caller) { Explain(caller, ExplainTopic::ImportBundle); }
    void ExplainUnDelAlbum(QWidget& caller) { Explain(caller, ExplainTopic::UnDelAlbum); }
    void ExplainCopyAlbum(QWidget& caller) { Explain(caller, ExplainTopic::CopyAlbum); }
    void ExplainSettings(QWidget& caller) { Explain(caller, ExplainTopic::Settings); }
    void ExplainRepairs(QWidget& caller) { Explain(caller, ExplainTopic::Repairs); }
    void ExplainDiagnostics(QWidget& caller) { Explain(caller, ExplainTopic::Diagnostics); }

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The caption and text of a topic.
QString ExplainCaption(ExplainTopic topic);
QString ExplainText(ExplainTopic topic);

// The window, loaded hidden on first use; UnloadExplainWindow deletes it.
frmExplain& ExplainWindow();
bool ExplainWindowLoaded();
void UnloadExplainWindow();

// The program's window icon, which the bar and every tool window take over.
QIcon UtilitiesIcon();
