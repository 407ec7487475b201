#include "ui/settings_window.h"

#include "core/key_combination.h"
#include "ui/shortcut_key_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvia {

SettingsWindow::SettingsWindow(Settings& settings, StartupManager& startup, const QString& startup_label,
                               QWidget* parent)
    : QWidget(parent), _settings(settings), _startup(startup) {
    setWindowTitle(QString::fromUtf8("Paramètres — Quorvia"));
    setObjectName("SettingsWindow");
    setFixedSize(350, 400);
    _build_ui(startup_label);
    _load_from_config();
}

void SettingsWindow::_build_ui(const QString& startup_label) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);

    auto* title = new QLabel(QString::fromUtf8("Paramètres"), this);
    title->setObjectName("SettingsTitle");
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);

    auto* theme_row = new QHBoxLayout();
    auto* theme_label = new QLabel(QString::fromUtf8("Thème :"), this);
    theme_label->setObjectName("SettingsLabel");
    theme_label->setTextFormat(Qt::PlainText);
    theme_row->addWidget(theme_label, 0);
    _theme_combo = new QComboBox(this);
    _theme_combo->addItem("Sombre", QVariant::fromValue(Theme::dark));
    _theme_combo->addItem("Clair", QVariant::fromValue(Theme::light));
    theme_row->addWidget(_theme_combo, 1);
    layout->addLayout(theme_row);

    // The longer of its entries needs the window's whole width: the label stands above the selector.
    auto* display_column = new QVBoxLayout();
    display_column->setSpacing(6);
    auto* display_label = new QLabel(QString::fromUtf8("Affichage de l'overlay :"), this);
    display_label->setObjectName("SettingsLabel");
    display_label->setTextFormat(Qt::PlainText);
    display_column->addWidget(display_label);
    _display_combo = new QComboBox(this);
    _display_combo->setObjectName("OverlayDisplaySelector");
    _display_combo->addItem("En permanence", QVariant::fromValue(OverlayDisplay::always));
    _display_combo->addItem("En maintenant une touche de modification",
                            QVariant::fromValue(OverlayDisplay::while_modifier_held));
    display_label->setBuddy(_display_combo);
    display_column->addWidget(_display_combo);
    _display_note = new QLabel(this);
    _display_note->setObjectName("SettingsNote");
    _display_note->setTextFormat(Qt::PlainText);
    _display_note->setWordWrap(true);
    _display_note->hide();
    display_column->addWidget(_display_note);
    layout->addLayout(display_column);

    _build_search_shortcut_row(layout);

    _startup_check = new QCheckBox(startup_label, this);
    layout->addWidget(_startup_check);

    layout->addStretch(1);

    auto* button_row = new QHBoxLayout();
    button_row->addStretch(1);
    auto* close_button = new QPushButton("Fermer", this);
    close_button->setObjectName("SettingsCloseBtn");
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);
    button_row->addWidget(close_button);
    layout->addLayout(button_row);

    connect(_theme_combo, &QComboBox::currentIndexChanged, this, &SettingsWindow::_on_theme_index_changed);
    connect(_display_combo, &QComboBox::currentIndexChanged, this,
            &SettingsWindow::_on_display_index_changed);
    connect(_startup_check, &QCheckBox::stateChanged, this, &SettingsWindow::_on_startup_state_changed);
}

void SettingsWindow::_build_search_shortcut_row(QVBoxLayout* layout) {
    auto* column = new QVBoxLayout();
    column->setSpacing(6);
    auto* label = new QLabel(QString::fromUtf8("Raccourci de recherche :"), this);
    label->setObjectName("SettingsLabel");
    label->setTextFormat(Qt::PlainText);
    column->addWidget(label);
    auto* row = new QHBoxLayout();
    _search_edit = new ShortcutKeyField(this);
    _search_edit->setAccessibleName(QString::fromUtf8("Raccourci de recherche"));
    label->setBuddy(_search_edit);
    row->addWidget(_search_edit, 1);
    _search_off = new QPushButton(QString::fromUtf8("Aucun"), this);
    _search_off->setObjectName("SearchShortcutOff");
    _search_off->setToolTip(QString::fromUtf8("Ne plus ouvrir la recherche par un raccourci"));
    row->addWidget(_search_off, 0);
    column->addLayout(row);
    _search_note = new QLabel(this);
    _search_note->setObjectName("SettingsNote");
    _search_note->setTextFormat(Qt::PlainText);
    _search_note->setWordWrap(true);
    _search_note->hide();
    column->addWidget(_search_note);
    layout->addLayout(column);
    connect(_search_edit, &ShortcutKeyField::keys_pressed, this,
            [this](const KeyCombination& keys) { _choose_search_shortcut(keys); });
    connect(_search_edit, &ShortcutKeyField::keys_refused, this, [this] {
        _search_note->setText(QString::fromUtf8("Ce raccourci ne convient pas : il lui faut Ctrl, Alt ou Win, "
                                                "et une touche."));
        _search_note->show();
    });
    connect(_search_edit, &ShortcutKeyField::recording_changed, this,
            &SettingsWindow::search_shortcut_recording);
    connect(_search_off, &QPushButton::clicked, this, [this] { _choose_search_shortcut(std::nullopt); });
}

