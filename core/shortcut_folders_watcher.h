#pragma once

#include "core/folder_events.h"
#include "core/folder_snapshot.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quorvia {

// Says when the shortcut files of some folders may read differently: a file added, changed, replaced or
// removed, a folder created, removed, renamed or replaced by another. The folders are followed by their
// paths, whatever folder a path names at the time. A burst of changes (an editor writes a new file and
// renames it over the old one) is told once, when it has settled, so the catalogue is read again once.
// When the system gives no watches, the folders are looked at every kPollInterval instead.
class ShortcutFoldersWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kSettleTime{200};
    // Close to the second within which a change shows while the folders are watched.
    static constexpr std::chrono::milliseconds kPollInterval{1000};

    explicit ShortcutFoldersWatcher(std::vector<std::filesystem::path> folders,
                                    std::chrono::milliseconds settle_time = kSettleTime,
                                    QObject* parent = nullptr);
    ~ShortcutFoldersWatcher() override;

    // Whether the folders are looked at on a timer, the system having given no watches.
    bool polling() const { return _events == nullptr; }

Q_SIGNALS:
    void folders_changed();
    // The system gave no watches (`why`, in French): from now on the folders are looked at on a timer.
    // Said once, at a later turn of the event loop than the one in which it happened.
    void watching_unavailable(const QString& why);

private:
    void _follow();
    void _on_settled();
    void _start_polling(const std::string& why);
    void _on_poll();
    std::vector<FolderSnapshot> _look() const;

    std::vector<std::filesystem::path> _folders;
    std::unique_ptr<FolderEvents> _events;
    QTimer _settle;
    QTimer _poll;
    std::vector<FolderSnapshot> _seen;
};

} // namespace quorvia
