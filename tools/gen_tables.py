#!/usr/bin/env python3
"""Writes the table builders and the table registry from the schema's definition document.

The document describes each table as a markdown section "### Table `name`" with a unit line
("Unit `UDefX`. Version N." or "Unit `UDefX`, extended by `UDefXVRZM`. Version N: ..."), a
column table, an optional index table and an optional foreign-key table; the registry is one
more markdown table (# | Table | Priority | Set | Trigger lines | Flag) and the first-run rows
are small tables of their own.

    tools/gen_tables.py DOCUMENT.md            write the sources and print the summary
    tools/gen_tables.py DOCUMENT.md --check    only parse, cross-check and print the summary

The output is meant to be read and kept by hand from here on: one header/source pair per table
under src/schema/tables/, plus src/schema/Registro.h/.cpp. The eleven system tables (settings,
layouts, change log, lock and access control) are parsed and counted but their builders are
written by hand elsewhere, so no file is written for them.

Every table is checked while it is parsed: numbering, the primary-key line against the PK marks,
sizes against types, the version sum of an extended table against its base and step, the column
range an extension appends, index and key columns against the table's (and the referenced
table's) columns, and the "has version V and N columns" sentences of the document.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# Built by hand with the schema engine; the registry only calls them.
SYSTEM_TABLES = {
    "configuracoes", "config_form", "sql_sync", "block", "acesso_operadores", "acesso_menu",
    "acesso_menuex", "acesso_logados", "logs", "mensagens", "cd_relatorios",
}

TYPES = {
    "tpInteger", "tpString", "tpBigInt", "tpFloat", "tpDecimal", "tpBool", "tpDate", "tpTime",
    "tpText", "tpMediumText", "tpSmallInt", "tpTinyInt", "tpDateTime", "tpTimeStampUp", "tpLogBlob",
}
NULLABILITY = {"Nulo", "NaoNulo", "AutoInc"}
OPTIONS = {"NoAction", "Cascade", "SetNull", "Restrict", "SetDefault"}
KINDS = {"ikIndex", "ikUnique"}

COLUMN_HEADER = "| # | Column | Key | Type | Size | Uns. | Nullability | Default | Comment |"
INDEX_HEADER = "| Index | Kind | Columns |"
FK_HEADER = "| Foreign key | Column | References | On update | On delete |"
REGISTRY_HEADER = "| # | Table | Priority | Set | Trigger lines | Flag |"


class Fail(Exception):
    pass


def cells(line):
    line = line.strip()
    if not (line.startswith("|") and line.endswith("|")):
        raise Fail("not a table row: " + line)
    return [c.strip() for c in line[1:-1].split("|")]


def ticked(text):
    m = re.fullmatch(r"`([^`]+)`", text)
    if not m:
        raise Fail("expected a `name`: " + text)
    return m.group(1)


def quoted(text):
    """A default or comment cell: empty, or the value between the outer double quotes."""
    if text == "":
        return None
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise Fail("expected a quoted value: " + text)
    return text[1:-1]


def table_rows(lines, start):
    """Rows of the markdown table whose header is lines[start]."""
    rows = []
    i = start + 2  # header, separator
    while i < len(lines) and lines[i].startswith("|"):
        rows.append(cells(lines[i]))
        i += 1
    return rows


class Column:
    def __init__(self, row, where):
        if len(row) != 9:
            raise Fail(f"{where}: column row with {len(row)} cells: {row}")
        self.num = int(row[0])
        self.name = ticked(row[1])
        if row[2] not in ("", "PK"):
            raise Fail(f"{where}: key cell {row[2]!r}")
        self.pk = row[2] == "PK"
        self.type = row[3]
        if self.type not in TYPES:
            raise Fail(f"{where}: type {self.type}")
        self.size, self.decimals = 0, 0
        if self.type == "tpString":
            if not re.fullmatch(r"\d+", row[4]):
                raise Fail(f"{where}: string {self.name} without a size")
            self.size = int(row[4])
        elif self.type == "tpDecimal":
            m = re.fullmatch(r"(\d+),(\d+)", row[4])
            if not m:
                raise Fail(f"{where}: decimal {self.name} without precision and scale")
            self.size, self.decimals = int(m.group(1)), int(m.group(2))
        elif row[4] != "":
            raise Fail(f"{where}: {self.type} {self.name} with a size")
        if row[5] not in ("", "U"):
            raise Fail(f"{where}: unsigned cell {row[5]!r}")
        self.unsigned = row[5] == "U"
        self.null = row[6]
        if self.null not in NULLABILITY:
            raise Fail(f"{where}: nullability {self.null}")
        self.default = quoted(row[7])
        self.comment = quoted(row[8])


class Index:
    def __init__(self, row, where):
        if len(row) != 3:
            raise Fail(f"{where}: index row {row}")
        self.name = ticked(row[0])
        self.kind = row[1]
        if self.kind not in KINDS:
            raise Fail(f"{where}: index kind {self.kind}")
        self.columns = [ticked(c.strip()) for c in row[2].split(",")]


class ForeignKey:
    def __init__(self, row, where):
        if len(row) != 5:
            raise Fail(f"{where}: foreign-key row {row}")
        self.name = ticked(row[0])
        self.column = ticked(row[1])
        m = re.fullmatch(r"`([^`]+)` \(`([^`]+)`\)", row[2])
        if not m:
            raise Fail(f"{where}: reference {row[2]}")
        self.master, self.master_column = m.group(1), m.group(2)
        self.on_update, self.on_delete = row[3], row[4]
        if self.on_update not in OPTIONS or self.on_delete not in OPTIONS:
            raise Fail(f"{where}: actions {row[3]} {row[4]}")


class Table:
    def __init__(self, name):
        self.name = name
        self.summary = ""
        self.unit = None
        self.ext_unit = None
        self.version = None
        self.base_version = None
        self.step = 0
        self.ext_first_column = None  # first column the extension appends
        self.ext_names = set()  # indexes and keys the extension appends
        self.ext_type_change = None  # (column, old type, new type)
        self.columns = []
        self.indexes = []
        self.fks = []
        self.pk_line = []

    def column(self, name):
        for c in self.columns:
            if c.name.lower() == name.lower():
                return c
        return None


def parse_unit_line(t, line):
    m = re.fullmatch(r"Unit `(\w+)`(?:, extended by `(\w+)`)?\. Version (\d+)([.:])(.*)", line)
    if not m:
        raise Fail(f"{t.name}: unit line {line!r}")
    t.unit, t.ext_unit, t.version = m.group(1), m.group(2), int(m.group(3))
    rest = m.group(5)
    if not t.ext_unit:
        t.base_version = t.version
        return
    m = re.search(r"the base definition is version (\d+); the extension adds (\d+)", rest)
    if not m:
        raise Fail(f"{t.name}: extension without base version and step: {rest!r}")
    t.base_version, t.step = int(m.group(1)), int(m.group(2))
    m = re.search(r"appends columns (\d+) (?:to|and) (\d+)", rest)
    if m:
        t.ext_first_column = int(m.group(1))
        t.ext_last_column = int(m.group(2))
    for names in re.findall(r"the (?:index|indexes|foreign key) ((?:`\w+`(?:, | and )?)+)", rest):
        t.ext_names.update(re.findall(r"`(\w+)`", names))
    m = re.search(r"changes the type of `(\w+)` from (tp\w+) to (tp\w+)", rest)
    if m:
        t.ext_type_change = (m.group(1), m.group(2), m.group(3))


def parse_tables(lines):
    tables = []
    i = 0
    while i < len(lines):
        m = re.fullmatch(r"### Table `(\w+)`", lines[i])
        if not m:
            i += 1
            continue
        t = Table(m.group(1))
        i += 1
        while i < len(lines) and not lines[i].startswith("#") and not lines[i].startswith("**"):
            line = lines[i]
            if line.startswith("Unit `"):
                parse_unit_line(t, line)
            elif line == COLUMN_HEADER:
                t.columns = [Column(r, t.name) for r in table_rows(lines, i)]
            elif line == INDEX_HEADER:
                t.indexes = [Index(r, t.name) for r in table_rows(lines, i)]
            elif line == FK_HEADER:
                t.fks = [ForeignKey(r, t.name) for r in table_rows(lines, i)]
            elif line.startswith("Primary key: "):
                t.pk_line = re.findall(r"`(\w+)`", line)
            elif line and not t.summary and not line.startswith("|"):
                t.summary = line
            i += 1
        tables.append(t)
    return tables


def parse_registry(lines):
    for i, line in enumerate(lines):
        if line == REGISTRY_HEADER:
            rows = []
            for r in table_rows(lines, i):
                if r[3] not in ("all", "empty") or r[4] not in ("", "yes") or r[5] not in ("", "yes"):
                    raise Fail(f"registry row {r}")
                rows.append({"num": int(r[0]), "table": ticked(r[1]), "priority": int(r[2]),
                             "all": r[3] == "all", "sql": r[4] == "yes", "flag": r[5] == "yes"})
            return rows
    raise Fail("registry table not found")


def parse_plain_table(lines, header):
    for i, line in enumerate(lines):
        if line == header:
            return table_rows(lines, i)
    raise Fail("table not found: " + header)


def check(tables, registry, text):
    by_name = {}
    problems = []
    for t in tables:
        if t.name in by_name:
            problems.append(f"{t.name}: defined twice")
        by_name[t.name] = t
        where = t.name
        if t.unit is None or not t.columns:
            problems.append(f"{where}: no unit line or no columns")
            continue
        nums = [c.num for c in t.columns]
        if nums != list(range(1, len(nums) + 1)):
            problems.append(f"{where}: columns are not numbered 1..N")
        names = [c.name.lower() for c in t.columns]
        if len(set(names)) != len(names):
            problems.append(f"{where}: repeated column name")
        pk = [c.name for c in t.columns if c.pk]
        if pk != t.pk_line:
            problems.append(f"{where}: PK marks {pk} but primary-key line {t.pk_line}")
        if t.base_version + t.step != t.version:
            problems.append(f"{where}: base {t.base_version} + step {t.step} != {t.version}")
        if t.ext_first_column is not None and t.ext_last_column != len(t.columns):
            problems.append(f"{where}: extension ends at column {t.ext_last_column}, "
                            f"table has {len(t.columns)}")
        if t.ext_type_change and not t.column(t.ext_type_change[0]):
            problems.append(f"{where}: extension changes a column that does not exist")
        known = {i.name for i in t.indexes} | {f.name for f in t.fks}
        if not t.ext_names <= known:
            problems.append(f"{where}: extension names {t.ext_names - known}")
        for ix in t.indexes:
            for c in ix.columns:
                if not t.column(c):
                    problems.append(f"{where}: index {ix.name} on unknown column {c}")
        for fk in t.fks:
            if not t.column(fk.column):
                problems.append(f"{where}: key {fk.name} on unknown column {fk.column}")
    for t in tables:
        for fk in t.fks:
            m = by_name.get(fk.master)
            if not m:
                problems.append(f"{t.name}: key {fk.name} references unknown table {fk.master}")
            elif not m.column(fk.master_column):
                problems.append(f"{t.name}: key {fk.name} references unknown column "
                                f"{fk.master}.{fk.master_column}")
    # The document's own counts: "The registered definition of `t` has version V and N columns,
    # of `u` version W and M columns".
    for sentence in re.findall(r"The registered definition of [^\n]*", text):
        for name, version, count in re.findall(
                r"`(\w+)` (?:has )?version (\d+) and (\d+) columns", sentence):
            t = by_name.get(name)
            if not t or t.version != int(version) or len(t.columns) != int(count):
                problems.append(f"{name}: document says version {version} and {count} columns")
        for name, version in re.findall(r"`(\w+)` has version (\d+) and `", sentence):
            if by_name[name].version != int(version):
                problems.append(f"{name}: document says version {version}")
    reg_names = [r["table"] for r in registry]
    if [r["num"] for r in registry] != list(range(1, len(registry) + 1)):
        problems.append("registry is not numbered 1..N")
    if len(set(reg_names)) != len(reg_names):
        problems.append("registry names a table twice")
    if set(reg_names) != set(by_name):
        problems.append(f"registry and definitions differ: {set(reg_names) ^ set(by_name)}")
    if problems:
        raise Fail("\n".join(problems))
    return by_name


# ---------------------------------------------------------------------------------------------
# C++ output

def cpp_str(s):
    if s is None or s == "":
        return "{}"
    return 'u"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"_s'


def function_name(unit):
    m = re.fullmatch(r"[Uu][Dd]ef(\w+)", unit)
    if not m:
        raise Fail("unit name " + unit)
    return "Def" + m.group(1)


def file_unit(unit):
    """Files are named after the unit with the prefix written UDef, whatever its case."""
    return "UDef" + unit[4:]


def takes_flag(t, registry_row):
    return registry_row["flag"]


def header_comment(t):
    s = t.summary
    s = re.sub(r"\s*\([^()]*\d+\.\d{3}[^()]*\)", "", s)  # drop cross-references
    s = s.replace("`", "")
    first = re.split(r"(?<=[.;:])\s", s, maxsplit=1)[0]
    return first.rstrip(".;:") + "."


def wrap_comment(text, indent="", width=100):
    words = text.split()
    out, line = [], indent + "//"
    for w in words:
        if len(line) + 1 + len(w) > width:
            out.append(line)
            line = indent + "//"
        line += " " + w
    out.append(line)
    return "\n".join(out)


def emit_index(t, ix):
    lines = [f"std::unique_ptr<TIndice> {ix.name}()", "{",
             "  auto i = std::make_unique<TIndice>();",
             f"  i->SetNome({cpp_str(ix.name)});",
             f"  i->SetTabela({cpp_str(t.name)});",
             f"  i->SetIndexKind({ix.kind});"]
    for c in ix.columns:
        lines.append(f"  i->AddCampo({cpp_str(c)});")
    lines += ["  return i;", "}"]
    return "\n".join(lines)


def emit_fk(t, fk):
    return "\n".join([
        f"std::unique_ptr<TChaveEstrangeira> {fk.name}()", "{",
        "  auto fk = std::make_unique<TChaveEstrangeira>();",
        f"  fk->SetNome({cpp_str(fk.name)});",
        f"  fk->SetTabelaMestre({cpp_str(fk.master)});",
        f"  fk->SetTabelaDetalhe({cpp_str(t.name)});",
        f"  fk->SetOnUpdate({fk.on_update});",
        f"  fk->SetOnDelete({fk.on_delete});",
        f"  fk->AddPar({cpp_str(fk.master_column)}, {cpp_str(fk.column)}); // master, detail",
        "  return fk;", "}"])


def emit_column(c, type_override=None):
    typ = type_override or c.type
    return (f"  t->AddCampo({cpp_str(c.name)}, {typ}, {c.size}, {c.decimals}, {cpp_str(c.default)}, "
            f"{'true' if c.unsigned else 'false'}, {c.null}, {'true' if c.pk else 'false'}, "
            f"{cpp_str(c.comment)});")


def sql_text(s):
    return "'" + s.replace("\\", "\\\\").replace("'", "''") + "'"


class Extra:
    """One guarded first-run step: check query, phase, and statements (each a list of lines)."""

    def __init__(self, label, phase, check, statements):
        self.label, self.phase, self.check, self.statements = label, phase, check, statements


def count_check(table, where=""):
    return f"SELECT COUNT(*) AS qtde FROM `:schema`.`{table}`" + where


def first_run_extras(lines):
    """The rows a new database needs at once, keyed by the table whose definition adds them."""
    natops = parse_plain_table(lines, "| idNatOp | descricao | tipo | alteraProduto | transferencia |")
    cfops = parse_plain_table(lines, "| idNatOp | codCfop | descricao |")
    tipos = parse_plain_table(lines, "| codTipoPg | descricao | parcelado | tPag |")

    def q(cell):
        return sql_text(quoted(cell))

    def values(rows, render):
        out = []
        for n, r in enumerate(rows):
            out.append(("VALUES " if n == 0 else "       ") + "(" + ", ".join(render(r)) + ")"
                       + ("," if n + 1 < len(rows) else ""))
        return out

    if len(natops) != 6 or len(cfops) != 13 or len(tipos) != 6:
        raise Fail("first-run rows: expected 6 natures, 13 CFOP rows and 6 payment types")

    balcao = "CLIENTE VENDA BALCÃO"
    x = {}
    x["aidfs"] = [Extra("SERIES INICIAIS DE NOTAS", "oeDepoisDasFK", count_check("aidfs"), [
        ["INSERT INTO `:schema`.`aidfs` (`especie`, `serie`, `aidf`)", "VALUES ('NFE', '1', 'NFE')"],
        ["INSERT INTO `:schema`.`aidfs` (`especie`, `serie`, `aidf`)", "VALUES ('NFCE', '1', 'NFCE')"],
    ])]
    x["caixas"] = [Extra("CAIXAS INICIAIS", "oePorUltimo", count_check("caixas"), [
        ["INSERT INTO `:schema`.`caixas` (`idCaixa`, `tipo`, `descricao`)",
         "VALUES (1, 'C', 'CAIXA ADM'),", "       (2, 'C', 'CAIXA PDV')"],
    ])]
    x["categorias"] = [
        Extra("CATEGORIAS DOS GRUPOS DE PRODUTOS", "oeDepoisDasFK", count_check("categorias"), [
            ["INSERT INTO `:schema`.`categorias` (`idCategoria`, `descricao`)",
             "SELECT `idgrupoProduto`, `descricao` FROM `:schema`.`grupo_produtos`"],
            ["UPDATE `:schema`.`grupo_produtos` SET `idCategoria` = `idgrupoProduto`",
             "WHERE `idCategoria` IS NULL"],
        ]),
        Extra("CATEGORIA INICIAL", "oeDepoisDasFK", count_check("categorias"), [
            ["INSERT INTO `:schema`.`categorias` (`idCategoria`, `descricao`)", "VALUES (1, 'GERAL')"],
        ]),
    ]
    x["cidades"] = [Extra("CIDADE EXTERIOR", "oeDepoisDasFK",
                          count_check("cidades", " WHERE `codCidade` = '9999999'"), [
        ["INSERT INTO `:schema`.`cidades` (`codCidade`, `uf`, `cidade`)",
         "VALUES ('9999999', 'EX', 'EXTERIOR')"],
    ])]
    x["grupo_produtos"] = [Extra("GRUPO DE PRODUTOS INICIAL", "oeDepoisDasFK", count_check("grupo_produtos"), [
        ["INSERT INTO `:schema`.`grupo_produtos` (`idgrupoProduto`, `descricao`, `tipo`, `SubTipo`)",
         "VALUES (1, 'GERAL', 'P', '00')"],
        ["UPDATE `:schema`.`grupo_produtos`",
         "SET `idCategoria` = (SELECT `idCategoria` FROM `:schema`.`categorias` LIMIT 1)",
         "WHERE `idCategoria` IS NULL"],
    ])]
    x["nat_op"] = [Extra("NATUREZAS DE OPERACAO INICIAIS", "oePorUltimo", count_check("nat_op"), [
        ["INSERT IGNORE INTO `:schema`.`nat_op` (`idNatOp`, `descricao`, `tipo`, `alteraProduto`, `transferencia`)"]
        + values(natops, lambda r: [r[0], q(r[1]), q(r[2]), q(r[3]), q(r[4])]),
        ["REPLACE INTO `:schema`.`cfops` (`idNatOp`, `codCfop`, `descricao`)"]
        + values(cfops, lambda r: [r[0], q(r[1]), q(r[2])]),
    ])]
    # The counter customer must keep key 0, which the sale screens' default customer names; the
    # key column is auto-increment, so the insert runs with NO_AUTO_VALUE_ON_ZERO and the step
    # fails the build when the row still ends up under another key.
    roles = ["tpFornecedor", "tpTransportador", "tpFuncionario", "tpCredenciada", "tpBeneficiario",
             "tpFinanceira", "tpRevendedor", "tpVendedor"]
    vals = ["0", "'S'"] + ["'N'"] * len(roles) + ["'A'", "'F'", sql_text(balcao), sql_text(balcao)]
    x["pessoas"] = [Extra("CLIENTE VENDA BALCAO", "oePorUltimo", count_check("pessoas"), [
        ["SET @vz_sql_mode = @@SESSION.sql_mode"],
        ["SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), 'NO_AUTO_VALUE_ON_ZERO')"],
        ["INSERT INTO `:schema`.`pessoas` (`idPessoa`, `tpCliente`,",
         "  " + ", ".join(f"`{c}`" for c in roles[:4]) + ",",
         "  " + ", ".join(f"`{c}`" for c in roles[4:]) + ",",
         "  `status`, `tipo`, `razaoSocial`, `nomeFantasia`)",
         "VALUES (" + ", ".join(vals[:10]) + ",", "  " + ", ".join(vals[10:]) + ")"],
        ["SET SESSION sql_mode = @vz_sql_mode"],
        ["BEGIN NOT ATOMIC",
         "  IF NOT EXISTS (SELECT 1 FROM `:schema`.`pessoas` WHERE `idPessoa` = 0) THEN",
         "    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'O cliente venda balcão não ficou com o código 0.';",
         "  END IF;",
         "END"],
    ])]
    x["tipo_pg"] = [Extra("TIPOS DE PAGAMENTO INICIAIS", "oePorUltimo", count_check("tipo_pg"), [
        ["INSERT INTO `:schema`.`tipo_pg` (`codTipoPg`, `descricao`, `parcelado`, `tPag`)"]
        + values(tipos, lambda r: [q(r[0]), q(r[1]), q(r[2]), r[3]]),
    ])]
    return x


def extra_function_name(t, n):
    base = function_name(t.unit)[3:]
    return f"ExtraRegistrosIniciais{base}" + (str(n + 1) if n else "")


def emit_extra(fname, e):
    out = [f"std::unique_ptr<TExtras> {fname}()", "{",
           "  auto e = std::make_unique<TExtras>(true);",
           f"  e->SetNome({cpp_str(e.label)});",
           f"  e->SetOrdemExecucao({e.phase});",
           f"  e->SQLConsulta() << {cpp_str(e.check)};",
           "  e->SetCampoRetConsulta(u\"qtde\"_s);",
           "  e->SetIgualdade(u\"0\"_s);"]
    for st in e.statements:
        if len(st) == 1:
            out.append(f"  *e->AddSQLExecucao() << {cpp_str(st[0])};")
        else:
            out.append("  *e->AddSQLExecucao()")
            for k, line in enumerate(st):
                out.append(f"      << {cpp_str(line)}" + (";" if k + 1 == len(st) else ""))
    out += ["  return e;", "}"]
    return "\n".join(out)


GENERATED = ("// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.")


def emit_table(t, reg, extras):
    flag = takes_flag(t, reg)
    base_fn = function_name(t.unit)
    ext_fn = function_name(t.ext_unit) if t.ext_unit else None
    param = "bool sincronizar" if flag else ""
    pdecl = "[[maybe_unused]] bool sincronizar" if flag else ""

    h = ["#pragma once", GENERATED, "#include \"schema/Tabela.h\"", "", "#include <memory>", "",
         wrap_comment(f"Table `{t.name}`: {header_comment(t)}")]
    if flag:
        h.append("// The flag says whether the installation is synchronised; it only chooses which "
                 "upgrade\n// steps are attached, never the columns, keys or version.")
    h.append(f"std::unique_ptr<TTabela> {base_fn}({param});")
    if ext_fn:
        h.append("// The registered definition: the base one with the additions of its extension.")
        h.append(f"std::unique_ptr<TTabela> {ext_fn}({param});")
    h.append("")

    def is_ext(name):
        return name in t.ext_names

    base_ix = [i for i in t.indexes if not is_ext(i.name)]
    base_fk = [f for f in t.fks if not is_ext(f.name)]
    ext_ix = [i for i in t.indexes if is_ext(i.name)]
    ext_fk = [f for f in t.fks if is_ext(f.name)]

    c = [GENERATED, f"#include \"schema/tables/{file_unit(t.unit)}.h\"", "",
         "using namespace Qt::StringLiterals;", ""]
    helpers = [emit_index(t, i) for i in t.indexes] + [emit_fk(t, f) for f in t.fks]
    tx = extras.get(t.name, [])
    helpers += [emit_extra(extra_function_name(t, n), e) for n, e in enumerate(tx)]
    if helpers:
        c += ["namespace {", ""]
        for hlp in helpers:
            c += [hlp, ""]
        c += ["} // namespace", ""]

    split = t.ext_first_column or (len(t.columns) + 1)
    base_cols = [col for col in t.columns if col.num < split]
    ext_cols = [col for col in t.columns if col.num >= split]

    c += [f"std::unique_ptr<TTabela> {base_fn}({pdecl})", "{",
          f"  auto t = std::make_unique<TTabela>({t.base_version});",
          f"  t->SetNome({cpp_str(t.name)});",
          "  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, chavePrimaria, comentario"]
    change = t.ext_type_change
    for col in base_cols:
        c.append(emit_column(col, change[1] if change and change[0] == col.name else None))
    for f in base_fk:
        c.append(f"  t->AddChaveEstrangeira({f.name}());")
    for i in base_ix:
        c.append(f"  t->AddIndice({i.name}());")
    for n in range(len(tx)):
        c.append(f"  t->AddExtras({extra_function_name(t, n)}());")
    c += ["  return t;", "}", ""]

    if ext_fn:
        c += [f"std::unique_ptr<TTabela> {ext_fn}({param})", "{",
              f"  auto t = {base_fn}({'sincronizar' if flag else ''});",
              f"  t->SetVersao({t.step});"]
        if ext_cols:
            c.append("  // nome, tipo, tamanho, decimais, valorPadrao, semSinal, obrigatoriedade, "
                     "chavePrimaria, comentario")
        for col in ext_cols:
            c.append(emit_column(col))
        if change:
            c += ["  // The first column of exactly this name, if any.",
                  "  for (const auto &c : t->Campos()) {",
                  f"    if (c->Nome() == {cpp_str(change[0])}) {{",
                  f"      c->SetTipo({change[2]});",
                  "      break;",
                  "    }",
                  "  }"]
        for f in ext_fk:
            c.append(f"  t->AddChaveEstrangeira({f.name}());")
        for i in ext_ix:
            c.append(f"  t->AddIndice({i.name}());")
        c += ["  return t;", "}", ""]
    return "\n".join(h), "\n".join(c)


def emit_registry(tables, registry):
    by_name = {t.name: t for t in tables}
    h = """#pragma once
{gen}
// The table registry: every table the program creates and keeps, in registration order (the order
// of every per-table step of a build), with its capture priority, trigger lines and captured set.
// A table of the schema that is not registered here is dropped by the database cleanup.
#include "schema/SQL.h"
#include "schema/Tabela.h"

