#include "platform/kde/kde_key_code.h"
#include "platform/kde/kde_session.h"

#include <QTest>

#include <optional>
#include <string>

using namespace quorvia;

Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<ForegroundBackend>)

// What KDE's shortcut service is given for a combination, and when the program asks it at all.
class TestKdeGlobalShortcut : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void key_codes_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<int>>("code");
        const int ctrl_alt_maj =
            ModifierSet(ModifierKey::ctrl | ModifierKey::alt).bits() | ModifierSet(ModifierKey::maj).bits();
        QTest::addRow("Ctrl+Alt+Maj+K")
            << ctrl_alt_maj << "K" << std::optional<int>(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_K);
        QTest::addRow("Win+F12") << int(ModifierSet(ModifierKey::win).bits()) << "F12"
                                 << std::optional<int>(Qt::META | Qt::Key_F12);
        QTest::addRow("Ctrl+Espace") << int(ModifierSet(ModifierKey::ctrl).bits()) << "Espace"
                                     << std::optional<int>(Qt::CTRL | Qt::Key_Space);
        QTest::addRow("Alt+Échap") << int(ModifierSet(ModifierKey::alt).bits()) << "Échap"
                                   << std::optional<int>(Qt::ALT | Qt::Key_Escape);
        QTest::addRow("Ctrl+Pg préc") << int(ModifierSet(ModifierKey::ctrl).bits()) << "Pg préc"
                                      << std::optional<int>(Qt::CTRL | Qt::Key_PageUp);
        QTest::addRow("Ctrl+←") << int(ModifierSet(ModifierKey::ctrl).bits()) << "←"
                                << std::optional<int>(Qt::CTRL | Qt::Key_Left);
        QTest::addRow("Ctrl+É") << int(ModifierSet(ModifierKey::ctrl).bits()) << "É"
                                << std::optional<int>(Qt::CTRL | Qt::Key_Eacute);
        QTest::addRow("Ctrl+,") << int(ModifierSet(ModifierKey::ctrl).bits()) << ","
                                << std::optional<int>(Qt::CTRL | Qt::Key_Comma);
        QTest::addRow("F25") << int(ModifierSet(ModifierKey::ctrl).bits()) << "F25" << std::optional<int>();
        QTest::addRow("a modifier as the key")
            << int(ModifierSet(ModifierKey::ctrl).bits()) << "Ctrl" << std::optional<int>();
        QTest::addRow("no key") << int(ModifierSet(ModifierKey::ctrl).bits()) << "" << std::optional<int>();
    }

    void key_codes() {
        QFETCH(int, modifiers);
        QFETCH(QString, key);
        QFETCH(std::optional<int>, code);
        const KeyCombination keys{ModifierSet::from_bits(static_cast<unsigned>(modifiers)),
                                  key.toStdString()};
        QCOMPARE(kde_key_code(keys), code);
    }

    void kde_session_data() {
        QTest::addColumn<QString>("current_desktop");
        QTest::addColumn<std::optional<ForegroundBackend>>("forced");
        QTest::addColumn<bool>("kde");
        QTest::addRow("Plasma") << "KDE" << std::optional<ForegroundBackend>() << true;
        QTest::addRow("KDE among others") << "ubuntu:KDE" << std::optional<ForegroundBackend>() << true;
        QTest::addRow("GNOME") << "ubuntu:GNOME" << std::optional<ForegroundBackend>() << false;
        QTest::addRow("a name that only starts with KDE")
            << "KDE-like" << std::optional<ForegroundBackend>() << false;
        QTest::addRow("nothing said") << "" << std::optional<ForegroundBackend>() << false;
        QTest::addRow("KWin forced elsewhere") << "GNOME" << std::optional(ForegroundBackend::kwin) << true;
        QTest::addRow("X11 forced on Plasma") << "KDE" << std::optional(ForegroundBackend::x11) << false;
    }

    void kde_session() {
        QFETCH(QString, current_desktop);
        QFETCH(std::optional<ForegroundBackend>, forced);
        QFETCH(bool, kde);
        QCOMPARE(is_kde_session(current_desktop.toStdString(), forced), kde);
    }
};

QTEST_GUILESS_MAIN(TestKdeGlobalShortcut)
#include "test_kde_global_shortcut.moc"
