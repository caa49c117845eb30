/*
 * Calls the stored function from an event filter on the window each time that window is activated.
 */
#include "platform/activationreread.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <utility>

ActivationReread::ActivationReread(QWidget *window, std::function<void()> reread)
    : QObject(window), m_window(window), m_reread(std::move(reread))
{
    window->installEventFilter(this);
}

bool ActivationReread::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowActivate)
        m_reread();
    // False lets the activation go on to the window as usual.
    return false;
}

bool OnWayland()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}