#include <QSqlDatabase>
#include <memory>
#include <vector>

class TDB;

// One registration: the definition and what the build driver is told about it.
struct TTabelaRegistrada
{{
  std::unique_ptr<TTabela> Tabela;
  // 0: the table never gets capture triggers; above 0 it is written into each captured row.
  int OrdemPrioridade = 0;
  // The holder of the lines for the table's capture triggers, or none.
  std::unique_ptr<TSQL> SQL;
  // Captured changes.
  bool SincInsert = true;
  bool SincUpdate = true;
  bool SincDelete = true;
}};

// The {n} registered tables in order. sincronizar is the installation's synchronisation flag (the
// builders that add their own trigger steps when it is off receive it); conexao is the application's
// connection (the settings table's builder reads the server version through it).
std::vector<TTabelaRegistrada> TabelasRegistradas(bool sincronizar, const QSqlDatabase &conexao);

// Calls TDB::AddTabela once per registered table, in order.
void RegistrarTabelas(TDB &db, bool sincronizar, const QSqlDatabase &conexao);
""".format(gen=GENERATED, n=len(registry))

    includes = sorted({f"#include \"schema/tables/{file_unit(by_name[r['table']].unit)}.h\""
                       for r in registry})
    c = [GENERATED, "#include \"schema/Registro.h\"", "", "#include \"schema/DB.h\""] + includes + [
        "",
        "std::vector<TTabelaRegistrada> TabelasRegistradas(bool sincronizar, const QSqlDatabase &conexao)",
        "{",
        "  std::vector<TTabelaRegistrada> r;",
        f"  r.reserve({len(registry)});",
        "  const auto add = [&r](std::unique_ptr<TTabela> t, int prioridade, bool linhasGatilho, bool todas) {",
        "    TTabelaRegistrada e;",
        "    e.Tabela = std::move(t);",
        "    e.OrdemPrioridade = prioridade;",
        "    if (linhasGatilho)",
        "      e.SQL = std::make_unique<TSQL>();",
        "    e.SincInsert = e.SincUpdate = e.SincDelete = todas;",
        "    r.push_back(std::move(e));",
        "  };",
        "  //  builder                                   priority  trigger lines  all changes"]
    for row in registry:
        t = by_name[row["table"]]
        fn = function_name(t.ext_unit or t.unit)
        arg = "sincronizar" if row["flag"] else ("conexao" if t.name == "configuracoes" else "")
        call = f"{fn}({arg}),"
        c.append(f"  add({call:<42} {row['priority']}, {'true' if row['sql'] else 'false':<5}, "
                 f"{'true' if row['all'] else 'false'});")
    c += ["  return r;", "}", "",
          "void RegistrarTabelas(TDB &db, bool sincronizar, const QSqlDatabase &conexao)", "{",
          "  for (TTabelaRegistrada &r : TabelasRegistradas(sincronizar, conexao)) {",
          "    TSincronizacao s;",
          "    if (r.SincInsert)",
          "      s.insert(tsInsert);",
          "    if (r.SincUpdate)",
          "      s.insert(tsUpdate);",
          "    if (r.SincDelete)",
          "      s.insert(tsDelete);",
          "    db.AddTabela(std::move(r.Tabela), r.OrdemPrioridade, std::move(r.SQL), s);",
          "  }",
          "}", ""]
    return h, "\n".join(c)


def summary(tables, registry):
    by_name = {t.name: t for t in tables}
    out = ["# Table definitions as parsed (generated; compare with the document by eye).",
           "# registry# table                    unit                      version (base+step) "
           "cols pk idx(unique/plain) fks"]
    tot = {"v": 0, "c": 0, "u": 0, "p": 0, "f": 0}
    own = {"v": 0, "c": 0, "u": 0, "p": 0, "f": 0}
    for r in registry:
        t = by_name[r["table"]]
        u = sum(1 for i in t.indexes if i.kind == "ikUnique")
        p = len(t.indexes) - u
        ver = f"{t.version} ({t.base_version}+{t.step})" if t.ext_unit else str(t.version)
        mark = " system" if t.name in SYSTEM_TABLES else ""
        out.append(f"{r['num']:>3} {t.name:<28} {(t.ext_unit or t.unit):<28} {ver:<10} "
                   f"{len(t.columns):>4} {len(t.pk_line):>2} {u:>2}/{p:<2} {len(t.fks):>3}{mark}")
        for d in ([tot] + ([] if t.name in SYSTEM_TABLES else [own])):
            d["v"] += t.version
            d["c"] += len(t.columns)
            d["u"] += u
            d["p"] += p
            d["f"] += len(t.fks)
    for label, d, n in (("all tables", tot, len(registry)),
                        ("without the system tables", own, len(registry) - len(SYSTEM_TABLES))):
        out.append(f"# {label}: {n} tables, version sum {d['v']}, {d['c']} columns, "
                   f"{d['u']} unique and {d['p']} plain indexes, {d['f']} foreign keys")
    return "\n".join(out) + "\n"


def write(path, text):
    if not text.endswith("\n"):
        text += "\n"
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("document")
    ap.add_argument("--check", action="store_true", help="parse and check only")
    args = ap.parse_args()
    with open(args.document, encoding="utf-8") as f:
        text = f.read()
    lines = text.split("\n")
    try:
        tables = parse_tables(lines)
        registry = parse_registry(lines)
        check(tables, registry, text)
        extras = first_run_extras(lines)
    except Fail as e:
        print("gen_tables:", e, file=sys.stderr)
        return 1
    summ = summary(tables, registry)
    if args.check:
        sys.stdout.write(summ)
        return 0
    reg = {r["table"]: r for r in registry}
    for t in tables:
        if t.name in SYSTEM_TABLES:
            continue
        h, c = emit_table(t, reg[t.name], extras)
        write(os.path.join(ROOT, "src/schema/tables", file_unit(t.unit) + ".h"), h)
        write(os.path.join(ROOT, "src/schema/tables", file_unit(t.unit) + ".cpp"), c)
    h, c = emit_registry(tables, registry)
    write(os.path.join(ROOT, "src/schema/Registro.h"), h)
    write(os.path.join(ROOT, "src/schema/Registro.cpp"), c)
    sys.stdout.write(summ)
    return 0


if __name__ == "__main__":
    sys.exit(main())
