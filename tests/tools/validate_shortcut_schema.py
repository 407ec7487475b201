#!/usr/bin/python3
"""validate_shortcut_schema.py SCHEMA FILE...

Validates each FILE against the JSON Schema SCHEMA (draft 7) and prints one line per file:
"valid<TAB>FILE" or "invalid<TAB>FILE<TAB>first error". Exits 0 when every file could be judged.
"""
import json
import sys

import jsonschema


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft7Validator.check_schema(schema)
    validator = jsonschema.Draft7Validator(schema)
    for path in sys.argv[2:]:
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        errors = sorted(validator.iter_errors(document), key=lambda e: list(map(str, e.absolute_path)))
        if errors:
            where = "/" + "/".join(map(str, errors[0].absolute_path))
            print(f"invalid\t{path}\t{where}: {errors[0].message}")
        else:
            print(f"valid\t{path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
