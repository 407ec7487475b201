#include "ui/shortcut_list.h"

#include "core/sheet_limits.h"
#include "ui/shortcut_row.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace quorvia {

ShortcutList::ShortcutList(QWidget* parent) : QWidget(parent) {
    setObjectName("ContentHost");
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QLabel* ShortcutList::_title(std::size_t index) {
    while (_titles.size() <= index) {
        auto* title = new QLabel(this);
        title->setObjectName("CategoryTitle");
        title->setTextFormat(Qt::PlainText);
        title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        title->hide();
        // Measured with the font and padding the style sheet gives it.
        title->ensurePolished();
        _titles.push_back(title);
    }
    return _titles[index];
}

ShortcutRowWidget* ShortcutList::_row(std::size_t index) {
    while (_rows.size() <= index) {
        auto* row = new ShortcutRowWidget(_measure, this);
        row->hide();
        row->ensurePolished();
        _rows.push_back(row);
    }
    return _rows[index];
}

QLabel* ShortcutList::_message_line(const QString& text) {
    if (_message == nullptr) {
        _message = new QLabel(this);
        _message->setObjectName("Description");
        _message->setTextFormat(Qt::PlainText);
        _message->setAlignment(Qt::AlignCenter);
        _message->setWordWrap(true);
        _message->setContentsMargins(0, 40, 0, 0);
        _message->hide();
        _message->ensurePolished();
    }
    _message->setText(text);
    return _message;
}

void ShortcutList::show_sheet(const ShortcutSheet& sheet) {
    std::vector<Line> lines;
    _category_sizes.clear();
    std::size_t rows = 0;
    for (std::size_t category = 0; category < sheet.categories.size(); ++category) {
        QLabel* title = _title(category);
        title->setText(sheet.categories[category].name);
        lines.push_back({title, nullptr});
        for (const ShortcutRow& shortcut : sheet.categories[category].rows) {
            ShortcutRowWidget* row = _row(rows++);
            row->set_shortcut(shortcut);
            lines.push_back({row, row});
        }
        _category_sizes.push_back(sheet.categories[category].rows.size());
    }
    _sheet_lines = lines;
    _show(std::move(lines));
    _trim_spares(sheet.categories.size(), rows);
}

void ShortcutList::show_message(const QString& text) {
    _sheet_lines.clear();
    _category_sizes.clear();
    _show({{_message_line(text), nullptr}});
    _trim_spares(0, 0);
}

void ShortcutList::clear() {
    _sheet_lines.clear();
    _category_sizes.clear();
    _show({});
    _trim_spares(0, 0);
}

void ShortcutList::narrow(const RowFilter& keep, const QString& nothing_kept) {
    std::vector<Line> lines;
    bool kept = false;
    auto line = _sheet_lines.begin();
    for (const std::size_t size : _category_sizes) {
        const Line title = *line++;
        const std::size_t before = lines.size();
        for (std::size_t i = 0; i < size; ++i, ++line) {
            if (keep(line->row->shortcut())) {
                if (lines.size() == before) {
                    lines.push_back(title);
                }
                lines.push_back(*line);
                kept = true;
            }
        }
    }
    if (!kept) {
        lines = {{_message_line(nothing_kept), nullptr}};
    }
    _show(std::move(lines));
}

void ShortcutList::widen() {
    _show(_sheet_lines);
}

void ShortcutList::_show(std::vector<Line> lines) {
    QSet<QWidget*> shown;
    shown.reserve(qsizetype(lines.size()));
    for (const Line& line : lines) {
        shown.insert(line.widget);
    }
    for (const Line& line : _lines) {
        if (!shown.contains(line.widget)) {
            line.widget->hide();
        }
    }
    // A screen reader reads the children in their order: those shown must come in the order of the lines
    // (where the hidden ones stand does not matter).
    std::size_t next = 0;
    bool in_order = true;
    for (QObject* child : children()) {
        if (next < lines.size() && child == lines[next].widget) {
            ++next;
        } else if (child->isWidgetType() && shown.contains(static_cast<QWidget*>(child))) {
            in_order = false;
            break;
        }
    }
    if (!in_order) {
        for (const Line& line : lines) {
            line.widget->raise();
        }
    }
    _shown_rows.clear();
    for (const Line& line : lines) {
        if (line.row != nullptr) {
            _shown_rows.push_back(line.row);
        }
    }
    _lines = std::move(lines);
    _forget_measures();
    // Placed before they show: a line moved while it shows is repainted where it stood and where it goes.
    _lay_out();
    for (const Line& line : _lines) {
        line.widget->show();
    }
    updateGeometry();
}

void ShortcutList::_trim_spares(std::size_t titles_used, std::size_t rows_used) {
    const std::size_t spares = 2 * kMaxSheetLines;
    while (_titles.size() > std::max(titles_used, spares)) {
        delete _titles.back();
        _titles.pop_back();
    }
    while (_rows.size() > std::max(rows_used, spares)) {
        delete _rows.back();
        _rows.pop_back();
    }
}

const ShortcutList::Measures& ShortcutList::_measures(int width) const {
    for (const Measures& known : _known) {
        if (known.width == width) {
            return known;
        }
    }
    Measures& measures = _known[_next_known];
    _next_known = (_next_known + 1) % _known.size();
    const int inner = width - kRightMargin;
    measures.width = width;
    measures.key_column = key_column_width(_shown_rows, inner);
    measures.heights.clear();
    for (const Line& line : _lines) {
        if (line.row != nullptr) {
            measures.heights.push_back(line.row->height_for(inner, measures.key_column));
        } else {
            const auto& label = static_cast<const QLabel&>(*line.widget);
            measures.heights.push_back(
                _measure.height_for_width(label, label.text(), label.wordWrap(), inner));
        }
    }
    const int spacing = _lines.empty() ? 0 : kSpacing * int(_lines.size() - 1);
    measures.height =
        kTopMargin + std::accumulate(measures.heights.begin(), measures.heights.end(), 0) + spacing;
    return measures;
}

void ShortcutList::_forget_measures() {
    for (Measures& known : _known) {
        known.width = -1;
    }
    _laid_out_width = -1;
}

int ShortcutList::heightForWidth(int width) const {
    return _measures(width).height;
}

QSize ShortcutList::sizeHint() const {
    return {kRightMargin, heightForWidth(width())};
}

QSize ShortcutList::minimumSizeHint() const {
    return {kRightMargin, kTopMargin};
}

void ShortcutList::_lay_out() {
    const Measures measures = _measures(width());
    int top = kTopMargin;
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        const QRect geometry(0, top, measures.width - kRightMargin, measures.heights[i]);
        if (_lines[i].row != nullptr) {
            _lines[i].row->place(geometry, measures.key_column);
        } else {
            _lines[i].widget->setGeometry(geometry);
        }
        top += measures.heights[i] + kSpacing;
    }
    _laid_out_width = measures.width;
}

void ShortcutList::resizeEvent(QResizeEvent* event) {
    // The lines stand from the top whatever the height: only a new width moves them.
    if (width() != _laid_out_width) {
        _lay_out();
    }
    QWidget::resizeEvent(event);
}

bool ShortcutList::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::ScreenChangeInternal:
        // The lines' fonts and padding change with it, each line's after this one: laid out once they all
        // have.
        _forget_measures();
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
        updateGeometry();
        break;
    case QEvent::LayoutRequest:
        if (_laid_out_width != width()) {
            _lay_out();
        }
        break;
    case QEvent::Show:
        // While the overlay was hidden its scroll area heard of no new height: it lays the list out again
        // now that it can.
        updateGeometry();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace quorvia
