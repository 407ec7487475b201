#include "ui/overlay_window.h"

#include "ui/scroll_area_accessibility.h"
#include "ui/search_field.h"
#include "ui/title_label.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace quorvia {
namespace {

// In 64 bits: the far corner of a window saved near the limits of int does not fit in a QRect.
bool on_some_screen(QPoint corner, QSize size) {
    const qint64 left = corner.x();
    const qint64 top = corner.y();
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
        const QRect area = screen->geometry();
        return left < area.x() + qint64{area.width()} && left + size.width() > area.x() &&
               top < area.y() + qint64{area.height()} && top + size.height() > area.y();
    });
}

} // namespace

OverlayWindow::OverlayWindow(QWidget* parent, std::optional<QPoint> saved_position, Start start,
                             OverlayHandling handling)
    : QWidget(parent) {
    _setup_window(handling);
    _build_ui();
    // A position saved on a screen that is gone would leave the window where nobody can reach it.
    if (saved_position && on_some_screen(*saved_position, size())) {
        move(*saved_position);
    } else {
        _place_bottom_right();
    }
    if (start == Start::shown) {
        show();
    }
}

void OverlayWindow::_setup_window(OverlayHandling handling) {
    _handling = handling;
    // Not accepting focus keeps the application in front active through clicks and drags on the overlay.
    Qt::WindowFlags flags =
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    if (handling == OverlayHandling::self) {
        // Left alone by the window manager, the window is where it moves itself, and its tool type tells
        // the compositor never to give it the keyboard.
        flags |= Qt::BypassWindowManagerHint;
    }
    setWindowFlags(flags);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The style sheet paints the panel whole, its edge included, as it does for a plain QWidget.
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(320, 450);
}

void OverlayWindow::_build_ui() {
    guard_scroll_area_accessibility();
    setObjectName("OverlayRoot");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 10, 12, 12);
    outer->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    _title_label = new TitleLabel("Quorvia", this);
    _title_label->setObjectName("AppTitle");
    header->addWidget(_title_label, 1);
    auto* close_button = new QPushButton(QString(QChar(0x00D7)), this);
    close_button->setObjectName("CloseBtn");
    close_button->setCursor(Qt::PointingHandCursor);
    connect(close_button, &QPushButton::clicked, this, &OverlayWindow::_on_close_clicked);
    header->addWidget(close_button, 0, Qt::AlignTop);
    outer->addLayout(header, 0);
    _make_search_field(*outer);


    _scroll = new QScrollArea(this);
    _scroll->setObjectName("OverlayScroll");
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(_scroll, 1);

    _content_host = new ShortcutList();
    _scroll->setWidget(_content_host);
    QScrollBar* bar = _scroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (_pending_scroll && maximum >= *_pending_scroll) {
            bar->setValue(*std::exchange(_pending_scroll, std::nullopt));
        }
    });
    // The user's own scrolling wins over a position still waiting.
    connect(bar, &QScrollBar::actionTriggered, this, [this] { _pending_scroll.reset(); });
}

void OverlayWindow::_place_bottom_right() {
    const QScreen* target = screen();
    if (target == nullptr) {
        return;
    }
    const QRect available = target->availableGeometry();
    move(available.right() - width() - 20 + 1, available.bottom() - height() - 60 + 1);
}

void OverlayWindow::update_shortcuts(const ShortcutSheet& data, Reveal reveal) {
    if (_is_dragging) {
        // Not shown under the user's hand; the last one that came is shown at the release.
        _dropped = Rendering(data);
        return;
    }
    _render(data, reveal);
}

void OverlayWindow::_render(const ShortcutSheet& data, Reveal reveal) {
    const std::optional<int> before_narrowing = std::exchange(_scroll_before_narrowing, std::nullopt);
    const bool same_list = _shown && *_shown == data;
    _shown = data;
    _shown_title = shown_title(data);
    _title_label->set_title(_shown_title);
    _content_host->show_sheet(data);
    // Another application's list starts at its top; the same list (the file reached by another of its
    // names) stays where the user scrolled it, also when it was narrowed.
    if (!same_list) {
        _scroll_to(0);
    } else if (before_narrowing) {
        _scroll_to(*before_narrowing);
    }
    _apply_show_rule(reveal);
}

void OverlayWindow::narrow(const RowFilter& keep, const QString& title_note, const QString& nothing_kept) {
    if (!_shown) {
        return;
    }
    if (!_scroll_before_narrowing) {
        _scroll_before_narrowing = _pending_scroll.value_or(_scroll->verticalScrollBar()->value());
    }
    _title_label->set_title(_shown_title, title_note);
    _content_host->narrow(keep, nothing_kept);
    _scroll_to(0);
}

void OverlayWindow::widen() {
    if (!_scroll_before_narrowing) {
        return;
    }
    const int position = *std::exchange(_scroll_before_narrowing, std::nullopt);
    _title_label->set_title(_shown_title);
    _content_host->widen();
    _scroll_to(position);
}

