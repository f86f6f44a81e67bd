#include "controls/ClickCatcher.h"

#include <QFont>
#include <QLabel>
#include <QMouseEvent>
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

int LabelAlignment(const QLabel& label)
{
    const Qt::Alignment a = label.alignment();
    return (a & Qt::AlignRight) ? 1 : (a & Qt::AlignHCenter) ? 2 : 0;
}

void SetLabelAlignment(QLabel& label, int value)
{
    const Qt::Alignment h = value == 0 ? Qt::AlignLeft : value == 1 ? Qt::AlignRight : Qt::AlignHCenter;
    label.setAlignment(h | Qt::AlignTop);
}
