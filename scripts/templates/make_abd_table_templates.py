#!/usr/bin/env python3
"""Writes the ABD0100.1.8 test-table report templates (tables A to E) as the XML folders the
build zips: templates/ABD010018_TBL<letter>_Template/. Run it again after changing the layout."""
import os
import sys
from xml.sax.saxutils import escape

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'templates')
STEP_ROWS, STEP_COLS = 99, 30
TABLE_ROWS, TABLE_COLS = 30, 8
HARMONICS = 50
# The test frequencies as the station shows them in its reports ("400 Hz").
FREQ_NAMES = ['DC'] + ['%d Hz' % (320 + 40 * i) for i in range(1, 13)]
PHASE_ITEMS = [('2', 'Volt RMS (V)'), ('3', 'Current RMS (A)'), ('4', 'App. Power (VA)'),
               ('6', 'Inrush Current (A)'), ('7', 'Power Factor'), ('8', 'Current Distortion (%)'),
               ('11', 'Voltage Distortion (%)')]
TOTAL_ITEMS = [('50', 'Total VA'), ('52', 'VA unbalance'), ('100', 'PF lead limit'),
               ('101', 'PF lag limit'), ('102', 'PF Pass/Fail'), ('90', 'Current distortion limit (%)'),
               ('92', 'Current distortion Pass/Fail')]
GROUPS = {
    'A': ('Table A: 115V/400 Hz CF AC Power', [2], True, 2),
    'B': ('Table B: 26V/400 Hz CF AC Power', [2], True, 2),
    'C': ('Table C: 115V/360-800 Hz VF AC Power', list(range(12, 0, -1)), True, 1),
    'D': ('Table D: Conventional 28V DC Network Power', [0], False, 0),
    'E': ('Table E: NBPT 28V DC Network Power', [0], False, 0),
}


# Sections the report leaves out when none of their bookmarks was filled: a bookmark whose name
# starts with this spans the section's paragraphs and tables (DocxDocument drops it whole).
SECTION = 'Section'
# Page sizes and margins (twips): letter, portrait and landscape.
PORTRAIT = '<w:pgSz w:w="12240" w:h="15840"/>'
LANDSCAPE = '<w:pgSz w:w="15840" w:h="12240" w:orient="landscape"/>'
MARGINS = ('<w:pgMar w:top="1440" w:right="1080" w:bottom="1440" w:left="1080" w:header="720"'
           ' w:footer="720" w:gutter="0"/>')
# The font of the tables fitted to their text: Arial, or a font of the same widths.
TABLE_FONT = '<w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/>'


class Doc:
    def __init__(self):
        self.parts = []
        self.next_id = 1
        self.pending = []       # section starts waiting for the next paragraph
        self.sections = []      # ids of the open sections

    def open_section(self, name):
        """Starts a section that the report drops when it fills none of its bookmarks; it begins
        with the next paragraph and ends with close_section."""
        i = self.next_id
        self.next_id += 1
        self.pending.append('<w:bookmarkStart w:id="%d" w:name="%s%s"/>' % (i, SECTION, name))
        self.sections.append(i)

    def close_section(self):
        """Ends the section opened last with the last paragraph written."""
        i = self.sections.pop()
        last = self.parts[-1]
        assert last.endswith('</w:p>')
        self.parts[-1] = last[:-len('</w:p>')] + '<w:bookmarkEnd w:id="%d"/></w:p>' % i

    def mark(self, name):
        i = self.next_id
        self.next_id += 1
        return '<w:bookmarkStart w:id="%d" w:name="%s"/><w:bookmarkEnd w:id="%d"/>' % (i, name, i)

    def ranged(self, name, bold=False, size=None, font=''):
        """A bookmark around an empty run: what is typed there takes the run's formatting."""
        i = self.next_id
        self.next_id += 1
        return '<w:bookmarkStart w:id="%d" w:name="%s"/>%s<w:bookmarkEnd w:id="%d"/>' % (
            i, name, self.run('', bold, size, font), i)

    @staticmethod
    def run(text, bold=False, size=None, font=''):
        props = font + ('<w:b/>' if bold else '') + ('<w:sz w:val="%d"/>' % size if size else '')
        rpr = '<w:rPr>%s</w:rPr>' % props if props else ''
        return '<w:r>%s<w:t xml:space="preserve">%s</w:t></w:r>' % (rpr, escape(text))

    def para(self, content, heading=False):
        ppr = '<w:pPr><w:keepNext/><w:spacing w:before="240"/></w:pPr>' if heading else ''
        if content.startswith('<w:pPr>'):
            end = content.index('</w:pPr>') + len('</w:pPr>')
            ppr, content = content[:end], content[end:]
        self.parts.append('<w:p>%s%s%s</w:p>' % (ppr, ''.join(self.pending), content))
        self.pending = []

    def section_break(self, page):
        """Ends the pages so far, laid out on page (PORTRAIT or LANDSCAPE); what follows starts a
        new page."""
        self.parts.append('<w:p><w:pPr><w:sectPr>%s%s</w:sectPr></w:pPr></w:p>' % (page, MARGINS))

    def heading(self, text):
        self.para(self.run(text, bold=True, size=24), heading=True)

    def labelled(self, label, bookmark):
        self.para(self.run(label + ': ') + self.mark(bookmark))

    def table(self, rows, narrow=False, fitted=False, heading_row=True):
        """narrow: small cell margins, for tables of many columns; fitted: the report sizes the
        columns to the text typed (and makes the text smaller when the page is too narrow for
        it); heading_row: the first row heads the columns, repeated on each page and not counted
        as data of its column."""
        margins = ('<w:tblCellMar><w:left w:w="28" w:type="dxa"/><w:right w:w="28" w:type="dxa"/>'
                   '</w:tblCellMar>' if narrow else '')
        layout = '<w:tblLayout w:type="autofit"/>' if fitted else ''
        out = ['<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/><w:tblBorders>'
               + ''.join('<w:%s w:val="single" w:sz="4" w:space="0" w:color="auto"/>' % e
                         for e in ('top', 'left', 'bottom', 'right', 'insideH', 'insideV'))
               + '</w:tblBorders>' + layout + margins + '</w:tblPr>']
        for n, row in enumerate(rows):
            out.append('<w:tr><w:trPr><w:tblHeader/></w:trPr>' if n == 0 and heading_row else '<w:tr>')
            for cell in row:
                out.append('<w:tc><w:p><w:pPr><w:spacing w:after="0"/></w:pPr>%s</w:p></w:tc>' % cell)
            out.append('</w:tr>')
        out.append('</w:tbl>')
        self.parts.append(''.join(out))
        self.para('')

    def xml(self, comment, page=PORTRAIT):
        """The document; page lays out its last pages."""
        assert not self.sections and not self.pending
        return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<!-- %s -->\n'
                '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"\n'
                '            xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">\n'
                '  <w:body>\n    %s\n    <w:sectPr>\n      %s\n      %s\n    </w:sectPr>\n  </w:body>\n'
                '</w:document>\n' % (comment, '\n    '.join(self.parts), page, MARGINS))


