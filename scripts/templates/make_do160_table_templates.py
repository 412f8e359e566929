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
FREQ_NAMES = ['DC', '360 Hz'] + ['%d Hz' % (400 + 50 * i) for i in range(9)]
# category: (the frequencies its groups run at, [(block, test-frequency index)], AC, first
# harmonic-table column). Two power groups share a category's template (115 V and 230 V, or 28 V
# and 14 V): the title line names the group the report was written for at BkCategory.
CATEGORIES = {
    'ACF': ('400 Hz', [(2, 2)], True, 2),
    'ANF': ('360-650 Hz', [(3, 7), (2, 2), (1, 1)], True, 1),
    'AWF': ('360-800 Hz', [(4, 10), (3, 7), (2, 2), (1, 1)], True, 1),
    'ADC': ('DC', [(0, 0)], False, 0),
    'BDC': ('DC', [(0, 0)], False, 0),
    'ZDC': ('DC', [(0, 0)], False, 0),
}
SUMMARY_FIELDS = [('Report generated', 'Bk300'), ('Program', 'Bk301'), ('Source', 'Bk302'),
                  ('Result', 'Bk107'), ('Test started', 'Bk112'), ('Test ended', 'Bk113'),
                  ('Test file', 'Bk103'), ('Test type', 'Bk104'), ('Tested by', 'Bk109'),
                  ('EUT', 'Bk108'), ('Comment', 'Bk110'), ('Test site', 'Bk500'),
                  ('Temperature', 'Bk501'), ('Humidity', 'Bk502'), ('Pressure', 'Bk503'),
                  ('User data', 'bkInput'), ('Nominal voltage', 'Bk105'), ('Nominal frequency', 'Bk106'),
                  ('Outputs', 'Bk114'), ('Revision and power group', 'Bk504'), ('Test library', 'Bk511'),
                  ('Selected test', 'Bk512'), ('Test sequence', 'Bk513')]
HEADS = ['Freq (Hz)', 'Curr (A)', '% Fund [E]', 'Limit [B]', '% VFund [C]', 'Revised Lim [D]', 'P/F [F]']


def title(d):
    """The title line: the category and voltage of the report's power group, as the window's
    option names it ("A (CF): 115V/400Hz"), typed at BkCategory."""
    return d.run('RTCA DO-160, Category ') + d.ranged('BkCategory')


def build(category):
    frequencies, blocks, ac, first_col = CATEGORIES[category]
    return abd.table_report(
        title, 'Power group test table',
        [(block, FREQ_NAMES[index]) for block, index in blocks], ac, first_col,
        'The DO-160 test-table report for category %s (%s), made by scripts/templates/'
        'make_do160_table_templates.py: the summary at Bk102 to Bk513, BkCategory and bkInput, the test '
        'table at Ts<row><col>, the step grid at S<row><col>, the EUT data at Bk<block>m<code>[phase], '
        'the graphs at Gbkvi<phase> and Gbkch<phase>, the harmonic tables at Bk4h<row><col>p<phase>.'
        % (category, frequencies),
        summary_fields=SUMMARY_FIELDS, harmonic_heads=HEADS, harmonics=HARMONICS)


def main():
    for category in CATEGORIES:
        abd.write_template('DO160_%s_Template' % category, build(category))
    return 0


if __name__ == '__main__':
    sys.exit(main())
