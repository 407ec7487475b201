#pragma once

#include "core/menu_sheet.h"
#include "core/process_platform.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace quorvia {

// What one application may cost a reading of its menus.
struct MenuWalkLimits {
    // From the first question to the last answer used: the menus of the applications measured are read in
    // well under half a second.
    std::chrono::milliseconds time{2000};
    // Accessible objects looked at, the windows' containers included: some twenty times the menus of the
    // largest application measured.
    std::size_t objects = 5000;
    // Questions on their way to the application at once, so that it answers at its own pace.
    int in_flight = 16;
};

// One reading of an application's menus over the accessibility bus: the application is found among the
// registry's children by its process id, its menu bar among the containers of its windows, then each
// top-level menu and every item under it (name and key bindings). Every call is sent without waiting; the
// reading ends with `done` once everything asked has answered, at its time limit or when it has seen as many
// objects as its limits allow (then the sheet is partial).
class AtSpiMenuWalk {
public:
    using Done = std::function<void(std::optional<MenuSheet>)>;

    AtSpiMenuWalk(QDBusConnection bus, ProcessId pid, MenuWalkLimits limits, Done done);
    AtSpiMenuWalk(const AtSpiMenuWalk&) = delete;
    AtSpiMenuWalk& operator=(const AtSpiMenuWalk&) = delete;

    bool finished() const { return _finished; }

private:
    struct Node {
        QString bus;
        QString path;
        int parent = -1;
        int depth = 0;
        bool in_menus = false; // under the menu bar
        std::optional<unsigned> role;
        QString name;
        QString bindings;
        std::vector<int> children;
    };

    void _find_application();
    void _application_found(const QString& bus, const QString& path);
    void _ask_children(int node);
    void _ask_role(int node);
    void _role_known(int node, unsigned role);
    void _ask_name(int node);
    void _ask_bindings(int node);
    int _add(const QString& bus, const QString& path, int parent);
    // Sends a call when fewer than the limit are on their way; its answer counts only while the reading runs.
    // What an object answered leads to its next questions before any other object's: a reading cut short
    // holds whole items.
    void _send(QDBusMessage call, std::function<void(const QDBusMessage&)> answered, bool next = false);
    void _pump();
    void _answered();
    void _finish(bool partial);
    std::optional<MenuSheet> _sheet(bool partial) const;
    void _items_under(int node, std::vector<MenuItem>& items) const;

    QDBusConnection _bus;
    ProcessId _pid;
    MenuWalkLimits _limits;
    Done _done;
    std::vector<Node> _nodes;
    int _menu_bar = -1;
    bool _cut = false;
    bool _finished = false;
    int _on_their_way = 0;
    std::deque<std::pair<QDBusMessage, std::function<void(const QDBusMessage&)>>> _queue;
    int _registry_children = 0;
    bool _application_seen = false;
    QTimer _deadline;
    // The calls in flight go with the reading.
    QObject _calls;
};

} // namespace quorvia
