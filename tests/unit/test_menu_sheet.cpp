#include "core/menu_accelerator.h"
#include "core/menu_sheet.h"
#include "core/sheet_limits.h"
#include "tests/support/menu_accelerator_cases.h"

#include <QTest>

using namespace quorvia;

Q_DECLARE_METATYPE(quorvia::MenuSheet)
Q_DECLARE_METATYPE(quorvia::ShortcutSheet)
Q_DECLARE_METATYPE(std::optional<quorvia::ShortcutSheet>)

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

ShortcutCategory note() {
    return {menu_sheet_note(), {}};
}

} // namespace

class MenuSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void accelerator_keys_data() {
        QTest::addColumn<QString>("accelerator");
        QTest::addColumn<QString>("keys");
        for (const auto& c : menu_accelerator_cases()) {
            QTest::addRow("%s", c.name) << u8(c.accelerator) << u8(c.keys);
        }
    }
    void accelerator_keys() {
        QFETCH(QString, accelerator);
        QFETCH(QString, keys);
        QCOMPARE(quorvia::accelerator_keys(accelerator).value_or(QString()), keys);
    }

    // The accelerator among the key bindings an item's action gives, never its mnemonic.
    void menu_item_keys_data() {
        QTest::addColumn<QString>("bindings");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("keys");
        QTest::addRow("GTK item") << "a;<Alt>f:a;<Primary><Shift>s" << u8("Enregistrer _sous…")
                                  << "Ctrl+Maj+S";
        QTest::addRow("GTK item without accelerator") << "r;<Alt>f:r;"
                                                      << "Fichiers récents"
                                                      << "";
        QTest::addRow("GTK top-level menu") << "<Alt>f;;"
                                            << "Fichier"
                                            << "";
        QTest::addRow("GTK item, no mnemonic") << ";;<Primary>q"
                                               << "Quitter"
                                               << "Ctrl+Q";
        QTest::addRow("Qt mnemonic then shortcut") << "Alt+N;Ctrl+N"
                                                   << "Nouveau"
                                                   << "Ctrl+N";
        QTest::addRow("Qt mnemonic alone, marked label") << "Alt+F"
                                                         << "&Fichier"
                                                         << "";
        QTest::addRow("Qt mnemonic alone, mark gone") << "Alt+F"
                                                      << "Fichier"
                                                      << "";
        QTest::addRow("Qt mnemonic of an accented letter") << u8("Alt+É") << u8("Plein écran") << "";
        QTest::addRow("Qt Alt and a letter the label lacks") << "Alt+X"
                                                             << "Quitter"
                                                             << "Alt+X";
        QTest::addRow("Qt shortcut alone") << "Ctrl+Shift+N"
                                           << "Nouvelle fenêtre"
                                           << "Ctrl+Maj+N";
        QTest::addRow("Qt Alt shortcut beside another mnemonic") << "Alt+Q;Alt+X"
                                                                 << "&Quitter"
                                                                 << "Alt+X";
        QTest::addRow("Qt Alt with a function key") << "Alt+F4"
                                                    << "&Fermer"
                                                    << "Alt+F4";
        QTest::addRow("Qt sequence") << "Alt+E;Ctrl+K, Ctrl+S"
                                     << "&Enregistrer tout"
                                     << "Ctrl+K, Ctrl+S";
        QTest::addRow("nothing") << ""
                                 << "Aide"
                                 << "";
        QTest::addRow("only unknown keys") << "Ctrl+MediaPlay"
                                           << "Lecture"
                                           << "";
    }
    void menu_item_keys() {
        QFETCH(QString, bindings);
        QFETCH(QString, label);
        QFETCH(QString, keys);
        QCOMPARE(quorvia::menu_item_keys(bindings, label).value_or(QString()), keys);
    }

    void label_without_mnemonic_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::addRow("mark") << "&Fichier"
                              << "Fichier";
        QTest::addRow("mark inside") << "E&xit"
                                     << "Exit";
        QTest::addRow("doubled") << "Recherche && remplacement"
                                 << "Recherche & remplacement";
        QTest::addRow("none") << "Affichage"
                              << "Affichage";
        QTest::addRow("underscore kept") << "mon_fichier.txt"
                                         << "mon_fichier.txt";
        QTest::addRow("mark at the end") << "Fin&"
                                         << "Fin";
    }
    void label_without_mnemonic() {
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QCOMPARE(quorvia::label_without_mnemonic(label), shown);
    }

    void sheet_from_menus_data() {
        QTest::addColumn<MenuSheet>("menus");
        QTest::addColumn<std::optional<ShortcutSheet>>("sheet");
        const MenuSheet mousepad{
            "Mousepad",
            {{"Fichier",
              {{"Nouveau", "n;<Alt>f:n;<Primary>n"},
               {u8("Enregistrer sous…"), "a;<Alt>f:a;<Primary><Shift>s"},
               {u8("Récents"), "r;<Alt>f:r;"},
               {"notes.txt", ";;"},
               {"Quitter", "q;<Alt>f:q;<Primary>q"}}},
             {u8("Édition"), {{"Couper", "c;<Alt>e:c;<Primary>x"}, {"Supprimer", "s;<Alt>e:s;Delete"}}},
             {"Aide", {{u8("À propos"), "a;<Alt>h:a;"}}}},
            false};
        QTest::addRow("GTK menus")
            << mousepad
            << std::optional<ShortcutSheet>(ShortcutSheet{
                   "Mousepad",
                   {{"Fichier",
                     {{"Ctrl+N", "Nouveau"}, {"Ctrl+Maj+S", u8("Enregistrer sous…")}, {"Ctrl+Q", "Quitter"}}},
                    {u8("Édition"), {{"Ctrl+X", "Couper"}, {"Suppr", "Supprimer"}}},
                    note()}});
        const MenuSheet kate{"Kate",
                             {{"&Fichier",
                               {{"&Nouveau", "Alt+N;Ctrl+N"},
                                {u8("Nouvelle &fenêtre"), "Alt+F;Ctrl+Shift+N"},
                                {u8("Ouvrir un fichier &récent"), "Alt+R"}}},
                              {"&Affichage", {{"Plein &écran", "Alt+E;Ctrl+Shift+F"}}}},
                             false};
        QTest::addRow("Qt menus") << kate
                                  << std::optional<ShortcutSheet>(ShortcutSheet{
                                         "Kate",
                                         {{"Fichier",
                                           {{"Ctrl+N", "Nouveau"}, {"Ctrl+Maj+N", u8("Nouvelle fenêtre")}}},
                                          {"Affichage", {{"Ctrl+Maj+F", u8("Plein écran")}}},
                                          note()}});
        QTest::addRow("Windows menus")
            << MenuSheet{"Bloc-notes",
                         {{"&Fichier", {{"&Nouveau", "Ctrl+N"}, {"&Enregistrer sous...", "Ctrl+Maj+S"}}},
                          {"&Edition", {{"&Supprimer", "Suppr"}}}},
                         false}
            << std::optional<ShortcutSheet>(
                   ShortcutSheet{"Bloc-notes",
                                 {{"Fichier", {{"Ctrl+N", "Nouveau"}, {"Ctrl+Maj+S", "Enregistrer sous..."}}},
                                  {"Edition", {{"Suppr", "Supprimer"}}},
                                  note()}});
        QTest::addRow("the same item twice")
            << MenuSheet{"App", {{"Fichier", {{"Nouveau", "Ctrl+N"}, {"Nouveau", "Ctrl+N"}}}}, false}
            << std::optional<ShortcutSheet>(
                   ShortcutSheet{"App", {{"Fichier", {{"Ctrl+N", "Nouveau"}}}, note()}});
        QTest::addRow("no accelerator anywhere")
            << MenuSheet{"App", {{"Fichier", {{"Nouveau", "Alt+N"}, {"Quitter", ""}}}}, false}
            << std::optional<ShortcutSheet>();
        QTest::addRow("a program's name in lower case")
            << MenuSheet{"mousepad", {{"Fichier", {{"Nouveau", "<Primary>n"}}}}, false}
            << std::optional<ShortcutSheet>(
                   ShortcutSheet{"Mousepad", {{"Fichier", {{"Ctrl+N", "Nouveau"}}}, note()}});
        QTest::addRow("a name in mixed case kept")
            << MenuSheet{"gThumb", {{"Fichier", {{"Nouveau", "<Primary>n"}}}}, false}
            << std::optional<ShortcutSheet>(
                   ShortcutSheet{"gThumb", {{"Fichier", {{"Ctrl+N", "Nouveau"}}}, note()}});
        QTest::addRow("no menus") << MenuSheet{"App", {}, false} << std::optional<ShortcutSheet>();
        QTest::addRow("partial") << MenuSheet{"App", {{"Fichier", {{"Ouvrir", "Ctrl+O"}}}}, true}
                                 << std::optional<ShortcutSheet>(
                                        ShortcutSheet{"App", {{"Fichier", {{"Ctrl+O", "Ouvrir"}}}, note()}});
    }
    void sheet_from_menus() {
        QFETCH(MenuSheet, menus);
        QFETCH(std::optional<ShortcutSheet>, sheet);
        QCOMPARE(quorvia::sheet_from_menus(menus), sheet);
    }

    // However many items an application answers with, the sheet stays within the limits of a file's.
    void sheet_within_the_limits() {
        MenuSheet menus{QString(1000, u'A'), {}, false};
        for (int m = 0; m < 50; ++m) {
            Menu& menu = menus.menus.emplace_back();
            menu.name = QStringLiteral("Menu %1").arg(m);
            for (int i = 0; i < 2000; ++i) {
                menu.items.push_back(
                    {QString(500, u'x') + QString::number(i), "Ctrl+" + QString(QChar(u'A' + i % 26))});
            }
        }
        const auto sheet = quorvia::sheet_from_menus(menus);
        QVERIFY(sheet);
        std::size_t lines = 0;
        for (const auto& category : sheet->categories) {
            lines += 1 + category.rows.size();
            for (const auto& row : category.rows) {
                QVERIFY(row.description.size() <= kMaxTextLength);
            }
        }
        QVERIFY(sheet->title.size() <= kMaxTextLength);
        QCOMPARE(lines, kMaxSheetLines);
        QCOMPARE(sheet->categories.back(), note());
    }
};

QTEST_GUILESS_MAIN(MenuSheetTest)
#include "test_menu_sheet.moc"
