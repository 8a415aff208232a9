#pragma once

#include "tests/support/DrivenWindow.h"
#include "tests/support/FakeEchoProbe.h"
#include "tests/support/FakeLocalInterfaces.h"
#include "tests/support/StrictDialogs.h"

#include <QByteArray>
#include <QTemporaryDir>

// The real window for a picture of a site: the PC on the devices' network (192.168.1.10/24), unlocked, with the
// installer's plan imported on the site plan page. The open dialog answers with the plan; any other box would mean
// that something was pressed that should not have been. The probe answers no echo until the picture says.
class PlannedSiteWindow final
{
public:
    // The plan's bytes as the installer's CSV file holds them.
    explicit PlannedSiteWindow(const QByteArray& planCsv);

    DrivenWindow& window() { return m_window; }
    FakeEchoProbe& probe() { return m_probe; }
    StrictDialogs& dialogs() { return m_dialogs; }

private:
    StrictDialogs m_dialogs;
    FakeLocalInterfaces m_interfaces;
    FakeEchoProbe m_probe;
    DrivenWindow m_window { m_dialogs, m_interfaces, m_probe };
    QTemporaryDir m_planFolder;
};
