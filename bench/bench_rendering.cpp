// Time for renderings and narrowings of the real overlay, styled with the shipped dark theme, each measured
// from the call until the layout has settled and the overlay has been painted. Run offscreen:
// QT_QPA_PLATFORM=offscreen.
//   quorvia_bench_rendering [--theme FILE] [--runs N] [--new-texts] [ROWS | limits | narrowing]
// Without a case it prints every figure: renderings of 30 and 300 rows of the shipped shape (ten rows per
// category) after another application's list, with texts shown before and with new ones; renderings per
// entry size up to the sheet limits (core/sheet_limits.h); a narrowing of a 40-row list to its Ctrl rows
// and back, and the same at the limits; one entry at the limits of every text too. With a case only that
// one runs, N times (21), for a profiler, with texts never shown before at each run with --new-texts; an
// empty FILE renders without a style sheet.
#include "core/sheet_limits.h"
#include "ui/overlay_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using quorvia::ShortcutRow;
using quorvia::ShortcutSheet;

namespace {

// `rows` rows, ten to a category; `variant` changes every text, for renderings of texts never shown.
ShortcutSheet entry(int rows, int variant = 0) {
    ShortcutSheet sheet;
    sheet.title = QString::fromUtf8("Banc d'essai");
    const QString number = variant == 0 ? QString() : QString::number(variant) + "-";
    for (int block = 0; block * 10 < rows; ++block) {
        auto& category = sheet.categories.emplace_back();
        category.name = QString::fromUtf8("Catégorie ") + number + QString::number(block);
        for (int i = block * 10; i < std::min(rows, block * 10 + 10); ++i) {
            category.rows.push_back(
                {"Ctrl+Maj+" + number + QString::number(i),
                 QString::fromUtf8("Une description assez longue pour passer à la ligne, n° ") + number +
                     QString::number(i)});
        }
    }
    return sheet;
}

// The lines (headings and rows) of an entry of `rows` rows.
int lines_of(int rows) {
    return rows + (rows + 9) / 10;
}

// The most rows of the shipped shape within `lines` lines.
int rows_within(int lines) {
    int rows = 0;
    while (lines_of(rows + 1) <= lines) {
        ++rows;
    }
    return rows;
}

// A list to narrow, of the shipped shape: a third of the rows of most categories use Ctrl, and one category
// has none, so that the narrowing hides it.
ShortcutSheet entry_to_narrow(int rows) {
    ShortcutSheet sheet = entry(rows);
    for (std::size_t block = 0; block < sheet.categories.size(); ++block) {
        auto& category = sheet.categories[block];
        for (std::size_t i = 0; i < category.rows.size(); ++i) {
            const bool ctrl = block % 4 != 1 && i % 3 == 0;
            category.rows[i].keys = (ctrl ? "Ctrl+" : "Maj+") + QString(QChar('A' + int(i)));
        }
    }
    return sheet;
}

bool uses_ctrl(const ShortcutRow& row) {
    return row.keys.contains(QStringLiteral("Ctrl"));
}

int ctrl_rows(const ShortcutSheet& sheet) {
    int rows = 0;
    for (const auto& category : sheet.categories) {
        rows += int(std::count_if(category.rows.begin(), category.rows.end(), uses_ctrl));
    }
    return rows;
}

// Words of a few letters up to the length limit: every line of the badge and of the description is full.
QString text_at_limit(const QString& word, int number) {
    QString text = QString::number(number);
    while (text.size() < quorvia::kMaxTextLength) {
        text += (text.size() % 2 ? ' ' : '+') + word;
    }
    text.truncate(quorvia::kMaxTextLength);
    return text;
}

// The most a file can make one rendering build: one heading, then rows up to the line limit, every text at
// the length limit.
ShortcutSheet entry_at_limits() {
    ShortcutSheet sheet;
    sheet.title = text_at_limit("Titre", 0);
    auto& category = sheet.categories.emplace_back();
    category.name = text_at_limit(QString::fromUtf8("Catégorie"), 0);
    for (std::size_t i = 1; i < quorvia::kMaxSheetLines; ++i) {
        category.rows.push_back(
            {text_at_limit("Ctrl", int(i)), text_at_limit(QString::fromUtf8("déplacer"), int(i))});
    }
    return sheet;
}

int rows_of(const ShortcutSheet& sheet) {
    int rows = 0;
    for (const auto& category : sheet.categories) {
        rows += int(category.rows.size());
    }
    return rows;
}

// Lays out and paints what is pending, and deletes what was left for deletion, as the event loop does
// before the user sees the overlay; a change of the scroll bar takes a second turn.
void settle() {
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

double elapsed_ms(const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    settle();
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Median milliseconds of `runs` renderings of the sheet `make(run)` gives, each replacing another
// application's list (as a switch does).
double rendering_ms(quorvia::OverlayWindow& overlay, const std::function<ShortcutSheet(int)>& make,
                    int runs) {
    ShortcutSheet other = entry(1);
    other.title = "Autre";
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run) {
        const ShortcutSheet data = make(run);
        overlay.update_shortcuts(other);
        settle();
        samples.push_back(elapsed_ms([&] { overlay.update_shortcuts(data); }));
    }
    return median(samples);
}

double rendering_ms(quorvia::OverlayWindow& overlay, const ShortcutSheet& data, int runs) {
    return rendering_ms(
        overlay, [&](int) { return data; }, runs);
}

// The same sheet, texts never shown before at each run.
double new_texts_ms(quorvia::OverlayWindow& overlay, int rows, int runs) {
    static int variant = 0;
    return rendering_ms(
        overlay, [&](int) { return entry(rows, ++variant); }, runs);
}

struct Narrowing {
    double narrow_ms = 0;
    double widen_ms = 0;
};

// Median milliseconds of narrowing the list of `data` to its Ctrl rows (as holding Ctrl does), and of
// widening it back, the list scrolled to its middle.
Narrowing narrowing_ms(quorvia::OverlayWindow& overlay, const ShortcutSheet& data, int runs) {
    overlay.update_shortcuts(data);
    settle();
    std::vector<double> narrow;
    std::vector<double> widen;
    for (int run = 0; run < runs; ++run) {
        narrow.push_back(
            elapsed_ms([&] { overlay.narrow(uses_ctrl, QString::fromUtf8(" · Ctrl"), "Aucun"); }));
        widen.push_back(elapsed_ms([&] { overlay.widen(); }));
    }
    return {median(narrow), median(widen)};
}

QString read_theme(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "quorvia_bench_rendering: cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString theme = QCoreApplication::applicationDirPath() + "/../ui/themes/dark.qss";
    std::string only;
    int runs = 21;
    bool new_texts = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--theme") == 0 && i + 1 < argc) {
            theme = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--new-texts") == 0) {
            new_texts = true;
        } else {
            only = argv[i];
        }
    }
    quorvia::OverlayWindow overlay;
    if (!theme.isEmpty()) {
        overlay.apply_theme(read_theme(theme));
    }
    settle();
    // A profiler sees the steady state: the first rendering pays for loading fonts and making the widgets.
    overlay.update_shortcuts(entry_at_limits());
    settle();
    if (only == "limits") {
        std::printf("rendering at the limits: %.1f ms\n", rendering_ms(overlay, entry_at_limits(), runs));
        return 0;
    }
    if (only == "narrowing") {
        const Narrowing at_40 = narrowing_ms(overlay, entry_to_narrow(40), runs);
        std::printf("narrowing 40 rows: %.2f ms, widening: %.2f ms\n", at_40.narrow_ms, at_40.widen_ms);
        return 0;
    }
    if (!only.empty()) {
        const int rows = std::max(1, std::atoi(only.c_str()));
        const double ms =
            new_texts ? new_texts_ms(overlay, rows, runs) : rendering_ms(overlay, entry(rows), runs);
        std::printf("rendering %d rows: %.3f ms per row (%.1f ms)\n", rows, ms / rows, ms);
        return 0;
    }

