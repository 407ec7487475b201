#pragma once

#include "core/global_shortcut.h"

#include <QLineEdit>

#include <optional>

namespace quorvia {

// The settings window's field for a global shortcut ("SearchShortcutEdit"): it shows the keys in the shortcut
// files' notation ("Ctrl+Alt+Maj+K") and, while it has the focus, takes the next combination pressed in their
// place. Escape alone gives the focus up without a change; Tab alone moves on as in any form.
class ShortcutKeyField final : public QLineEdit {
    Q_OBJECT

public:
    explicit ShortcutKeyField(QWidget* parent = nullptr);

    // The keys shown; none: the field is empty.
    void show_keys(const std::optional<KeyCombination>& keys);

Q_SIGNALS:
    void keys_pressed(const quorvia::KeyCombination& keys);
    // A combination that could not be a global shortcut (no Ctrl, Alt or Win, a key without a name).
    void keys_refused();
    // The field took or gave up the focus: the keys it records must then reach it, or need not any more.
    void recording_changed(bool recording);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace quorvia
