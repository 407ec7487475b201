#pragma once

#include "core/menu_reader.h"
#include "platform/linux/atspi/atspi_bus.h"
#include "platform/linux/atspi/atspi_menu_walk.h"

#include <QObject>

#include <list>
#include <memory>
#include <optional>

namespace quorvia {

// The menus of applications as they tell them over the accessibility bus (AT-SPI): GTK 3 and Qt
// applications expose their whole menu bar there, with each item's accelerator.
class AtSpiMenuReader final : public MenuReader {
public:
    // Without a connection given, the session bus is reached at the first question.
    explicit AtSpiMenuReader(std::optional<QDBusConnection> session = std::nullopt, MenuWalkLimits limits = {});
    ~AtSpiMenuReader() override;

    void read_menus(ProcessId pid, Done done) override;
    void ask_accessibility(std::function<void(bool on)> answer) override;
    void turn_accessibility_on(std::function<void(bool turned_on)> done) override;

private:
    void _forget_finished();

    AtSpiBus _bus;
    MenuWalkLimits _limits;
    std::list<std::unique_ptr<AtSpiMenuWalk>> _walks;
    // Later steps in the event loop go with the reader.
    QObject _context;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace quorvia
