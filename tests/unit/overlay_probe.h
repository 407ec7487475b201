#pragma once

#include "ui/overlay_window.h"

#include <QLabel>
#include <QStringList>

// Reads the overlay the way a user sees it: the title, then one line per content widget shown, in order:
// "C:<category>", "R:<keys>|<description>" or "W:<waiting message>". A badge whose keys wrap holds them with
// invisible break marks and gives them as written in its accessible name, as a screen reader reads them.
// Widgets kept hidden for a later rendering are not read.
inline QString overlay_title(const quorvia::OverlayWindow& overlay) {
    return overlay.findChild<QLabel*>("AppTitle")->text();
}

inline QStringList overlay_content(const quorvia::OverlayWindow& overlay) {
    QStringList lines;
    const auto* host = overlay.findChild<QWidget*>("ContentHost");
    for (QWidget* widget : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (widget->isHidden()) {
            continue;
        }
        const auto* label = qobject_cast<QLabel*>(widget);
        if (widget->objectName() == "CategoryTitle") {
            lines << "C:" + label->text();
        } else if (widget->objectName() == "Description") {
            lines << "W:" + label->text();
        } else {
            const auto* badge = widget->findChild<QLabel*>("KeyBadge");
            const QString keys = badge->accessibleName().isEmpty() ? badge->text() : badge->accessibleName();
            lines << "R:" + keys + "|" + widget->findChild<QLabel*>("Description")->text();
        }
    }
    return lines;
}
