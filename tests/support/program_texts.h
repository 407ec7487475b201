#pragma once

#include <QString>
#include <QStringList>

// The program's texts as the Qt Test suites expect them, word for word: a text changed in the program changes
// here once.

// The overlay's content while no application it knows is in front.
inline const QString kWaitingMessage =
    QString::fromUtf8("Ouvre un logiciel supporté\npour voir ses raccourcis.");
// The tray icon's menu entries.
inline const QString kShowOverlayEntry = QString::fromUtf8("Afficher l'overlay");
inline const QString kSettingsEntry = QString::fromUtf8("Paramètres");
inline const QString kSearchEntry = QString::fromUtf8("Rechercher un raccourci…");
inline const QString kQuitEntry = QStringLiteral("Quitter");
// The settings window: its title, its heading, its theme selector's entries in order, its overlay display
// selector's label and entries in order, and its startup box in the wording of each system.
inline const QString kSettingsWindowTitle = QString::fromUtf8("Paramètres — Quorvia");
inline const QString kSettingsHeading = QString::fromUtf8("Paramètres");
inline const QStringList kThemeEntries{QStringLiteral("Sombre"), QStringLiteral("Clair")};
inline const QString kDisplayLabel = QString::fromUtf8("Affichage de l'overlay :");
inline const QStringList kDisplayEntries{QStringLiteral("En permanence"),
                                         QStringLiteral("En maintenant une touche de modification")};
inline const QString kLinuxStartupLabel = QString::fromUtf8("Lancer QuorviaApp à l'ouverture de session");
inline const QString kWindowsStartupLabel = QString::fromUtf8("Lancer QuorviaApp au démarrage de Windows");
