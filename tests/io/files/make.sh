#!/usr/bin/env bash
# Makes the small import files of the io tests (run once; the files are kept beside this script).
# Debian tools only: python3 with python3-xlwt (apt-get install python3-xlwt) for the old .xls,
# python3's zipfile for the .xlsx (its parts written by hand), iconv for the GB18030 text.
# No Debian tool writes an Access (.mdb) file, so none is kept; the tests make the program's own
# Access export files (SQLite) themselves.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
PY=/usr/bin/python3

# book.xlsx: sheets "资产" and "Sheet2"; shared and inline texts, a number, a date, a date with a time,
# a truth value, a formula with its stored value, an empty heading, a far cell on the second sheet.
$PY - <<'PY'
import zipfile
ct = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>'''
rels = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>'''
wb = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="资产" sheetId="1" r:id="rId1"/><sheet name="Sheet2" sheetId="2" r:id="rId2"/></sheets></workbook>'''
wbrels = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLink" Target="file:///etc/passwd" TargetMode="External"/></Relationships>'''
sst = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="7" uniqueCount="7"><si><t>资产名称</t></si><si><t>数量</t></si><si><t>购置日期</t></si><si><t>在用</t></si><si><t>电脑, 台式</t></si><si><r><t>打印</t></r><r><t>机</t></r></si><si><t xml:space="preserve">  留空  </t></si></sst>'''
styles = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy-mm-dd hh:mm"/></numFmts><fonts count="1"><font><sz val="11"/></font></fonts><fills count="1"><fill><patternFill patternType="none"/></fill></fills><borders count="1"><border/></borders><cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/><xf numFmtId="14" fontId="0" fillId="0" borderId="0"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0"/></cellXfs></styleSheet>'''
s1 = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c><c r="F1" t="inlineStr"><is><t>备注</t></is></c></row>
<row r="2"><c r="A2" t="s"><v>4</v></c><c r="B2"><v>12.5</v></c><c r="C2" s="1"><v>45296</v></c><c r="D2" t="b"><v>1</v></c><c r="E2"><f>B2*2</f><v>25</v></c><c r="F2" t="s"><v>6</v></c></row>
<row r="3"><c r="A3" t="s"><v>5</v></c><c r="B3"><v>3</v></c><c r="C3" s="2"><v>45296.5</v></c><c r="D3" t="b"><v>0</v></c><c r="E3"><f>SUM('[1]Other'!A1)</f></c><c r="F3" t="str"><f>"x"&amp;"y"</f><v>xy</v></c></row>
</sheetData></worksheet>'''
s2 = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>编号</t></is></c><c r="B1" t="inlineStr"><is><t>名称</t></is></c></row>
<row r="2"><c r="A2"><v>1</v></c><c r="B2" t="inlineStr"><is><t>桌子</t></is></c></row>
<row r="4"><c r="A4"><v>1E+20</v></c><c r="D4" t="inlineStr"><is><t>远</t></is></c></row>
</sheetData></worksheet>'''
with zipfile.ZipFile('book.xlsx', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml', ct)
    z.writestr('_rels/.rels', rels)
    z.writestr('xl/workbook.xml', wb)
    z.writestr('xl/_rels/workbook.xml.rels', wbrels)
    z.writestr('xl/sharedStrings.xml', sst)
    z.writestr('xl/styles.xml', styles)
    z.writestr('xl/worksheets/sheet1.xml', s1)
    z.writestr('xl/worksheets/sheet2.xml', s2)
PY

# bomb.xlsx: a workbook whose sheet part inflates to 129 MB of blanks (past the entry limit) from 130 KB.
$PY - <<'PY'
import zipfile
with zipfile.ZipFile('bomb.xlsx', 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.writestr('xl/workbook.xml', '<workbook xmlns:r="r"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>')
    z.writestr('xl/worksheets/sheet1.xml', b'<worksheet><sheetData>' + b' ' * (129 << 20) + b'</sheetData></worksheet>')
PY

# book.xls: the same first sheet and a second one, as the old format.
$PY - <<'PY'
import datetime, xlwt
b = xlwt.Workbook(encoding='utf-8')
s = b.add_sheet('资产')
date = xlwt.easyxf(num_format_str='yyyy-mm-dd')
stamp = xlwt.easyxf(num_format_str='yyyy-mm-dd hh:mm')
for c, t in enumerate(['资产名称', '数量', '购置日期', '在用']):
    s.write(0, c, t)
s.write(0, 5, '备注')
s.write(1, 0, '电脑, 台式'); s.write(1, 1, 12.5); s.write(1, 2, datetime.date(2024, 1, 5), date); s.write(1, 3, True)
s.write(1, 5, '  留空  ')
s.write(2, 0, '打印机'); s.write(2, 1, 3); s.write(2, 2, datetime.datetime(2024, 1, 5, 12, 0), stamp); s.write(2, 3, False)
t = b.add_sheet('Sheet2')
t.write(0, 0, '编号'); t.write(0, 1, '名称'); t.write(1, 0, 1); t.write(1, 1, '桌子')
b.save('book.xls')
PY

# CSV: the program's own export (UTF-8 with a byte-order mark, CR LF, row numbers first), a GB18030
# file from a Chinese desktop (quoted separators, doubled quotes, a line break in a field), and plain
# UTF-8 with LF and lines of unequal length.
printf '\xEF\xBB\xBF,资产名称,数量\r\n1,电脑,2\r\n2,"打印机, 激光",1\r\n' > export.csv
printf '资产名称,说明,数量\r\n电脑,"含""主机""",2\r\n打印机,"第一行\r\n第二行",1\r\n' | iconv -f UTF-8 -t GB18030 > gbk.csv
printf 'a,b\n1,2,3\n4\n' > plain.csv
