"""What every Python test, benchmark and demonstration of the program shares: the program's texts and the one
wait they share (constants), the virtual desktop (desktop), a private home for a run (private_home), the
accessibility reader (screen_reader), screenshots (screenshot), a watch on files (file_watch) and a scenario
that starts the real program (scenario), which also asks `quorvia-shortcuts sheet` what the overlay must show.

Put tests/support on PYTHONPATH (CTest and the scripts do) and import from here."""
