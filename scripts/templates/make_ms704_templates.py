#!/usr/bin/env python3
"""Writes the MIL-STD-704 revision A to F document-report templates, one a power group (TAC,
TVF, SAC, SVF, SXF), as the XML folders the build zips: templates/MS704F_<group>_Template/.
Run it again after changing the layout."""
import sys

from make_abd_table_templates import HARMONIC_HEADS, Doc, eut_data, graphs, harmonic_tables, summary, write_template

HARMONICS = 50
FREQ_NAMES = ['800 Hz', '600 Hz', '400 Hz', '360 Hz']
PHASE_ITEMS = [('2', 'Volt RMS (V)'), ('3', 'Current RMS (A)'), ('4', 'App. Power (VA)'),
               ('6', 'Inrush Current (A)'), ('7', 'Power Factor'), ('8', 'Current Distortion (%)')]
TOTAL_ITEMS = [('50', 'Total VA'), ('52', 'VA unbalance'), ('90', 'Current distortion limit (%)'),
               ('92', 'Current distortion Pass/Fail')]
SUMMARY_FIELDS = [('Report generated', 'Bk300'), ('Program', 'Bk301'), ('AC source', 'Bk302'),
                  ('Test status', 'Bk107'), ('Time test started', 'Bk112'), ('Time test ended', 'Bk113'),
                  ('Selected test file', 'Bk103'), ('Selected test type', 'Bk104'),
                  ('Test operator', 'Bk109'), ('EUT description', 'Bk108'), ('User comment', 'Bk110'),
                  ('Test site', 'Bk500'), ('Ambient temperature', 'Bk501'), ('Humidity', 'Bk502'),
                  ('Pressure', 'Bk503'), ('Nominal voltage', 'Bk105'), ('Nominal frequency', 'Bk106'),
                  ('Selected phase(s)', 'Bk114'), ('Standard revision', 'Bk504')]
# group: caption, phases, test-frequency indexes, first harmonic-table column
GROUPS = {
    'TAC': ('TAC - Three Phase AC, Fixed Frequency', 3, [2], 2),
    'TVF': ('TVF - Three Phase AC, Variable Frequency', 3, [0, 1, 2, 3], 1),
    'SAC': ('SAC - Single Phase AC, Fixed Frequency', 1, [2], 2),
    'SVF': ('SVF - Single Phase AC, Variable Frequency', 1, [0, 1, 2, 3], 1),
    'SXF': ('SXF - Single Phase AC, 60 Hz Frequency', 1, [2], 2),
}
# test group: heading, boxes, first caption bookmark, first state bookmark
TEST_GROUPS = [('Normal (1)', 8, 115, 125), ('Norm Transients (1)', 7, 140, 150),
               ('Transfer (2)', 1, 160, 170), ('Abnormal (3)', 9, 180, 190),
               ('Emergency (4)', 4, 200, 210), ('Power Failure (6)', 4, 220, 230)]


def build(group):
    caption, phases, indexes, first_col = GROUPS[group]
    d = Doc()
    summary(d, 'MIL-STD-704 revision A to F, power group ' + caption, SUMMARY_FIELDS)
    eut_data(d, 'EUT performance data', [(i, FREQ_NAMES[i]) for i in indexes], PHASE_ITEMS, TOTAL_ITEMS,
             phases, measured='measured frequency')
    graphs(d, 'Voltage and current waveforms', 'Gbkvi', phases)
    graphs(d, 'Current spectra', 'Gbkch', phases)
    harmonic_tables(d, HARMONIC_HEADS, first_col, HARMONICS, phases)
    d.heading('Test options')
    for heading, boxes, caption_base, state_base in TEST_GROUPS:
        d.para(d.run(heading + ' test options', bold=True))
        d.table([[d.mark('Bk%d' % (caption_base + i)), d.mark('Bk%d' % (state_base + i))] for i in range(boxes)])
    d.heading('User observations during test')
    d.para(d.mark('Bk510'))
    return d.xml('The MIL-STD-704 revision A to F report for power group %s, made by scripts/templates/'
                 'make_ms704_templates.py: the summary at Bk102 to Bk504, the EUT data at Bk<index>m<code>[phase], '
                 'the graphs at Gbkvi<phase> and Gbkch<phase>, the harmonic tables at Bk4h<row><col>p<phase>, '
                 'the test options at Bk115 to Bk233, the observations at Bk510.' % caption)


def main():
    for group in GROUPS:
        write_template('MS704F_%s_Template' % group, build(group))
    return 0


if __name__ == '__main__':
    sys.exit(main())
