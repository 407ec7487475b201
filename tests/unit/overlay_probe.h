#pragma once

#include "ui/overlay_window.h"

#include <QLabel>
#include <QLayout>
#include <QStringList>

// Reads the overlay the way a user sees it: the title, then one line per content widget in order:
// "C:<category>", "R:<keys>|<description>" or "W:<waiting message>".
inline QString overlay_title(const quorvia::OverlayWindow& overlay) {
    return overlay.findChild<QLabel*>("AppTitle")->text();
}

inline QStringList overlay_content(const quorvia::OverlayWindow& overlay) {
    QStringList lines;
    QLayout* layout = overlay.findChild<QWidget*>("ContentHost")->layout();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (!widget) {
            continue;
        }
        const auto* label = qobject_cast<QLabel*>(widget);
        if (widget->objectName() == "CategoryTitle") {
            lines << "C:" + label->text();
        } else if (widget->objectName() == "Description") {
            lines << "W:" + label->text();
        } else {
            lines << "R:" + widget->findChild<QLabel*>("KeyBadge")->text() + "|" +
                         widget->findChild<QLabel*>("Description")->text();
        }
    }
    return lines;
}
