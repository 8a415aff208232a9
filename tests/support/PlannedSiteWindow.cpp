/*
 * Writes the plan to a temporary CSV file, sets that file as the open dialog's answer, and then
 * unlocks the window and imports the plan by its own buttons.
 */
#include "tests/support/PlannedSiteWindow.h"

#include "ui/PageIndex.h"

#include <QFile>

#include <cstdlib>

PlannedSiteWindow::PlannedSiteWindow(const QByteArray& planCsv)
    : m_interfaces({ { net::LoopbackAddress, 0xFF000000, true }, { 0xC0A8010A, 0xFFFFFF00, true } })
{
    m_dialogs.openAnswer = m_planFolder.filePath(QStringLiteral("清单.csv"));
    QFile plan(*m_dialogs.openAnswer);
    if (!plan.open(QIODevice::WriteOnly) || plan.write(planCsv) != planCsv.size())
        std::exit(1);
    // Closing flushes the bytes to disk before the import reads the file.
    plan.close();

    m_window.connectOn();
    // connectOn() leaves the password in this field.
    m_window.setText("edtMM", QString());
    m_window.showPage(gui::PlanPageIndex);
    m_window.click("btnImportPlan");
}