    const double at_30 = rendering_ms(overlay, entry(30), 15) / 30;
    const double at_300 = rendering_ms(overlay, entry(300), 7) / 300;
    const double new_30 = new_texts_ms(overlay, 30, 15) / 30;
    const double new_300 = new_texts_ms(overlay, 300, 7) / 300;
    std::printf("rendering   30 rows: %.3f ms per row (%.2f ms)\n", at_30, at_30 * 30);
    std::printf("rendering  300 rows: %.3f ms per row (%.1f ms)\n", at_300, at_300 * 300);
    std::printf("rendering   30 rows, new texts: %.3f ms per row (%.2f ms)\n", new_30, new_30 * 30);
    std::printf("rendering  300 rows, new texts: %.3f ms per row (%.1f ms)\n", new_300, new_300 * 300);

    // Per entry size, per line: linear up to the limit of lines a sheet may hold.
    const int limit = int(quorvia::kMaxSheetLines);
    std::vector<double> per_line;
    for (const int lines : {limit / 10, limit / 5, limit / 2, limit}) {
        const int rows = rows_within(lines);
        const double ms = rendering_ms(overlay, entry(rows), 9);
        per_line.push_back(ms / lines_of(rows));
        std::printf("rendering by size, %d lines (%d rows): %.3f ms per line (%.2f ms)\n", lines_of(rows),
                    rows, per_line.back(), ms);
    }
    const double rendering_growth = per_line.back() / per_line[1];
    std::printf("rendering per line at %d lines / at %d lines: %.2f (bound 1.30)\n", limit, limit / 5,
                rendering_growth);

    const ShortcutSheet to_narrow = entry_to_narrow(40);
    const Narrowing at_40 = narrowing_ms(overlay, to_narrow, 15);
    std::printf("narrowing 40 rows to their %d Ctrl rows: %.2f ms, widening back: %.2f ms\n",
                ctrl_rows(to_narrow), at_40.narrow_ms, at_40.widen_ms);
    const ShortcutSheet large = entry_to_narrow(rows_within(limit));
    const Narrowing at_limit = narrowing_ms(overlay, large, 9);
    std::printf("narrowing %d lines (%d rows) to their %d Ctrl rows: %.2f ms, widening back: %.2f ms\n",
                lines_of(rows_of(large)), rows_of(large), ctrl_rows(large), at_limit.narrow_ms,
                at_limit.widen_ms);
    const double narrowing_growth =
        std::max(at_limit.narrow_ms / lines_of(rows_of(large)) / (at_40.narrow_ms / lines_of(40)),
                 at_limit.widen_ms / lines_of(rows_of(large)) / (at_40.widen_ms / lines_of(40)));
    std::printf("narrowing per line at %d lines / at %d lines: %.2f (bound 1.30)\n", lines_of(rows_of(large)),
                lines_of(40), narrowing_growth);

    const ShortcutSheet limits = entry_at_limits();
    const double at_limits = rendering_ms(overlay, limits, 5);
    std::printf("rendering at the limits, %zu lines of %d characters (%d rows): %.1f ms\n",
                quorvia::kMaxSheetLines, quorvia::kMaxTextLength, rows_of(limits), at_limits);
    return rendering_growth <= 1.3 && narrowing_growth <= 1.3 ? 0 : 1;
}
