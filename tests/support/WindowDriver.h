#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// One field and the text the operator types into it (UTF-8).
struct Edit {
    const char* field;
    const char* text;
};

// Drives the real window as the operator does: types into its fields, presses its buttons, unlocks it
// and shows the test page with the service gesture. The window tests and the bench share it, so both
// reach the window by the same steps.
class WindowDriver
{
public:
    virtual ~WindowDriver() = default;

    // A control of the window by its object name; missingControl hears of a name that has none. A control of a
    // page that the window makes only when first needed is found too: the page is made for it.
    template <typename Control> Control* control(const char* name) const
    {
        auto* found = drivenWindow().findChild<Control*>(QString::fromLatin1(name));
        if (!found) {
            makePagesMadeLater();
            found = drivenWindow().findChild<Control*>(QString::fromLatin1(name));
        }
        if (!found)
            missingControl(name);
        return found;
    }

    void setText(const char* edit, const QString& text);
    // Into a line edit, or into the edit part of an editable drop-down list.
    void type(const Edit& edit);
    void click(const char* button);
    void doubleClick(const char* label);

    // Types the password and presses "连接设备" with the given local port; "0" lets the system choose.
    void connectOn(const QString& localPort = QStringLiteral("0"));
    // Shows the test page's tab with the service gesture.
    void showTestPage();

    // Runs the event loop until done() holds or timeoutMs passes; the default only guards a failure.
    static bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 10000);

    static QString password();
    static QString serviceCode();

protected:
    virtual QWidget& drivenWindow() const = 0;
    // The site plan and find-devices pages, which the main window makes on first need.
    void makePagesMadeLater() const;
    virtual void missingControl(const char* name) const = 0;
};
