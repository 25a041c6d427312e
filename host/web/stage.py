#!/usr/bin/env python3
"""Writes the page folder as a host serves it: the program, its WebAssembly
and its data named by their content (so a host may keep them for good), the
page pointing at those names and fetching them at once, the service worker
listing every file of the build, and a brotli and a gzip copy beside every
file that shrinks.

    stage.py LINKED PAGE PROGRAM FILE...

LINKED holds PROGRAM.js, .wasm and .data as the linker wrote them, and any
other file the page loads by name (each goes to PAGE named by its content,
and what names it gets that name); each FILE is copied into PAGE as it is,
but index.html and the scripts (which get the names), a JPEG index.html
names in url(...) (put inline, so it shows with the page's first bytes) and
sw.js, when given (which gets the build's digest and its files). What an
earlier build wrote in PAGE goes.
"""
import base64
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

# Pictures are compressed already; a copy would only add bytes.
COMPRESSED = {".png", ".jpg", ".br", ".gz"}
# Each copy beside a file, and the program that writes it to its output.
COPIES = ((".br", ["brotli", "-q", "11", "-c"]), (".gz", ["zopfli", "-c"]))


def digest(data):
    return hashlib.sha256(data).hexdigest()[:16]


def write_copy(path, suffix, command):
    """PATH+SUFFIX, kept only when smaller than PATH."""
    packed = path.with_name(path.name + suffix)
    with open(packed, "wb") as out:
        subprocess.run(command + [str(path)], stdout=out, check=True)
    if packed.stat().st_size >= path.stat().st_size:
        packed.unlink()


def renamed(text, names):
    """TEXT with every quoted name of NAMES replaced by the name it maps to."""
    for name, hashed in names.items():
        text = text.replace(f'"{name}"', f'"{hashed}"')
    return text


def write_named(linked, page):
    """Every file of LINKED in PAGE under its content's name, the scripts among
    them naming the others by theirs; returns {name: name in PAGE}."""
    names = {}
    # A script is named after the files it names.
    for path in sorted(linked.iterdir(), key=lambda p: (p.suffix == ".js", p.name)):
        data = path.read_bytes()
        if path.suffix == ".js":
            data = renamed(data.decode("utf-8"), names).encode("utf-8")
        names[path.name] = f"{path.stem}.{digest(data)}{path.suffix}"
        (page / names[path.name]).write_bytes(data)
    return names


def page_text(index, names, early, pictures):
    """index.html with the names of the build's files, asking at once for
    EARLY (they arrive beside the program instead of after it), with its
    pictures inline."""
    links = "".join(f'<link rel="preload" href="{names[name]}" as="fetch" crossorigin>\n' for name in early)
    text = index.read_text(encoding="utf-8")
    assert "</head>" in text, f"{index} has no head"
    for picture in pictures:
        inline = "data:image/jpeg;base64," + base64.b64encode(picture.read_bytes()).decode()
        text = text.replace(f"url({picture.name})", f"url({inline})")
    return renamed(text, names).replace("</head>", links + "</head>", 1)


def worker_text(template, page):
    """sw.js with the build's digest and the list of every file in PAGE."""
    files = sorted(path.name for path in page.iterdir())
    build = digest(b"".join(name.encode() + hashlib.sha256((page / name).read_bytes()).digest() for name in files))
    text = template.read_text(encoding="utf-8")
    assert "'@BUILD@'" in text and "['@FILES@']" in text, f"{template} lost its places for the build"
    return text.replace("'@BUILD@'", json.dumps(build)).replace("['@FILES@']", json.dumps(files))


def main(linked, page, program, *files):
    linked, page = pathlib.Path(linked), pathlib.Path(page)
    files = {pathlib.Path(file).name: pathlib.Path(file) for file in files}
    shutil.rmtree(page, ignore_errors=True)
    page.mkdir(parents=True)
    names = write_named(linked, page)
    early = [f"{program}.wasm", f"{program}.data"]
    index = files["index.html"].read_text(encoding="utf-8")
    pictures = [file for name, file in files.items() if name.endswith(".jpg") and f"url({name})" in index]
    for name, file in files.items():
        if name == "index.html":
            (page / name).write_text(page_text(file, names, early, pictures), encoding="utf-8")
        elif name.endswith(".js") and name != "sw.js":
            (page / name).write_text(renamed(file.read_text(encoding="utf-8"), names), encoding="utf-8")
        elif name != "sw.js" and file not in pictures:
            shutil.copyfile(file, page / name)
    texts = "".join(p.read_text(encoding="utf-8") for p in page.iterdir() if p.suffix in (".js", ".html"))
    unnamed = [name for name in names.values() if f'"{name}"' not in texts]
    assert not unnamed, f"nothing in the page names {unnamed}"
    if "sw.js" in files:
        (page / "sw.js").write_text(worker_text(files["sw.js"], page), encoding="utf-8")
    with ThreadPoolExecutor() as pool:
        copies = [pool.submit(write_copy, path, suffix, command) for path in sorted(page.iterdir())
                  if path.suffix not in COMPRESSED for suffix, command in COPIES]
        for copy in copies:
            copy.result()


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