void SettingsWindow::_choose_search_shortcut(const std::optional<KeyCombination>& keys) {
    if (const Status stored = _settings.set(setting::search_shortcut, keys); !stored) {
        _show_search_shortcut(_settings.get(setting::search_shortcut));
        Q_EMIT choice_failed(QString::fromUtf8("Le raccourci de recherche n'a pas pu être enregistré : ") +
                             QString::fromStdString(stored.error()));
        return;
    }
    _show_search_shortcut(keys);
    _search_note->hide();
    Q_EMIT search_shortcut_changed(keys);
}

void SettingsWindow::_show_search_shortcut(const std::optional<KeyCombination>& keys) {
    _search_edit->show_keys(keys);
    _search_off->setEnabled(keys.has_value() && _search_edit->isEnabled());
}

void SettingsWindow::show_search_shortcut_binding(ShortcutBinding binding, const QString& why_not) {
    const bool possible = why_not.isEmpty();
    _search_edit->setEnabled(possible);
    _search_off->setEnabled(possible && _settings.get(setting::search_shortcut).has_value());
    QString note;
    if (!possible) {
        note = why_not;
    } else if (binding == ShortcutBinding::taken_elsewhere) {
        note = QString::fromUtf8("Ce raccourci est déjà pris par un autre programme");
    } else if (binding == ShortcutBinding::unavailable) {
        note = QString::fromUtf8("Ce raccourci ne peut pas être réservé sur ce bureau");
    }
    _search_note->setText(note);
    _search_note->setVisible(!note.isEmpty());
}

void SettingsWindow::_load_from_config() {
    _show_theme(_settings.get(setting::theme));
    _show_display(_settings.get(setting::overlay_display));
    _show_startup_choice(_settings.get(setting::launch_at_startup));
    _show_search_shortcut(_settings.get(setting::search_shortcut));
}

void SettingsWindow::_show_theme(Theme theme) {
    _theme_combo->blockSignals(true);
    _theme_combo->setCurrentIndex(theme == Theme::light ? 1 : 0);
    _theme_combo->blockSignals(false);
}

void SettingsWindow::_show_display(OverlayDisplay display) {
    _display_combo->blockSignals(true);
    _display_combo->setCurrentIndex(display == OverlayDisplay::while_modifier_held ? 1 : 0);
    _display_combo->blockSignals(false);
}

void SettingsWindow::show_modifiers_seen(bool seen, const QString& why_not) {
    _display_combo->setEnabled(seen);
    QString sentence = why_not.trimmed();
    if (!sentence.isEmpty()) {
        sentence[0] = sentence[0].toUpper();
        if (!sentence.endsWith(u'.')) {
            sentence += u'.';
        }
    }
    _display_note->setText(sentence);
    _display_note->setVisible(!sentence.isEmpty());
}

void SettingsWindow::_show_startup_choice(bool enabled) {
    _startup_check->blockSignals(true);
    _startup_check->setChecked(enabled);
    _startup_check->blockSignals(false);
}

void SettingsWindow::apply_theme(const QString& qss) {
    setStyleSheet(qss);
}

void SettingsWindow::_on_theme_index_changed(int /*index*/) {
    const QVariant data = _theme_combo->currentData();
    if (!data.canConvert<Theme>()) {
        return;
    }
    const Theme theme = data.value<Theme>();
    if (const Status stored = _settings.set(setting::theme, theme); !stored) {
        // The list shows the theme the windows still wear.
        _show_theme(theme == Theme::light ? Theme::dark : Theme::light);
        Q_EMIT choice_failed(QString::fromUtf8("Le thème n'a pas pu être enregistré : ") +
                             QString::fromStdString(stored.error()));
        return;
    }
    Q_EMIT theme_changed(theme);
}

void SettingsWindow::_on_display_index_changed(int /*index*/) {
    const QVariant data = _display_combo->currentData();
    if (!data.canConvert<OverlayDisplay>()) {
        return;
    }
    const OverlayDisplay display = data.value<OverlayDisplay>();
    if (const Status stored = _settings.set(setting::overlay_display, display); !stored) {
        _show_display(display == OverlayDisplay::always ? OverlayDisplay::while_modifier_held
                                                        : OverlayDisplay::always);
        Q_EMIT choice_failed(QString::fromUtf8("L'affichage de l'overlay n'a pas pu être enregistré : ") +
                             QString::fromStdString(stored.error()));
        return;
    }
    Q_EMIT overlay_display_changed(display);
}

void SettingsWindow::_on_startup_state_changed(int /*state*/) {
    const bool enabled = _startup_check->isChecked();
    if (const Status chosen = _startup.choose(enabled); !chosen) {
        _show_startup_choice(_startup.stored_choice());
        const char* what = enabled ? "Le lancement automatique de Quorvia n'a pas pu être activé : "
                                   : "Le lancement automatique de Quorvia n'a pas pu être désactivé : ";
        Q_EMIT choice_failed(QString::fromUtf8(what) + QString::fromStdString(chosen.error()));
    }
}

} // namespace quorvia
