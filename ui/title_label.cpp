#include "ui/title_label.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace quorvia {

TitleLabel::TitleLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    // A title from a file is text, never markup: rich text would also take the mouse and stop the drag.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    set_title(text);
}

void TitleLabel::set_title(const QString& name, const QString& note) {
    _name = name;
    _note = note;
    setText(name + note);
}

QSize TitleLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

QRect TitleLabel::_text_room() const {
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

QString TitleLabel::shown_text() const {
    const int room = _text_room().width();
    const QFontMetrics metrics = fontMetrics();
    if (metrics.horizontalAdvance(text()) <= room) {
        return text();
    }
    const int name_room = std::max(0, room - metrics.horizontalAdvance(_note));
    return metrics.elidedText(_name, Qt::ElideRight, name_room) + _note;
}

void TitleLabel::paintEvent(QPaintEvent* event) {
    const QString shown = shown_text();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, _text_room(), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shown, foregroundRole());
}

} // namespace quorvia
