// The window side of a test-table window test: the open window, its emulated source and the
// controls the tests reach by name. Each test class adds its own Connect (the emulator's options
// differ per standard) and derives from QObject first.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>
#include <memory>

#include "../link/SourceTestLink.h"
#include "../shell/MainFormFixture.h"
#include "link/Globals.h"
#include "platform/SpreadGrid.h"

namespace tabletest {

template <typename Form>
class TableWindowFixture {
protected:
    QPointer<Form> form;
    std::unique_ptr<Emulator> emu;

    void Open()
    {
        form = new Form;
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCoreApplication::processEvents();   // the first activation
    }

    QStringList Traffic() { return SettledTraffic(*emu, IF_LAN); }
    void ClearTraffic()
    {
        Traffic();
        emu->clearTraffic();
    }
    SpreadGrid *Steps() { return Child<SpreadGrid>(form, "grdSettings"); }
    SpreadGrid *Tests() { return Child<SpreadGrid>(form, "grdTestNumbers"); }
    QComboBox *Libraries() { return Child<QComboBox>(form, "cmbAirFrame"); }
    QRadioButton *Group(int i) { return Child<QRadioButton>(form, QStringLiteral("optTestTable_%1").arg(i)); }
    QComboBox *Freqs() { return Child<QComboBox>(form, "cmbTestFrequency"); }
    QString Status() { return Child<QStatusBar>(form, "StatusBar1")->currentMessage(); }
    QString Text(const char *name) { return Child<QLineEdit>(form, QLatin1String(name))->text(); }
    QString Label(const char *name) { return Child<QLabel>(form, QLatin1String(name))->text(); }
    QString SourceErrors() { return emu->ask("source", "syst:err?"); }
    void ClickTestRow(int row)
    {
        Tab(0);
        QTest::mouseClick(Tests()->viewport(), Qt::LeftButton, {}, CellCentre(*Tests(), 1, row));
    }
    void ClickMenu(const QString &name) { ClickWindowMenuEntry(form.data(), name); }
    void Start() { ClickControl(form, "cmdStart"); }
    void Tab(int i) { Child<QTabWidget>(form, "tabSections")->setCurrentIndex(i); }
    // The first test of the library on the Test Control page, the relay closed.
    void ReadyToRun()
    {
        ClickTestRow(1);
        Tab(1);
        if (gSteadyState.OutputOn == 0)
            ClickControl(form, "cmdOutputOn");
        ClearTraffic();
    }
};

} // namespace tabletest
