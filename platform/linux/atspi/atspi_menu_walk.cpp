#include "platform/linux/atspi/atspi_menu_walk.h"

#include "platform/wayland/common/bus_call.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <algorithm>
#include <array>

namespace quorvia {
namespace {

// Roles of AT-SPI (AtspiRole).
constexpr unsigned role_check_menu_item = 8;
constexpr unsigned role_filler = 20;
constexpr unsigned role_frame = 23;
constexpr unsigned role_layered_pane = 30;
constexpr unsigned role_menu = 33;
constexpr unsigned role_menu_bar = 34;
constexpr unsigned role_menu_item = 35;
constexpr unsigned role_panel = 39;
constexpr unsigned role_popup_menu = 41;
constexpr unsigned role_radio_menu_item = 45;
constexpr unsigned role_root_pane = 46;
constexpr unsigned role_window = 69;

// What may hold a menu bar, between a window and its bar (GTK: frame, box; Qt: the main window itself).
constexpr std::array<unsigned, 6> container_roles{role_frame, role_window,    role_filler,
                                                  role_panel, role_root_pane, role_layered_pane};
// How far below the application a menu bar is looked for: GTK's is three levels down.
constexpr int menu_bar_depth = 4;

bool is_item(unsigned role) {
    return role == role_menu_item || role == role_check_menu_item || role == role_radio_menu_item;
}

bool holds_items(unsigned role) {
    return role == role_menu || role == role_popup_menu || role == role_menu_item;
}

bool is_container(unsigned role) {
    return std::find(container_roles.begin(), container_roles.end(), role) != container_roles.end();
}

const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
// The path AT-SPI gives for "no object".
const QString null_path = QStringLiteral("/org/a11y/atspi/null");

QDBusMessage call_on(const QString& bus, const QString& path, const QString& interface,
                     const QString& method) {
    return QDBusMessage::createMethodCall(bus, path, interface, method);
}

bool answered_well(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

// The text of a reply's first argument, unwrapped from its variant (Properties.Get).
QString reply_text(const QDBusMessage& reply) {
    QVariant value = reply.arguments().constFirst();
    if (value.canConvert<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value.toString();
}

} // namespace

AtSpiMenuWalk::AtSpiMenuWalk(QDBusConnection bus, ProcessId pid, MenuWalkLimits limits, Done done)
    : _bus(std::move(bus)), _pid(pid), _limits(limits), _done(std::move(done)) {
    _deadline.setSingleShot(true);
    QObject::connect(&_deadline, &QTimer::timeout, &_calls, [this] { _finish(true); });
    _deadline.start(_limits.time);
    _find_application();
}

void AtSpiMenuWalk::_find_application() {
    auto call =
        call_on(QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root"),
                accessible, QStringLiteral("GetChildren"));
    _send(call, [this](const QDBusMessage& reply) {
        if (!answered_well(reply)) {
            return;
        }
        const auto children = reply.arguments().constFirst().value<QDBusArgument>();
        children.beginArray();
        while (!children.atEnd() && !_application_seen) {
            QString bus;
            QDBusObjectPath path;
            children.beginStructure();
            children >> bus >> path;
            children.endStructure();
            auto question = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
            question << bus;
            _send(question, [this, bus, path = path.path()](const QDBusMessage& answer) {
                if (!_application_seen && answered_well(answer) &&
                    ProcessId(answer.arguments().constFirst().toUInt()) == _pid) {
                    _application_found(bus, path);
                }
            });
        }
        children.endArray();
    });
}

void AtSpiMenuWalk::_application_found(const QString& bus, const QString& path) {
    _application_seen = true;
    const int root = _add(bus, path, -1);
    if (root < 0) {
        return;
    }
    _ask_name(root);
    _ask_children(root);
}

int AtSpiMenuWalk::_add(const QString& bus, const QString& path, int parent) {
    if (_nodes.size() >= _limits.objects) {
        _cut = true;
        return -1;
    }
    Node node;
    node.bus = bus;
    node.path = path;
    node.parent = parent;
    if (parent >= 0) {
        node.depth = _nodes[std::size_t(parent)].depth + 1;
        node.in_menus = _nodes[std::size_t(parent)].in_menus || parent == _menu_bar;
    }
    _nodes.push_back(std::move(node));
    const int index = int(_nodes.size()) - 1;
    if (parent >= 0) {
        _nodes[std::size_t(parent)].children.push_back(index);
    }
    return index;
}

void AtSpiMenuWalk::_ask_children(int node) {
    const Node& n = _nodes[std::size_t(node)];
    _send(call_on(n.bus, n.path, accessible, QStringLiteral("GetChildren")),
          [this, node](const QDBusMessage& reply) {
              if (!answered_well(reply)) {
                  return;
              }
              const auto children = reply.arguments().constFirst().value<QDBusArgument>();
              children.beginArray();
              while (!children.atEnd()) {
                  QString bus;
                  QDBusObjectPath path;
                  children.beginStructure();
                  children >> bus >> path;
                  children.endStructure();
                  if (path.path() == null_path) {
                      continue;
                  }
                  const int child =
                      _add(bus.isEmpty() ? _nodes[std::size_t(node)].bus : bus, path.path(), node);
                  if (child < 0) {
                      break;
                  }
                  _ask_role(child);
              }
              children.endArray();
          });
}

void AtSpiMenuWalk::_ask_role(int node) {
    const Node& n = _nodes[std::size_t(node)];
    _send(call_on(n.bus, n.path, accessible, QStringLiteral("GetRole")),
          [this, node](const QDBusMessage& reply) {
              if (answered_well(reply)) {
                  _role_known(node, reply.arguments().constFirst().toUInt());
              }
          });
}

void AtSpiMenuWalk::_role_known(int node, unsigned role) {
    Node& n = _nodes[std::size_t(node)];
    n.role = role;
    if (n.in_menus) {
        if (!holds_items(role) && !is_item(role)) {
            return; // a separator, a tear-off line
        }
        _ask_name(node);
        if (is_item(role)) {
            _ask_bindings(node);
        }
        if (holds_items(role)) {
            _ask_children(node);
        }
        return;
    }
    if (role == role_menu_bar && _menu_bar < 0) {
        _menu_bar = node;
        _ask_children(node);
    } else if (is_container(role) && n.depth < menu_bar_depth && _menu_bar < 0) {
        _ask_children(node);
    }
}

void AtSpiMenuWalk::_ask_name(int node) {
    const Node& n = _nodes[std::size_t(node)];
    auto call =
        call_on(n.bus, n.path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << accessible << QStringLiteral("Name");
    _send(
        call,
        [this, node](const QDBusMessage& reply) {
            if (answered_well(reply)) {
                _nodes[std::size_t(node)].name = reply_text(reply);
            }
        },
        true);
}

void AtSpiMenuWalk::_ask_bindings(int node) {
    const Node& n = _nodes[std::size_t(node)];
    auto call =
        call_on(n.bus, n.path, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetKeyBinding"));
    call << 0;
    _send(
        call,
        [this, node](const QDBusMessage& reply) {
            if (answered_well(reply)) {
                _nodes[std::size_t(node)].bindings = reply_text(reply);
            }
        },
        true);
}

void AtSpiMenuWalk::_send(QDBusMessage call, std::function<void(const QDBusMessage&)> answered, bool next) {
    if (next) {
        _queue.emplace_front(std::move(call), std::move(answered));
    } else {
        _queue.emplace_back(std::move(call), std::move(answered));
    }
    _pump();
}

void AtSpiMenuWalk::_pump() {
    while (!_finished && _on_their_way < _limits.in_flight && !_queue.empty()) {
        auto [call, answered] = std::move(_queue.front());
        _queue.pop_front();
        ++_on_their_way;
        call_without_waiting(
            _bus, call, &_calls,
            [this, answered = std::move(answered)](const QDBusMessage& reply) {
                --_on_their_way;
                if (_finished) {
                    return;
                }
                answered(reply);
                _answered();
            },
            std::max(_deadline.remainingTime(), 1));
    }
}

void AtSpiMenuWalk::_answered() {
    _pump();
    if (!_finished && _on_their_way == 0 && _queue.empty()) {
        _finish(_cut);
    }
}

void AtSpiMenuWalk::_finish(bool partial) {
    if (_finished) {
        return;
    }
    _finished = true;
    _deadline.stop();
    _queue.clear();
    auto done = std::move(_done);
    done(_sheet(partial));
}

std::optional<MenuSheet> AtSpiMenuWalk::_sheet(bool partial) const {
    if (_nodes.empty() || _menu_bar < 0) {
        return std::nullopt;
    }
    MenuSheet sheet;
    sheet.app_name = _nodes.front().name;
    sheet.partial = partial;
    for (const int top : _nodes[std::size_t(_menu_bar)].children) {
        const Node& menu = _nodes[std::size_t(top)];
        if (!menu.role || !holds_items(*menu.role)) {
            continue;
        }
        Menu& shown = sheet.menus.emplace_back();
        shown.name = menu.name;
        _items_under(top, shown.items);
    }
    return sheet;
}

void AtSpiMenuWalk::_items_under(int node, std::vector<MenuItem>& items) const {
    for (const int child : _nodes[std::size_t(node)].children) {
        const Node& n = _nodes[std::size_t(child)];
        if (!n.role) {
            continue;
        }
        // An item that opens a submenu stands for its items.
        if (is_item(*n.role) && n.children.empty()) {
            items.push_back({n.name, n.bindings});
        }
        _items_under(child, items);
    }
}

} // namespace quorvia
