#include "mainwindow/CanvasCommands.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QObject>

#include "controls/ControlHosts.h"
#include "frame/modCommon.h"
#include "mainwindow/PageCommands.h"
#include "mainwindow/PictureAdding.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmPreview.h"
#include "output/WindowServices.h"
#include "output/modKeyboard.h"

namespace {

// Takes shell drops on the canvas (a hit label passes them on to it, its parent) and the
// clicks on the locked notice.
class CanvasEvents : public QObject {
public:
    CanvasEvents(frmMain& window, QWidget& canvas, QWidget& lockedNotice)
        : QObject(&canvas), window_(window), canvas_(canvas), notice_(lockedNotice)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &canvas_) {
            switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDropEvent*>(event);
                if (drag->mimeData() && drag->mimeData()->hasUrls())
                    drag->acceptProposedAction();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                drop->acceptProposedAction();
                const QPointF at = drop->position();
                DragDropAddPictures(window_.Calls(), *drop->mimeData(), RoundToLong(at.x()), RoundToLong(at.y()));
                return true;
            }
            default: break;
            }
        } else if (watched == &notice_ && event->type() == QEvent::MouseButtonRelease) {
            LockedNoticeClicked(window_.Calls());
            return true;
        } else if (watched == &notice_ && event->type() == QEvent::MouseButtonPress) {
            return true;
        }
        return false;
    }

private:
    frmMain& window_;
    QWidget& canvas_;
    QWidget& notice_;
};

}  // namespace

void InstallCanvasCommands(frmMain& window)
{
    window.onKey = [](QKeyEvent* event) { return modKeyboard::HandleHotKey(*event); };

    QWidget& canvas = window.CanvasWidget();
    canvas.setAcceptDrops(true);
    QLabel& notice = window.LockedNotice();
    // The notice takes the presses meant for the elements below it while it shows.
    notice.setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto* events = new CanvasEvents(window, canvas, notice);
    canvas.installEventFilter(events);
    notice.installEventFilter(events);

    RegisterPreviewWindow();

    // The mark buttons of the page and align panels select on the page through the window.
    ControlHosts& hosts = GetControlHosts();
    hosts.pageSelectAll = [&window] { window.PageSelectAll(); };
    hosts.pageUnSelectAll = [&window] { window.PageUnSelectAll(); };
    hosts.pageSelectPictures = [&window] { window.PageSelectPictures(); };
    hosts.pageSelectCaptions = [&window] { window.PageSelectCaptions(); };
}
