#!/usr/bin/env python3
"""Writes the A350 test-table report templates, one a power group, as the XML folders the build
zips: templates/A350_<code>_Template/. The document parts come from make_abd_table_templates.py.
Run it again after changing the layout."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_abd_table_templates as abd  # noqa: E402

TABLE_ROWS, TABLE_COLS = 50, 12
FREQ_NAMES = ['DC'] + ['%d_Hz' % (320 + 40 * i) for i in range(1, 15)] + ['900_Hz']
VARIABLE = list(range(15, 0, -1))
# code: caption, test-frequency indexes, AC (spectra and harmonic tables), first harmonic column
GROUPS = {
    'SVF': ('SVF: 115VAC, VF', VARIABLE, True, 1),
    'TVF': ('TVF: 115VAC, VF', VARIABLE, True, 1),
    'SVFH': ('SVFH: 230VAC, VF', VARIABLE, True, 1),
    'TVFH': ('TVFH: 230VAC, VF', VARIABLE, True, 1),
    'SCF': ('SCF: 115VAC, 400Hz', [2], True, 2),
    'TCF': ('TCF: 115VAC, 400Hz', [2], True, 2),
    'SCFH': ('SCFH: 230VAC, 400Hz', [2], True, 2),
    'TCFH': ('TCFH: 230VAC, 400Hz', [2], True, 2),
    'LDC': ('LDC: 28VDC', [0], False, 0),
}


def build(code):
    caption, indexes, ac, first_col = GROUPS[code]
    d = abd.Doc()
    d.para('<w:pPr><w:jc w:val="center"/></w:pPr>' + d.run('', bold=True, size=32) + d.mark('Bk102'))
    d.para(d.run('Airbus A350 ABD0100.1.8.1, power group ' + caption))
    d.heading('Test summary')
    for label, mark in [('Report generated', 'Bk300'), ('Program', 'Bk301'), ('Source', 'Bk302'),
                        ('Result', 'Bk107'), ('Test started', 'Bk112'), ('Test ended', 'Bk113'),
                        ('Test file', 'Bk103'), ('Test type', 'Bk104'), ('Tested by', 'Bk109'),
                        ('EUT', 'Bk108'), ('Comment', 'Bk110'), ('Test site', 'Bk500'),
                        ('Temperature', 'Bk501'), ('Humidity', 'Bk502'), ('Pressure', 'Bk503'),
                        ('Nominal voltage', 'Bk105'), ('Nominal frequency', 'Bk106'), ('Phase mode', 'Bk114'),
                        ('Power group', 'Bk504'), ('Test library', 'Bk511'), ('Selected test', 'Bk512'),
                        ('Test sequence', 'Bk513')]:
        d.labelled(label, mark)
    d.heading('Power group test table')
    d.table([[d.mark('Ts%02d%02d' % (r, c)) for c in range(1, TABLE_COLS + 1)] for r in range(1, TABLE_ROWS + 1)])
    d.heading('Test sequence')
    for r in range(1, abd.STEP_ROWS + 1):
        pieces = [d.run('%d: ' % r)]
        for c in range(1, abd.STEP_COLS + 1):
            pieces.append(d.mark('S%02d%02d' % (r, c)))
            pieces.append(d.run(' | ' if c < abd.STEP_COLS else ''))
        d.para(''.join(pieces))
    d.heading('EUT performance measurements')
    for i in indexes:
        stem = 'Bk%dm' % i
        d.para(d.run('Test frequency ' + FREQ_NAMES[i] + ', measured: ', bold=True) + d.mark(stem + '10'))
        rows = [[d.run(''), d.run('Phase A'), d.run('Phase B'), d.run('Phase C')]]
        for item, label in abd.PHASE_ITEMS:
            rows.append([d.run(label)] + [d.mark(stem + item + str(p)) for p in range(3)])
        d.table(rows)
        d.table([[d.run(label), d.mark(stem + item)] for item, label in abd.TOTAL_ITEMS])
    d.heading('Waveforms')
    for p in range(3):
        d.para(d.mark('Gbkvi%d' % p))
    if ac:
        d.heading('Current spectra')
        for p in range(3):
            d.para(d.mark('Gbkch%d' % p))
        heads = ['Freq (Hz)', 'Curr (A)', '% Fund', 'Limit', 'P/F']
        for p in range(3):
            d.heading('Harmonic currents, phase %s' % 'ABC'[p])
            rows = [[d.run('H')] + [d.run(h) for h in heads[first_col - 1:]]]
            for r in range(1, abd.HARMONICS + 1):
                rows.append([d.run(str(r))] + [d.mark('Bk4h%d%dp%d' % (r, c, p)) for c in range(first_col, 6)])
            d.table(rows)
    d.heading('User observations during test')
    d.para(d.mark('Bk510'))
    return d.xml('The A350 test-table report for power group %s, made by scripts/templates/'
                 'make_a350_table_templates.py: the summary at Bk102 to Bk513, the test table at Ts<row><col>, '
                 'the step grid at S<row><col>, the EUT data at Bk<index>m<code>[phase], the graphs at '
                 'Gbkvi<phase> and Gbkch<phase>, the harmonic tables at Bk4h<row><col>p<phase>.' % code)


def main():
    for code in GROUPS:
        folder = os.path.join(abd.ROOT, 'A350_%s_Template' % code)
        for sub in ('_rels', 'word/_rels'):
            os.makedirs(os.path.join(folder, sub), exist_ok=True)
        files = {'[Content_Types].xml': abd.CONTENT_TYPES, '_rels/.rels': abd.ROOT_RELS,
                 'word/_rels/document.xml.rels': abd.DOC_RELS, 'word/document.xml': build(code)}
        for name, text in files.items():
            with open(os.path.join(folder, name), 'w', encoding='utf-8', newline='\n') as f:
                f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
