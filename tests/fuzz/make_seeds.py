#!/usr/bin/env python3
"""Writes the seed corpus of the import readers' fuzz targets (corpus/<reader>/):
the files that once went wrong, made small enough to check in, and a few good
ones. Run again after adding a case; the .xls seeds are made by LibreOffice
from CSV seeds."""
import io
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
MAIN = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
HEAD = "收信人编号,收信人姓名,称呼,单位名称,地址,联系电话,邮政编码\r\n"


def write(reader, name, data):
    folder = os.path.join(HERE, "corpus", reader)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def csv_seeds():
    good = HEAD + '1,张三,先生,"鹭岛公司, 采购部",厦门市思明区,0592-1234567,361000\r\n'
    write("csv", "good-utf8", "\ufeff" + good)
    write("csv", "good-gbk", good.encode("gb18030"))
    write("csv", "quoted-line-break",
          HEAD + '1,李四,,,"厦门市\n湖滨南路",,361000\r\n2,王五,,,福州,,350000\r\n')
    write("csv", "unclosed-quote",
          HEAD + '1,"张三,,,厦门,,361000\r\n2,李四,,,福州,,350000\r\n3,王五,,,泉州,,362000\r\n')
    write("csv", "quote-mid-field", HEAD + '1,张"三,,,厦门,,361000\r\n')
    write("csv", "control-characters",
          HEAD + "1,张\x00三,,,厦门,,361000\r\n2,李\x1b四,,,福州,,350000\r\n3,王\x07五,,,泉州,,\r\n")
    write("csv", "invisible-names",
          HEAD + "1,\u200b,,,厦门,,361000\r\n2,\ufeff,,,福州,,350000\r\n")
    write("csv", "invalid-gbk", HEAD.encode("gb18030") + b"1,\x81\x20\xff,,,\xc9\xcf\xba\xa3,,200000\r\n")
    write("csv", "long-cell", HEAD + "1,张三,,,厦门" + "路" * 40000 + ",,361000\r\n")
    write("csv", "many-columns", ",".join("列%d" % i for i in range(600)) + "\r\n" + ",".join("x" * 600) + "\r\n")
    write("csv", "whitespace-run", HEAD + " " * 200000 + "\r\n")
    write("csv", "blank-records", HEAD + "\r\n\r\n,,,\r\n1,张三,,,厦门,,361000\r\n")
    write("csv", "cr-only", HEAD.replace("\r\n", "\r") + "1,张三,,,厦门,,361000\r")


def xlsx(parts):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        base = {
            "xl/workbook.xml": '<?xml version="1.0"?><workbook ' + MAIN +
            ' xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            '<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>',
            "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships '
            'xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/>'
            '</Relationships>',
        }
        base.update(parts)
        for name, text in base.items():
            z.writestr(name, text)
    return out.getvalue()


def sheet(rows):
    return '<?xml version="1.0" encoding="UTF-8"?><worksheet ' + MAIN + '><sheetData>' + rows + \
        '</sheetData></worksheet>'


def inline(ref, text):
    return '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, text)


HEADROW = '<row r="1">' + inline("A1", "收信人姓名") + inline("B1", "地址") + \
    inline("C1", "邮政编码") + '</row>'


def shared(strings):
    return '<sst ' + MAIN + '>' + "".join("<si><t>%s</t></si>" % s for s in strings) + '</sst>'


