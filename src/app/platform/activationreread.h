#pragma once

#include <QObject>

#include <functional>

class QWidget;

// On Wayland a window learns of clipboard changes only while it has the
// focus, so the clipboard has to be looked at again whenever the window is
// activated. While it lives (it is a child of the window), `reread` runs at
// each activation of the window.
class ActivationReread : public QObject
{
public:
    ActivationReread(QWidget *window, std::function<void()> reread);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<void()> m_reread;
};

// Whether the program runs on a Wayland display.
bool OnWayland();
