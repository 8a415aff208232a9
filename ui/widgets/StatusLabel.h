#pragma once

#include <QLabel>

namespace gui
{

// One line of status: a text too long for the label ends in "…" and the whole text is its tooltip; its tone gives
// the text's colour (the usual one, dark green or red), in every state of the label. Set both with setStatus().
class StatusLabel : public QLabel
{
    Q_OBJECT

public:
    enum class Tone { Usual, Good, Bad };

    using QLabel::QLabel;

    void setStatus(const QString& text, Tone tone);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace gui
