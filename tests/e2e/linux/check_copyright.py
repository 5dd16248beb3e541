#!/usr/bin/python3
"""The Debian package's copyright file against the notices it ships beside:
    check_copyright.py COPYRIGHT NOTICE
It must parse as Debian's machine-readable format, give a text for every licence it names,
and name the licence of every file that NOTICE credits, each with a paragraph of its own
(not the program's own "Files: *")."""
import re
import sys

from debian.copyright import Copyright

copyright_path, notice_path = sys.argv[1:3]
failures = []
with open(copyright_path, encoding="utf-8") as source:
    copyright = Copyright(source, strict=True)  # raises on anything out of the format

standalone = {paragraph.license.synopsis for paragraph in copyright.all_license_paragraphs()}
for paragraph in copyright.all_files_paragraphs():
    license = paragraph.license
    if not license.text and license.synopsis not in standalone:
        failures.append(f"Files: {' '.join(paragraph.files)} names {license.synopsis} without its text")

with open(notice_path, encoding="utf-8") as source:
    notice = source.read()
# The credited files, as NOTICE's headings name them: "1. Earth surface map (assets/Earth.bmp)".
credited = set()
for heading in re.findall(r"^\d+\. .*\((.*)\)$", notice, re.MULTILINE):
    credited.update(re.findall(r"\b[a-z]+/[A-Za-z0-9_.-]+\.[a-z]+\b", heading))
if not credited:
    failures.append("NOTICE credits no file by name")
for path in sorted(credited):
    paragraph = copyright.find_files_paragraph(path)
    if paragraph is None or paragraph.files == ("*",):
        failures.append(f"{path}, credited in NOTICE, has no paragraph in the copyright file")
    else:
        print(f"ok {path}: {paragraph.license.synopsis}")

for failure in failures:
    print(f"FAIL: {failure}", file=sys.stderr)
sys.exit(1 if failures else 0)
