#!/usr/bin/env python3
"""Writes resources/files/XmlTag.ini (the four PHOTO.XML tag tables, in code page 932) and the five
DTD texts resources/DTD/<id> that the export delivers beside PHOTO.XML, all from one element tree.

Each table is given as groups of sibling elements in row order (an element, then the group of its
children at the point where a depth-first walk from photodata reaches it). The link fields follow
from that order:
  nParent      row of the element whose group holds the row (-1 for photodata)
  nFirstChild  first row of the element's own group, -1 for a leaf
  bLastInGroup 1 on the last row of each group (photodata counts as a group of one)
Our own choices for the fields nothing reads: nId is the row number, nOccurrence is 1 for the
elements a photo may carry several times (写真情報, 付加情報 and the reserve elements *予備) and 0
otherwise, nReserved is 0.

The DTDs declare the elements in row order: an element with children lists them in their group's
order, a leaf is (#PCDATA), and photodata's DTD_version is fixed to the version ("02" to "05").
How often an element may stand is what the published DTD of the issue says, so that a delivery
valid against the DTD beside it is valid against the client's too: photodata holds one 写真情報 or
more and any number of ソフトメーカ用TAG, 参考図フォルダ名 may be left out and 撮影年月日 may not;
"?" marks the other elements a delivery may leave out (written only when not empty, or only for one
issue), "*" 付加情報 and the reserve elements (*予備), except version 2's 付加情報予備, which stands
at most once. Each DTD is UTF-16LE with a byte-order mark, CR LF line ends, and a first-line
comment naming its file and issue.

Usage: scripts/make_xmltag_ini.py [ini-output [dtd-folder]]
       (defaults: resources/files/XmlTag.ini, resources/DTD)
"""
import os
import sys

# (parent row, [children in DTD order]); the first entry is the root group.
V2 = [
    (-1, ["photodata"]),
    (0, ["基礎情報", "ソフトウェア情報", "工事情報", "写真情報"]),
    (1, ["写真フォルダ名", "参考図フォルダ名", "適用基準", "媒体情報予備"]),
    (2, ["ソフトウェア名", "バージョン情報", "メーカ名", "メーカ連絡先", "ソフトメーカ用TAG"]),
    (3, ["工事件名等", "発注者情報", "請負者情報", "請負者備考"]),
    (14, ["発注年度", "工事番号", "河川-路線名等", "工事名称", "工事箇所", "工期開始日", "工期終了日"]),
    (15, ["発注者-大分類", "発注者-中分類", "発注者-小分類", "発注者コード"]),
    (16, ["請負者名", "請負者コード"]),
    (4, ["写真ファイル情報", "撮影工種区分", "付加情報", "撮影情報", "施工管理値情報", "状況説明予備", "その他"]),
    (31, ["シリアル番号", "写真ファイル名", "写真ファイル日本語名", "メディア番号", "写真MIME", "写真ファイル情報予備"]),
    (32, ["写真-大分類", "写真区分", "工種", "種別", "細別", "写真タイトル", "工種区分予備"]),
    (33, ["参考図ファイル名", "参考図ファイル日本語名", "参考図タイトル", "参考図MIME", "付加情報予備"]),
    (34, ["撮影箇所", "撮影年月日", "撮影情報予備"]),
    (35, ["施工管理値", "施工管理値予備"]),
    (37, ["請負者説明文", "写真情報予備"]),
]

V3 = [
    (-1, ["photodata"]),
    (0, ["基礎情報", "写真情報", "ソフトメーカ用TAG"]),
    (1, ["写真フォルダ名", "参考図フォルダ名", "適用要領基準"]),
    (2, ["写真ファイル情報", "撮影工種区分", "付加情報", "撮影情報", "代表写真", "施工管理値", "請負者説明文"]),
    (7, ["シリアル番号", "写真ファイル名", "写真ファイル日本語名", "メディア番号"]),
    (8, ["写真-大分類", "写真区分", "工種", "種別", "細別", "写真タイトル", "工種区分予備"]),
    (9, ["参考図ファイル名", "参考図ファイル日本語名", "参考図タイトル", "付加情報予備"]),
    (10, ["撮影箇所", "撮影年月日"]),
]

V5 = [
    (-1, ["photodata"]),
    (0, ["基礎情報", "写真情報", "ソフトメーカ用TAG"]),
    (1, ["写真フォルダ名", "参考図フォルダ名", "適用要領基準"]),
    (2, ["写真ファイル情報", "撮影工種区分", "付加情報", "撮影情報", "代表写真", "提出頻度写真", "施工管理値", "請負者説明文"]),
    (7, ["シリアル番号", "写真ファイル名", "写真ファイル日本語名", "メディア番号"]),
    (8, ["写真-大分類", "写真区分", "工種", "種別", "細別", "写真タイトル", "工種区分予備"]),
    (9, ["参考図ファイル名", "参考図ファイル日本語名", "参考図タイトル", "付加情報予備"]),
    (10, ["撮影箇所", "撮影年月日"]),
]

