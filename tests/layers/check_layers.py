#!/usr/bin/env python3
"""Checks that every library includes only from itself and from what it links.

Each folder's CMakeLists.txt makes its library with
    qn_library(<name> ${CMAKE_CURRENT_SOURCE_DIR}[/<sub>] <libraries it builds on>...)
and says in a comment "May include: <folders>." This check reads both, and
fails when a source includes a header of a folder that its library does not
build on (directly or through those it names), or when the comment and the
libraries disagree.

The same comment says which outside libraries a folder may include: "Qt" (any
of the toolkit's headers), "Qt without widgets" (none of its widgets: the
headers of QtWidgets and the print dialogs), "libcups" (the print system's
client library). A folder that names none of them includes none of them.
Usage: check_layers.py <source root> [<the toolkit's include folders, ;-separated>]
"""
import glob
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
call = re.compile(r"qn_library\((\w+)\s+\$\{CMAKE_CURRENT_SOURCE_DIR\}(/\S+)?((?:\s+[\w:]+)*)\)")
include = re.compile(r'^#include "([^"]+)"', re.M)
system_include = re.compile(r"^#include <([^>]+)>", re.M)

folder_of = {}  # library -> its folder, relative to the root
needs = {}  # library -> the libraries (of ours) it links
stated = {}  # folder -> the folders its comment allows, when it has one
for cmake in root.glob("*/**/CMakeLists.txt"):
    rel = cmake.parent.relative_to(root)
    if rel.parts[0] in ("tests", "bench", "build"):
        continue
    text = cmake.read_text()
    for name, sub, deps in call.findall(text):
        folder_of[name] = (rel / sub.lstrip("/")).as_posix() if sub else rel.as_posix()
        needs[name] = [d for d in deps.split() if d.startswith("qn_")]
    said = re.search(r"May include: (.*?)\.\n(?!#)", text.replace("\n# ", " ") + "\n", re.S)
    if said:
        stated[rel.as_posix()] = said.group(1)

def below(name, seen=None):
    seen = set() if seen is None else seen
    for dep in needs.get(name, []):
        if dep not in seen:
            seen.add(dep)
            below(dep, seen)
    return seen

library_of = {folder: name for name, folder in folder_of.items()}
faults = []
for name, folder in sorted(folder_of.items()):
    allowed = {folder} | {folder_of[d] for d in below(name)}
    for source in sorted((root / folder).glob("*.[ch]*")):
        for target in include.findall(source.read_text()):
            target_folder = str(pathlib.PurePosixPath(target).parent)
            if target_folder in library_of and target_folder not in allowed:
                faults.append(f"{source.relative_to(root)} includes {target}, from a folder "
                              f"{name} does not build on")
for folder, text in sorted(stated.items()):
    name = library_of.get(folder)
    if name is None:
        continue
    # A folder named in the comment stands for itself and what its library
    # builds on, so "core/" covers every folder of the core.
    # Folders are written with their slash ("core/"); other words ("Qt", "the
    # system") are prose.
    tokens = (w.strip() for w in re.split(r",|\band\b", re.sub(r"\(.*?\)", "", text)))
    words = {w.rstrip("/") for w in tokens if w.endswith("/") and " " not in w}
    unknown = sorted(w for w in words if w not in library_of)
    expanded = set()
    for word in words - set(unknown):
        expanded |= {word} | {folder_of[d] for d in below(library_of[word])}
    actual = {folder_of[d] for d in below(name)}
    if unknown or expanded != actual:
        faults.append(f"{folder}/CMakeLists.txt says it may include {sorted(words)}, "
                      f"but its library builds on {sorted(actual)}")

def widget_headers():
    """The toolkit's widget headers: all of QtWidgets, and the dialogs and
    widgets of QtPrintSupport."""
    given = sys.argv[2].split(";") if len(sys.argv) > 2 else []
    modules = [pathlib.Path(d) for d in given if pathlib.Path(d).name in ("QtWidgets", "QtPrintSupport")]
    if not modules:
        modules = [pathlib.Path(d) for m in ("QtWidgets", "QtPrintSupport")
                   for d in glob.glob(f"/usr/include/*/qt6/{m}")]
    names = set()
    for module in modules:
        if module.name == "QtWidgets":
            names |= {f.name for f in module.iterdir()}
        elif module.name == "QtPrintSupport":
            names |= {f.name for f in module.iterdir() if re.search(r"(Dialog|Widget)$", f.name)}
    return names


def is_qt(header):
    return re.match(r"Q[A-Z]|Qt[A-Z]", header) is not None


widgets = widget_headers()
if not widgets:
    faults.append("the toolkit's widget headers were not found (pass its include folders)")
for name, folder in sorted(folder_of.items()):
    prose = re.sub(r"\(.*?\)", "", stated.get(folder, ""))
    qt = re.search(r"\bQt\b", prose) is not None
    qt_widgets = qt and "without widgets" not in prose
    cups = "libcups" in prose
    for source in sorted((root / folder).glob("*.[ch]*")):
        for header in system_include.findall(source.read_text()):
            base = header.split("/")[-1]
            if is_qt(header) and not qt:
                faults.append(f"{source.relative_to(root)} includes <{header}>: {folder}/ may not include Qt")
            elif is_qt(header) and not qt_widgets and (base in widgets or header.startswith("QtWidgets/")):
                faults.append(f"{source.relative_to(root)} includes <{header}>: {folder}/ may not include widgets")
            elif header.startswith("cups/") and not cups:
                faults.append(f"{source.relative_to(root)} includes <{header}>: {folder}/ may not include libcups")

def our_includes(header, seen=None):
    """The headers of ours that header includes, directly or through others."""
    seen = set() if seen is None else seen
    path = root / header
    if path.exists():
        for target in include.findall(path.read_text()):
            if target not in seen and (root / target).exists():
                seen.add(target)
                our_includes(target, seen)
    return seen


# Whatever includes the window does not compile the print path with it.
for header in ("app/MainForm.h",):
    for target in sorted(our_includes(header)):
        if target.startswith("print/"):
            faults.append(f"{header} includes {target} (directly or through another header): "
                          "the window's header includes no header of print/")

# The tests print a QString in one way, which every test program shares: one
# PrintTo of it in the whole of tests/ (copies in several files of one
# program break the one-definition rule, and gtest then picks any of them).
definitions = [f"{source.relative_to(root)}" for source in sorted((root / "tests").rglob("*.[ch]*"))
               for _ in re.finditer(r"\bvoid\s+PrintTo\s*\(\s*const\s+QString\s*&[^;{]*\)\s*\{",
                                    source.read_text(errors="replace"))]
if len(definitions) > 1:
    faults.append("PrintTo(const QString&) is defined more than once in tests/: " + ", ".join(definitions))
if not folder_of:
    faults.append("no libraries found")
print("\n".join(faults) if faults else f"{len(folder_of)} libraries include only from below them")
sys.exit(1 if faults else 0)
