#include "ui/text_measure.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStyle>

#include <algorithm>

namespace quorvia {
namespace {

// The flags QLabel lays a plain text out with when it measures it: centring is left out, as QLabel does,
// so that no halving can round the size.
int layout_flags(const QLabel& label, bool wrap) {
    const int alignment = int(label.alignment()) & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    return alignment | Qt::TextExpandTabs | (wrap ? int(Qt::TextWordWrap) : 0);
}

// QLabel's own limit on the height of a text it measures, and the width it measures a text without word
// wrap in.
constexpr int kMeasureHeight = 2000;
constexpr int kUnwrappedWidth = 2000;

} // namespace

size_t qHash(const TextMeasure::Key& key, size_t seed) noexcept {
    // The font's size and weight tell the fonts of the program's labels apart; hashing its list of families
    // as well would cost as much as the text. Equal keys still compare whole.
    return qHashMulti(seed, key.text, key.font.pointSizeF(), key.font.pixelSize(), key.font.weight(), key.dpi,
                      key.flags, key.width);
}

QSize TextMeasure::room(const QLabel& label) {
    int horizontal = 2 * label.margin();
    int vertical = horizontal;
    // As QLabel counts it: a negative indent means half an "x" on each side when the label has a frame.
    int indent = label.indent();
    if (indent < 0 && label.frameWidth() > 0) {
        indent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) - 2 * label.margin();
    }
    if (indent > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
        if (align & (Qt::AlignLeft | Qt::AlignRight)) {
            horizontal += indent;
        }
        if (align & (Qt::AlignTop | Qt::AlignBottom)) {
            vertical += indent;
        }
    }
    const QMargins around = label.contentsMargins();
    return {horizontal + around.left() + around.right(), vertical + around.top() + around.bottom()};
}

QSize TextMeasure::_extent(const QLabel& label, const QString& text, int flags, int width) {
    Key key{text, label.font(), label.logicalDpiY(), flags, width};
    if (const auto found = _recent.constFind(key); found != _recent.cend()) {
        return *found;
    }
    QSize extent;
    if (const auto older = _older.constFind(key); older != _older.cend()) {
        extent = *older;
    } else {
        extent = label.fontMetrics().boundingRect(0, 0, width, kMeasureHeight, flags, text).size();
    }
    if (_recent.size() >= kGeneration) {
        _older = std::move(_recent);
        _recent.clear();
    }
    _recent.insert(std::move(key), extent);
    return extent;
}

int TextMeasure::height_for_width(const QLabel& label, const QString& text, bool wrap, int width) {
    const QSize around = room(label);
    if (!wrap) {
        return one_line_size(label, text).height();
    }
    // QLabel lays the text out in at least the label's minimum width, and makes it at least its minimum
    // height.
    const int inner = std::max(width, label.minimumWidth()) - around.width();
    const int height = _extent(label, text, layout_flags(label, true), inner).height() + around.height();
    return std::max(height, label.minimumHeight());
}

QSize TextMeasure::one_line_size(const QLabel& label, const QString& text) {
    const QSize around = room(label);
    const int inner = std::max(kUnwrappedWidth, label.minimumWidth()) - around.width();
    return (_extent(label, text, layout_flags(label, false), inner) + around).expandedTo(label.minimumSize());
}

} // namespace quorvia
