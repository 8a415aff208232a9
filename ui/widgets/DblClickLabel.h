#pragma once

#include <QLabel>

namespace gui
{

// A label that reports double-clicks; the status and port captions of the top bar carry service gestures.
class DblClickLabel : public QLabel
{
    Q_OBJECT

public:
    explicit DblClickLabel(QWidget* parent = nullptr);

Q_SIGNALS:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace gui
