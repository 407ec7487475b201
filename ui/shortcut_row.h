#pragma once

#include "core/shortcut_sheet.h"

#include <QFont>
#include <QMargins>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;

namespace quorvia {

class TextMeasure;

// One shortcut row of the overlay: a plain widget holding the key badge ("KeyBadge") and the description
// ("Description") side by side, which lays them out itself for the width it is given and the width of the
// key column its list shares. Texts are shown exactly as written: a label of the row never reads markup
// (which could load images from any path, or turn "<p>" into a paragraph).
//
// The badge holds the keys on one line when they fit the column; else they wrap inside it, at their spaces
// ("Ctrl+K, Ctrl+S") and, as a key combination has no other place to break, after the "+" signs of a part
// too wide for the column ("Ctrl+Alt+Suppr"), the badge then naming the keys as written for a screen
// reader. It stands at the top of the row; the description takes the rest of the width, wrapped at its
// words, as tall as the row.
class ShortcutRowWidget final : public QWidget {
    Q_OBJECT

public:
    // Texts are measured through `measure`, which must outlive the row.
    ShortcutRowWidget(TextMeasure& measure, QWidget* parent);

    void set_shortcut(const ShortcutRow& shortcut);
    const ShortcutRow& shortcut() const { return _shortcut; }

    // The keys on one line in the badge, with the room around them.
    QSize keys_on_one_line();
    // The widest stretch of the keys that no break can split (a key name with its "+"), with the badge's
    // room around it.
    int widest_unbreakable_keys();
    // The room the row leaves around its badge and description (the style's margins for a widget's
    // layout), and between them.
    QMargins margins();
    static constexpr int kSpacing = 8;

    // The height the row needs at `width` beside others whose badges are `key_column` wide.
    int height_for(int width, int key_column);
    // Sets the row's geometry and lays its badge and description out in it.
    void place(const QRect& geometry, int key_column);

protected:
    void changeEvent(QEvent* event) override;

private:
    // The keys as the badge shows them in a column `key_column` wide: as written on one line, or with
    // break marks after the "+" signs of the parts too wide for it.
    struct BadgeText {
        QString text;
        bool wraps = false;
    };
    BadgeText _badge_text(int key_column);
    int _badge_height(const BadgeText& shown, int key_column);
    // The left edge of each character of the keys, and the end, in the badge's font.
    const std::vector<qreal>& _key_edges();

    TextMeasure& _measure;
    ShortcutRow _shortcut;
    QLabel* _badge = nullptr;
    QLabel* _description = nullptr;
    std::optional<QMargins> _margins;
    std::vector<qreal> _edges;
    QFont _edges_font;
};

// The width of the key column that `rows` share in a list whose rows are `row_width` wide, so that the
// descriptions form a column: as wide as the widest badge, but never wider than two fifths of the row, so
// that descriptions keep three fifths (room for most descriptions on one or two lines) and a longer key
// wraps inside its badge; only a single key name too wide for that widens the column, up to three fifths
// of the row. No badge is narrower than one and a half times its height, so that a one-key badge still
// reads as a key. 0 without rows.
int key_column_width(const std::vector<ShortcutRowWidget*>& rows, int row_width);

} // namespace quorvia
