#pragma once

#include "core/shortcut_sheet.h"
#include "ui/text_measure.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QLabel;

namespace quorvia {

class ShortcutRowWidget;

// Which shortcut rows a narrowing keeps.
using RowFilter = std::function<bool(const ShortcutRow&)>;

// The overlay's content ("ContentHost"): one column of category titles ("CategoryTitle") and shortcut rows,
// or one centred message line ("Description"), at the top of the widget, laid out by the widget itself.
//
// Its widgets are made once and reused: showing a sheet sets the texts of as many titles and rows as it
// needs, in its order, and hides the others; a narrowing only hides and shows rows of the sheet shown. What
// shows is always in the order of the widget's children too, as a screen reader reads them.
class ShortcutList final : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutList(QWidget* parent = nullptr);

    // The categories of `sheet`, each title followed by its rows, in the sheet's order.
    void show_sheet(const ShortcutSheet& sheet);
    // One line instead of rows, centred.
    void show_message(const QString& text);
    // Nothing at all.
    void clear();

    // Shows only the rows of the sheet shown that `keep` keeps, in their order, under the titles of the
    // categories that keep one; the line `nothing_kept` instead when it keeps none. A narrowing always
    // starts from the whole sheet.
    void narrow(const RowFilter& keep, const QString& nothing_kept);
    // Shows the whole sheet again.
    void widen();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Space above the column and right of it (beside the scroll bar), and between two of its lines.
    static constexpr int kTopMargin = 4;
    static constexpr int kRightMargin = 8;
    static constexpr int kSpacing = 4;

    // One line of the column: a row, or a label (a category title or the message line).
    struct Line {
        QWidget* widget = nullptr;
        ShortcutRowWidget* row = nullptr;
    };

    QLabel* _title(std::size_t index);
    ShortcutRowWidget* _row(std::size_t index);
    QLabel* _message_line(const QString& text);
    // Shows `lines`, top to bottom, and hides every other widget of the column.
    void _show(std::vector<Line> lines);
    // Keeps no more spare widgets than twice the longest sheet a file can make needs: a longer sheet (a
    // search over every application) leaves no more behind once something else is shown.
    void _trim_spares(std::size_t titles_used, std::size_t rows_used);
    // The lines shown, measured at one width: the key column their rows share, the height of each line and
    // of the whole column.
    struct Measures {
        int width = -1;
        int key_column = 0;
        std::vector<int> heights;
        int height = 0;
    };
    // The measures at `width`: the scroll area asks for the column's height again and again while it
    // settles, at the one or two widths it tries.
    const Measures& _measures(int width) const;
    // Forgets the measures, and the lines' geometry, when what they show or how they look changes.
    void _forget_measures();
    void _lay_out();

    mutable TextMeasure _measure;
    // Every title and row made so far; the sheet shown uses the first ones, in its order.
    std::vector<QLabel*> _titles;
    std::vector<ShortcutRowWidget*> _rows;
    QLabel* _message = nullptr;
    // The sheet shown: its lines, and the number of rows of each of its categories.
    std::vector<Line> _sheet_lines;
    std::vector<std::size_t> _category_sizes;
    // What shows now, top to bottom, and its rows.
    std::vector<Line> _lines;
    std::vector<ShortcutRowWidget*> _shown_rows;
    mutable std::array<Measures, 2> _known;
    mutable std::size_t _next_known = 0;
    // The width the lines were last laid out for; -1 when what they hold or how they look changed since.
    int _laid_out_width = -1;
};

} // namespace quorvia
