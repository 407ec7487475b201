#pragma once

#include "checker_fixtures.h"
#include "tests/support/test_files.h"
#include "tools/shortcuts/shortcut_finding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

// Writes the files of a fixture into `dir` (a name ending in '/' is a folder); false, with the test failed,
// when one cannot be written.
inline bool write_fixture(const QString& dir, const QList<QPair<QString, QByteArray>>& files) {
    for (const auto& [name, content] : files) {
        if (name.endsWith('/') ? !QDir(dir).mkpath(name) : !write_file(dir + '/' + name, content)) {
            return false;
        }
    }
    return true;
}

// "severity kind file:line:column", with the file's name only.
inline QString finding_summary(const quorvia::ShortcutFinding& finding) {
    QString text =
        quorvia::finding_severity(finding.kind) == quorvia::FindingSeverity::error ? "error " : "warning ";
    text += QString::fromUtf8(quorvia::finding_kind_name(finding.kind).data(),
                              static_cast<qsizetype>(quorvia::finding_kind_name(finding.kind).size()));
    text += ' ' + QFileInfo(QString::fromStdString(finding.file)).fileName();
    if (finding.line > 0) {
        text += QString(":%1:%2").arg(finding.line).arg(finding.column);
    }
    return text;
}
