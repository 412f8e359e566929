// The desktop's "open" request over QDesktopServices, with its test seam.
#include "platform/OpenDocument.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

// Starts active when TARVO_TEST is set in the environment; answer is what OpenDocument returns
// while active, and opened collects the absolute paths asked for, in call order.
struct Seam {
    bool active = qEnvironmentVariableIsSet("TARVO_TEST");
    bool answer = true;
    QStringList opened;
};

Seam &seam()
{
    // One instance for the whole run, built on the first call, so the environment variable is read
    // only once.
    static Seam s;
    return s;
}

} // namespace

namespace OpenDocumentSeam {
bool active() { return seam().active; }
void setActive(bool on) { seam().active = on; }
void setAnswer(bool opened) { seam().answer = opened; }
QStringList &opened() { return seam().opened; }
void reset()
{
    // Leaves active as it is: only the record and the scripted answer go back to their starting
    // state.
    seam().opened.clear();
    seam().answer = true;
}
} // namespace OpenDocumentSeam

bool OpenDocument(const QString &path)
{
    // Made absolute before either branch, so the test record and the URL hold the same path; a
    // relative path resolves against the current directory.
    const QString full = QFileInfo(path).absoluteFilePath();
    if (seam().active) {
        seam().opened.append(full);
        return seam().answer;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(full));
}