# The summary block of the test-table reports: label, bookmark.
SUMMARY_FIELDS = [('Report generated', 'Bk300'), ('Program', 'Bk301'), ('Source', 'Bk302'),
                  ('Result', 'Bk107'), ('Test started', 'Bk112'), ('Test ended', 'Bk113'),
                  ('Test file', 'Bk103'), ('Test type', 'Bk104'), ('Tested by', 'Bk109'),
                  ('EUT', 'Bk108'), ('Comment', 'Bk110'), ('Test site', 'Bk500'),
                  ('Temperature', 'Bk501'), ('Humidity', 'Bk502'), ('Pressure', 'Bk503'),
                  ('Nominal voltage', 'Bk105'), ('Nominal frequency', 'Bk106'), ('Phase mode', 'Bk114'),
                  ('Power group', 'Bk504'), ('Test library', 'Bk511'), ('Selected test', 'Bk512'),
                  ('Test sequence', 'Bk513')]
HARMONIC_HEADS = ['Freq (Hz)', 'Curr (A)', '% Fund', 'Limit', 'P/F']


def summary(d, title, fields):
    """The title (report name at Bk102, then the standard's line) and the labelled summary fields.
    title is the standard's line, or a function of the document giving its content."""
    d.para('<w:pPr><w:jc w:val="center"/></w:pPr>' + d.run('', bold=True, size=32) + d.mark('Bk102'))
    d.para(title(d) if callable(title) else d.run(title))
    d.heading('Test summary')
    for label, mark in fields:
        d.labelled(label, mark)


def test_table(d, heading, rows, cols):
    """The test table: its headings at Ts00<col>, row r at Ts<r><col>; the report leaves out the
    rows and columns it does not fill."""
    d.heading(heading)
    d.table([[d.ranged('Ts00%02d' % c, bold=True, size=18, font=TABLE_FONT) for c in range(1, cols + 1)]]
            + [[d.ranged('Ts%02d%02d' % (r, c), size=18, font=TABLE_FONT) for c in range(1, cols + 1)]
               for r in range(1, rows + 1)], fitted=True)


def step_grid(d, rows, cols):
    """The step grid: the step number at S<r>00, the headings at S00<col>, step r at S<r><col>;
    the report leaves out the rows and columns it does not fill."""
    d.heading('Test sequence')
    d.table([[d.ranged('S00%02d' % c, bold=True, size=14, font=TABLE_FONT) for c in range(0, cols + 1)]]
            + [[d.ranged('S%02d%02d' % (r, c), size=14, font=TABLE_FONT) for c in range(0, cols + 1)]
               for r in range(1, rows + 1)], narrow=True, fitted=True)


