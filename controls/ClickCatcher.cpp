/*
 * Turns presses and releases on a transparent overlay into signals, and prepares the text labels
 * of skinned controls. A press sets a flag that the next release reads and clears, which decides
 * whether a click follows. Label text has its line breaks converted before it is measured and
 * shown.
 */
#include "controls/ClickCatcher.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>
#include <utility>

ClickCatcher::ClickCatcher(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    raise();
    show();
}

void ClickCatcher::mousePressEvent(QMouseEvent* event)
{
    pressedInside_ = true;
    Q_EMIT MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void ClickCatcher::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the signals go out, so a release outside leaves no old press behind.
    const bool wasPressed = std::exchange(pressedInside_, false);
    Q_EMIT MouseUp(event->button(), event->modifiers(), event->position().toPoint());
    if (wasPressed && rect().contains(event->position().toPoint()))
        Q_EMIT Click();
}

void PrepareTextLabel(QLabel& label)
{
    label.setTextFormat(Qt::PlainText);
    label.setFont(QFont("Arial", 9));
    label.setAttribute(Qt::WA_TransparentForMouseEvents);
    label.setAutoFillBackground(false);
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.setText(QString());
    label.raise();
    label.show();
}

QString PlainLabelText(const std::string& text)
{
    QString s = QString::fromStdString(text);
    s.replace("\r\n", "\n");
    return s;
}

// Starts from 9 points each time, so a short text regains full size after a long one. A label 60
// wide has room for 58; the loop steps down by 0.5 and stops at 7 even if the widest line still
// overflows.
void SetFittedLabelText(QLabel& label, const std::string& text)
{
    const QString shown = PlainLabelText(text);
    QFont font = label.font();
    font.setPointSizeF(9);
    const int room = label.width() - 2;
    const auto widest = [&shown](const QFont& f) {
        const QFontMetrics metrics(f);
        int width = 0;
        for (const QString& line : shown.split('\n'))
            width = std::max(width, metrics.horizontalAdvance(line));
        return width;
    };
    while (font.pointSizeF() > 7 && widest(font) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label.setFont(font);
    label.setText(shown);
}

int LabelAlignment(const QLabel& label)
{
    const Qt::Alignment a = label.alignment();
    return (a & Qt::AlignRight) ? 1 : (a & Qt::AlignHCenter) ? 2 : 0;
}

void SetLabelAlignment(QLabel& label, int value)
{
    // Values other than 0 and 1 centre the text.
    const Qt::Alignment h = value == 0 ? Qt::AlignLeft : value == 1 ? Qt::AlignRight : Qt::AlignHCenter;
    label.setAlignment(h | Qt::AlignTop);
}
