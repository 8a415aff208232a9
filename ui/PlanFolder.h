#pragma once

#include <QString>

class QSettings;

namespace gui
{

// The folder the plan's file dialogs open in: the one the operator last chose a file in, kept in the user's settings
// so that a day on site goes on in the site's folder after the tool was closed.
class PlanFolder
{
public:
    explicit PlanFolder(QSettings& settings);

    // The folder last used, while it is there; empty before any choice or once it is gone (a stick taken out), so
    // that the dialog opens where it would without one.
    QString folder() const;
    // The file the operator chose; a cancelled dialog (an empty path) keeps the folder as it was.
    void remember(const QString& chosenPath);

private:
    QSettings& m_settings;
};

} // namespace gui
