#pragma once

// A dark desktop theme for as long as it lives: light text on dark windows, as
// a dark Qt or GTK theme sets it.

#include <QGuiApplication>
#include <QPalette>

class DarkPalette
{
public:
    DarkPalette() : m_before(QGuiApplication::palette())
    {
        QPalette dark(QColor(50, 50, 50));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        QGuiApplication::setPalette(dark);
    }
    ~DarkPalette() { QGuiApplication::setPalette(m_before); }
    DarkPalette(const DarkPalette &) = delete;
    DarkPalette &operator=(const DarkPalette &) = delete;

private:
    const QPalette m_before;
};
