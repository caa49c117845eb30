#include "main1/applicationsetup.h"

#include <QApplication>
#include <QStyleFactory>

void SetUpApplication()
{
    // The name is the program's title on the task bar (the window class on X11),
    // and the display name reads the same while it is not set. It is left unset
    // on purpose: a set display name is appended by Qt to every window title the
    // window manager shows ("Pictoloom v1.7 — Pictoloom").
    QApplication::setApplicationName(QStringLiteral("Pictoloom"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}