def xlsx_seeds():
    write("xlsx", "good", xlsx({
        "xl/sharedStrings.xml": shared(["收信人姓名", "地址", "张三", "厦门"]),
        "xl/worksheets/sheet1.xml": sheet(
            '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
            '<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>3</v></c>'
            '<c r="C2"><v>361000</v></c></row>')}))
    for name, ref in [("reference-overflow", "ZZZZZZZZ1"), ("reference-past-xfd", "AAAAAAA1"),
                      ("reference-xfe", "XFE2")]:
        write("xlsx", name, xlsx({"xl/worksheets/sheet1.xml": sheet(
            HEADROW + '<row r="2"><c r="%s"><v>1</v></c></row>' % ref)}))
    write("xlsx", "wide-rows", xlsx({"xl/worksheets/sheet1.xml": sheet(HEADROW + "".join(
        '<row r="%d"><c r="A%d"><v>1</v></c><c r="XFD%d"><v>2</v></c></row>' % (i, i, i)
        for i in range(2, 102)))}))
    write("xlsx", "text-run", xlsx({"xl/worksheets/sheet1.xml": sheet(
        HEADROW + '<row r="2">' + inline("A2", "张" * 300000) + '</row>')}))
    write("xlsx", "whitespace-run", xlsx({"xl/worksheets/sheet1.xml": sheet(
        HEADROW + " " * 400000)}))
    write("xlsx", "many-shared-strings", xlsx({
        "xl/sharedStrings.xml": shared(["s%d" % i for i in range(20000)]),
        "xl/worksheets/sheet1.xml": sheet(HEADROW)}))
    ent = '<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY a "' + "x" * 4000 + '">]>'
    write("xlsx", "entity-expansion", xlsx({
        "xl/sharedStrings.xml": ent + '<sst ' + MAIN + '><si><t>' + "&a;" * 1000 + '</t></si></sst>',
        "xl/worksheets/sheet1.xml": sheet(HEADROW + '<row r="2"><c r="A2" t="s"><v>0</v></c></row>')}))
    write("xlsx", "external-entity", xlsx({
        "xl/worksheets/sheet1.xml": '<?xml version="1.0"?><!DOCTYPE w [<!ENTITY e SYSTEM '
        '"file:///etc/hostname">]><worksheet ' + MAIN + '><sheetData>' + HEADROW +
        '<row r="2">' + inline("A2", "张&e;三") + inline("B2", "厦门") + '</row></sheetData></worksheet>'}))
    write("xlsx", "undeclared-entity", xlsx({"xl/worksheets/sheet1.xml": sheet(
        HEADROW + '<row r="2">' + inline("A2", "张&x;三") + '</row>')}))
    write("xlsx", "many-attributes", xlsx({"xl/worksheets/sheet1.xml": sheet(
        HEADROW + '<row r="2" ' + " ".join('a%d="1"' % i for i in range(5000)) + '/>')}))
    write("xlsx", "many-styles", xlsx({
        "xl/styles.xml": '<styleSheet ' + MAIN + '><cellXfs>' + '<xf numFmtId="14"/>' * 70000 +
        '</cellXfs></styleSheet>',
        "xl/worksheets/sheet1.xml": sheet(HEADROW)}))
    for name, index in [("sst-index-text", "abc"), ("sst-index-empty", ""),
                        ("sst-index-exponent", "1e3"), ("sst-index-overflow", "2147483648"),
                        ("sst-index-negative", "-1"), ("sst-index-past-end", "7")]:
        write("xlsx", name, xlsx({
            "xl/sharedStrings.xml": shared(["收信人姓名", "地址", "张三", "厦门"]),
            "xl/worksheets/sheet1.xml": sheet(
                '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
                '<row r="2"><c r="A2" t="s"><v>%s</v></c><c r="B2" t="s"><v>3</v></c></row>'
                % index)}))
    write("xlsx", "date-huge-number", xlsx({
        "xl/styles.xml": '<styleSheet ' + MAIN + '><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/>'
        '</cellXfs></styleSheet>',
        "xl/worksheets/sheet1.xml": sheet(HEADROW + '<row r="2">' + inline("A2", "张三") +
                                          inline("B2", "厦门") +
                                          '<c r="C2" s="1"><v>1e300</v></c></row>')}))
    write("xlsx", "row-numbers", xlsx({"xl/worksheets/sheet1.xml": sheet(
        HEADROW + '<row r="0"><c><v>1</v></c></row><row r="99999999999"><c><v>1</v></c></row>'
        '<row r="1048577"><c><v>1</v></c></row>')}))
    write("xlsx", "control-characters", xlsx({"xl/worksheets/sheet1.xml": sheet(
        HEADROW + '<row r="2">' + inline("A2", "张&#x1b;三") + inline("B2", "厦门") + '</row>')}))
    write("xlsx", "cut-off", xlsx({"xl/worksheets/sheet1.xml": sheet(HEADROW)})[:300])


