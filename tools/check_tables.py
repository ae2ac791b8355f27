#!/usr/bin/env python3
"""Reads the table builders back from their C++ sources and compares them with the definition
document, cell by cell: version, every column (name, type, size, decimals, default, sign,
nullability, key, comment, order), every index and every foreign key, and the registry rows.

    tools/check_tables.py DOCUMENT.md

It is the second check of the builders that gen_tables.py wrote, and it keeps working after the
builders are edited by hand: any drift from the document is listed. Exit status 1 on a difference.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_tables as g  # noqa: E402

STR = r'(?:\{\}|u"((?:[^"\\]|\\.)*)"_s)'


def unescape(s):
    return None if s is None else re.sub(r"\\(.)", r"\1", s)


def read_builders(path):
    """One source file: columns of each builder function in order, versions, indexes and keys."""
    src = open(path, encoding="utf-8").read()
    out = {"columns": [], "version": 0, "indexes": {}, "fks": {}, "type_change": None}
    col = re.compile(r"t->AddCampo\(" + STR + r", (tp\w+), (\d+), (\d+), " + STR +
                     r", (true|false), (\w+), (true|false), " + STR + r"\);")
    for m in col.finditer(src):
        out["columns"].append((unescape(m.group(1)), m.group(2), int(m.group(3)), int(m.group(4)),
                               unescape(m.group(5)), m.group(6) == "true", m.group(7),
                               m.group(8) == "true", unescape(m.group(9))))
    for m in re.finditer(r"std::make_unique<TTabela>\((\d+)\)", src):
        out["version"] += int(m.group(1))
    for m in re.finditer(r"t->SetVersao\((\d+)\)", src):
        out["version"] += int(m.group(1))
    for m in re.finditer(r"std::unique_ptr<TIndice> (\w+)\(\)\n\{(.*?)\n\}", src, re.S):
        body = m.group(2)
        out["indexes"][re.search(r'SetNome\(u"(\w+)"_s\)', body).group(1)] = (
            re.search(r'SetTabela\(u"(\w+)"_s\)', body).group(1),
            re.search(r"SetIndexKind\((\w+)\)", body).group(1),
            re.findall(r'AddCampo\(u"(\w+)"_s(?:, \d+)?\)', body))
    for m in re.finditer(r"std::unique_ptr<TChaveEstrangeira> (\w+)\(\)\n\{(.*?)\n\}", src, re.S):
        body = m.group(2)
        par = re.search(r'AddPar\(u"(\w+)"_s, u"(\w+)"_s\)', body)
        out["fks"][re.search(r'SetNome\(u"(\w+)"_s\)', body).group(1)] = (
            re.search(r'SetTabelaMestre\(u"(\w+)"_s\)', body).group(1),
            re.search(r'SetTabelaDetalhe\(u"(\w+)"_s\)', body).group(1),
            re.search(r"SetOnUpdate\((\w+)\)", body).group(1),
            re.search(r"SetOnDelete\((\w+)\)", body).group(1), par.group(2), par.group(1))
    m = re.search(r'c->Nome\(\) == u"(\w+)"_s\) \{\n\s*c->SetTipo\((\w+)\)', src)
    if m:
        out["type_change"] = (m.group(1), m.group(2))
    added = set(re.findall(r"t->Add(?:Indice|ChaveEstrangeira)\((\w+)\(\)\)", src))
    out["added"] = added
    return out


def compare(t, b):
    diffs = []
    want_cols = []
    for c in t.columns:
        typ = c.type
        want_cols.append((c.name, typ, c.size, c.decimals, c.default, c.unsigned, c.null, c.pk, c.comment))
    got_cols = list(b["columns"])
    if b["type_change"]:
        name, typ = b["type_change"]
        got_cols = [(x[0], typ) + x[2:] if x[0] == name else x for x in got_cols]
    if len(got_cols) != len(want_cols):
        diffs.append(f"{len(got_cols)} columns, document has {len(want_cols)}")
    for n, (w, h) in enumerate(zip(want_cols, got_cols), 1):
        if w != h:
            diffs.append(f"column {n}: {h} != {w}")
    if b["version"] != t.version:
        diffs.append(f"version {b['version']} != {t.version}")
    want_ix = {i.name: (t.name, i.kind, i.columns) for i in t.indexes}
    if b["indexes"] != want_ix:
        diffs.append(f"indexes {b['indexes']} != {want_ix}")
    want_fk = {f.name: (f.master, t.name, f.on_update, f.on_delete, f.column, f.master_column) for f in t.fks}
    if b["fks"] != want_fk:
        diffs.append(f"foreign keys {b['fks']} != {want_fk}")
    if b["added"] != set(want_ix) | set(want_fk):
        diffs.append(f"appended {sorted(b['added'])}")
    return diffs


def read_registry(path):
    rows = []
    for m in re.finditer(r"  add\((Def\w+)\((\w*)\),\s+(\d+), (SQL\w+\(\)|nullptr), (true|false)\);",
                         open(path, encoding="utf-8").read()):
        rows.append((m.group(1), m.group(2) == "sincronizar", int(m.group(3)), m.group(4) != "nullptr",
                     m.group(5) == "true"))
    return rows


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    text = open(sys.argv[1], encoding="utf-8").read()
    lines = text.split("\n")
    tables = g.parse_tables(lines)
    registry = g.parse_registry(lines)
    g.check(tables, registry, text)
    by_name = {t.name: t for t in tables}
    bad = 0
    checked = 0
    for t in tables:
        if t.name in g.SYSTEM_TABLES:
            continue
        path = os.path.join(g.ROOT, "src/schema/tables", g.file_unit(t.unit) + ".cpp")
        diffs = compare(t, read_builders(path))
        checked += 1
        for d in diffs:
            print(f"{t.name}: {d}")
        bad += bool(diffs)
    got = read_registry(os.path.join(g.ROOT, "src/schema/Registro.cpp"))
    want = []
    for r in registry:
        t = by_name[r["table"]]
        want.append((g.function_name(t.ext_unit or t.unit), r["flag"], r["priority"], r["sql"], r["all"]))
    if got != want:
        bad += 1
        for n, (a, b) in enumerate(zip(got, want), 1):
            if a != b:
                print(f"registry row {n}: {a} != {b}")
        if len(got) != len(want):
            print(f"registry: {len(got)} rows, document has {len(want)}")
    print(f"{checked} builders and {len(got)} registry rows checked, {bad} with differences")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
