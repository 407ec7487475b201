#include "tools/shortcuts/shortcut_folder_check.h"

#include "core/file_system.h"
#include "core/json_document.h"
#include "core/sheet_limits.h"
#include "core/text.h"
#include "tools/shortcuts/shortcut_file_check.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>
#include <tuple>

namespace quorvia {
namespace {

// The whole file as the catalogue reads it, or why it cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::string& why) {
    FileContent content = read_regular_file(path, kMaxShortcutFileBytes);
    if (content.bytes) {
        return std::move(content.bytes);
    }
    switch (content.failure) {
    case ReadFailure::not_regular:
        why = "this is not a regular file (a folder, a FIFO or a device): the catalogue skips it";
        break;
    case ReadFailure::too_large:
        why = "the file is larger than " + std::to_string(kMaxShortcutFileBytes / 1024) +
              " KiB: the catalogue skips it";
        break;
    case ReadFailure::missing:
        why = "the file is gone or is a link to nothing: the catalogue skips it";
        break;
    case ReadFailure::unreadable:
        why = "the file cannot be read: the catalogue skips it";
        break;
    }
    return std::nullopt;
}

std::string plural(int count, const std::string& word) {
    return std::to_string(count) + ' ' + word + (count == 1 ? "" : "s");
}

std::string file_name(const std::string& path) {
    return path_for_display(std::filesystem::path(path).filename());
}

} // namespace

int ShortcutCheckReport::count(FindingSeverity severity) const {
    return static_cast<int>(
        std::count_if(findings.begin(), findings.end(), [&](const ShortcutFinding& finding) {
            return finding_severity(finding.kind) == severity;
        }));
}

ShortcutCheckReport check_shortcut_folder(const std::filesystem::path& dir) {
    ShortcutCheckReport report;
    report.folder = path_for_display(dir);
    std::error_code error;
    std::vector<std::filesystem::path> files;
    std::filesystem::directory_iterator it(dir, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (has_json_suffix(it->path())) {
            files.push_back(it->path());
        }
    }
    if (error) {
        report.findings.push_back(
            {FindingKind::missing_folder, report.folder, 0, 0,
             "the folder cannot be listed (" + error.message() + "): the catalogue is empty"});
        return report;
    }
    // The catalogue follows the listing order; the report does not, so that it reads the same everywhere.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return path_for_display(a.filename()) < path_for_display(b.filename());
    });

    struct Claim {
        std::string file;
        ClaimedProcessName name;
    };
    // By name and the windows claimed for it: files for other windows of one process do not compete.
    std::map<std::pair<std::string, std::vector<std::string>>, std::vector<Claim>> claims;
    for (const auto& path : files) {
        ++report.files_checked;
        const std::string label = path_for_display(path);
        std::string why;
        const auto bytes = read_whole_file(path, why);
        if (!bytes) {
            report.findings.push_back({FindingKind::unreadable, label, 0, 0, why});
            continue;
        }
        auto checked = check_shortcut_file(label, std::string_view(*bytes));
        // A file limited to windows it does not describe claims nothing (the checker said why).
        for (auto& name : checked.names) {
            if (!checked.limited_to_windows || !checked.windows.empty()) {
                claims[{name.lower, checked.windows}].push_back({label, name});
            }
        }
        if (!checked.desktop.empty()) {
            // A desktop is claimed as a name no process has.
            claims[{"\n" + checked.desktop, {}}].push_back(
                {label, {checked.desktop, "desktop " + checked.desktop, checked.desktop_position}});
        }
        std::move(checked.findings.begin(), checked.findings.end(), std::back_inserter(report.findings));
    }

    for (const auto& [claimed, claimants] : claims) {
        if (claimants.size() < 2) {
            continue;
        }
        for (const auto& claim : claimants) {
            std::string others;
            for (const auto& other : claimants) {
                if (other.file != claim.file) {
                    others += (others.empty() ? "" : ", ") + file_name(other.file);
                }
            }
            const std::string what = claimed.first.starts_with('\n')
                                         ? claim.name.written
                                         : "process name '" + claim.name.written + "'" +
                                               (claimed.second.empty() ? "" : " for the same windows");
            report.findings.push_back({FindingKind::shared_process_name, claim.file, claim.name.position.line,
                                       claim.name.position.column,
                                       what + " is also claimed by " + others +
                                           ": which file wins depends on the order of the folder listing"});
        }
    }
    std::stable_sort(report.findings.begin(), report.findings.end(), [](const auto& a, const auto& b) {
        return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
    });
    return report;
}

std::string summary_line(const ShortcutCheckReport& report) {
    return plural(report.files_checked, "file") + " checked in " + report.folder + ": " +
           plural(report.count(FindingSeverity::error), "error") + ", " +
           plural(report.count(FindingSeverity::warning), "warning");
}

} // namespace quorvia
