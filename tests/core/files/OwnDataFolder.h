#pragma once

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

// While it lives, the user's data folder, where the journals of writes in place are kept, is a folder of the test's
// own: a test never meets the journals of the user who runs it, nor those of tests running beside it. On Windows,
// where the system names that folder, Qt's test folder stands in.
class OwnDataFolder
{
public:
    OwnDataFolder()
    {
#ifdef _WIN32
        QStandardPaths::setTestModeEnabled(true);
#else
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.path()));
#endif
    }
    ~OwnDataFolder()
    {
#ifdef _WIN32
        QStandardPaths::setTestModeEnabled(false);
#else
        if (m_had)
            qputenv("XDG_DATA_HOME", m_saved);
        else
            qunsetenv("XDG_DATA_HOME");
#endif
    }
    OwnDataFolder(const OwnDataFolder&) = delete;
    OwnDataFolder& operator=(const OwnDataFolder&) = delete;

private:
    QTemporaryDir m_folder;
    const bool m_had = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray m_saved = qgetenv("XDG_DATA_HOME");
};
