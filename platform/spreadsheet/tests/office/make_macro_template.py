"""Writes a workbook that carries Basic macros in its Standard library, as a minimal
OpenDocument spreadsheet: one sheet and the module Module1."""
import sys
import zipfile

MODULE = """Function Twice(x)
    Twice = x * 2
End Function

Sub Fill
    ThisComponent.Sheets.getByIndex(0).getCellByPosition(0, 0).setString("filled")
End Sub

Sub AddSheet
    ThisComponent.Sheets.insertNewByName("ByMacro", ThisComponent.Sheets.getCount())
End Sub
"""

HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n'
FILES = {
    "content.xml": HEAD + (
        '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
        ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" office:version="1.2">'
        '<office:body><office:spreadsheet><table:table table:name="Macros"><table:table-row>'
        '<table:table-cell/></table:table-row></table:table></office:spreadsheet></office:body>'
        '</office:document-content>'),
    "Basic/script-lc.xml": HEAD + (
        '<library:libraries xmlns:library="http://openoffice.org/2000/library"'
        ' xmlns:xlink="http://www.w3.org/1999/xlink">'
        '<library:library library:name="Standard" library:link="false"/></library:libraries>'),
    "Basic/Standard/script-lb.xml": HEAD + (
        '<library:library xmlns:library="http://openoffice.org/2000/library"'
        ' library:name="Standard" library:readonly="false" library:passwordprotected="false">'
        '<library:element library:name="Module1"/></library:library>'),
    "Basic/Standard/Module1.xml": HEAD + (
        '<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Module1"'
        ' script:language="StarBasic">' + MODULE.replace("&", "&amp;").replace("<", "&lt;")
        .replace('"', "&quot;") + '</script:module>'),
}
MANIFEST = HEAD + (
    '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"'
    ' manifest:version="1.2"><manifest:file-entry manifest:full-path="/"'
    ' manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
    + "".join('<manifest:file-entry manifest:full-path="%s" manifest:media-type="text/xml"/>' % name
              for name in FILES)
    + '</manifest:manifest>')

with zipfile.ZipFile(sys.argv[1], "w") as ods:
    ods.writestr("mimetype", "application/vnd.oasis.opendocument.spreadsheet",
                 compress_type=zipfile.ZIP_STORED)
    for name, text in FILES.items():
        ods.writestr(name, text, compress_type=zipfile.ZIP_DEFLATED)
    ods.writestr("META-INF/manifest.xml", MANIFEST, compress_type=zipfile.ZIP_DEFLATED)
