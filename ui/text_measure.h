#pragma once

#include "core/sheet_limits.h"

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>

class QLabel;

namespace quorvia {

// The room plain-text labels need for their texts, worked out as QLabel works out its own size hint and its
// height for a width, from the same measure of the same text. QLabel lays its whole text out again (shaping
// it with HarfBuzz) at every question, and layouts ask many; here the extent of a text is remembered per
// font and width, so that a text shown again, by the same label or by another one, is not laid out again.
//
// Everything else a size depends on (alignment, margin, indent, the padding and border a style sheet gives,
// the minimum size) is read from the label at each question, so that no change of it is answered from
// memory. The memory holds the extents of the latest texts up to a bound, the older ones forgotten first.
class TextMeasure {
public:
    // The height `label` asks for to show `text` in `width` pixels, wrapped at its words when `wrap` is
    // set (QLabel::heightForWidth, as if the label held that text).
    int height_for_width(const QLabel& label, const QString& text, bool wrap, int width);
    // The size of `text` on one line in `label` (QLabel::sizeHint without word wrap).
    QSize one_line_size(const QLabel& label, const QString& text);
    // The room around a label's text: its margin and indent, and its contents margins, which hold the
    // padding and the border its style sheet gives.
    static QSize room(const QLabel& label);

    // How many extents the memory holds now: never more than twice `kGeneration`.
    qsizetype remembered() const { return _recent.size() + _older.size(); }
    // Extents of one generation: what one rendering of a sheet at the limits asks for fits in it (per row
    // the keys on one line, the keys wrapped and the description, the last two at the two widths a list is
    // laid out in, beside the scroll bar and without it), so that a rendering never forgets what it measured
    // itself.
    static constexpr qsizetype kGeneration = qsizetype{6 * kMaxSheetLines};

private:
    struct Key {
        QString text;
        QFont font;
        int dpi = 0;
        int flags = 0;
        int width = 0;

        bool operator==(const Key& other) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) noexcept;

    // The bounding box of the text laid out `width` pixels wide (free of the room around it).
    QSize _extent(const QLabel& label, const QString& text, int flags, int width);

    // Two generations: when the recent one is full it becomes the older one, and what is found in the older
    // one moves back to the recent one.
    QHash<Key, QSize> _recent;
    QHash<Key, QSize> _older;
};

} // namespace quorvia
