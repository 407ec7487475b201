#include "ui/shortcut_row.h"

#include "ui/text_measure.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QStyle>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace quorvia {
namespace {

QLabel* make_label(const char* object_name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(object_name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The parts of the keys between spaces, each as [from, to).
template <typename Visit> void each_part(const QString& keys, Visit visit) {
    qsizetype from = 0;
    while (from <= keys.size()) {
        qsizetype to = keys.indexOf(QLatin1Char(' '), from);
        if (to < 0) {
            to = keys.size();
        }
        visit(from, to);
        from = to + 1;
    }
}

// The key names of one part, each with the "+" that follows it.
template <typename Visit> void each_key(const QString& keys, qsizetype from, qsizetype to, Visit visit) {
    while (from < to) {
        const qsizetype plus = keys.indexOf(QLatin1Char('+'), from);
        const qsizetype end = plus < 0 || plus >= to ? to : plus + 1;
        visit(from, end);
        from = end;
    }
}

} // namespace

ShortcutRowWidget::ShortcutRowWidget(TextMeasure& measure, QWidget* parent)
    : QWidget(parent), _measure(measure), _badge(make_label("KeyBadge", this)),
      _description(make_label("Description", this)) {
    _badge->setAlignment(Qt::AlignCenter);
    _description->setWordWrap(true);
}

void ShortcutRowWidget::set_shortcut(const ShortcutRow& shortcut) {
    if (shortcut.keys != _shortcut.keys) {
        _edges.clear();
        _badge->setWordWrap(false);
        _badge->setText(shortcut.keys);
        _badge->setAccessibleName(QString());
    }
    _description->setText(shortcut.description);
    _shortcut = shortcut;
}

QMargins ShortcutRowWidget::margins() {
    if (!_margins) {
        // What a layout set on the row would keep around its items.
        const QStyle* style = this->style();
        _margins = QMargins(style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this),
                            style->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, this),
                            style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, this),
                            style->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, this));
    }
    return *_margins;
}

QSize ShortcutRowWidget::keys_on_one_line() {
    return _measure.one_line_size(*_badge, _shortcut.keys);
}

const std::vector<qreal>& ShortcutRowWidget::_key_edges() {
    // Sums of the characters' advances, measured once per font: laying out every part on its own would
    // shape each of them again, and kerning moves a part by a pixel or so, which the badge's padding takes
    // in.
    if (_edges.empty() || _edges_font != _badge->font()) {
        const QString& keys = _shortcut.keys;
        const QFontMetricsF metrics(_badge->font(), _badge);
        _edges.assign(keys.size() + 1, 0.0);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            qreal advance = 0;
            if (keys.at(i).isHighSurrogate() && i + 1 < keys.size()) {
                advance = metrics.horizontalAdvance(keys.mid(i, 2));
            } else if (!keys.at(i).isLowSurrogate()) {
                advance = metrics.horizontalAdvance(keys.at(i));
            }
            _edges[i + 1] = _edges[i] + advance;
        }
        _edges_font = _badge->font();
    }
    return _edges;
}

int ShortcutRowWidget::widest_unbreakable_keys() {
    const std::vector<qreal>& edges = _key_edges();
    qreal widest = 0;
    each_part(_shortcut.keys, [&](qsizetype from, qsizetype to) {
        each_key(_shortcut.keys, from, to, [&](qsizetype key_from, qsizetype key_to) {
            widest = std::max(widest, edges[key_to] - edges[key_from]);
        });
    });
    return qCeil(widest) + 1 + TextMeasure::room(*_badge).width();
}

ShortcutRowWidget::BadgeText ShortcutRowWidget::_badge_text(int key_column) {
    const QString& keys = _shortcut.keys;
    if (keys_on_one_line().width() <= key_column) {
        return {keys, false};
    }
    const int width = key_column - TextMeasure::room(*_badge).width();
    const std::vector<qreal>& edges = _key_edges();
    QString text;
    bool first = true;
    each_part(keys, [&](qsizetype from, qsizetype to) {
        if (!std::exchange(first, false)) {
            text += QLatin1Char(' ');
        }
        QString part = keys.mid(from, to - from);
        if (edges[to] - edges[from] > width) {
            part.replace(QLatin1Char('+'), QStringLiteral("+\u200B"));
        }
        text += part;
    });
    return {text, true};
}

int ShortcutRowWidget::_badge_height(const BadgeText& shown, int key_column) {
    return _measure.height_for_width(*_badge, shown.text, shown.wraps, key_column);
}

int ShortcutRowWidget::height_for(int width, int key_column) {
    const QMargins around = margins();
    const int inner = width - around.left() - around.right();
    const int badge = _badge_height(_badge_text(key_column), key_column);
    const int description = _measure.height_for_width(*_description, _shortcut.description, true,
                                                      std::max(0, inner - key_column - kSpacing));
    return std::max(badge, description) + around.top() + around.bottom();
}

void ShortcutRowWidget::place(const QRect& geometry, int key_column) {
    setGeometry(geometry);
    const BadgeText shown = _badge_text(key_column);
    if (_badge->wordWrap() != shown.wraps || _badge->text() != shown.text) {
        _badge->setWordWrap(shown.wraps);
        _badge->setText(shown.text);
        // A screen reader reads the keys as they are written, without the break marks.
        _badge->setAccessibleName(shown.text == _shortcut.keys ? QString() : _shortcut.keys);
    }
    const QRect inner = QRect(QPoint(0, 0), geometry.size()).marginsRemoved(margins());
    _badge->setGeometry(inner.left(), inner.top(), key_column,
                        std::min(inner.height(), _badge_height(shown, key_column)));
    _description->setGeometry(inner.left() + key_column + kSpacing, inner.top(),
                              std::max(0, inner.width() - key_column - kSpacing), inner.height());
}

void ShortcutRowWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange) {
        _margins.reset();
    }
    QWidget::changeEvent(event);
}

int key_column_width(const std::vector<ShortcutRowWidget*>& rows, int row_width) {
    if (rows.empty()) {
        return 0;
    }
    const QMargins around = rows.front()->margins();
    const int inner = row_width - around.left() - around.right();
    const int minimum = rows.front()->keys_on_one_line().height() * 3 / 2;
    const int cap = std::max(minimum, inner * 2 / 5);
    int widest = 0;
    int widest_unbreakable = 0;
    for (ShortcutRowWidget* row : rows) {
        const int width = row->keys_on_one_line().width();
        widest = std::max(widest, width);
        if (width > cap) {
            widest_unbreakable = std::max(widest_unbreakable, row->widest_unbreakable_keys());
        }
    }
    return std::max(std::clamp(widest, minimum, cap), std::min(widest_unbreakable, inner * 3 / 5));
}

} // namespace quorvia
