// Waveform trace settings dialog: the trace buffer sliders and their shared limit, the
// hexadecimal-transfer buffer, the scale limits, and what Close and Cancel store.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include "link/Globals.h"
#include "measure/WaveformTraceSetupDialog.h"
#include "platform/MsgBox.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"

namespace {

// Moves a slider with the keyboard: "End", "Home", or "+n" / "-n" steps.
void Move(QScrollBar *slider, const QString &keys)
{
    // Gives the slider focus before the key clicks are sent to it.
    slider->setFocus();
    // "End" and "Home" move the slider to its maximum or minimum with one key; any other string is
    // read as a sign followed by a count of single steps.
    if (keys == "End" || keys == "Home") {
        QTest::keyClick(slider, keys == "End" ? Qt::Key_End : Qt::Key_Home);
        return;
    }
    // mid(1) drops the sign, so "+12" gives 12 steps; a string with no number after the sign gives
    // toInt() == 0, so no key is sent.
    const int steps = keys.mid(1).toInt();
    // A '+' sends Key_Right and anything else sends Key_Left, one single step of the scroll bar
    // each.
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(slider, keys.startsWith('+') ? Qt::Key_Right : Qt::Key_Left);
}

} // namespace

// Tests for WaveformTraceSetupDialog. Each test builds the dialog from the shared globals
// gArrayAscii and gWaveGraphSettings, works its controls with the mouse and keyboard, and checks
// what Close (cmdOk) or a way of leaving without it writes back to gWaveGraphSettings and
// gDialogResult.
class TestFrmWaveStp : public QObject {
    Q_OBJECT
private slots:
    // Resets the link and measure globals and the message-box record, so settings one test stores
    // with Close do not carry into the next.
    void init()
    {
        ResetLinkGlobals();
        ResetMeasureGlobals();
        MsgBoxSeam::reset();
    }

    // A hexadecimal transfer (gArrayAscii -1) caps both sliders at 8 blocks, and binary at 16. On
    // load, each stored value is lowered to its own slider's range: 16 becomes 8, and offset 12
    // becomes 7 (maxSize - 1). The pair 8 and 7 need not fit together at this point.
    void loadLowersThePartToTheBuffer_data()
    {
        QTest::addColumn<bool>("hex");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("maxSize");
        QTest::addColumn<int>("shownSize");
        QTest::addColumn<int>("shownOffset");
        QTest::newRow("binary keeps 16 at 0") << false << 16 << 0 << 16 << 16 << 0;
        QTest::newRow("hexadecimal: 16 and 12 become 8 and 7") << true << 16 << 12 << 8 << 8 << 7;
        QTest::newRow("hexadecimal keeps a part that fits") << true << 2 << 5 << 8 << 2 << 5;
    }
    void loadLowersThePartToTheBuffer()
    {
        QFETCH(bool, hex);
        QFETCH(int, size);
        QFETCH(int, offset);
        QFETCH(int, maxSize);
        QFETCH(int, shownSize);
        QFETCH(int, shownOffset);
        gArrayAscii = hex ? -1 : 0;
        gWaveGraphSettings.BufferSize = size;
        gWaveGraphSettings.BufferOffset = offset;
        WaveformTraceSetupDialog dlg;
        dlg.show();
        auto *sizeSlider = Child<QScrollBar>(&dlg, "hscBufferSize");
        auto *offsetSlider = Child<QScrollBar>(&dlg, "hscBufferOffset");
        // The size never goes below one block, and the offset stops at maxSize - 1 so at least one
        // block is left after it.
        QCOMPARE(sizeSlider->minimum(), 1);
        QCOMPARE(sizeSlider->maximum(), maxSize);
        QCOMPARE(offsetSlider->maximum(), maxSize - 1);
        QCOMPARE(sizeSlider->value(), shownSize);
        QCOMPARE(offsetSlider->value(), shownOffset);
        // The labels count samples at 256 a block, for example 16 blocks show 4096.
        QCOMPARE(Child<QLabel>(&dlg, "lblBufferSize")->text(), QString::number(shownSize * 256));
        QCOMPARE(Child<QLabel>(&dlg, "lblBufferOffset")->text(), QString::number(shownOffset * 256));
        // The lowering stays even when the dialog is cancelled.
        QTest::mouseClick(Child<QPushButton>(&dlg, "cmdCancel"), Qt::LeftButton);
        // Cancel writes 0 to gDialogResult, yet the lowered size and offset are already in
        // gWaveGraphSettings from loading.
        QCOMPARE(gDialogResult, 0);
        QCOMPARE(gWaveGraphSettings.BufferSize, shownSize);
        QCOMPARE(gWaveGraphSettings.BufferOffset, shownOffset);
    }

