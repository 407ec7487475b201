#include "core/shortcut_folders_watcher.h"

#include "core/sheet_limits.h"

namespace quorvia {

ShortcutFoldersWatcher::ShortcutFoldersWatcher(std::vector<std::filesystem::path> folders,
                                               std::chrono::milliseconds settle_time, QObject* parent)
    : QObject(parent), _folders(std::move(folders)), _events(std::make_unique<FolderEvents>()) {
    _settle.setSingleShot(true);
    _settle.setInterval(settle_time);
    connect(&_settle, &QTimer::timeout, this, &ShortcutFoldersWatcher::_on_settled);
    _poll.setInterval(kPollInterval);
    connect(&_poll, &QTimer::timeout, this, &ShortcutFoldersWatcher::_on_poll);
    // Each change starts the wait again: the report comes once the burst is over.
    connect(_events.get(), &FolderEvents::changed, &_settle, qOverload<>(&QTimer::start));
    _follow();
}

ShortcutFoldersWatcher::~ShortcutFoldersWatcher() = default;

void ShortcutFoldersWatcher::_follow() {
    if (const Status followed = _events->follow(_folders); !followed) {
        _start_polling(followed.error());
    }
}

void ShortcutFoldersWatcher::_on_settled() {
    if (polling()) {
        return;
    }
    // Followed again first, from the paths, so that a folder put in the place of another is the one
    // watched, and whatever changes while the folders are read is reported next time.
    _follow();
    Q_EMIT folders_changed();
}

void ShortcutFoldersWatcher::_start_polling(const std::string& why) {
    _events.reset();
    _settle.stop();
    _seen = _look();
    _poll.start();
    QTimer::singleShot(0, this, [this, why = QString::fromUtf8(why.data(), qsizetype(why.size()))] {
        Q_EMIT watching_unavailable(why);
    });
}

void ShortcutFoldersWatcher::_on_poll() {
    std::vector<FolderSnapshot> now = _look();
    if (now != _seen) {
        _seen = std::move(now);
        Q_EMIT folders_changed();
    }
}

std::vector<FolderSnapshot> ShortcutFoldersWatcher::_look() const {
    std::vector<FolderSnapshot> snapshots;
    for (const auto& folder : _folders) {
        snapshots.push_back(look_at_folder(folder, kMaxShortcutFilesPerFolder));
    }
    return snapshots;
}

} // namespace quorvia
