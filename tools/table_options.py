"""The command line shared by the table writers (round_tables.py, level_tables.py):
--print, --out FILE and --set NAME=VALUE (a JSON value, or None) for any upper-case constant."""
import json
import sys
from pathlib import Path


def parse(argv, constants, default_name, usage):
    """Applies --set to `constants` (the writer's globals); returns (path to write, --print given)."""
    args = list(argv)
    path = Path(__file__).resolve().parent.parent / "data" / default_name
    show = False
    while args:
        a = args.pop(0)
        if a == "--out" and args:
            path = Path(args.pop(0))
        elif a == "--set" and args and "=" in args[0]:
            name, value = args.pop(0).split("=", 1)
            if name not in constants or not name.isupper():
                sys.exit("no constant named " + name)
            constants[name] = None if value == "None" else json.loads(value)
        elif a == "--print":
            show = True
        else:
            sys.exit(usage)
    return path, show