TABLES = [("PHOTO02_XML", V2, 63), ("PHOTO03_XML", V3, 31), ("PHOTO04_XML", V3, 31), ("PHOTO05_XML", V5, 32)]

# Elements a delivery may leave out: the writer leaves them out when their value is empty, or
# writes them only for one issue.
OPTIONAL_ALL = {"参考図フォルダ名", "写真ファイル日本語名", "写真区分", "工種", "種別", "細別",
                "参考図ファイル日本語名", "撮影箇所", "請負者説明文"}
OPTIONAL = {
    2: OPTIONAL_ALL | {"工事情報", "河川-路線名等", "発注者-中分類", "発注者-小分類",
                       "請負者コード", "請負者備考"},
    3: OPTIONAL_ALL | {"施工管理値"},
    4: OPTIONAL_ALL | {"施工管理値"},
    5: OPTIONAL_ALL | {"施工管理値"},
}

# The DTD resources: id, file, DTD version, element tree, issue.
DTDS = [
    (263, "PHOTO02.DTD", 2, V2, "2002/07 デジタル写真管理情報基準(案)"),
    (281, "PHOTO03.DTD", 3, V3, "2004/06 デジタル写真管理情報基準(案)"),
    (288, "PHOTO03.DTD", 3, V3, "2005/04 電子化写真データの作成要領(案)"),
    (286, "PHOTO04.DTD", 4, V3, "2006/01 デジタル写真管理情報基準(案)"),
    (292, "PHOTO05.DTD", 5, V5, "2008/05 デジタル写真管理情報基準(案)"),
]


def occurrence(version, name):
    if name == "写真情報":
        return "+"
    if name in ("付加情報", "ソフトメーカ用TAG"):
        return "*"
    if name.endswith("予備"):
        return "?" if version == 2 and name == "付加情報予備" else "*"
    return "?" if name in OPTIONAL[version] else ""


def dtd_text(file_name, version, groups, issue):
    rows = rows_of(groups)
    check_depth_first(rows)
    lines = [f"<!-- {file_name} {issue} -->"]
    for r, (name, _parent, _last, first) in enumerate(rows):
        if first < 0:
            lines.append(f"<!ELEMENT {name} (#PCDATA)>")
        else:
            children = []
            c = first
            while True:
                children.append(rows[c][0] + occurrence(version, rows[c][0]))
                if rows[c][2]:
                    break
                c += 1
            lines.append(f"<!ELEMENT {name} ({', '.join(children)})>")
        if r == 0:
            lines.append(f'<!ATTLIST photodata DTD_version CDATA #FIXED "{version:02d}">')
    return "\r\n".join(lines) + "\r\n"


def rows_of(groups):
    rows = []  # [name, parent, last, firstChild]
    for parent, names in groups:
        if parent >= 0:
            if rows[parent][3] != -1:
                raise SystemExit(f"row {parent} has two groups")
            rows[parent][3] = len(rows)
        for i, name in enumerate(names):
            rows.append([name, parent, 1 if i == len(names) - 1 else 0, -1])
    return rows


def check_depth_first(rows):
    # The groups must lie in the order a depth-first walk from photodata lays them down.
    order = [0]

    def visit(r):
        fc = rows[r][3]
        if fc < 0:
            return
        group = [fc]
        while not rows[group[-1]][2]:
            group.append(group[-1] + 1)
        order.extend(group)
        for c in group:
            visit(c)

    visit(0)
    if order != list(range(len(rows))):
        raise SystemExit("groups are not in depth-first order")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "files", "XmlTag.ini")
    lines = []
    for section, groups, count in TABLES:
        rows = rows_of(groups)
        if len(rows) != count:
            raise SystemExit(f"{section}: {len(rows)} rows, expected {count}")
        check_depth_first(rows)
        lines.append(f"[{section}]")
        for r, (name, parent, last, first) in enumerate(rows):
            if len(name.encode("cp932")) > 23:
                raise SystemExit(f"{name}: longer than 23 bytes")
            occurrence = 1 if name in ("写真情報", "付加情報") or name.endswith("予備") else 0
            lines.append(f"TAG_ITEM{r}={r},{name},{occurrence},{last},{parent},0,{first}")
        lines.append("")
    data = "\r\n".join(lines).encode("cp932")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "wb") as f:
        f.write(data)

    dtd_folder = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "resources", "DTD")
    os.makedirs(dtd_folder, exist_ok=True)
    for rid, file_name, version, groups, issue in DTDS:
        with open(os.path.join(dtd_folder, str(rid)), "wb") as f:
            f.write(b"\xff\xfe" + dtd_text(file_name, version, groups, issue).encode("utf-16-le"))


if __name__ == "__main__":
    main()
