#pragma once

// The window a test drives, made fresh for each test function: open() in
// init(), close() in cleanup(). A window starts from the default settings
// (what an earlier test's window stored is removed), with no sheet's records,
// with Form1 pointing at it and with every dialog answered by the test's hook
// instead of a user. Given a shell, what the program asks the desktop to open
// is recorded there instead of opened. Use it as a pointer to the window.

#include "main1/main1.h"
#include "openedurls.h"
#include "widgets/modal.h"

#include <QDesktopServices>
#include <QFile>

#include <memory>
#include <utility>

class WindowFixture
{
public:
    void open(Modal::Hook answer, OpenedUrls *shell = nullptr)
    {
        QFile::remove(DefaultSettingsPath());
        Modal::setHook(std::move(answer));
        m_shell = shell != nullptr;
        if (m_shell)
            QDesktopServices::setUrlHandler(QStringLiteral("file"), shell, "open");
        MapRecs.clear();
        remake();
    }

    // A new window in place of the current one, for a test that changed the
    // desktop after open().
    void remake()
    {
        m_window = std::make_unique<TForm1>();
        Form1 = m_window.get();
    }

    // The window goes before the hooks it could still call.
    void close()
    {
        Form1 = nullptr;
        m_window.reset();
        if (m_shell)
            QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        m_shell = false;
        Modal::setHook({});
        QFile::remove(DefaultSettingsPath());
    }

    TForm1 *get() const { return m_window.get(); }
    TForm1 *operator->() const { return m_window.get(); }

private:
    std::unique_ptr<TForm1> m_window;
    bool m_shell = false;
};
