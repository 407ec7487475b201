#include "platform/linux/atspi/atspi_menu_reader.h"

#include <QMetaObject>

namespace quorvia {

AtSpiMenuReader::AtSpiMenuReader(std::optional<QDBusConnection> session, MenuWalkLimits limits)
    : _bus(std::move(session)), _limits(limits) {}

AtSpiMenuReader::~AtSpiMenuReader() {
    *_alive = false;
}

void AtSpiMenuReader::read_menus(ProcessId pid, Done done) {
    _bus.with_bus([this, alive = std::weak_ptr<bool>(_alive), pid,
                   done = std::move(done)](std::optional<QDBusConnection> bus) mutable {
        const auto still = alive.lock();
        if (!still || !*still) {
            return;
        }
        if (!bus) {
            done(std::nullopt);
            return;
        }
        _walks.push_back(std::make_unique<AtSpiMenuWalk>(
            *bus, pid, _limits, [this, done = std::move(done)](std::optional<MenuSheet> menus) {
                // The walk is taken down once its own step has returned.
                QMetaObject::invokeMethod(
                    &_context, [this] { _forget_finished(); }, Qt::QueuedConnection);
                done(std::move(menus));
            }));
    });
}

void AtSpiMenuReader::ask_accessibility(std::function<void(bool on)> answer) {
    _bus.ask_enabled(std::move(answer));
}

void AtSpiMenuReader::turn_accessibility_on(std::function<void(bool turned_on)> done) {
    _bus.enable(std::move(done));
}

void AtSpiMenuReader::_forget_finished() {
    _walks.remove_if([](const std::unique_ptr<AtSpiMenuWalk>& walk) { return walk->finished(); });
}

} // namespace quorvia
