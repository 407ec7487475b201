#include "core/session_desktop.h"
#include "core/shortcuts_loader.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvia;

// Which sheet the catalogue chooses for a window: a module's file over its program's, a desktop's own
// sheet, and what the user's own folder reads and refuses.
namespace {

QByteArray program_file(const QByteArray& title, const QByteArray& claims) {
    return R"({"app_name": ")" + title + R"(", )" + claims + "}";
}

const QByteArray office = program_file("LibreOffice", R"("process_names": ["soffice.bin"])");
const QByteArray writer =
    program_file("Writer", R"("process_names": ["soffice.bin"], "windows": [{"class": "LibreOffice-Writer"},
              {"title_ends_with": " - LibreOffice Writer"}])");
const QByteArray calc = program_file(
    "Calc",
    R"("process_names": ["soffice.bin"], "windows": [{"class": "libreoffice-calc", "title_ends_with": " - Calc"}])");

QString title_of(const ShortcutsLoader::Entry& entry) {
    return entry ? entry->title : QString("<none>");
}

} // namespace

class SheetChoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_module_file_wins_over_its_program_data() {
        QTest::addColumn<QStringList>("classes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::addRow("Writer by its class, in any case")
            << QStringList{"libreoffice", "libreoffice-writer"} << "Sans nom 1"
            << "Writer";
        QTest::addRow("Writer by its title alone") << QStringList{"SALFRAME"} << "a.odt - LibreOffice Writer"
                                                   << "Writer";
        QTest::addRow("a title that only holds the module's name")
            << QStringList{"SALFRAME"} << "LibreOffice Writer - notes"
            << "LibreOffice";
        QTest::addRow("Calc needs its class and its title")
            << QStringList{"libreoffice-calc"} << "b.ods - Calc"
            << "Calc";
        QTest::addRow("Calc's class without its title") << QStringList{"libreoffice-calc"} << "b.ods"
                                                        << "LibreOffice";
        QTest::addRow("the program's own window") << QStringList{"libreoffice", "soffice"} << "LibreOffice"
                                                  << "LibreOffice";
        QTest::addRow("a window that says nothing") << QStringList{} << ""
                                                    << "LibreOffice";
    }
    void a_module_file_wins_over_its_program() {
        QFETCH(QStringList, classes);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        // The program's file comes last: a module's file wins however the folder lists them.
        QVERIFY(write_file(dir.filePath("writer.json"), writer));
        QVERIFY(write_file(dir.filePath("calc.json"), calc));
        QVERIFY(write_file(dir.filePath("office.json"), office));
        const ShortcutsLoader catalogue({dir.path().toStdString()}, "linux");
        WindowIdentity window;
        for (const QString& name : classes) {
            window.classes.push_back(name.toStdString());
        }
        window.title = title.toStdString();
        QCOMPARE(title_of(catalogue.get_shortcuts("SOFFICE.BIN", window)), shown);
        // Asked for the process alone, the catalogue knows the program's file only.
        QCOMPARE(title_of(catalogue.get_shortcuts("soffice.bin")), QString("LibreOffice"));
    }

    // Without a file for the program as a whole, a window of no module has no sheet.
    void a_module_file_is_no_sheet_for_the_other_windows() {
        QTemporaryDir dir;
        QVERIFY(write_file(dir.filePath("writer.json"), writer));
        QVERIFY(write_file(
            dir.filePath("broken.json"),
            program_file("Cassé", R"("process_names": ["soffice.bin"], "windows": [{"class": 5}])")));
        const ShortcutsLoader catalogue({dir.path().toStdString()}, "linux");
        QCOMPARE(title_of(catalogue.get_shortcuts("soffice.bin", {{"libreoffice-calc"}, ""})),
                 QString("<none>"));
        QCOMPARE(title_of(catalogue.get_shortcuts("soffice.bin", {{"libreoffice-writer"}, ""})),
                 QString("Writer"));
        QCOMPARE(title_of(catalogue.get_shortcuts("soffice.bin")), QString("<none>"));
    }

    // The user's own file for a module wins over the shipped one, as for a process.
    void a_later_folder_wins_a_module_and_a_desktop() {
        QTemporaryDir shipped;
        QTemporaryDir own;
        QVERIFY(write_file(shipped.filePath("writer.json"), writer));
        QVERIFY(write_file(shipped.filePath("gnome.json"), program_file("GNOME", R"("desktop": "gnome")")));
        QVERIFY(write_file(own.filePath("mon-writer.json"),
                           QByteArray(writer).replace("\"Writer\"", "\"Mon Writer\"")));
        QVERIFY(write_file(own.filePath("bureau.json"), program_file("Mon GNOME", R"("desktop": "GNOME")")));
        const ShortcutsLoader catalogue({shipped.path().toStdString(), own.path().toStdString()}, "linux",
                                        {own.path().toStdString()});
        QCOMPARE(title_of(catalogue.get_shortcuts("soffice.bin", {{"libreoffice-writer"}, ""})),
                 QString("Mon Writer"));
        QCOMPARE(title_of(catalogue.desktop_shortcuts("gnome")), QString("Mon GNOME"));
        QVERIFY(catalogue.refused_files().empty());
    }

