#pragma once

#include <QLabel>

namespace gui
{

// One line of status: a text too long for the label ends in "…" and the whole text is its tooltip; its tone is
// the property "tone" ("usual", "good" or "bad"), which the form's style sheet gives a colour. Set both with
// setStatus().
class StatusLabel : public QLabel
{
    Q_OBJECT

public:
    enum class Tone { Usual, Good, Bad };

    explicit StatusLabel(QWidget* parent = nullptr);

    void setStatus(const QString& text, Tone tone);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace gui
