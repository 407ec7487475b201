#include "core/folder_events.h"

#include "core/text.h"

#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <unordered_map>

namespace quorvia {
namespace {

namespace fs = std::filesystem;

// What shows that a folder's shortcut files changed, or that the folder itself went.
constexpr std::uint32_t kContentEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                         IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
// What shows, in a folder above, that the next folder down the path was made, removed, renamed, replaced
// or opened up, or that this one went.
constexpr std::uint32_t kPathEvents =
    IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
// Reads of the event queue in one turn of the event loop; whatever is left is read at the next.
constexpr int kReadsPerTurn = 16;

// What one watch is for: the shortcut files of a followed folder, and the names of the folders below it on
// the path to a followed folder.
struct Role {
    bool contents = false;
    std::set<std::string> names;
};

std::string why_not(int error) {
    switch (error) {
    case EMFILE:
        return "le nombre d'instances inotify permis (fs.inotify.max_user_instances) ou celui de fichiers "
               "ouverts est atteint";
    case ENOSPC:
        return "le nombre de surveillances inotify permis (fs.inotify.max_user_watches) est atteint";
    case ENFILE:
        return "le système n'a plus de fichiers ouverts disponibles";
    case ENOMEM:
        return "la mémoire du noyau manque";
    default:
        return std::strerror(error);
    }
}

// The errors that say the system gives no more watches; any other only concerns the one folder (missing,
// no folder, no permission), which a folder above sees come.
bool is_out_of_watches(int error) {
    return error == EMFILE || error == ENFILE || error == ENOSPC || error == ENOMEM;
}

// Each folder, and every folder above it with the name that leads down towards it, as the paths name them.
std::map<fs::path, Role> wanted_watches(const std::vector<fs::path>& folders) {
    std::map<fs::path, Role> wanted;
    for (const auto& given : folders) {
        std::error_code error;
        fs::path folder = fs::absolute(given, error).lexically_normal();
        if (error) {
            continue;
        }
        if (!folder.has_filename()) {
            folder = folder.parent_path();
        }
        wanted[folder].contents = true;
        for (fs::path below = folder; below.has_relative_path(); below = below.parent_path()) {
            wanted[below.parent_path()].names.insert(below.filename().native());
        }
    }
    return wanted;
}

} // namespace

struct FolderEvents::Watches {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unordered_map<int, Role> roles;

    ~Watches() { stop(); }

    void stop() {
        notifier.reset();
        if (fd >= 0) {
            ::close(fd);
        }
        fd = -1;
        roles.clear();
    }

    bool concerns(const inotify_event& event) const {
        if (event.mask & IN_Q_OVERFLOW) {
            return true; // events were lost
        }
        const auto role = roles.find(event.wd);
        if (role == roles.end()) {
            return false; // a watch let go of since
        }
        if (event.len == 0) {
            return true; // the watched folder itself
        }
        const std::string name(event.name);
        return (role->second.contents && has_json_suffix(fs::path(name))) ||
               role->second.names.contains(name);
    }

    // Whether anything read now concerns the folders.
    bool read_events() const {
        alignas(inotify_event) char buffer[64 * 1024];
        bool relevant = false;
        for (int read = 0; read < kReadsPerTurn; ++read) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            for (const char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                relevant = relevant || concerns(*event);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return relevant;
    }
};

FolderEvents::FolderEvents(QObject* parent) : QObject(parent), _watches(std::make_unique<Watches>()) {}

FolderEvents::~FolderEvents() = default;

Status FolderEvents::follow(const std::vector<std::filesystem::path>& folders) {
    Watches& watches = *_watches;
    if (watches.fd < 0) {
        watches.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watches.fd < 0) {
            return Status::failure(why_not(errno));
        }
        watches.notifier = std::make_unique<QSocketNotifier>(watches.fd, QSocketNotifier::Read);
        connect(watches.notifier.get(), &QSocketNotifier::activated, this, [this] {
            if (_watches->read_events()) {
                Q_EMIT changed();
            }
        });
    }
    // New watches first, then the old ones let go, so that no change falls in between. A path that names
    // the same folder as before keeps its watch.
    std::unordered_map<int, Role> roles;
    for (const auto& [path, role] : wanted_watches(folders)) {
        const std::uint32_t mask =
            (role.contents ? kContentEvents : 0) | (role.names.empty() ? 0 : kPathEvents);
        const int wd = ::inotify_add_watch(watches.fd, path.c_str(), mask | IN_ONLYDIR | IN_MASK_ADD);
        if (wd < 0) {
            if (const int error = errno; is_out_of_watches(error)) {
                watches.stop();
                return Status::failure(why_not(error));
            }
            continue;
        }
        Role& kept = roles[wd];
        kept.contents = kept.contents || role.contents;
        kept.names.insert(role.names.begin(), role.names.end());
    }
    for (const auto& [wd, role] : watches.roles) {
        if (!roles.contains(wd)) {
            ::inotify_rm_watch(watches.fd, wd);
        }
    }
    watches.roles = std::move(roles);
    return Status::success();
}

} // namespace quorvia