    // Moving one slider pushes the other so that size + offset stays within the buffer. Size
    // raised to 16 at offset 3 pulls the offset to 0. Offset +12 at size 16 cuts the size to 4.
    // Size 4 + 2 = 6 at offset 3 fits 16, so the offset stays. In hexadecimal, offset End gives 7
    // and leaves size 1.
    void slidersShareTheBuffer_data()
    {
        QTest::addColumn<bool>("hex");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("newSize");
        QTest::addColumn<int>("newOffset");
        QTest::newRow("size to 16 at offset 3") << false << 4 << 3 << "hscBufferSize" << "End" << 16 << 0;
        QTest::newRow("offset to 12 at size 16") << false << 16 << 0 << "hscBufferOffset" << "+12" << 4 << 12;
        QTest::newRow("size up while it fits") << false << 4 << 3 << "hscBufferSize" << "+2" << 6 << 3;
        QTest::newRow("hexadecimal: offset to its end") << true << 8 << 0 << "hscBufferOffset" << "End" << 1 << 7;
        QTest::newRow("hexadecimal: size back to 8") << true << 1 << 7 << "hscBufferSize" << "End" << 8 << 0;
    }
    void slidersShareTheBuffer()
    {
        QFETCH(bool, hex);
        QFETCH(int, size);
        QFETCH(int, offset);
        QFETCH(QString, slider);
        QFETCH(QString, keys);
        QFETCH(int, newSize);
        QFETCH(int, newOffset);
        gArrayAscii = hex ? -1 : 0;
        gWaveGraphSettings.BufferSize = size;
        gWaveGraphSettings.BufferOffset = offset;
        WaveformTraceSetupDialog dlg;
        dlg.show();
        Move(Child<QScrollBar>(&dlg, slider), keys);
        QCOMPARE(Child<QScrollBar>(&dlg, "hscBufferSize")->value(), newSize);
        QCOMPARE(Child<QScrollBar>(&dlg, "hscBufferOffset")->value(), newOffset);
        QCOMPARE(Child<QLabel>(&dlg, "lblBufferSize")->text(), QString::number(newSize * 256));
        QCOMPARE(Child<QLabel>(&dlg, "lblBufferOffset")->text(), QString::number(newOffset * 256));
        // Slider moves change only the dialog's own controls; gWaveGraphSettings changes on cmdOk.
        QCOMPARE(gWaveGraphSettings.BufferSize, size);   // only Close stores
        QTest::mouseClick(Child<QPushButton>(&dlg, "cmdOk"), Qt::LeftButton);
        QCOMPARE(gDialogResult, 1);
        QCOMPARE(gWaveGraphSettings.BufferSize, newSize);
        QCOMPARE(gWaveGraphSettings.BufferOffset, newOffset);
    }

