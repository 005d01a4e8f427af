#pragma once
// The line of the long work's progress window on the screen, or nothing while none shows.
#include <QApplication>
#include <QLabel>
#include <QString>
#include <optional>

inline std::optional<QString> ShownProgress()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QStringLiteral("WorkProgress") && window->isVisible())
            return window->findChild<QLabel*>()->text();
    return std::nullopt;
}
