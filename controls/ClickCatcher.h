#pragma once
// The transparent label laid over a skinned button or picture: it draws nothing and
// raises MouseDown, MouseUp and Click (a release inside after a press inside). Disabled,
// it raises nothing.

#include <QPoint>
#include <QWidget>
#include <string>

class ClickCatcher : public QWidget {
    Q_OBJECT
public:
    explicit ClickCatcher(QWidget* parent = nullptr);

Q_SIGNALS:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressedInside_ = false;
};

// A plain-text label for skinned controls: transparent, lets the mouse through, CR LF
// breaks a line.
class QLabel;
void PrepareTextLabel(QLabel& label);
QString PlainLabelText(const std::string& text);
// Sets a button's text label; a line too wide for the label is drawn a little smaller (down to
// 7 points) rather than cut at both ends.
void SetFittedLabelText(QLabel& label, const std::string& text);
// A text label's horizontal alignment as the buttons give it: 0 left, 1 right, 2 centre.
int LabelAlignment(const QLabel& label);
void SetLabelAlignment(QLabel& label, int value);
