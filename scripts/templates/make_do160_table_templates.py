#!/usr/bin/env python3
"""Writes the DO-160 test-table report templates (one a power-group category) as the XML folders
the build zips: templates/DO160_<category>_Template/. The document parts and the page layout are
those of the ABD0100.1.8 table templates (make_abd_table_templates.py); run it again after
changing the layout."""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_found = importlib.util.spec_from_file_location('abd', os.path.join(HERE, 'make_abd_table_templates.py'))
abd = importlib.util.module_from_spec(_found)
_found.loader.exec_module(abd)

HARMONICS = 40
FREQ_NAMES = ['DC', '360_Hz'] + ['%d_Hz' % (400 + 50 * i) for i in range(9)]
# category: (caption, [(block, test-frequency index)], AC, first harmonic-table column)
CATEGORIES = {
    'ACF': ('Category A(CF): 115V/230V 400 Hz', [(2, 2)], True, 2),
    'ANF': ('Category A(NF): 115V/230V 360-650 Hz', [(3, 7), (2, 2), (1, 1)], True, 1),
    'AWF': ('Category A(WF): 115V/230V 360-800 Hz', [(4, 10), (3, 7), (2, 2), (1, 1)], True, 1),
    'ADC': ('Category A: Conventional 28V/14V DC', [(0, 0)], False, 0),
    'BDC': ('Category B: 28V/14V DC', [(0, 0)], False, 0),
    'ZDC': ('Category Z: Other 28V/14V DC', [(0, 0)], False, 0),
}
HEADS = ['Freq (Hz)', 'Curr (A)', '% Fund [E]', 'Limit [B]', '% VFund [C]', 'Revised Lim [D]', 'P/F [F]']


def build(category):
    caption, blocks, ac, first_col = CATEGORIES[category]
    d = abd.Doc()
    d.para('<w:pPr><w:jc w:val="center"/></w:pPr>' + d.run('', bold=True, size=32) + d.mark('Bk102'))
    d.para(d.run('RTCA DO-160, ' + caption))
    d.heading('Test summary')
    for label, mark in [('Report generated', 'Bk300'), ('Program', 'Bk301'), ('Source', 'Bk302'),
                        ('Result', 'Bk107'), ('Test started', 'Bk112'), ('Test ended', 'Bk113'),
                        ('Test file', 'Bk103'), ('Test type', 'Bk104'), ('Tested by', 'Bk109'),
                        ('EUT', 'Bk108'), ('Comment', 'Bk110'), ('Test site', 'Bk500'),
                        ('Temperature', 'Bk501'), ('Humidity', 'Bk502'), ('Pressure', 'Bk503'),
                        ('User data', 'bkInput'), ('Nominal voltage', 'Bk105'), ('Nominal frequency', 'Bk106'),
                        ('Outputs', 'Bk114'), ('Revision and power group', 'Bk504'), ('Test library', 'Bk511'),
                        ('Selected test', 'Bk512'), ('Test sequence', 'Bk513')]:
        d.labelled(label, mark)
    d.heading('Power group test table')
    d.table([[d.mark('Ts%02d%02d' % (r, c)) for c in range(1, abd.TABLE_COLS + 1)]
             for r in range(1, abd.TABLE_ROWS + 1)])
    d.heading('Test sequence')
    for r in range(1, abd.STEP_ROWS + 1):
        pieces = [d.run('%d: ' % r)]
        for c in range(1, abd.STEP_COLS + 1):
            pieces.append(d.mark('S%02d%02d' % (r, c)))
            pieces.append(d.run(' | ' if c < abd.STEP_COLS else ''))
        d.para(''.join(pieces))
    d.heading('EUT performance measurements')
    for block, index in blocks:
        stem = 'Bk%dm' % block
        d.para(d.run('Test frequency ' + FREQ_NAMES[index] + ', measured: ', bold=True) + d.mark(stem + '10'))
        rows = [[d.run(''), d.run('Phase A'), d.run('Phase B'), d.run('Phase C')]]
        for code, label in abd.PHASE_ITEMS:
            rows.append([d.run(label)] + [d.mark(stem + code + str(p)) for p in range(3)])
        d.table(rows)
        d.table([[d.run(label), d.mark(stem + code)] for code, label in abd.TOTAL_ITEMS])
    d.heading('Waveforms')
    for p in range(3):
        d.para(d.mark('Gbkvi%d' % p))
    if ac:
        d.heading('Current spectra')
        for p in range(3):
            d.para(d.mark('Gbkch%d' % p))
        for p in range(3):
            d.heading('Harmonic currents, phase %s' % 'ABC'[p])
            rows = [[d.run('H')] + [d.run(h) for h in HEADS[first_col - 1:]]]
            for r in range(1, HARMONICS + 1):
                rows.append([d.run(str(r))] + [d.mark('Bk4h%d%dp%d' % (r, c, p))
                                               for c in range(first_col, len(HEADS) + 1)])
            d.table(rows)
    d.heading('User observations during test')
    d.para(d.mark('Bk510'))
    return d.xml('The DO-160 test-table report for %s, made by scripts/templates/make_do160_table_templates.py: '
                 'the summary at Bk102 to Bk513 and bkInput, the test table at Ts<row><col>, the step grid at '
                 'S<row><col>, the EUT data at Bk<block>m<code>[phase], the graphs at Gbkvi<phase> and '
                 'Gbkch<phase>, the harmonic tables at Bk4h<row><col>p<phase>.' % caption)


def main():
    for category in CATEGORIES:
        folder = os.path.join(abd.ROOT, 'DO160_%s_Template' % category)
        for sub in ('_rels', 'word/_rels'):
            os.makedirs(os.path.join(folder, sub), exist_ok=True)
        files = {'[Content_Types].xml': abd.CONTENT_TYPES, '_rels/.rels': abd.ROOT_RELS,
                 'word/_rels/document.xml.rels': abd.DOC_RELS, 'word/document.xml': build(category)}
        for name, text in files.items():
            with open(os.path.join(folder, name), 'w', encoding='utf-8', newline='\n') as f:
                f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
