// quorvia_bench_catalogue WORKDIR [ROUNDS]
//   Writes folders of 40, 100, 1,000 (as many as the catalogue reads from one folder) and 10,000 generated
//   shortcut files of about 2 KB under WORKDIR, then builds the catalogue over each of them in turn, ROUNDS
//   times (7), the sizes taking turns so that a busy machine weighs on all of them alike. Prints "sample FILES
//   MILLISECONDS" per construction; the folder of 10,000 is read up to the limit.
// quorvia_bench_catalogue --shipped DIR [NAMES_CACHE]
//   Builds the catalogue over DIR once, as the program does at start-up (the first construction in a fresh
//   process, and the sheet of notepad.exe, in front), and prints "shipped FILES MILLISECONDS". With
//   NAMES_CACHE, the catalogue keeps the names its files claim in that file, as the program does in the
//   user's cache folder: the first run writes it, the next ones read it.
#include "core/json_document.h"
#include "core/sheet_limits.h"
#include "core/shortcuts_loader.h"

#include <QElapsedTimer>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quorvia {
namespace {

constexpr int sizes[] = {40, 100, 1000, 10000};

std::string numbered(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%05d", number);
    return text;
}

// Shaped like a shipped file: two process names, a source, two categories of eight shortcuts.
std::string generated_file(int number) {
    const std::string id = numbered(number);
    Json blocks = Json::array();
    for (const char* category : {"Fichier", "Édition"}) {
        Json items = Json::array();
        for (int i = 0; i < 8; ++i) {
            items.push_back({{"keys", "Ctrl+Maj+" + std::string(1, char('A' + i))},
                             {"description", std::string(category) + " : action n° " + std::to_string(i)}});
        }
        blocks.push_back({{"category", category}, {"items", items}});
    }
    const Json file = {{"app_name", "Application " + id},
                       {"process_names", {"bench-" + id + ".exe", "bench-" + id}},
                       {"source", {{"url", "https://example.org/raccourcis/" + id}, {"version", "1.0"}}},
                       {"shortcuts", blocks}};
    return file.dump(2) + "\n";
}

bool write_folder(const std::filesystem::path& folder, int files) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    if (error) {
        return false;
    }
    for (int i = 0; i < files; ++i) {
        std::ofstream out(folder / ("app-" + numbered(i) + ".json"), std::ios::binary);
        out << generated_file(i);
        if (!out) {
            return false;
        }
    }
    return true;
}

// One construction over a folder of `files`, checked: every file read, or the folder cut at the limit.
double construction_ms(const std::filesystem::path& folder, int files) {
    QElapsedTimer timer;
    timer.start();
    const ShortcutsLoader catalogue({folder}, "windows");
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    const bool whole = std::size_t(files) <= kMaxShortcutFilesPerFolder;
    const std::string last = "BENCH-" + numbered(files - 1) + ".EXE";
    if (whole ? !catalogue.get_shortcuts(last) : catalogue.folders_cut_short().empty()) {
        std::fprintf(stderr, "quorvia_bench_catalogue: the catalogue over %d files is not what it should be\n",
                     files);
        std::exit(1);
    }
    return elapsed;
}

} // namespace
} // namespace quorvia

int main(int argc, char** argv) {
    using namespace quorvia;
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--shipped") {
        const std::filesystem::path folder = argv[2];
        int files = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            files += entry.path().extension() == ".json" ? 1 : 0;
        }
        QElapsedTimer timer;
        timer.start();
        const ShortcutsLoader catalogue({folder}, "windows", {},
                                        argc == 4 ? std::optional<std::filesystem::path>(argv[3]) : std::nullopt);
        // The sheet of the application in front is built at start-up too.
        const bool found = catalogue.get_shortcuts("notepad.exe") != nullptr;
        std::printf("shipped %d %.3f\n", files, double(timer.nsecsElapsed()) / 1e6);
        return found ? 0 : 1;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: quorvia_bench_catalogue WORKDIR [ROUNDS] | --shipped DIR [NAMES_CACHE]\n");
        return 2;
    }
    const std::filesystem::path work = argv[1];
    const int rounds = argc == 3 ? std::max(1, std::atoi(argv[2])) : 7;
    std::printf("file_bytes %zu\n", generated_file(0).size());
    for (const int files : sizes) {
        if (!write_folder(work / std::to_string(files), files)) {
            std::fprintf(stderr, "quorvia_bench_catalogue: cannot write %s\n", work.c_str());
            return 1;
        }
    }
    // Written back before anything is timed, so that no construction waits behind the disk; then one
    // construction of each, because the first one pays for cold caches, and one more of the smallest: the
    // first construction after the largest one is gone pays for the heap that it leaves behind.
    sync();
    for (const int files : sizes) {
        construction_ms(work / std::to_string(files), files);
    }
    construction_ms(work / std::to_string(sizes[0]), sizes[0]);
    for (int round = 0; round < rounds; ++round) {
        for (const int files : sizes) {
            const double ms = construction_ms(work / std::to_string(files), files);
            std::printf("sample %d %.3f\n", files, ms);
            std::fflush(stdout);
        }
    }
    std::error_code error;
    std::filesystem::remove_all(work, error);
    return 0;
}
