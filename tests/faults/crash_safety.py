"""Crash safety of the settings file: a writer that goes through the real settings store is killed with
SIGKILL at random moments, over and over. After every kill the file must hold, byte for byte, the store's
layout of one complete step, the one it held before or a later one: never a truncated, empty or mixed file."""

import argparse
import os
import random
import re
import select
import shutil
import signal
import subprocess
import sys

from quorvia_testing.private_home import PrivateHome
import time


def expected_bytes(step):
    y = -(step * 7919 % 1000003)
    return (f'{{\r\n  "theme": "dark",\r\n  "window_position": {{\r\n    "x": {step},\r\n    "y": {y}\r\n'
            f'  }},\r\n  "launch_at_startup": true,\r\n  "overlay_display": "always",\r\n  "search_shortcut": "Ctrl+Alt+Maj+K"\r\n}}').encode()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    chance = random.Random(seed)
    print(f"random seed {seed}")

    private = PrivateHome(prefix="quorvia-crash-safety-")
    root = private.root
    env = private.environment()
    config = private.settings_file
    folder = os.path.dirname(config)
    passed = failed = 0
    last_step = 0
    left_behind = 0
    try:
        for kill in range(1, args.kills + 1):
            writer = subprocess.Popen([args.driver], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      stdin=subprocess.DEVNULL)
            ready, _, _ = select.select([writer.stdout], [], [], 10)
            line = writer.stdout.readline().strip() if ready else b""
            if line != b"writing":
                writer.kill()
                _, err = writer.communicate(timeout=10)
                print(f"FAIL kill {kill}: the writer did not start writing: {err.decode(errors='replace')}")
                failed += 1
                break
            # Anywhere from the middle of the next write to some hundred writes later.
            time.sleep(chance.uniform(0, 0.03))
            writer.send_signal(signal.SIGKILL)
            writer.communicate(timeout=10)
            if writer.returncode != -signal.SIGKILL:
                print(f"FAIL kill {kill}: the writer ended by itself with status {writer.returncode}")
                failed += 1
                break

            with open(config, "rb") as settings:
                content = settings.read()
            match = re.search(rb'"x": (\d+),', content)
            step = int(match.group(1)) if match else -1
            if step < last_step or content != expected_bytes(step):
                print(f"FAIL kill {kill}: the file is not a complete step at or after {last_step}: {content!r}")
                failed += 1
                break
            passed += 1
            last_step = step
            # A write that was cut short may leave its unfinished new file beside the real one.
            others = [name for name in os.listdir(folder) if name != "config.json"]
            left_behind += len(others)
            for name in others:
                os.remove(os.path.join(folder, name))
        print(f"{passed} kills, each leaving a complete settings file; last step {last_step}; "
              f"unfinished new files left beside it by {left_behind} of them")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    ok = failed == 0 and passed == args.kills
    print(f"{1 if ok else 0} passed, {0 if ok else 1} failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
