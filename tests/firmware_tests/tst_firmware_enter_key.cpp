// Enter typed into a text box of the firmware test windows (DO-160 section 16, MIL-STD-704
// revisions D to F and A to F) on every page of their tab strips: none of these windows has an
// Enter button, so the key presses no button, ticks no test and starts nothing.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include "Do160Fixture.h"
#include "MS704Fixture.h"
#include "Mil704Fixture.h"
#include "platform/MsgBox.h"

namespace {

// Presses Return and Enter in every text box shown on every page of the window's tab strip and
// checks that no button was pressed and no box changed its tick. names: boxes that must be among
// those tried.
template <class W> void VerifyEnterPressesNothing(W &window, const QStringList &names)
{
    QStringList pressed;
    for (QPushButton *b : window.template findChildren<QPushButton *>())
        QObject::connect(b, &QPushButton::clicked, &window, [&pressed, b] { pressed << b->objectName(); });
    QMap<QCheckBox *, bool> ticks;
    for (QCheckBox *c : window.template findChildren<QCheckBox *>())
        ticks[c] = c->isChecked();

    auto *tabs = window.template findChild<QTabBar *>(QStringLiteral("tabSections"));
    QVERIFY(tabs);
    QStringList tried;
    for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        QCoreApplication::processEvents();
        for (QLineEdit *e : window.template findChildren<QLineEdit *>()) {
            if (!e->isVisible() || !e->isEnabled() || e->focusPolicy() == Qt::NoFocus)
                continue;
            e->setFocus();
            QTest::keyClick(e, Qt::Key_Return);
            QTest::keyClick(e, Qt::Key_Enter);
            const QString name = e->objectName().isEmpty() ? e->parentWidget()->objectName() : e->objectName();
            tried << name;
            QVERIFY2(pressed.isEmpty(), qPrintable(QStringLiteral("Enter in %1 on page %2 pressed %3")
                                                       .arg(name).arg(t).arg(pressed.join(", "))));
        }
    }
    for (auto it = ticks.cbegin(); it != ticks.cend(); ++it)
        QVERIFY2(it.key()->isChecked() == it.value(), qPrintable(it.key()->objectName()));
    for (const QString &n : names)
        QVERIFY2(tried.contains(n), qPrintable(n + " not tried; tried: " + tried.join(", ")));
    QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
}

const QStringList kUserData{"txtTestedBy", "txtEUT", "txtComment", "txtSite", "txtTemp", "txtHumidity", "txtPressure"};

} // namespace

class TestFirmwareEnterKey : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        MsgBoxSeam::reset();
        MsgBoxSeam::setActive(true);
    }

    void do160Window()
    {
        Do160Fixture f;
        f.Reset();
        f.Open();
        VerifyEnterPressesNothing(*f.w, kUserData + QStringList{"txtRepeat", "cmbFreq", "cmbVMod"});
        f.w.reset();
    }

    void mil704Window()
    {
        Mil704Fixture f;
        f.Reset();
        f.Open();
        VerifyEnterPressesNothing(*f.w, kUserData);
        f.w.reset();
    }

    // The measurement pages included: their Update button is no Enter button either.
    void ms704Window()
    {
        MS704Fixture f;
        f.ResetMS704(SourceShape::ThreePhase, true);
        f.Open();
        VerifyEnterPressesNothing(*f.w, kUserData + QStringList{"txt201Delay"});
        f.w.reset();
    }
};

QTEST_MAIN(TestFirmwareEnterKey)
#include "tst_firmware_enter_key.moc"
