#!/usr/bin/env python3
"""Writes the Boeing 787 test-table report templates (one a power-group family) as the XML
folders the build zips: templates/B787_<family>_Template/. Builds on the ABD script's document
writer. Run it again after changing the layout."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_abd_table_templates import CONTENT_TYPES, DOC_RELS, ROOT, ROOT_RELS, Doc  # noqa: E402

STEP_ROWS, STEP_COLS = 99, 25
TABLE_ROWS, TABLE_COLS = 30, 12
HARMONICS = 40
# Test-frequency digit of the bookmarks, and the frequency it stands for.
AC_FREQUENCIES = [(4, '800 Hz'), (3, '600 Hz'), (2, '400 Hz'), (1, '360 Hz')]
DC_FREQUENCIES = [(0, 'DC')]
PHASE_ITEMS = [('2', 'Volt RMS (V)'), ('3', 'Current RMS (A)'), ('4', 'App. Power (VA)'),
               ('6', 'Peak Current (A)'), ('7', 'Power Factor'), ('8', 'Current Distortion (%)'),
               ('11', 'Voltage Distortion (%)')]
TOTAL_ITEMS = [('50', 'Total VA'), ('52', 'VA unbalance'), ('100', 'PF lead limit'),
               ('101', 'PF lag limit'), ('102', 'PF Pass/Fail'), ('90', 'Current distortion limit (%)'),
               ('92', 'Current distortion Pass/Fail')]
HARMONIC_HEADS = ['Freq (Hz)', 'Curr (A)', '% Fund [E]', 'Limit [B]', '% VFund [C]', 'Revised Lim [D]', 'P/F [F]']
FAMILIES = {
    'AC115': ('AC: 115V / 360 - 800 Hz VF', True),
    'AC230': ('AC: 230V / 235V / 360 - 800 Hz VF', True),
    'GHE115': ('AC: Ground Handling Equip 115 Vac', True),
    'GHE235': ('AC: Ground Handling Equip 235 Vac', True),
    'DC2XTX': ('DC Types 1 to 4: 24 / 28 Vdc', False),
    'DC270T5': ('DC Type 5: +/- 270 Vdc', False),
    'DC130T6': ('DC Type 6: +/- 130 Vdc', False),
}


def build(family):
    caption, ac = FAMILIES[family]
    d = Doc()
    d.para('<w:pPr><w:jc w:val="center"/></w:pPr>' + d.run('', bold=True, size=32) + d.mark('Bk102'))
    d.para(d.run('Boeing 787B3-0147, ' + caption))
    d.heading('Test summary')
    for label, mark in [('Report generated', 'Bk300'), ('Program', 'Bk301'), ('Source', 'Bk302'),
                        ('Result', 'Bk107'), ('Test started', 'Bk112'), ('Test ended', 'Bk113'),
                        ('Test file', 'Bk103'), ('Test type', 'Bk104'), ('Tested by', 'Bk109'),
                        ('EUT', 'Bk108'), ('Comment', 'Bk110'), ('Test site', 'Bk500'),
                        ('Temperature', 'Bk501'), ('Humidity', 'Bk502'), ('Pressure', 'Bk503'),
                        ('Nominal voltage', 'Bk105'), ('Nominal frequency', 'Bk106'), ('Phase mode', 'Bk114'),
                        ('Revision and power group', 'Bk504'), ('Test library', 'Bk511'),
                        ('Selected test', 'Bk512'), ('Test sequence', 'Bk513')]:
        d.labelled(label, mark)
    d.heading('Power group test table')
    d.table([[d.mark('Ts%02d%02d' % (r, c)) for c in range(1, TABLE_COLS + 1)] for r in range(1, TABLE_ROWS + 1)])
    d.heading('Test sequence')
    for r in range(1, STEP_ROWS + 1):
        pieces = [d.run('%d: ' % r)]
        for c in range(1, STEP_COLS + 1):
            pieces.append(d.mark('S%02d%02d' % (r, c)))
            pieces.append(d.run(' | ' if c < STEP_COLS else ''))
        d.para(''.join(pieces))
    d.heading('EUT performance measurements')
    for digit, name in AC_FREQUENCIES if ac else DC_FREQUENCIES:
        stem = 'Bk%dm' % digit
        d.para(d.run('Test frequency ' + name + ', measured: ', bold=True) + d.mark(stem + '10'))
        rows = [[d.run(''), d.run('Phase A'), d.run('Phase B'), d.run('Phase C')]]
        for code, label in PHASE_ITEMS:
            rows.append([d.run(label)] + [d.mark(stem + code + str(p)) for p in range(3)])
        d.table(rows)
        d.table([[d.run(label), d.mark(stem + code)] for code, label in TOTAL_ITEMS])
    d.heading('Waveforms')
    for p in range(3):
        d.para(d.mark('Gbkvi%d' % p))
    if ac:
        d.heading('Current spectra')
        for p in range(3):
            d.para(d.mark('Gbkch%d' % p))
        for p in range(3):
            d.heading('Harmonic currents, phase %s' % 'ABC'[p])
            rows = [[d.run('H')] + [d.run(h) for h in HARMONIC_HEADS]]
            for r in range(1, HARMONICS + 1):
                rows.append([d.run(str(r))] + [d.mark('Bk4h%d%dp%d' % (r, c, p))
                                               for c in range(1, len(HARMONIC_HEADS) + 1)])
            d.table(rows)
    d.heading('User observations during test')
    d.para(d.mark('Bk510'))
    return d.xml('The Boeing 787 test-table report for %s, made by scripts/templates/make_b787_templates.py: '
                 'the summary at Bk102 to Bk513, the test table at Ts<row><col>, the step grid at S<row><col>, '
                 'the EUT data at Bk<digit>m<code>[phase], the graphs at Gbkvi<phase> and Gbkch<phase>, '
                 'the harmonic tables at Bk4h<row><col>p<phase>.' % caption)


def main():
    for family in FAMILIES:
        folder = os.path.join(ROOT, 'B787_%s_Template' % family)
        for sub in ('_rels', 'word/_rels'):
            os.makedirs(os.path.join(folder, sub), exist_ok=True)
        files = {'[Content_Types].xml': CONTENT_TYPES, '_rels/.rels': ROOT_RELS,
                 'word/_rels/document.xml.rels': DOC_RELS, 'word/document.xml': build(family)}
        for name, text in files.items():
            with open(os.path.join(folder, name), 'w', encoding='utf-8', newline='\n') as f:
                f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
