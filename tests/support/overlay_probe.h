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

// Calls category(text), row(keys, description) or message(text) for each content widget shown, in order.
template <typename Category, typename Row, typename Message>
void read_overlay_content(const quorvia::OverlayWindow& overlay, Category category, Row row, Message message) {
    const auto* host = overlay.findChild<QWidget*>("ContentHost");
    for (QWidget* widget : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (widget->isHidden()) {
            continue;
        }
        const auto* label = qobject_cast<QLabel*>(widget);
        if (widget->objectName() == "CategoryTitle") {
            category(label->text());
        } else if (widget->objectName() == "Description") {
            message(label->text());
        } else {
            const auto* badge = widget->findChild<QLabel*>("KeyBadge");
            row(badge->accessibleName().isEmpty() ? badge->text() : badge->accessibleName(),
                widget->findChild<QLabel*>("Description")->text());
        }
    }
}

inline QStringList overlay_content(const quorvia::OverlayWindow& overlay) {
    QStringList lines;
    read_overlay_content(
        overlay, [&](const QString& text) { lines << "C:" + text; },
        [&](const QString& keys, const QString& description) { lines << "R:" + keys + "|" + description; },
        [&](const QString& text) { lines << "W:" + text; });
    return lines;
}

// The texts a screen reader reads, in order: the title, then each heading, keys, description or message.
inline QStringList overlay_texts(const quorvia::OverlayWindow& overlay) {
    QStringList texts{overlay_title(overlay)};
    const auto one = [&](const QString& text) { texts << text; };
    read_overlay_content(overlay, one, [&](const QString& keys, const QString& description) {
        texts << keys << description;
    }, one);
    return texts;
}
