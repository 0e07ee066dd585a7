#!/usr/bin/env python3
"""Reads a report of `zindle --check --report=FORMAT` from standard input as its consumer does,
validates it against the format's schema (tests/cli/schemas) or grammar, and prints what it says
in one form for all formats: `PATH:LINE` for each line not in the style, `PATH:failed` for each
file that failed, `PATH:checked` for each file a format lists whatever came of it.

    check_report.py FORMAT SCHEMA_DIR < report
    check_report.py lines < report     (the plain PATH:LINE report, the reference; lines-xml
                                        with the control characters XML cannot hold as U+FFFD)
"""
import json
import re
import sys
import urllib.parse

fmt = sys.argv[1]
schemas = sys.argv[2] if len(sys.argv) > 2 else ""
data = sys.stdin.buffer.read()
out = []


def fail(why):
    sys.stderr.write(f"check_report {fmt}: {why}\n")
    sys.exit(1)


def validate(document, schema_file):
    import jsonschema
    with open(f"{schemas}/{schema_file}", encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.validators.validator_for(schema).check_schema(schema)
    errors = list(jsonschema.Draft202012Validator(schema).iter_errors(document))
    if errors:
        fail("; ".join(f"{list(e.absolute_path)}: {e.message}" for e in errors[:5]))


def strict_json(data):
    try:
        text = data.decode("utf-8")  # strict: a report is UTF-8
    except UnicodeDecodeError as e:
        fail(f"not UTF-8: {e}")
    try:
        # Python's parser refuses raw control characters in strings, as JSON does.
        return json.loads(text, strict=True)
    except json.JSONDecodeError as e:
        fail(f"not JSON: {e}")


def xml_root(data):
    import xml.etree.ElementTree as ET
    try:
        return ET.fromstring(data)
    except ET.ParseError as e:
        fail(f"not XML: {e}")


if fmt in ("lines", "lines-xml"):
    for raw in data.split(b"\n"):
        if not raw:
            continue
        m = re.fullmatch(rb"(.*):([0-9]+): not in the style", raw, re.S)
        if not m:
            fail(f"bad line {raw!r}")
        path = m.group(1).decode("utf-8", "replace")
        if fmt == "lines-xml":  # XML 1.0 holds no other control character: U+FFFD stands for it
            path = re.sub("[\x00-\x08\x0b\x0c\x0e-\x1f]", "\ufffd", path)
        out.append(f"{path}:{int(m.group(2))}")
elif fmt == "json":
    doc = strict_json(data)
    validate(doc, "zindle-report.schema.json")
    for f in doc["files"]:
        out.append(f"{f['path']}:checked")
        if f["status"] == "failed":
            out.append(f"{f['path']}:failed")
        for line in f["lines"]:
            out.append(f"{f['path']}:{line['line']}")
    s = doc["summary"]
    if s["files"] != len(doc["files"]) or s["changed"] != sum(f["status"] == "changed" for f in doc["files"]):
        fail("summary does not add up")
elif fmt == "gitlab":
    doc = strict_json(data)
    validate(doc, "gitlab-code-quality.schema.json")
    prints = [i["fingerprint"] for i in doc]
    if len(set(prints)) != len(prints):
        fail("two issues share a fingerprint")
    for i in doc:
        path = i["location"]["path"]
        out.append(f"{path}:failed" if i["severity"] == "blocker" else f"{path}:{i['location']['lines']['begin']}")
elif fmt == "sarif":
    doc = strict_json(data)
    validate(doc, "sarif-2.1.0-subset.schema.json")
    run = doc["runs"][0]
    rules = [r["id"] for r in run["tool"]["driver"]["rules"]]

    def path_of(location):
        uri = location["physicalLocation"]["artifactLocation"]["uri"]
        if urllib.parse.urlsplit(uri).scheme:
            fail(f"not a relative reference: {uri}")
        return urllib.parse.unquote_to_bytes(uri).decode("utf-8", "replace")

    for inv in run.get("invocations", []):
        for n in inv.get("toolExecutionNotifications", []):
            out.append(f"{path_of(n['locations'][0])}:failed")
    for r in run["results"]:
        if r["ruleId"] not in rules or rules[r["ruleIndex"]] != r["ruleId"]:
            fail(f"result of an unknown rule: {r['ruleId']}")
        loc = r["locations"][0]
        out.append(f"{path_of(loc)}:{loc['physicalLocation']['region']['startLine']}")
elif fmt in ("checkstyle", "junit"):
    import subprocess
    import tempfile
    with tempfile.NamedTemporaryFile(suffix=".xml") as f:
        f.write(data)
        f.flush()
        result = subprocess.run(["xmllint", "--noout", "--schema", f"{schemas}/{fmt}.xsd", f.name],
                                capture_output=True, text=True)
        if result.returncode != 0:
            fail(result.stderr.strip())
    root = xml_root(data)
    if fmt == "checkstyle":
        for f in root.iter("file"):
            name = f.get("name")
            out.append(f"{name}:checked")
            for e in f.iter("error"):
                out.append(f"{name}:failed" if e.get("source") == "zindle.failure" else f"{name}:{e.get('line')}")
    else:
        cases = list(root.iter("testcase"))
        for suite in root.iter("testsuite"):
            if int(suite.get("tests")) != len(cases):
                fail("tests= is not the number of test cases")
            if int(suite.get("failures")) != sum(c.find("failure") is not None for c in cases):
                fail("failures= does not add up")
        for c in cases:
            name = c.get("name")
            out.append(f"{name}:checked")
            if c.find("error") is not None:
                out.append(f"{name}:failed")
            failure = c.find("failure")
            if failure is not None:
                for line in failure.text.splitlines():
                    m = re.fullmatch(r"(.*):([0-9]+): not in the style", line, re.S)
                    if not m or m.group(1) != name:
                        fail(f"bad failure text {line!r}")
                    out.append(f"{name}:{int(m.group(2))}")
elif fmt == "github":
    # The runner's grammar: ::COMMAND key=value,key=value::MESSAGE, one a line; a property value
    # unescapes %25 %0D %0A %3A %2C, the message %25 %0D %0A.
    def unescape(text, property):
        pairs = [("%0D", "\r"), ("%0A", "\n")] + ([("%3A", ":"), ("%2C", ",")] if property else [])
        for a, b in pairs:
            text = text.replace(a, b)
        return text.replace("%25", "%")

    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        fail(f"not UTF-8: {e}")
    for line in text.split("\n"):
        if not line:
            continue
        m = re.fullmatch(r"::(error|warning|notice) ([^:]*)::(.*)", line)
        if not m:
            fail(f"not a workflow command: {line!r}")
        props = {}
        for part in m.group(2).split(","):
            key, sep, value = part.partition("=")
            if not sep or key not in ("file", "line", "endLine", "col", "endColumn", "title"):
                fail(f"bad property {part!r}")
            props[key] = unescape(value, True)
        if "line" in props:
            out.append(f"{props['file']}:{int(props['line'])}")
        else:
            out.append(f"{props['file']}:failed")
else:
    fail("unknown format")

sys.stdout.write("".join(f"{o}\n" for o in out))
