"""What the tests expect the program to show, word for word, and the one wait they share. Every Python test,
benchmark and demonstration takes these from here: a text changed in the program changes here once."""

# The overlay's text while no application it knows is in front.
WAITING_MESSAGE = "Ouvre un logiciel supporté\npour voir ses raccourcis."
# The overlay's title at start and beside the waiting message.
IDLE_TITLE = "Quorvia"
# The overlay's close button.
CLOSE_BUTTON = "×"
# The tray icon's menu, top to bottom (the separator draws no text).
MENU_ENTRIES = ["Afficher l'overlay", "Rechercher un raccourci…", "Paramètres", "Quitter"]
# The settings window's title, its size, and its theme selector's entries, in order.
SETTINGS_TITLE = "Paramètres — Quorvia"
SETTINGS_SIZE = (350, 400)
THEMES = ["Sombre", "Clair"]
# The overlay display selector's entries, in order.
DISPLAYS = ["En permanence", "En maintenant une touche de modification"]

# How long a state must hold to count as kept: ten ticks of the program's foreground poll.
STEADY = 1.0
