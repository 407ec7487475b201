#include "platform/platform_factory.h"
#include "platform/wayland/session_foreground.h"

#include <QTest>

using namespace quorvia;

namespace {

// What a session offers, written as the test reads best: which variables are set and who answered.
struct Session {
    bool sway = false;
    bool hyprland = false;
    bool wayland = false;
    bool bus_known = true;
    bool kwin = false;
    bool gnome_shell = false;
    bool extension = false;
    bool sway_silent = false;
    bool hyprland_silent = false;
    bool hyprland_shared = false;
    bool kwin_silent = false;

    SessionOffer offer() const {
        SessionOffer offer;
        offer.swaysock = sway ? "/run/sway.sock" : "";
        offer.hyprland_signature = hyprland ? "sig" : "";
        offer.hyprland_folder = hyprland && !hyprland_shared ? "/run/user/1000/hypr/sig" : "";
        offer.hyprland_folder_shared = hyprland_shared;
        offer.wayland_display = wayland ? "wayland-1" : "";
        offer.bus_known = bus_known;
        offer.kwin_on_bus = kwin;
        offer.gnome_shell_on_bus = gnome_shell;
        offer.focus_extension_on_bus = extension;
        offer.sway_silent = sway_silent;
        offer.hyprland_silent = hyprland_silent;
        offer.kwin_silent = kwin_silent;
        return offer;
    }
};

QStringList texts(const std::vector<std::string>& lines) {
    QStringList result;
    for (const auto& line : lines) {
        result << QString::fromStdString(line);
    }
    return result;
}

const QString x11_only = "Sur ce bureau, Quorvia ne peut suivre que les programmes X11.";
const QString gnome_without_extension =
    "Sur ce bureau, Quorvia ne peut suivre que les programmes X11 : activez "
    "l'extension GNOME Shell de Quorvia pour suivre aussi les autres.";
const QString sway_silent = "sway ne répond pas sur « /run/sway.sock » (SWAYSOCK) : ";
const QString hyprland_silent = "Hyprland ne répond pas pour « sig » (HYPRLAND_INSTANCE_SIGNATURE) : ";
const QString unknown_value =
    "la valeur « %1 » de QUORVIA_BACKEND n'est pas connue (x11, sway, hyprland, kwin, "
    "gnome ou none) : Quorvia choisit lui-même comment suivre les fenêtres.";

} // namespace

Q_DECLARE_METATYPE(Session)

class SessionForegroundChoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choice_data() {
        QTest::addColumn<Session>("session");
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("waits");
        QTest::addColumn<QStringList>("notices");
        const auto row = [](const char* name, Session session, const char* backend, bool waits,
                            QStringList notices) {
            QTest::newRow(name) << session << QString(backend) << waits << notices;
        };
        row("X11 session", {}, "x11", false, {});
        row("X11 Plasma keeps to X11", {.kwin = true}, "x11", false, {});
        row("sway", {.sway = true, .wayland = true, .bus_known = false}, "sway", false, {});
        row("sway before Hyprland", {.sway = true, .hyprland = true, .wayland = true}, "sway", false, {});
        row("Hyprland", {.hyprland = true, .wayland = true, .bus_known = false}, "hyprland", false, {});
        row("Wayland session, the bus not heard yet: X11 meanwhile, nothing said",
            {.wayland = true, .bus_known = false}, "x11", true, {});
        row("KWin on Wayland", {.wayland = true, .kwin = true}, "kwin", false, {});
        row("GNOME with the extension", {.wayland = true, .gnome_shell = true, .extension = true},
            "gnome-shell", false, {});
        row("GNOME without the extension", {.wayland = true, .gnome_shell = true}, "gnome-shell", false,
            {gnome_without_extension});
        row("another Wayland compositor keeps to X11", {.wayland = true}, "x11", false, {x11_only});

