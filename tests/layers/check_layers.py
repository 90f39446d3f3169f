#!/usr/bin/env python3
"""Checks that every library includes only from itself and from what it links.

Each folder's CMakeLists.txt makes its library with
    qn_library(<name> ${CMAKE_CURRENT_SOURCE_DIR}[/<sub>] <libraries it builds on>...)
and says in a comment "May include: <folders>." This check reads both, and
fails when a source includes a header of a folder that its library does not
build on (directly or through those it names), or when the comment and the
libraries disagree. Usage: check_layers.py <source root>
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
call = re.compile(r"qn_library\((\w+)\s+\$\{CMAKE_CURRENT_SOURCE_DIR\}(/\S+)?((?:\s+[\w:]+)*)\)")
include = re.compile(r'^#include "([^"]+)"', re.M)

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
if not folder_of:
    faults.append("no libraries found")
print("\n".join(faults) if faults else f"{len(folder_of)} libraries include only from below them")
sys.exit(1 if faults else 0)
