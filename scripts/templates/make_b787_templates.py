#!/usr/bin/env python3
"""Writes the Boeing 787 test-table report templates (one a power-group family) as the XML
folders the build zips: templates/B787_<family>_Template/. Builds on the ABD script's document
writer. Run it again after changing the layout."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_abd_table_templates import SUMMARY_FIELDS as ABD_SUMMARY_FIELDS, table_report, write_template  # noqa: E402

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
# The ABD summary, with Bk504 holding the revision as well.
SUMMARY_FIELDS = [('Revision and power group' if mark == 'Bk504' else label, mark)
                  for label, mark in ABD_SUMMARY_FIELDS]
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
    return table_report(
        'Boeing 787B3-0147, ' + caption, 'Power group test table', AC_FREQUENCIES if ac else DC_FREQUENCIES,
        ac, 1,
        'The Boeing 787 test-table report for %s, made by scripts/templates/make_b787_templates.py: '
        'the summary at Bk102 to Bk513, the test table at Ts<row><col>, the step grid at S<row><col>, '
        'the EUT data at Bk<digit>m<code>[phase], the graphs at Gbkvi<phase> and Gbkch<phase>, '
        'the harmonic tables at Bk4h<row><col>p<phase>.' % caption,
        summary_fields=SUMMARY_FIELDS, table_size=(TABLE_ROWS, TABLE_COLS), step_size=(STEP_ROWS, STEP_COLS),
        phase_items=PHASE_ITEMS, total_items=TOTAL_ITEMS, harmonic_heads=HARMONIC_HEADS, harmonics=HARMONICS)


def main():
    for family in FAMILIES:
        write_template('B787_%s_Template' % family, build(family))
    return 0


if __name__ == '__main__':
    sys.exit(main())
