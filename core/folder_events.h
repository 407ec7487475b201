#pragma once

#include "core/status.h"

#include <QObject>

#include <filesystem>
#include <memory>
#include <vector>

namespace quorvia {

// The system's notices of changes to some folders of shortcut files: a shortcut file in one of them added,
// written, replaced or removed, or one of the folders, or a folder above it, made, removed or renamed. The
// folders are watched as their paths name them when `follow` is called; called again after a change, it
// watches whatever those paths name then (a folder put in the place of another, or made anew). One
// implementation per system, chosen by the build: inotify on Linux, QFileSystemWatcher on Windows.
class FolderEvents : public QObject {
    Q_OBJECT

public:
    explicit FolderEvents(QObject* parent = nullptr);
    ~FolderEvents() override;

    // Watches `folders` from now on, in place of what was watched. A failure says, in French, why the system
    // gives no more watches to the program (its limits are reached); nothing is watched then.
    Status follow(const std::vector<std::filesystem::path>& folders);

Q_SIGNALS:
    // Something may have changed; changes made together come as one or several notices.
    void changed();

private:
    struct Watches;
    std::unique_ptr<Watches> _watches;
};

} // namespace quorvia