def xls_seeds():
    folder = tempfile.mkdtemp()
    try:
        csvs = {
            "good": HEAD + "1,张三,先生,鹭岛公司,厦门市思明区,0592-1234567,361000\r\n",
            "control-characters": HEAD + "1,张\x1b三,,,厦门,,361000\r\n",
            "long-cell": HEAD + "1,张三,,,厦门" + "路" * 20000 + ",,361000\r\n",
        }
        for name, text in csvs.items():
            with open(os.path.join(folder, name + ".csv"), "w", encoding="utf-8") as f:
                f.write(text)
        subprocess.run(["soffice", "--headless", "--infilter=CSV:44,34,76", "--convert-to", "xls",
                        "--outdir", folder] + [os.path.join(folder, n + ".csv") for n in csvs],
                       check=True, capture_output=True, timeout=180)
        for name in csvs:
            with open(os.path.join(folder, name + ".xls"), "rb") as f:
                data = f.read()
            write("xls", name, data)
            if name == "good":
                write("xls", "cut-off", data[: len(data) // 2])
                flipped = bytearray(data)
                for at in range(512, len(flipped), 997):
                    flipped[at] ^= 0xFF
                write("xls", "bytes-flipped", bytes(flipped))
        write("xls", "not-a-workbook", HEAD)
    finally:
        shutil.rmtree(folder)


def type_file_seeds():
    import base64
    import json
    import struct
    import zlib

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    # A 2 x 2 red picture.
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(b"\x00\xff\x00\x00\xff\x00\x00" * 2)) +
           chunk(b"IEND", b""))
    item = {"field": "TxtClientName", "caption": "收信人姓名", "printed": True,
            "onForm": True, "xMm": 74.0, "yMm": 76.0, "font": "宋体", "sizePt": 16,
            "wrap": 3, "pitchMm": 0, "boxes": 0, "screen": [185, 190, 120, 24],
            "colours": [0, 16777215, 255]}
    code = dict(item, field="ZuziZozoInput1", caption="收信人邮编", xMm=14.5, yMm=12.5,
                sizePt=19, wrap=0, pitchMm=8.8, boxes=6)
    good = {"format": "qel-envelope-type", "version": 1, "name": "公司信封",
            "widthMm": 230, "heightMm": 160, "feed": 2,
            "picture": base64.b64encode(png).decode(), "items": [code, item]}
    text = json.dumps(good, ensure_ascii=False, indent=4)
    write("type_file", "good", text)
    write("type_file", "no-picture", json.dumps(dict(good, picture=None), ensure_ascii=False))
    write("type_file", "cut-off", text[: len(text) // 2])
    write("type_file", "foreign", json.dumps({"format": "other", "items": []}))
    write("type_file", "newer-version", json.dumps(dict(good, version=3), ensure_ascii=False))
    # Version 2: bold on every item, a fixed text and the date of printing.
    v2_items = [dict(code, bold=False), dict(item, bold=True),
                dict(item, field="LblFixedText1", caption="内部资料", wrap=40, bold=False),
                dict(item, field="LblPrintDate1", caption="yyyy年M月d日", wrap=20, bold=True)]
    good2 = dict(good, version=2, items=v2_items)
    write("type_file", "good-v2", json.dumps(good2, ensure_ascii=False, indent=4))
    write("type_file", "v2-without-bold",
          json.dumps(dict(good2, items=[code, item]), ensure_ascii=False))
    write("type_file", "v2-bad-date-format",
          json.dumps(dict(good2, items=[dict(v2_items[3], caption="dddd")]), ensure_ascii=False))
    write("type_file", "unknown-field",
          json.dumps(dict(good, items=[dict(item, field="TxtEvil")]), ensure_ascii=False))
    write("type_file", "twice", json.dumps(dict(good, items=[item, item]), ensure_ascii=False))
    write("type_file", "huge-number",
          json.dumps(dict(good, widthMm=1e308), ensure_ascii=False))
    write("type_file", "bad-base64", json.dumps(dict(good, picture="!!!!"), ensure_ascii=False))
    write("type_file", "deep", "[" * 5000 + "]" * 5000)


if __name__ == "__main__":
    type_file_seeds()
    csv_seeds()
    xlsx_seeds()
    if "--no-xls" not in sys.argv:
        xls_seeds()
