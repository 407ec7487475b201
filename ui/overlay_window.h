#pragma once

#include "core/overlay_handling.h"
#include "core/shortcut_sheet.h"
#include "ui/shortcut_list.h"

#include <QPoint>
#include <QWidget>

#include <optional>

class QMouseEvent;
class QScrollArea;
class QVBoxLayout;

namespace quorvia {

class SearchField;
class TitleLabel;

// The floating panel that lists the shortcuts of the application in front. It never takes the focus.
class OverlayWindow : public QWidget {
    Q_OBJECT

public:
    // Whether the overlay is on the screen once made: it is, unless it shows only while a modifier is held.
    enum class Start { shown, hidden };

    explicit OverlayWindow(QWidget* parent = nullptr, std::optional<QPoint> saved_position = std::nullopt,
                           Start start = Start::shown,
                           OverlayHandling handling = OverlayHandling::window_manager);

    // Whether a rendering brings a hidden overlay back: a change of the application in front does (unless
    // the user closed it with its button); a change of the shortcut files only replaces what it holds.
    enum class Reveal { when_hidden, never };

    // A rendering shows the whole of what it is given, and ends a narrowing.
    void update_shortcuts(const ShortcutSheet& data, Reveal reveal = Reveal::when_hidden);
    void show_idle_state(Reveal reveal = Reveal::when_hidden);

    // Shows only the rows of the sheet shown that `keep` keeps, in the sheet's order, under the titles of the
    // categories that keep one, from the top of the list, with `title_note` after the title (" · Ctrl"); the
    // line `nothing_kept` instead of rows when it keeps none. Narrowing again starts from the whole sheet.
    // It is the user's own request, so it is shown also during a drag. Without a sheet shown (the waiting
    // message), nothing changes.
    void narrow(const RowFilter& keep, const QString& title_note, const QString& nothing_kept);
    // Shows the whole sheet again at once, scrolled where it was before the narrowing.
    void widen();
    bool is_narrowed() const { return _scroll_before_narrowing.has_value(); }
    // Re-opens the overlay at the user's request, also after its close button.
    void show_overlay();
    void clear_and_hide();
    void restore_position(int x, int y);
    void apply_theme(const QString& qss);

    // The search: the field at the top of the list, with the keyboard, the window shown for it. The window
    // takes the keyboard only between these two calls; closing gives the whole list back (the caller hands
    // the keyboard back to the window that had it) and hides the window again if it was hidden.
    void open_search();
    void close_search();
    bool is_searching() const { return _searching; }
    QString search_text() const;

    bool is_user_closed() const { return _user_closed; }
    bool is_dragging() const { return _is_dragging; }

Q_SIGNALS:
    // The top-left corner where a drag that moved the window ended.
    void position_changed(int x, int y);
    // What the search field holds, at each change while the user searches.
    void search_text_changed(const QString& text);
    // The user ended the search: with Escape (`by_escape`), or by going to another window.
    void search_left(bool by_escape);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A rendering that came during a drag: shown at the release (nothing = the waiting message).
    using Rendering = std::optional<ShortcutSheet>;

    void _render(const ShortcutSheet& data, Reveal reveal);
    void _render_idle(Reveal reveal);
    void _setup_window(OverlayHandling handling);
    // Where the overlay places itself (OverlayHandling::self), the window manager cannot give it the
    // keyboard: for the search it is a window the manager handles, and places itself again after.
    void _let_window_manager_handle(bool handle);
    void _make_search_field(QVBoxLayout& outer);
    void _build_ui();
    void _place_bottom_right();
    void _on_close_clicked();
    void _apply_show_rule(Reveal reveal);
    // Scrolls to `value` as soon as the list is laid out tall enough for it.
    void _scroll_to(int value);
    // Whether the window system may give the window the keyboard.
    void _accept_keyboard(bool accept);

    std::optional<QPoint> _drag_pos;
    bool _window_moved = false;
    bool _user_closed = false;
    bool _is_dragging = false;
    // The latest rendering dropped during the drag in progress.
    std::optional<Rendering> _dropped;
    // What the content shows now, to tell a new application's list (shown from its top) from the same one.
    Rendering _shown;
    QString _shown_title;
    // Where the whole list was scrolled when it was narrowed; a value only while it is.
    std::optional<int> _scroll_before_narrowing;
    // A scroll position waiting for the list to be laid out tall enough.
    std::optional<int> _pending_scroll;

    OverlayHandling _handling = OverlayHandling::window_manager;
    QPoint _place_before_search;
    bool _searching = false;
    bool _hidden_before_search = false;

    TitleLabel* _title_label = nullptr;
    SearchField* _search_field = nullptr;
    QScrollArea* _scroll = nullptr;
    ShortcutList* _content_host = nullptr;
};

} // namespace quorvia