    // Trace 0 is voltage, 1 current and 2 power. Enter clamps the typed limit and shows it with
    // two decimals: power stops at 30000, voltage at 1000, and 0, negatives and non-numbers become
    // 0.01. Without Enter, the box keeps the raw text but Close still stores the clamped value, so
    // 40000 is stored as 30000.
    void scaleLimits_data()
    {
        QTest::addColumn<int>("trace");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<float>("stored");
        QTest::newRow("power 5000 survives") << 2 << "5000" << true << "5000.00" << 5000.0f;
        QTest::newRow("power 40000") << 2 << "40000" << true << "30000.00" << 30000.0f;
        QTest::newRow("voltage 1500") << 0 << "1500" << true << "1000.00" << 1000.0f;
        QTest::newRow("current 0") << 1 << "0" << true << "0.01" << 0.01f;
        QTest::newRow("voltage negative") << 0 << "-4" << true << "0.01" << 0.01f;
        QTest::newRow("current not a number") << 1 << "abc" << true << "0.01" << 0.01f;
        QTest::newRow("power 40000 without Enter") << 2 << "40000" << false << "40000" << 30000.0f;
        QTest::newRow("current 12.5 without Enter") << 1 << "12.5" << false << "12.5" << 12.5f;
    }
    void scaleLimits()
    {
        QFETCH(int, trace);
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QString, shown);
        QFETCH(float, stored);
        WaveformTraceSetupDialog dlg;
        dlg.show();
        // The power scale box starts at 5000.00 from the reset globals, which is why the "5000"
        // row shows no change.
        QCOMPARE(Child<QLineEdit>(&dlg, "txtScale_2")->text(), QStringLiteral("5000.00"));
        // Picks the second button of the trace's pair, optScale_(2*trace+1), for example
        // optScale_5 for power; Close stores it as YScale 2.
        QTest::mouseClick(Child<QRadioButton>(&dlg, QStringLiteral("optScale_%1").arg(2 * trace + 1)), Qt::LeftButton);
        auto *box = Child<QLineEdit>(&dlg, QStringLiteral("txtScale_%1").arg(trace));
        TypeText(box, typed);
        if (enter)
            QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), shown);
        // Enter in a scale box leaves the dialog open.
        QVERIFY(dlg.isVisible());
        QTest::mouseClick(Child<QPushButton>(&dlg, "cmdOk"), Qt::LeftButton);
        QCOMPARE(gWaveGraphSettings.YMaximum[trace], stored);
        QCOMPARE(gWaveGraphSettings.YScale[trace], 2);
    }

    // With YScale {2, 0, 2}, the current scale box is disabled, and PrintMode 2 loads as optGP_0
    // with the border box checked. The button text uses "&&" to show one literal ampersand.
    void closeStoresTheTraces()
    {
        WaveGraphSettingsRec &wg = gWaveGraphSettings;
        wg.YScale = {2, 0, 2};
        wg.PrintMode = 2;
        WaveformTraceSetupDialog dlg;
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Waveform Trace Setup"));
        QCOMPARE(Child<QComboBox>(&dlg, "cmbColor_2")->currentText(), QStringLiteral("Lt Red"));
        QCOMPARE(Child<QLineEdit>(&dlg, "txtScale_0")->text(), QStringLiteral("425.00"));
        QVERIFY(!Child<QLineEdit>(&dlg, "txtScale_1")->isEnabled());
        QCOMPARE(Child<QRadioButton>(&dlg, "optGP_0")->text(), QStringLiteral("Black && White"));
        QVERIFY(Child<QRadioButton>(&dlg, "optGP_0")->isChecked());
        QVERIFY(Child<QCheckBox>(&dlg, "chkBorder")->isChecked());

        QTest::keyClick(Child<QComboBox>(&dlg, "cmbColor_0"), Qt::Key_Home);
        QTest::keyClick(Child<QComboBox>(&dlg, "cmbColor_1"), Qt::Key_Down);
        QTest::keyClick(Child<QComboBox>(&dlg, "cmbGrid"), Qt::Key_Down);
        QTest::mouseClick(Child<QRadioButton>(&dlg, "optScale_0"), Qt::LeftButton);
        QTest::mouseClick(Child<QRadioButton>(&dlg, "optGP_1"), Qt::LeftButton);
        QTest::keyClick(Child<QCheckBox>(&dlg, "chkBorder"), Qt::Key_Space);
        QTest::keyClick(Child<QCheckBox>(&dlg, "chkWhiteBack"), Qt::Key_Space);
        QTest::mouseClick(Child<QPushButton>(&dlg, "cmdOk"), Qt::LeftButton);

        QVERIFY(!dlg.isVisible());
        QCOMPARE(gDialogResult, 1);
        // Home moves colour 0 to index 0 and Down moves colour 1 one entry on; colour 2 keeps its
        // loaded 12.
        QCOMPARE(wg.Color, (std::array<int, 3>{0, 12, 12}));
        QCOMPARE(wg.YScale, (std::array<int, 3>{0, 0, 2}));
        // Scale boxes left untouched store the values they loaded with.
        QCOMPARE(wg.YMaximum, (std::array<float, 3>{425, 34, 5000}));
        QCOMPARE(wg.Grid, 1);
        // PrintMode is stored from the print option together with the border and white-background
        // boxes; toggling both boxes and choosing optGP_1 turns 2 into 5.
        QCOMPARE(wg.PrintMode, 5);
    }

    // Each row names a way LeaveDialog ends the dialog without Close.
    void cancelStoresNothing_data() { AddCancelRows(); }
    void cancelStoresNothing()
    {
        QFETCH(QString, how);
        // Starts at 1 so that a 0 afterwards proves the way of leaving wrote it.
        gDialogResult = 1;
        // A copy taken before the dialog opens, to compare every stored field against.
        const WaveGraphSettingsRec before = gWaveGraphSettings;
        WaveformTraceSetupDialog dlg;
        dlg.show();
        QTest::keyClick(Child<QComboBox>(&dlg, "cmbColor_0"), Qt::Key_Down);
        QTest::mouseClick(Child<QRadioButton>(&dlg, "optScale_1"), Qt::LeftButton);
        TypeText(Child<QLineEdit>(&dlg, "txtScale_0"), QStringLiteral("200"));
        QTest::keyClick(Child<QCheckBox>(&dlg, "chkWhiteBack"), Qt::Key_Space);
        // Unlike the lowering at load, this slider move must not reach the globals.
        Move(Child<QScrollBar>(&dlg, "hscBufferOffset"), QStringLiteral("+3"));
        LeaveDialog(dlg, how);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gDialogResult, 0);
        const WaveGraphSettingsRec &wg = gWaveGraphSettings;
        QCOMPARE(wg.Color, before.Color);
        QCOMPARE(wg.YScale, before.YScale);
        QCOMPARE(wg.YMaximum, before.YMaximum);
        QCOMPARE(wg.PrintMode, before.PrintMode);
        QCOMPARE(wg.BufferSize, before.BufferSize);
        QCOMPARE(wg.BufferOffset, before.BufferOffset);
    }
};

QTEST_MAIN(TestFrmWaveStp)
#include "tst_frmwavestp.moc"
