#!/usr/bin/env python3
"""Writes the AMD24 test-table report templates (power groups SCF, TCF, SVF, TVF, LDC) as the XML
folders the build zips: templates/AMD24_<code>_Template/. The document pieces come from the
ABD0100.1.8 template script. Run it again after changing the layout."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_abd_table_templates import (CONTENT_TYPES, DOC_RELS, HARMONICS, PHASE_ITEMS, ROOT, ROOT_RELS,  # noqa: E402
                                      STEP_COLS, STEP_ROWS, TABLE_COLS, TABLE_ROWS, TOTAL_ITEMS, Doc)

# Per group: caption, the (bookmark digit, frequency name) pairs of its EUT data, AC, the first
# harmonic-table column printed.
GROUPS = {
    'SCF': ('SCF: 115V/400 Hz CF AC 1 Phs', [(2, '400_Hz')], True, 2),
    'TCF': ('TCF: 115V/400 Hz CF AC 3 Phs', [(2, '400_Hz')], True, 2),
    'SVF': ('SVF: 115V/360-620 Hz VF AC 1 Phs', [(4, '620_Hz'), (3, '600_Hz'), (2, '400_Hz'), (1, '390_Hz')], True, 1),
    'TVF': ('TVF: 115V/360-620 Hz VF AC 3 Phs', [(4, '620_Hz'), (3, '600_Hz'), (2, '400_Hz'), (1, '390_Hz')], True, 1),
    'LDC': ('LDC: 28V DC', [(0, 'DC')], False, 0),
}


def build(code):
    caption, frequencies, ac, first_col = GROUPS[code]
    d = Doc()
    d.para('<w:pPr><w:jc w:val="center"/></w:pPr>' + d.run('', bold=True, size=32) + d.mark('Bk102'))
    d.para(d.run('AMD24, ' + caption))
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
    d.heading('Test table')
    d.table([[d.mark('Ts%02d%02d' % (r, c)) for c in range(1, TABLE_COLS + 1)] for r in range(1, TABLE_ROWS + 1)])
    d.heading('Test sequence')
    for r in range(1, STEP_ROWS + 1):
        pieces = [d.run('%d: ' % r)]
        for c in range(1, STEP_COLS + 1):
            pieces.append(d.mark('S%02d%02d' % (r, c)))
            pieces.append(d.run(' | ' if c < STEP_COLS else ''))
        d.para(''.join(pieces))
    d.heading('EUT performance measurements')
    for digit, name in frequencies:
        stem = 'Bk%dm' % digit
        d.para(d.run('Test frequency ' + name + ', measured: ', bold=True) + d.mark(stem + '10'))
        rows = [[d.run(''), d.run('Phase A'), d.run('Phase B'), d.run('Phase C')]]
        for item, label in PHASE_ITEMS:
            rows.append([d.run(label)] + [d.mark(stem + item + str(p)) for p in range(3)])
        d.table(rows)
        d.table([[d.run(label), d.mark(stem + item)] for item, label in TOTAL_ITEMS])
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
            for r in range(1, HARMONICS + 1):
                rows.append([d.run(str(r))] + [d.mark('Bk4h%d%dp%d' % (r, c, p)) for c in range(first_col, 6)])
            d.table(rows)
    d.heading('User observations during test')
    d.para(d.mark('Bk510'))
    return d.xml('The AMD24 test-table report for %s, made by scripts/templates/make_amd24_templates.py: '
                 'the summary at Bk102 to Bk513, the test table at Ts<row><col>, the step grid at '
                 'S<row><col>, the EUT data at Bk<digit>m<item>[phase], the graphs at Gbkvi<phase> and '
                 'Gbkch<phase>, the harmonic tables at Bk4h<row><col>p<phase>.' % caption)


def main():
    for code in GROUPS:
        folder = os.path.join(ROOT, 'AMD24_%s_Template' % code)
        for sub in ('_rels', 'word/_rels'):
            os.makedirs(os.path.join(folder, sub), exist_ok=True)
        files = {'[Content_Types].xml': CONTENT_TYPES, '_rels/.rels': ROOT_RELS,
                 'word/_rels/document.xml.rels': DOC_RELS, 'word/document.xml': build(code)}
        for name, text in files.items():
            with open(os.path.join(folder, name), 'w', encoding='utf-8', newline='\n') as f:
                f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