        // What an environment left over from another session gives: the next back-end that works, said once.
        row("a silent SWAYSOCK on an X11 desktop", {.sway = true, .sway_silent = true}, "x11", false,
            {sway_silent + "Quorvia suit les programmes X11."});
        row("a silent Hyprland signature on an X11 desktop", {.hyprland = true, .hyprland_silent = true},
            "x11", false, {hyprland_silent + "Quorvia suit les programmes X11."});
        row("a Hyprland folder others may change is not used", {.hyprland = true, .hyprland_shared = true},
            "x11", false,
            {"les sockets de Hyprland pour « sig » (HYPRLAND_INSTANCE_SIGNATURE) sont dans un dossier que "
             "d'autres utilisateurs peuvent modifier : Quorvia suit les programmes X11."});
        row("a silent SWAYSOCK before a working Hyprland",
            {.sway = true, .hyprland = true, .sway_silent = true}, "hyprland", false,
            {sway_silent + "Quorvia suit les fenêtres par Hyprland."});
        row("a silent SWAYSOCK on Plasma waits for the bus, then says KWin",
            {.sway = true, .wayland = true, .bus_known = false, .sway_silent = true}, "x11", true, {});
        row("a silent SWAYSOCK on Plasma", {.sway = true, .wayland = true, .kwin = true, .sway_silent = true},
            "kwin", false, {sway_silent + "Quorvia suit les fenêtres par KWin."});
        row("a silent SWAYSOCK on another Wayland desktop says the limitation in the same line",
            {.sway = true, .wayland = true, .sway_silent = true}, "x11", false,
            {sway_silent + "sur ce bureau, Quorvia ne peut suivre que les programmes X11."});
        row("a KWin that does not answer", {.wayland = true, .kwin = true, .kwin_silent = true}, "x11", false,
            {"KWin ne répond pas sur le bus de session : sur ce bureau, Quorvia ne peut suivre que les "
             "programmes X11."});
        row("a KWin that does not answer beside GNOME Shell",
            {.wayland = true, .kwin = true, .gnome_shell = true, .extension = true, .kwin_silent = true},
            "gnome-shell", false,
            {"KWin ne répond pas sur le bus de session : Quorvia suit les fenêtres par GNOME "
             "Shell."});
    }
    void choice() {
        QFETCH(Session, session);
        QFETCH(QString, backend);
        QFETCH(bool, waits);
        QFETCH(QStringList, notices);
        const SessionForegroundChooser chooser(session.offer());
        QCOMPARE(QString::fromStdString(chooser.backend_name()), backend);
        QCOMPARE(chooser.waits_for_bus(), waits);
        QCOMPARE(texts(chooser.notices()), notices);
    }

    // What QUORVIA_BACKEND makes of a session: the back-end it forces, taken without looking further, or,
    // for a value no back-end has, the program's own choice and a sentence for standard error.
    void forced_choice_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<Session>("session");
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("waits");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QString>("problem");
        const auto row = [](const char* name, const char* value, Session session, const char* backend,
                            bool waits, QStringList notices, QString problem = {}) {
            QTest::newRow(name) << QByteArray(value) << session << QString(backend) << waits << notices
                                << problem;
        };
        const Session sway_on_plasma{.sway = true, .wayland = true, .kwin = true};
        row("unset", "", sway_on_plasma, "sway", false, {});
        row("x11 on sway, nothing said", "x11", sway_on_plasma, "x11", false, {});
        row("kwin without waiting for the bus", "kwin", {.sway = true, .wayland = true, .bus_known = false},
            "kwin", false, {});
        row("hyprland before sway", "hyprland", {.sway = true, .hyprland = true, .wayland = true}, "hyprland",
            false, {});
        row("gnome waits for the bus to know of the extension", "gnome",
            {.wayland = true, .bus_known = false}, "gnome-shell", true, {});
        row("gnome on Plasma", "gnome", sway_on_plasma, "gnome-shell", false, {gnome_without_extension});
        row("none", "none", sway_on_plasma, "none", false, {});
        row("a Hyprland signature left over is not spoken of when another is forced", "none",
            {.hyprland = true, .hyprland_silent = true}, "none", false, {});
        row("sway without SWAYSOCK", "sway", {}, "x11", false,
            {"QUORVIA_BACKEND demande sway, mais SWAYSOCK n'est pas défini : Quorvia suit les programmes "
             "X11."});
        row("hyprland without its signature on Wayland", "hyprland", {.wayland = true}, "x11", false,
            {"QUORVIA_BACKEND demande Hyprland, mais HYPRLAND_INSTANCE_SIGNATURE n'est pas défini : sur ce "
             "bureau, Quorvia ne peut suivre que les programmes X11."});
        row("a silent sway gives X11, not the next compositor", "sway",
            {.sway = true, .hyprland = true, .sway_silent = true}, "x11", false,
            {sway_silent + "Quorvia suit les programmes X11."});
        row("a silent KWin", "kwin", {.wayland = true, .kwin_silent = true}, "x11", false,
            {"KWin ne répond pas sur le bus de session : sur ce bureau, Quorvia ne peut suivre que les "
             "programmes X11."});
        row("an unknown value", "wayland", sway_on_plasma, "sway", false, {}, unknown_value.arg("wayland"));
        row("letter case counts", "X11", sway_on_plasma, "sway", false, {}, unknown_value.arg("X11"));
    }
    void forced_choice() {
        QFETCH(QByteArray, value);
        QFETCH(Session, session);
        QFETCH(QString, backend);
        QFETCH(bool, waits);
        QFETCH(QStringList, notices);
        QFETCH(QString, problem);
        qputenv("QUORVIA_BACKEND", value);
        SessionOffer offer = session.offer();
        offer.forced = SessionOffer::from_environment().forced;
        const auto said = forced_backend_problem();
        qunsetenv("QUORVIA_BACKEND");

        const SessionForegroundChooser chooser(offer);
        QCOMPARE(QString::fromStdString(chooser.backend_name()), backend);
        QCOMPARE(chooser.waits_for_bus(), waits);
        QCOMPARE(texts(chooser.notices()), notices);
        QCOMPARE(said ? QString::fromStdString(*said) : QString(), problem);
    }
};

QTEST_GUILESS_MAIN(SessionForegroundChoiceTest)
#include "test_session_foreground_choice.moc"
