#include "tests/support/FakeEchoProbe.h"
#include "tests/support/WindowDriver.h"
#include "ui/Dialogs.h"
#include "ui/LocalInterfaces.h"
#include "ui/PageIndex.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

// Saves a picture of the real window's device page, unlocked as an installer commissioning devices
// sees it: count-up checked, the reach hint up. It presses nothing that sends.
// Usage: device_page_shot output.png
namespace
{

// Any box would mean that something was pressed that should not have been.
class NoBoxes final : public gui::Dialogs
{
public:
    void notice(const QString& text) override { fail(text); }
    bool confirm(const QString& text) override { fail(text); }
    void showError(const QString& text) override { fail(text); }
    QString askSaveFileName(const QString& text) override { fail(text); }
    QString askSaveCsvFileName(const QString& text) override { fail(text); }
    QString askOpenCsvFileName() override { fail(QStringLiteral("open")); }
    std::unique_ptr<gui::Progress> startProgress(const QString& text, int) override { fail(text); }

private:
    [[noreturn]] static void fail(const QString& text)
    {
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(text));
        std::exit(1);
    }
};

// A PC on another network than the form's device address, so that the hint shows.
class OtherNetwork final : public gui::LocalInterfaces
{
public:
    std::vector<net::LocalIpv4Address> ipv4Addresses() const override
    {
        return { { 0x7F000001, 0xFF000000, true }, { 0x0A000005, 0xFFFFFF00, true } };
    }
};

class DevicePageShot final : public WindowDriver
{
public:
    DevicePageShot()
        : m_window(std::make_unique<TfrmMain>(
            m_dialogs, m_interfaces, m_probe, m_exeDir.filePath(QStringLiteral("terminal-config-tool"))))
    {
        m_window->show();
        // Unlocking binds a local port the system chooses; it sends nothing.
        connectOn();
        setText("edtMM", QString());
        control<QTabWidget>("PageControl1")->setCurrentIndex(gui::DevicePageIndex);
        click("chCountUp");
    }

    bool save(const QString& path) { return m_window->grab().save(path); }
    void close() { m_window->close(); }

private:
    QWidget& drivenWindow() const override { return *m_window; }
    void missingControl(const char* name) const override
    {
        std::fprintf(stderr, "no control %s\n", name);
        std::exit(1);
    }

    NoBoxes m_dialogs;
    OtherNetwork m_interfaces;
    FakeEchoProbe m_probe;
    QTemporaryDir m_exeDir;
    std::unique_ptr<TfrmMain> m_window;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: device_page_shot output.png\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);

    DevicePageShot shot;
    int status = 0;
    // Once the first paint is done.
    QTimer::singleShot(1000, &app, [&] {
        if (!shot.save(output)) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            status = 1;
        }
        shot.close();
    });
    app.exec();
    return status;
}