    void desktop_sheets_data() {
        QTest::addColumn<QByteArray>("claims");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("shown");
        QTest::addRow("its desktop") << QByteArray(R"("desktop": "kde")") << "kde"
                                     << "Bureau";
        QTest::addRow("another desktop") << QByteArray(R"("desktop": "kde")") << "gnome"
                                         << "<none>";
        QTest::addRow("no desktop known") << QByteArray(R"("desktop": "kde")") << ""
                                          << "<none>";
        QTest::addRow("a desktop that is not a string") << QByteArray(R"("desktop": ["kde"])") << "kde"
                                                        << "<none>";
        // A file for processes is never a desktop's, whatever else it says.
        QTest::addRow("with process names")
            << QByteArray(R"("desktop": "kde", "process_names": ["plasmashell"])") << "kde"
            << "<none>";
    }
    void desktop_sheets() {
        QFETCH(QByteArray, claims);
        QFETCH(QString, desktop);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        QVERIFY(write_file(dir.filePath("bureau.json"), program_file("Bureau", claims)));
        const ShortcutsLoader catalogue({dir.path().toStdString()}, "linux");
        QCOMPARE(title_of(catalogue.desktop_shortcuts(desktop.toStdString())), shown);
    }

    // In the user's folder a file saved with a byte-order mark is read; any file that cannot be used is
    // refused with the first problem, in French, for the user. The shipped folder refuses the mark, silently.
    void the_users_folder_reads_a_mark_and_tells_of_the_rest_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        const QByteArray notepad =
            "{\n  \"app_name\": \"Mon Bloc-notes\",\n  \"process_names\": [\"notepad.exe\"]\n}\n";
        QTest::addRow("UTF-8 with a byte-order mark") << "\xEF\xBB\xBF" + notepad << "";
        QTest::addRow("Latin-1") << QByteArray(notepad).replace("Bloc", "Bl\xF4"
                                                                        "c")
                                 << "ligne 2 : ce n'est pas de l'UTF-8";
        QTest::addRow("two marks") << "\xEF\xBB\xBF\xEF\xBB\xBF" + notepad
                                   << "ligne 1 : une seule marque d'ordre des octets est lue au début";
        QTest::addRow("a comma too many")
            << QByteArray(notepad).replace("]", "],") << "ligne 4 : ce n'est pas du JSON valide";
        QTest::addRow("an array") << "[" + notepad + "]"
                                  << "ce n'est pas un objet JSON";
        QTest::addRow("no process")
            << QByteArray(R"({"app_name": "Rien"})")
            << "il ne nomme aucun processus (« process_names ») ni bureau (« desktop »)";
        QTest::addRow("windows describing none")
            << QByteArray(R"({"process_names": ["notepad.exe"], "windows": []})")
            << "« windows » ne décrit aucune fenêtre";
    }
    void the_users_folder_reads_a_mark_and_tells_of_the_rest() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QTemporaryDir shipped;
        QTemporaryDir own;
        QVERIFY(write_file(shipped.filePath("notepad.json"),
                           program_file("Bloc-notes", R"("process_names": ["notepad.exe"])")));
        QVERIFY(write_file(shipped.filePath("marked.json"),
                           "\xEF\xBB\xBF" + program_file("Marqué", R"("process_names": ["marked"])")));
        QVERIFY(write_file(own.filePath("notepad.json"), bytes));
        const ShortcutsLoader catalogue({shipped.path().toStdString(), own.path().toStdString()}, "windows",
                                        {own.path().toStdString()});
        QCOMPARE(title_of(catalogue.get_shortcuts("notepad.exe")),
                 problem.isEmpty() ? QString("Mon Bloc-notes") : QString("Bloc-notes"));
        QCOMPARE(title_of(catalogue.get_shortcuts("marked")), QString("<none>"));
        const auto refused = catalogue.refused_files();
        QCOMPARE(refused.size(), problem.isEmpty() ? std::size_t{0} : std::size_t{1});
        if (!problem.isEmpty()) {
            QCOMPARE(QString::fromStdString(refused.front().path.filename().string()),
                     QString("notepad.json"));
            QCOMPARE(QString::fromStdString(refused.front().problem), problem);
        }
    }

    void the_desktop_comes_from_the_session_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("session");
        QTest::addColumn<bool>("sway_socket");
        QTest::addColumn<QString>("desktop");
        QTest::addRow("Windows") << "windows"
                                 << ""
                                 << "" << false << "windows";
        QTest::addRow("GNOME") << "linux"
                               << "GNOME"
                               << "gnome" << false << "gnome";
        QTest::addRow("Ubuntu's GNOME") << "linux"
                                        << "ubuntu:GNOME"
                                        << "ubuntu" << false << "gnome";
        QTest::addRow("GNOME Classic") << "linux"
                                       << "GNOME-Classic:GNOME"
                                       << "" << false << "gnome";
        QTest::addRow("KDE Plasma") << "linux"
                                    << "KDE"
                                    << "plasmawayland" << false << "kde";
        QTest::addRow("Xfce") << "linux"
                              << "XFCE"
                              << "xfce" << false << "xfce";
        QTest::addRow("sway by name") << "linux"
                                      << "sway"
                                      << "" << false << "sway";
        QTest::addRow("sway by its socket") << "linux"
                                            << ""
                                            << "" << true << "sway";
        QTest::addRow("the session's desktop when the current one is unknown") << "linux"
                                                                               << "Unity"
                                                                               << "plasma" << false << "kde";
        QTest::addRow("openbox alone") << "linux"
                                       << ""
                                       << "openbox" << false << "";
    }
    void the_desktop_comes_from_the_session() {
        QFETCH(QString, platform);
        QFETCH(QString, current);
        QFETCH(QString, session);
        QFETCH(bool, sway_socket);
        QFETCH(QString, desktop);
        const SessionClues clues{platform.toStdString(), current.toStdString(), session.toStdString(),
                                 sway_socket};
        QCOMPARE(QString::fromStdString(session_desktop(clues)), desktop);
    }
};

QTEST_GUILESS_MAIN(SheetChoiceTest)
#include "test_sheet_choice.moc"
