#!/usr/bin/env python3
"""Writes the AMD24 test-table report templates (power groups SCF, TCF, SVF, TVF, LDC) as the XML
folders the build zips: templates/AMD24_<code>_Template/. The document pieces come from the
ABD0100.1.8 template script. Run it again after changing the layout."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_abd_table_templates import table_report, write_template  # noqa: E402

# Per group: caption, the (bookmark digit, frequency name) pairs of its EUT data, AC, the first
# harmonic-table column printed.
GROUPS = {
    'SCF': ('SCF: 115V/400 Hz CF AC 1 Phs', [(2, '400 Hz')], True, 2),
    'TCF': ('TCF: 115V/400 Hz CF AC 3 Phs', [(2, '400 Hz')], True, 2),
    'SVF': ('SVF: 115V/360-620 Hz VF AC 1 Phs', [(4, '620 Hz'), (3, '600 Hz'), (2, '400 Hz'), (1, '390 Hz')], True, 1),
    'TVF': ('TVF: 115V/360-620 Hz VF AC 3 Phs', [(4, '620 Hz'), (3, '600 Hz'), (2, '400 Hz'), (1, '390 Hz')], True, 1),
    'LDC': ('LDC: 28V DC', [(0, 'DC')], False, 0),
}


def build(code):
    caption, frequencies, ac, first_col = GROUPS[code]
    return table_report(
        'AMD24, ' + caption, 'Test table', frequencies, ac, first_col,
        'The AMD24 test-table report for %s, made by scripts/templates/make_amd24_templates.py: '
        'the summary at Bk102 to Bk513, the test table at Ts<row><col>, the step grid at '
        'S<row><col>, the EUT data at Bk<digit>m<item>[phase], the graphs at Gbkvi<phase> and '
        'Gbkch<phase>, the harmonic tables at Bk4h<row><col>p<phase>.' % caption)


def main():
    for code in GROUPS:
        write_template('AMD24_%s_Template' % code, build(code))
    return 0


if __name__ == '__main__':
    sys.exit(main())