void OverlayWindow::_scroll_to(int value) {
    QScrollBar* bar = _scroll->verticalScrollBar();
    // The bar's range follows the list's new height only once the scroll area has laid it out, and again
    // once the bar has come or gone beside it.
    if (bar->maximum() >= value) {
        _pending_scroll.reset();
        bar->setValue(value);
    } else {
        _pending_scroll = value;
    }
}

void OverlayWindow::show_idle_state(Reveal reveal) {
    if (_is_dragging) {
        _dropped = Rendering();
        return;
    }
    _render_idle(reveal);
}

void OverlayWindow::_render_idle(Reveal reveal) {
    _scroll_before_narrowing.reset();
    _shown.reset();
    _scroll_to(0);
    _title_label->set_title("Quorvia");
    _content_host->show_message(QString::fromUtf8("Ouvre un logiciel supporté\npour voir ses raccourcis."));
    _apply_show_rule(reveal);
}

void OverlayWindow::show_overlay() {
    _user_closed = false;
    show();
}

void OverlayWindow::clear_and_hide() {
    _scroll_before_narrowing.reset();
    _pending_scroll.reset();
    _shown.reset();
    _title_label->set_title("Quorvia");
    _content_host->clear();
    hide();
}

void OverlayWindow::restore_position(int x, int y) {
    move(x, y);
}

void OverlayWindow::apply_theme(const QString& qss) {
    setStyleSheet(qss);
}

void OverlayWindow::_on_close_clicked() {
    _user_closed = true;
    hide();
}

void OverlayWindow::_apply_show_rule(Reveal reveal) {
    if (reveal == Reveal::when_hidden && !_user_closed && !isVisible()) {
        show();
    }
}

void OverlayWindow::open_search() {
    if (_searching) {
        return;
    }
    _searching = true;
    _hidden_before_search = !isVisible();
    _search_field->blockSignals(true);
    _search_field->clear();
    _search_field->blockSignals(false);
    _search_field->show();
    // Mapped as a window that takes the keyboard, where the window manager hands it out at the map.
    _accept_keyboard(true);
    _let_window_manager_handle(true);
    show();
    raise();
    if (QWindow* window = windowHandle()) {
        window->requestActivate();
    }
    _search_field->setFocus(Qt::OtherFocusReason);
}

void OverlayWindow::_make_search_field(QVBoxLayout& outer) {
    // Made with the window: made later, while the window is on the screen, the field lost the first key
    // typed into it on sway's Xwayland.
    _search_field = new SearchField(this);
    _search_field->hide();
    connect(_search_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (_searching) {
            Q_EMIT search_text_changed(text);
        }
    });
    connect(_search_field, &SearchField::escape_pressed, this, [this] {
        if (_searching) {
            Q_EMIT search_left(true);
        }
    });
    outer.addWidget(_search_field, 0);
}

void OverlayWindow::close_search() {
    if (!_searching) {
        return;
    }
    _searching = false;
    _search_field->blockSignals(true);
    _search_field->clear();
    _search_field->blockSignals(false);
    _search_field->hide();
    _accept_keyboard(false);
    _let_window_manager_handle(false);
    widen();
    if (std::exchange(_hidden_before_search, false)) {
        hide();
    }
}

void OverlayWindow::_let_window_manager_handle(bool handle) {
    QWindow* window = windowHandle();
    if (_handling != OverlayHandling::self || window == nullptr) {
        return;
    }
    // The window system reads this flag when the window is mapped: it is changed while the window is hidden.
    const bool shown = isVisible();
    if (handle) {
        _place_before_search = pos();
    }
    hide();
    window->setFlag(Qt::BypassWindowManagerHint, !handle);
    if (!handle) {
        move(_place_before_search);
    }
    if (shown || handle) {
        show();
    }
}

QString OverlayWindow::search_text() const {
    return _search_field->text();
}

void OverlayWindow::_accept_keyboard(bool accept) {
    // Changed on the native window only: the widget's own flags would make it anew, hidden.
    if (QWindow* window = windowHandle()) {
        window->setFlag(Qt::WindowDoesNotAcceptFocus, !accept);
    }
}

bool OverlayWindow::event(QEvent* event) {
    // A click in another window ends the search; the keyboard is then where the user put it.
    if (event->type() == QEvent::WindowDeactivate && _searching) {
        Q_EMIT search_left(false);
    }
    return QWidget::event(event);
}

void OverlayWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        _is_dragging = true;
        _drag_pos = event->globalPosition().toPoint() - frameGeometry().topLeft();
        _window_moved = false;
    }
    QWidget::mousePressEvent(event);
}

void OverlayWindow::mouseMoveEvent(QMouseEvent* event) {
    if (_drag_pos && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - *_drag_pos);
        _window_moved = true;
    }
    QWidget::mouseMoveEvent(event);
}

void OverlayWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        _is_dragging = false;
        if (_window_moved) {
            Q_EMIT position_changed(x(), y());
        }
        _drag_pos.reset();
        _window_moved = false;
        // The application in front may have changed under the drag: its report came once, and only now
        // can it be shown.
        if (auto dropped = std::exchange(_dropped, std::nullopt)) {
            if (*dropped) {
                _render(**dropped, Reveal::when_hidden);
            } else {
                _render_idle(Reveal::when_hidden);
            }
        }
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace quorvia
