#include "core/shortcut_search.h"

#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace quorvia {

QString search_fold(QStringView text) {
    // Decomposed, an accented letter is its base letter followed by marks, which are dropped.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing) {
            continue;
        }
        folded += c;
    }
    return folded.toCaseFolded();
}

QStringList search_words(QStringView typed) {
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    return search_fold(typed).split(spaces, Qt::SkipEmptyParts);
}

bool row_matches(const ShortcutRow& row, const QStringList& words) {
    if (words.isEmpty()) {
        return true;
    }
    const QString description = search_fold(row.description);
    const QString keys = search_fold(row.keys);
    return std::all_of(words.begin(), words.end(), [&](const QString& word) {
        return description.contains(word) || keys.contains(word);
    });
}

QString nothing_found(QStringView typed) {
    return QString::fromUtf8("Aucun raccourci ne correspond à « ") + typed.trimmed().toString() +
           QString::fromUtf8(" ».");
}

ShortcutSheet every_application_sheet(const std::vector<std::shared_ptr<const ShortcutSheet>>& sheets) {
    std::vector<const ShortcutSheet*> distinct;
    std::set<const ShortcutSheet*> seen;
    for (const auto& sheet : sheets) {
        if (sheet && seen.insert(sheet.get()).second) {
            distinct.push_back(sheet.get());
        }
    }
    std::stable_sort(distinct.begin(), distinct.end(), [](const ShortcutSheet* a, const ShortcutSheet* b) {
        return shown_title(*a).localeAwareCompare(shown_title(*b)) < 0;
    });
    ShortcutSheet every;
    every.title = QStringLiteral("Quorvia");
    for (const ShortcutSheet* sheet : distinct) {
        ShortcutCategory application{shown_title(*sheet), {}};
        for (const ShortcutCategory& category : sheet->categories) {
            application.rows.insert(application.rows.end(), category.rows.begin(), category.rows.end());
        }
        if (!application.rows.empty()) {
            every.categories.push_back(std::move(application));
        }
    }
    return every;
}

} // namespace quorvia
