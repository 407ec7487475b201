#include "platform/wayland/gnome_shell/gnome_modifier_watch.h"
#include "platform/wayland/session_modifier_choice.h"
#include "platform/wayland/session_modifier_watch.h"
#include "sway_stand_in.h"

#include <QTest>

#include <vector>

using namespace quorvia;
using sway_stand_in::message;
using sway_stand_in::state;
using sway_stand_in::wait_limit_ms;

namespace {

// What a session offers, written as the test reads best.
struct Session {
    bool sway = false;
    bool hyprland = false;
    bool wayland = false;
    bool bus_known = true;
    bool kwin = false;
    bool gnome_shell = false;
    bool extension = false;
    std::optional<ForegroundBackend> forced = std::nullopt;

    SessionOffer offer() const {
        SessionOffer offer;
        offer.swaysock = sway ? "/run/sway.sock" : "";
        offer.hyprland_signature = hyprland ? "sig" : "";
        offer.hyprland_folder = hyprland ? "/run/user/1000/hypr/sig" : "";
        offer.wayland_display = wayland ? "wayland-1" : "";
        offer.bus_known = bus_known;
        offer.kwin_on_bus = kwin;
        offer.gnome_shell_on_bus = gnome_shell;
        offer.focus_extension_on_bus = extension;
        offer.forced = forced;
        return offer;
    }
};

const QString kwin_sentence = "Sous KDE Plasma en Wayland, Quorvia ne voit pas les touches de modification : "
                              "KWin n'offre aucun moyen de les suivre.";
const QString wayland_sentence = "Sur ce bureau Wayland, Quorvia ne voit pas les touches de modification "
                                 "tenues dans les programmes Wayland.";

// The X11 route as the test tells it to be.
class FakeRoute final : public ModifierWatch {
public:
    bool sees = false;
    std::string why = "pas de serveur X";
    std::function<void(const ModifierEvent&)> event;

    bool sees_modifiers() const override { return sees; }
    std::string why_not() const override { return sees ? std::string() : why; }
    void watch(std::function<void(const ModifierEvent&)> told) override { event = std::move(told); }
    void tell(ModifierEvent::Kind kind, ModifierSet held) const {
        if (event) {
            event({kind, held});
        }
    }
};

struct Told {
    std::vector<std::pair<ModifierEvent::Kind, ModifierSet>> events;
    void operator()(const ModifierEvent& event) { events.emplace_back(event.kind, event.held); }
};

using Events = std::vector<std::pair<ModifierEvent::Kind, ModifierSet>>;
constexpr auto changed = ModifierEvent::Kind::modifiers_changed;
constexpr auto other_key = ModifierEvent::Kind::other_key_pressed;
const ModifierSet none;
const ModifierSet ctrl = ModifierKey::ctrl;
const ModifierSet win = ModifierKey::win;

} // namespace

Q_DECLARE_METATYPE(Session)
Q_DECLARE_METATYPE(quorvia::ModifierSet)

class SessionModifierChoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choice_data() {
        QTest::addColumn<Session>("session");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("uses_x11");
        QTest::addColumn<bool>("waits");
        QTest::addColumn<QString>("why_not");
        const auto row = [](const char* name, Session session, const char* route, bool uses_x11, bool waits,
                            QString why_not) {
            QTest::newRow(name) << session << QString(route) << uses_x11 << waits << why_not;
        };
        row("X11 session", {}, "none", true, false,
            "Quorvia ne voit pas encore les touches de modification sur ce bureau X11.");
        row("sway", {.sway = true, .wayland = true, .bus_known = false}, "sway", true, false, {});
        row("GNOME Shell with the extension", {.wayland = true, .gnome_shell = true, .extension = true},
            "gnome-shell", true, false, {});
        row("GNOME Shell without it: its route says what is missing", {.wayland = true, .gnome_shell = true},
            "gnome-shell", true, false, {});
        row("KWin on Wayland", {.wayland = true, .kwin = true}, "none", true, false, kwin_sentence);
        row("Hyprland", {.hyprland = true, .wayland = true}, "none", true, false,
            "Sous Hyprland, Quorvia ne sait pas encore voir les touches de modification.");
        row("another Wayland compositor", {.wayland = true}, "none", true, false, wayland_sentence);
        row("the bus not heard yet", {.wayland = true, .bus_known = false}, "none", true, true,
            "Quorvia cherche encore comment voir les touches de modification sur ce bureau.");
        row("QUORVIA_BACKEND=x11 on sway", {.sway = true, .wayland = true, .forced = ForegroundBackend::x11},
            "none", true, false, wayland_sentence);
        row("QUORVIA_BACKEND=gnome on Plasma",
            {.wayland = true, .kwin = true, .forced = ForegroundBackend::gnome_shell}, "gnome-shell", true,
            false, {});
        row("QUORVIA_BACKEND=none sees nothing, not even X11",
            {.sway = true, .wayland = true, .forced = ForegroundBackend::none}, "none", false, false,
            "QUORVIA_BACKEND vaut « none » : Quorvia ne voit pas les touches de modification.");
    }
    void choice() {
        QFETCH(Session, session);
        QFETCH(QString, route);
        QFETCH(bool, uses_x11);
        QFETCH(bool, waits);
        QFETCH(QString, why_not);
        const SessionModifierChooser chooser(session.offer());
        QCOMPARE(QString::fromStdString(chooser.route_name()), route);
        QCOMPARE(chooser.uses_x11(), uses_x11);
        QCOMPARE(chooser.waits_for_bus(), waits);
        if (chooser.route() == ModifierRoute::none) {
            QCOMPARE(QString::fromStdString(chooser.why_not()), why_not);
        }
    }

    void clutter_masks_data() {
        QTest::addColumn<uint>("mask");
        QTest::addColumn<ModifierSet>("held");
        QTest::addRow("nothing") << 0u << none;
        QTest::addRow("Control") << (1u << 2) << ctrl;
        QTest::addRow("Shift") << (1u << 0) << ModifierSet(ModifierKey::maj);
        QTest::addRow("Mod1 (Alt)") << (1u << 3) << ModifierSet(ModifierKey::alt);
        QTest::addRow("Mod4") << (1u << 6) << win;
        QTest::addRow("Super") << (1u << 26) << win;
        QTest::addRow("Caps Lock, Num Lock (Mod2), Meta and the buttons count for nothing")
            << ((1u << 1) | (1u << 4) | (1u << 28) | (1u << 8)) << none;
        QTest::addRow("all four with the locks")
            << ((1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 6))
            << (ModifierKey::ctrl | ModifierKey::maj | ModifierKey::alt | ModifierKey::win);
    }
    void clutter_masks() {
        QFETCH(uint, mask);
        QFETCH(ModifierSet, held);
        QCOMPARE(modifiers_in_clutter_mask(mask), held);
    }

    // Where the compositor has no route, the X11 route is followed while it sees (Xwayland programs), and the
    // sentence for the settings window is the desktop's, with what the X11 route sees once it does.
    void without_a_compositor_route_the_x11_route_is_followed() {
        FakeRoute* x11 = nullptr;
        SessionModifierWatch watch(Session{.wayland = true, .kwin = true}.offer(), "/bars.conf", [&] {
            auto route = std::make_unique<FakeRoute>();
            x11 = route.get();
            return route;
        });
        QVERIFY(x11);
        Told told;
        watch.watch([&](const ModifierEvent& event) { told(event); });
        QVERIFY(!watch.sees_modifiers());
        QCOMPARE(QString::fromStdString(watch.why_not()), kwin_sentence);
        x11->sees = true;
        x11->tell(changed, none);
        x11->tell(changed, ctrl);
        x11->tell(other_key, ctrl);
        QVERIFY(watch.sees_modifiers());
        QCOMPARE(QString::fromStdString(watch.why_not()),
                 kwin_sentence + QString::fromUtf8(" Seules les touches tapées dans les programmes X11 (Xwayland) sont vues."));
        QCOMPARE(watch.route_name(), std::string("x11"));
        QCOMPARE(told.events, (Events{{changed, none}, {changed, ctrl}, {other_key, ctrl}}));
    }

    void on_an_x11_desktop_the_x11_route_says_what_it_lacks() {
        SessionModifierWatch watch(Session{}.offer(), "/bars.conf", [] { return std::make_unique<FakeRoute>(); });
        QCOMPARE(watch.why_not(), std::string("pas de serveur X"));
    }

    void quorvia_backend_none_makes_no_x11_route() {
        bool made = false;
        SessionModifierWatch watch(Session{.wayland = true, .forced = ForegroundBackend::none}.offer(),
                                   "/bars.conf", [&] {
                                       made = true;
                                       return std::make_unique<FakeRoute>();
                                   });
        QVERIFY(!made);
        QVERIFY(!watch.sees_modifiers());
    }

    // Sway's bars see every program, Xwayland ones too: while they see, the X11 route's events are not told;
    // when sway goes away, the X11 route is followed again with what it holds.
    void sway_s_bars_win_over_the_x11_route() {
        sway_stand_in::StandIn sway;
        SessionOffer offer = Session{.wayland = true}.offer();
        offer.swaysock = sway.path;
        FakeRoute* x11 = nullptr;
        SessionModifierWatch watch(offer, "/bars.conf", [&] {
            auto route = std::make_unique<FakeRoute>();
            route->sees = true;
            x11 = route.get();
            return route;
        });
        Told told;
        watch.watch([&](const ModifierEvent& event) { told(event); });
        QVERIFY(watch.sees_modifiers());
        QCOMPARE(watch.route_name(), std::string("x11"));
        x11->tell(changed, win);

        QVERIFY(sway.accept());
        QVERIFY(sway.request() && sway.request());
        QVERIFY(sway.send(message(quorvia::I3IpcSocket::subscribe, R"({"success":true})") +
                          message(quorvia::I3IpcSocket::get_bar_config, R"(["quorvia-ctrl"])")));
        QTRY_COMPARE_WITH_TIMEOUT(watch.route_name(), std::string("sway"), wait_limit_ms);
        x11->tell(changed, ctrl);
        x11->tell(other_key, ctrl);
        QVERIFY(sway.send(state("quorvia-ctrl", true)));
        QTRY_COMPARE_WITH_TIMEOUT(told.events.size(), 3u, wait_limit_ms);
        ::close(sway.peer);
        sway.peer = -1;
        QTRY_COMPARE_WITH_TIMEOUT(watch.route_name(), std::string("x11"), wait_limit_ms);
        QCOMPARE(told.events, (Events{{changed, win}, {changed, none}, {changed, ctrl}}));
        x11->tell(changed, none);
        QCOMPARE(told.events, (Events{{changed, win}, {changed, none}, {changed, ctrl}, {changed, none}}));
    }
};

QTEST_GUILESS_MAIN(SessionModifierChoiceTest)
#include "test_session_modifier_choice.moc"
