#!/usr/bin/env python3
"""Writes the A350 test-table report templates, one a power group, as the XML folders the build
zips: templates/A350_<code>_Template/. The document parts come from make_abd_table_templates.py.
Run it again after changing the layout."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_abd_table_templates as abd  # noqa: E402

TABLE_ROWS, TABLE_COLS = 50, 12
FREQ_NAMES = ['DC'] + ['%d Hz' % (320 + 40 * i) for i in range(1, 15)] + ['900 Hz']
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
    return abd.table_report(
        'Airbus A350 ABD0100.1.8.1, power group ' + caption, 'Power group test table',
        [(i, FREQ_NAMES[i]) for i in indexes], ac, first_col,
        'The A350 test-table report for power group %s, made by scripts/templates/'
        'make_a350_table_templates.py: the summary at Bk102 to Bk513, the test table at Ts<row><col>, '
        'the step grid at S<row><col>, the EUT data at Bk<index>m<code>[phase], the graphs at '
        'Gbkvi<phase> and Gbkch<phase>, the harmonic tables at Bk4h<row><col>p<phase>.' % code,
        table_size=(TABLE_ROWS, TABLE_COLS))


def main():
    for code in GROUPS:
        abd.write_template('A350_%s_Template' % code, build(code))
    return 0


if __name__ == '__main__':
    sys.exit(main())
