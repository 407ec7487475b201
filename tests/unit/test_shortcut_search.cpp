#include "core/key_combination.h"
#include "core/shortcut_search.h"

#include <QTest>

using namespace quorvia;

class ShortcutSearchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every word typed must be in the description or the keys, whatever the letter case and the accents.
    void a_row_matches_every_word_typed_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("matches");
        QTest::addRow("accent left out") << "ecran"
                                         << "F11" << QString::fromUtf8("Plein écran") << true;
        QTest::addRow("accent typed") << QString::fromUtf8("écran") << "F11"
                                      << "Plein ecran" << true;
        QTest::addRow("capitals") << "PLEIN"
                                  << "F11" << QString::fromUtf8("Plein écran") << true;
        QTest::addRow("keys") << "ctrl+o"
                              << "Ctrl+O"
                              << "Ouvrir" << true;
        QTest::addRow("keys with an accent") << "echap" << QString::fromUtf8("Échap") << "Fermer" << true;
        QTest::addRow("two words, both") << "nouvel onglet"
                                         << "Ctrl+T"
                                         << "Ouvrir un nouvel onglet" << true;
        QTest::addRow("words in another order") << "onglet nouvel"
                                                << "Ctrl+T"
                                                << "Nouvel onglet" << true;
        QTest::addRow("a word in the keys, one in the text") << "ctrl onglet"
                                                             << "Ctrl+T"
                                                             << "Nouvel onglet" << true;
        QTest::addRow("one word missing") << "nouvel fenetre"
                                          << "Ctrl+T"
                                          << "Nouvel onglet" << false;
        QTest::addRow("part of a word") << "ongl"
                                        << "Ctrl+T"
                                        << "Nouvel onglet" << true;
        QTest::addRow("nothing in common") << "imprimer"
                                           << "Ctrl+T"
                                           << "Nouvel onglet" << false;
        QTest::addRow("white space only") << "   "
                                          << "Ctrl+T"
                                          << "Nouvel onglet" << true;
        QTest::addRow("ligature") << "oeuvre"
                                  << "Ctrl+E" << QString::fromUtf8("Œuvre") << false;
        QTest::addRow("cedilla") << "facon"
                                 << "Ctrl+F" << QString::fromUtf8("Façon") << true;
    }
    void a_row_matches_every_word_typed() {
        QFETCH(QString, typed);
        QFETCH(QString, keys);
        QFETCH(QString, description);
        QFETCH(bool, matches);
        QCOMPARE(row_matches(ShortcutRow{keys, description}, search_words(typed)), matches);
    }

    void nothing_found_names_what_was_typed() {
        QCOMPARE(nothing_found(u" zzz "), QString::fromUtf8("Aucun raccourci ne correspond à « zzz »."));
    }

    // One category per application, under its name, in the order of the names; a sheet given twice is
    // taken once, and an application without rows shows no empty title.
    void every_application_is_searched_under_its_name() {
        const auto kate = std::make_shared<const ShortcutSheet>(
            ShortcutSheet{"Kate",
                          {{"Fichier", {{"Ctrl+O", "Ouvrir"}}},
                           {"Affichage", {{"F11", QString::fromUtf8("Plein écran")}}}}});
        const auto firefox = std::make_shared<const ShortcutSheet>(
            ShortcutSheet{"Firefox", {{"Onglets", {{"Ctrl+T", "Nouvel onglet"}}}}});
        const auto empty = std::make_shared<const ShortcutSheet>(ShortcutSheet{"Vide", {{"Rien", {}}}});
        const ShortcutSheet every = every_application_sheet({kate, firefox, kate, empty, nullptr});
        QCOMPARE(every.categories.size(), std::size_t(2));
        QCOMPARE(every.categories[0].name, QString("Firefox"));
        QCOMPARE(every.categories[1].name, QString("Kate"));
        QCOMPARE(every.categories[1].rows,
                 (std::vector<ShortcutRow>{{"Ctrl+O", "Ouvrir"}, {"F11", QString::fromUtf8("Plein écran")}}));
    }

    // The settings file's notation, read in any order and letter case, written in one.
    void key_combinations_read_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::addRow("default") << "Ctrl+Alt+Maj+K"
                                 << "Ctrl+Alt+Maj+K";
        QTest::addRow("lower case") << "ctrl+alt+maj+k"
                                    << "Ctrl+Alt+Maj+K";
        QTest::addRow("other names") << "Shift+Control+Super+K"
                                     << "Ctrl+Maj+Win+K";
        QTest::addRow("spaces around") << " Ctrl + Alt + K "
                                       << "Ctrl+Alt+K";
        QTest::addRow("function key") << "Win+f12"
                                      << "Win+F12";
        QTest::addRow("named key") << QString::fromUtf8("Ctrl+Alt+espace") << "Ctrl+Alt+Espace";
        QTest::addRow("escape") << QString::fromUtf8("Alt+échap") << QString::fromUtf8("Alt+Échap");
        QTest::addRow("plus key") << "Ctrl++"
                                  << "Ctrl++";
        QTest::addRow("arrow") << QString::fromUtf8("Ctrl+Win+→") << QString::fromUtf8("Ctrl+Win+→");
        QTest::addRow("digit") << "Alt+7"
                               << "Alt+7";
        QTest::addRow("no modifier") << "K"
                                     << "";
        QTest::addRow("only shift") << "Maj+K"
                                    << "";
        QTest::addRow("only modifiers") << "Ctrl+Alt"
                                        << "";
        QTest::addRow("unknown modifier") << "Hyper+K"
                                          << "";
        QTest::addRow("unknown key") << "Ctrl+Foo"
                                     << "";
        QTest::addRow("F0") << "Ctrl+F0"
                            << "";
        QTest::addRow("F25") << "Ctrl+F25"
                             << "";
        QTest::addRow("empty") << ""
                               << "";
        QTest::addRow("two combinations") << "Ctrl+K, Ctrl+S"
                                          << "";
    }
    void key_combinations_read() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        const auto keys = parse_key_combination(text.toStdString());
        QCOMPARE(keys ? QString::fromStdString(key_combination_text(*keys)) : QString(), written);
    }
};

QTEST_GUILESS_MAIN(ShortcutSearchTest)
#include "test_shortcut_search.moc"
