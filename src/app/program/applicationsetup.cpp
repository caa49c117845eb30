#include "program/applicationsetup.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

void SetUpApplication()
{
    // The name is the program's title on the task bar (the window class on X11),
    // and the display name reads the same while it is not set. It is left unset
    // on purpose: a set display name is appended by Qt to every window title the
    // window manager shows ("Pictoloom v1.7 — Pictoloom").
    QApplication::setApplicationName(QStringLiteral("Pictoloom"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // The launcher's name: Wayland compositors match the window to it, and so
    // to its icon. The theme's icon where installed, the built-in one elsewhere.
    const QString id = QStringLiteral("io.github.pictoloom.Pictoloom");
    QGuiApplication::setDesktopFileName(id);
    QIcon builtIn;
    for (const char *size : {"32x32", "64x64", "256x256"})
        builtIn.addFile(QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(size), id));
    QApplication::setWindowIcon(QIcon::fromTheme(id, builtIn));
}
