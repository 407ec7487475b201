"""A private home for one run: HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, APPDATA and XDG_RUNTIME_DIR in a new
temporary folder, so that nothing a run does (launch at login is on by default) reaches the real user's
profile."""

import os
import shutil
import tempfile

VARIABLES = ("HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "APPDATA", "XDG_RUNTIME_DIR")


class PrivateHome:
    def __init__(self, prefix="quorvia-", root=None):
        self.root = root or tempfile.mkdtemp(prefix=prefix)
        self.home = os.path.join(self.root, "home")
        self.config_home = os.path.join(self.root, "config")
        self.cache_home = os.path.join(self.root, "cache")
        self.appdata = os.path.join(self.root, "appdata")
        self.runtime = os.path.join(self.root, "runtime")
        for folder in (self.home, self.config_home, self.cache_home, self.appdata):
            os.makedirs(folder, exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        os.chmod(self.runtime, 0o700)

    @property
    def settings_file(self):
        return os.path.join(self.appdata, "Quorvia", "config.json")

    @property
    def autostart_entry(self):
        return os.path.join(self.config_home, "autostart", "QuorviaApp.desktop")

    def variables(self):
        return {"HOME": self.home, "XDG_CONFIG_HOME": self.config_home, "XDG_CACHE_HOME": self.cache_home,
                "APPDATA": self.appdata, "XDG_RUNTIME_DIR": self.runtime}

    def environment(self, base=None):
        """The environment of a process of this run: `base` (the current one by default) with the private
        folders in place."""
        env = dict(os.environ if base is None else base)
        env.update(self.variables())
        return env

    def enter(self):
        """Points this process's own environment at the private folders."""
        os.environ.update(self.variables())
        return self

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.remove()
