#!/usr/bin/env python3
"""Writes the page folder as a host serves it: the program, its WebAssembly
and its data named by their content (so a host may keep them for good), the
page pointing at those names and fetching them at once, the service worker
listing every file of the build, and a brotli and a gzip copy beside every
file that shrinks.

    stage.py LINKED PAGE PROGRAM FILE...

LINKED holds PROGRAM.js, .wasm and .data as the linker wrote them; each FILE
is copied into PAGE as it is, but index.html (which gets the names), a JPEG
index.html names in url(...) (put inline, so it shows with the page's first
bytes) and sw.js, when given (which gets the build's digest and its files).
What an earlier build wrote in PAGE goes.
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


def write_program(linked, page, program):
    """The program and what it loads under their content's names; returns the
    name of the program and of each file the page fetches first."""
    names = {}
    for kind in ("wasm", "data"):
        data = (linked / f"{program}.{kind}").read_bytes()
        names[f"{program}.{kind}"] = f"{program}.{digest(data)}.{kind}"
        (page / names[f"{program}.{kind}"]).write_bytes(data)
    text = (linked / f"{program}.js").read_text(encoding="utf-8")
    for name, hashed in names.items():
        assert f'"{name}"' in text, f"{program}.js no longer names {name}"
        text = text.replace(f'"{name}"', f'"{hashed}"')
    script = f"{program}.{digest(text.encode())}.js"
    (page / script).write_text(text, encoding="utf-8")
    return script, names.values()


def page_text(index, program, script, early, pictures):
    """index.html naming the program, asking at once for what it loads (the
    two arrive beside the program instead of after it), with its pictures inline."""
    links = "".join(f'<link rel="preload" href="{name}" as="fetch" crossorigin>\n' for name in early)
    text = index.read_text(encoding="utf-8")
    loads = f'src="{program}.js"'
    assert loads in text and "</head>" in text, f"{index} no longer loads {program}.js in its body"
    for picture in pictures:
        inline = "data:image/jpeg;base64," + base64.b64encode(picture.read_bytes()).decode()
        text = text.replace(f"url({picture.name})", f"url({inline})")
    return text.replace(loads, f'src="{script}"').replace("</head>", links + "</head>", 1)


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
    script, early = write_program(linked, page, program)
    index = files.get("index.html")
    pictures = [file for name, file in files.items()
                if index and name.endswith(".jpg") and f"url({name})" in index.read_text(encoding="utf-8")]
    for name, file in files.items():
        if name == "index.html":
            (page / name).write_text(page_text(file, program, script, early, pictures), encoding="utf-8")
        elif name != "sw.js" and file not in pictures:
            shutil.copyfile(file, page / name)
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
