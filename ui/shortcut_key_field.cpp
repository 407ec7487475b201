#include "ui/shortcut_key_field.h"

#include "core/key_combination.h"
#include "ui/key_sequence_text.h"

#include <QKeyEvent>

namespace quorvia {
namespace {

bool is_modifier_key(int key) {
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

} // namespace

ShortcutKeyField::ShortcutKeyField(QWidget* parent) : QLineEdit(parent) {
    setObjectName("SearchShortcutEdit");
    setReadOnly(true);
    setPlaceholderText(QString::fromUtf8("Aucun raccourci"));
    setContextMenuPolicy(Qt::NoContextMenu);
}

void ShortcutKeyField::show_keys(const std::optional<KeyCombination>& keys) {
    setText(keys ? QString::fromStdString(key_combination_text(*keys)) : QString());
}

void ShortcutKeyField::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (is_modifier_key(key) || key == Qt::Key_unknown) {
        event->accept();
        return;
    }
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
        event->ignore();
        return;
    }
    event->accept();
    if (modifiers == Qt::NoModifier && key == Qt::Key_Escape) {
        clearFocus();
        return;
    }
    if (const auto keys = combination_of(QKeySequence(QKeyCombination(modifiers, Qt::Key(key))))) {
        Q_EMIT keys_pressed(*keys);
    } else {
        Q_EMIT keys_refused();
    }
}

void ShortcutKeyField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    Q_EMIT recording_changed(true);
}

void ShortcutKeyField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    Q_EMIT recording_changed(false);
}

} // namespace quorvia