def eut_data(d, heading, blocks, phase_items, total_items, phases=3, measured='measured'):
    """One block a (bookmark digit, frequency name) pair: the measured frequency at Bk<digit>m10,
    the per-phase table and the totals table. A block not measured is left out, and so is the
    whole part when none was."""
    d.open_section('Eut')
    d.heading(heading)
    for digit, name in blocks:
        stem = 'Bk%dm' % digit
        d.open_section('Eut%d' % digit)
        d.para(d.run('Test frequency ' + name + ', ' + measured + ': ', bold=True) + d.mark(stem + '10'))
        rows = [[d.run('')] + [d.run('Phase ' + 'ABC'[p]) for p in range(phases)]]
        for code, label in phase_items:
            rows.append([d.run(label)] + [d.mark(stem + code + str(p)) for p in range(phases)])
        d.table(rows)
        d.table([[d.run(label), d.mark(stem + code)] for code, label in total_items], heading_row=False)
        d.close_section()
    d.close_section()


def graphs(d, heading, prefix, phases=3):
    """A graph a phase under heading; left out when no graph was placed."""
    d.open_section(heading.replace(' ', ''))
    d.heading(heading)
    for p in range(phases):
        d.para(d.mark('%s%d' % (prefix, p)))
    d.close_section()


def harmonic_tables(d, heads, first_col, count, phases=3):
    """One table a phase: the heads from column first_col (1-based) on, count harmonic rows; a
    phase's table is left out when none of its cells was typed."""
    for p in range(phases):
        d.open_section('Harmonics%d' % p)
        d.heading('Harmonic currents, phase %s' % 'ABC'[p])
        rows = [[d.run('H')] + [d.run(h) for h in heads[first_col - 1:]]]
        for r in range(1, count + 1):
            rows.append([d.run(str(r))] + [d.mark('Bk4h%d%dp%d' % (r, c, p))
                                           for c in range(first_col, len(heads) + 1)])
        d.table(rows)
        d.close_section()


def table_report(title, table_heading, blocks, ac, first_col, comment, summary_fields=SUMMARY_FIELDS,
                 table_size=(TABLE_ROWS, TABLE_COLS), step_size=(STEP_ROWS, STEP_COLS),
                 phase_items=PHASE_ITEMS, total_items=TOTAL_ITEMS, harmonic_heads=HARMONIC_HEADS,
                 harmonics=HARMONICS):
    """The document of a test-table report: summary, test table, EUT data, waveforms and, for AC,
    the current spectra and harmonic tables, the observations, and last the step grid on
    landscape pages (it has many columns). Parts without data are left out by the report."""
    d = Doc()
    summary(d, title, summary_fields)
    test_table(d, table_heading, *table_size)
    eut_data(d, 'EUT performance measurements', blocks, phase_items, total_items)
    graphs(d, 'Waveforms', 'Gbkvi')
    if ac:
        graphs(d, 'Current spectra', 'Gbkch')
        harmonic_tables(d, harmonic_heads, first_col, harmonics)
    d.open_section('Observations')
    d.heading('User observations during test')
    d.para(d.mark('Bk510'))
    d.close_section()
    d.section_break(PORTRAIT)
    step_grid(d, *step_size)
    return d.xml(comment, LANDSCAPE)


def build(letter):
    caption, indexes, ac, first_col = GROUPS[letter]
    return table_report(
        'Airbus ABD0100.1.8, ' + caption, 'Test standard table', [(i, FREQ_NAMES[i]) for i in indexes], ac,
        first_col,
        'The ABD0100.1.8 test-table report for %s, made by scripts/templates/'
        'make_abd_table_templates.py: the summary at Bk102 to Bk513, the test table at Ts<row><col>, '
        'the step grid at S<row><col>, the EUT data at Bk<index>m<code>[phase], the graphs at '
        'Gbkvi<phase> and Gbkch<phase>, the harmonic tables at Bk4h<row><col>p<phase>.' % caption)


CONTENT_TYPES = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
  <Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
  <Default Extension="xml" ContentType="application/xml"/>
  <Override PartName="/word/document.xml"
            ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
</Types>
'''
ROOT_RELS = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
  <Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>
</Relationships>
'''
DOC_RELS = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
</Relationships>
'''


def write_template(name, document_xml):
    """Writes templates/<name>/ with the package parts around document_xml."""
    folder = os.path.join(ROOT, name)
    for sub in ('_rels', 'word/_rels'):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    files = {'[Content_Types].xml': CONTENT_TYPES, '_rels/.rels': ROOT_RELS,
             'word/_rels/document.xml.rels': DOC_RELS, 'word/document.xml': document_xml}
    for part, text in files.items():
        with open(os.path.join(folder, part), 'w', encoding='utf-8', newline='\n') as f:
            f.write(text)


def main():
    for letter in GROUPS:
        write_template('ABD010018_TBL%s_Template' % letter, build(letter))
    return 0


if __name__ == '__main__':
    sys.exit(main())
