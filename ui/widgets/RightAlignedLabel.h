#pragma once

#include <QLabel>

namespace gui
{

// A caption that stands left of its field: a new caption is sized to its text and ends where the old one
// ended, so it always finishes next to the field. Change it with setCaption(); QLabel::setText() only
// replaces the text inside the current geometry.
class RightAlignedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit RightAlignedLabel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
};

} // namespace gui
