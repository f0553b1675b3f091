#!/usr/bin/env python3
"""Counts the public classes and free functions in doxygen's XML output (XML_DIR) and lists those
without a comment. Exit status 1 when one lacks a comment, 2 on wrong usage.

A class or struct counts when it is not private to another; a free function is a function member
of a namespace or of a header (the file-level declarations). Either is commented when doxygen
found a brief or detailed description for it."""

import os
import sys
import xml.etree.ElementTree as ElementTree


def described(element):
    return any("".join(part.itertext()).strip()
               for part in (element.find("briefdescription"), element.find("detaileddescription"))
               if part is not None)


def main():
    if len(sys.argv) != 2 or not os.path.isfile(os.path.join(sys.argv[1], "index.xml")):
        print("usage: count-api-comments.py XML_DIR   (doxygen's xml/ output)", file=sys.stderr)
        return 2
    folder = sys.argv[1]
    counts = {"class": [0, []], "function": [0, []]}
    functions_seen = set()
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".xml") or name == "index.xml":
            continue
        for compound in ElementTree.parse(os.path.join(folder, name)).getroot().iter("compounddef"):
            kind = compound.get("kind")
            title = compound.findtext("compoundname")
            if kind in ("class", "struct") and compound.get("prot", "public") != "private":
                counts["class"][0] += 1
                if not described(compound):
                    counts["class"][1].append(title)
            if kind not in ("namespace", "file"):
                continue
            for member in compound.iter("memberdef"):
                if member.get("kind") != "function" or member.get("id") in functions_seen:
                    continue
                functions_seen.add(member.get("id"))
                counts["function"][0] += 1
                if not described(member):
                    where = member.find("location").get("file")
                    counts["function"][1].append(f"{where}: {member.findtext('definition')}{member.findtext('argsstring')}")
    for label, (total, missing) in (("classes", counts["class"]), ("free functions", counts["function"])):
        print(f"{label}: {total}, without a comment: {len(missing)}")
        for entry in missing:
            print(f"  {entry}")
    return 1 if counts["class"][1] or counts["function"][1] else 0


if __name__ == "__main__":
    sys.exit(main())
