// The ".704" test file of the MIL-STD-704 revision A to F window.
#include "firmware_tests/MS704TestFile.h"

#include <QCheckBox>
#include <QRadioButton>

#include "firmware_tests/MS704Controls.h"
#include "firmware_tests/TestFile704.h"

namespace {

// Hands the shared ".704" reader and writer this window's controls: the revision options, the
// Normal, Transfer, Emergency and Abnormal box sets in that order, the site, tester, EUT and
// comment boxes, and a reaction that runs optStandard_Click with the loaded revision.
TestFile704Controls FileControls(MS704Controls &c)
{
    return {ListOf(c.optStandard),
            {ListOf(c.chkNormal), ListOf(c.chkTransfer), ListOf(c.chkEmergency), ListOf(c.chkAbnormal)},
            {c.txtSite, c.txtTestedBy, c.txtEUT, c.txtComment},
            [&c](int revision) { c.optStandard_Click(revision); }};
}

} // namespace

bool SaveTestFile(MS704Controls &c, const QString &path)
{
    return SaveTestFile704(FileControls(c), path);
}

bool LoadTestFile(MS704Controls &c, const QString &path)
{
    // The file's rules, and which controls it touches, are those of LoadTestFile704 on the
    // controls gathered above.
    return LoadTestFile704(FileControls(c), path);
}
