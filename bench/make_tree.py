#!/usr/bin/env python3
"""Makes a seeded, realistic tree for the scan benchmark.

usage: make_tree.py ROOT [FILES]   (default 300000 files)

Nested folders, dot-folders with files inside, dot-files, symbolic links to files and
folders, empty files, mixed-case extensions and names with "www.". The same seed always
makes the same tree.
"""
import os
import random
import sys

root = sys.argv[1]
total = int(sys.argv[2]) if len(sys.argv) > 2 else 300000
rng = random.Random(20261215)

sought = [".jpg", ".JPG", ".jpeg", ".gif", ".bmp", ".htm", ".html", ".mp3", ".wav", ".zip",
          ".avi", ".mpg", ".mov", ".swf", ".txt", ".Jpe"]
other = [".c", ".h", ".py", ".o", ".so", ".json", ".xml", ".md", ".png", ".svg", ".css",
         ".js", ".log", ".conf", ".dat", ".bin", ".po", ".mo", ".ini", ""]
words = ["alpha", "bravo", "cache", "data", "echo", "photo", "music", "index", "media",
         "lib", "share", "docs", "src", "build", "tmp", "user", "video", "archive", "www.site"]

os.makedirs(root, exist_ok=True)
folders = [root]
made = 0
links = 0
while made < total:
    parent = rng.choice(folders)
    depth = parent[len(root):].count(os.sep)
    if depth < 9 and rng.random() < 0.08:
        name = rng.choice(words) + str(rng.randrange(1000))
        if rng.random() < 0.06:
            name = "." + name
        path = os.path.join(parent, name)
        os.makedirs(path, exist_ok=True)
        folders.append(path)
        continue
    ext = rng.choice(sought) if rng.random() < 0.28 else rng.choice(other)
    name = rng.choice(words) + "_" + str(made) + ext
    if rng.random() < 0.02:
        name = "." + name
    path = os.path.join(parent, name)
    size = 0 if rng.random() < 0.03 else int(rng.expovariate(1 / 6000))
    with open(path, "wb") as f:
        if size:
            f.truncate(size)  # sparse: the tree stays small on disk
    made += 1
    if rng.random() < 0.01:
        target = rng.choice(folders) if rng.random() < 0.5 else path
        link = os.path.join(parent, "link%d%s" % (links, ext))
        try:
            os.symlink(target, link)
            links += 1
        except FileExistsError:
            pass
print("%d files, %d folders, %d links in %s" % (made, len(folders), links, root))
